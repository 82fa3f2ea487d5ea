// Rows coloured by the category colour of their colour columns.
#include <QHash>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "services/CalcParmDict.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Paints data rows in the colours that category entries carry. GridSetColor reads from the system
// database which columns of a grid type are colour columns, and uses each column's key as a
// category code for GetDicColorKey. That gives a name-to-colour list from the data database, kept
// in a process-wide cache. Cell texts are then matched against the names, and a match paints the
// row. Where two colour columns match in one row, the one read later covers the other.
const QString kColorGridModule = QStringLiteral("mdlGridEx.");

// Lives for the whole run: a colour changed in the category editor shows after the next start.
QHash<QString, std::shared_ptr<const CalcParmDict>>& colorKeyDict() {
    static QHash<QString, std::shared_ptr<const CalcParmDict>> dict;
    return dict;
}

} // namespace

std::shared_ptr<const CalcParmDict> GetDicColorKey(const QString& code) {
    using Result = std::shared_ptr<const CalcParmDict>;
    // A list enters the cache only once it is read completely. A failed query raises before that,
    // so the next call asks the database again, while a category without coloured entries is
    // cached as an empty list.
    return Trap(kColorGridModule, "GetDicColorKey", Result(), [&]() -> Result {
        if (const auto it = colorKeyDict().constFind(code); it != colorKeyDict().constEnd()) return *it;
        if (!gDbData) Err::Raise(91, QStringLiteral("Object variable not set"));
        RecordsetPtr rs = gDbData->OpenRs(
            QStringLiteral("SELECT Pub_TypeDetail.*, Pub_TypeList.Code") +
            QStringLiteral(" FROM Pub_TypeDetail INNER JOIN Pub_TypeList ON Pub_TypeDetail.ObjID = Pub_TypeList.ID ") +
            QStringLiteral(" Where Pub_TypeList.Code =") + SqlQuote(code) + QStringLiteral(" Order By Pub_TypeDetail.OrderNo"));
        if (!rs) Err::Raise(3704, gDbData->ErrText());
        auto d = std::make_shared<CalcParmDict>();
        for (; !rs->Eof(); rs->MoveNext()) {
            const double back = Round(Val(CStr(rs->Fields(QStringLiteral("BackColor")))));
            // An entry with colour 0 counts as uncoloured and is left out, so rows with its name
            // are not painted.
            if (back == 0) continue;
            clsCalcParm item;
            item.Key = CStr(rs->Fields(QStringLiteral("Name"))) + QStringLiteral("K");
            item.Value = back;
            d->Add(item.Key, item); // the first entry of a name wins
        }
        rs->Close();
        colorKeyDict().insert(code, d);
        return d;
    });
}

void GridSetColor(GridModel* grid, long gridType) {
    TrapVoid(kColorGridModule, "GridSetColor", [&] {
        if (!grid || !gDbSys) Err::Raise(91, QStringLiteral("Object variable not set"));
        RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From GridDisp Where GridType =") + QString::number(gridType) +
                                         QStringLiteral(" And FlagC>0"));
        if (!rs) Err::Raise(3704, gDbSys->ErrText());
        const int first = grid->FixedCols(), last = grid->Cols() - 1, top = grid->FixedRows();
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString key = CStr(rs->Fields(QStringLiteral("Key")));
            const std::shared_ptr<const CalcParmDict> d = GetDicColorKey(key);
            // A list that could not be read, or a colour column the grid lacks, ends the painting
            // here, the green rows included. An empty list merely skips its own column.
            if (!d) return;
            const int c = grid->ColIndex(key);
            if (c < 0) return;
            if (d->Count() == 0) continue;
            // By the cell text itself: no key text made per row.
            QHash<QString, quint32> byName;
            // Chopping one character takes off the "K" that GetDicColorKey appended: "RedK"
            // matches the cell text "Red". The step through qint64 keeps a negative colour
            // defined, -1 becoming 0xFFFFFFFF.
            for (const clsCalcParm& item : *d) byName.insert(item.Key.chopped(1), quint32(qint64(item.Value)));
            for (int i = top; i < grid->Rows(); ++i) {
                const auto it = byName.constFind(grid->TextMatrix(i, c));
                if (it != byName.constEnd()) grid->SetCellBackColor(i, first, i, last, *it);
            }
        }
        rs->Close();
        // Runs after the category colours, so green covers them.
        if (gridType != 4249 && gridType != 4251) return;
        const int e = grid->ColIndex(QStringLiteral("FlagE"));
        if (e <= 0) return;
        for (int i = top; i < grid->Rows(); ++i) {
            const QString t = grid->TextMatrix(i, e);
            // A text that is not a number raises, and the rows below it are not looked at.
            if (!IsNumeric(t)) Err::Raise(13, QStringLiteral("Type mismatch"));
            if (CLng(t) == 1) grid->SetCellBackColor(i, first, i, last, 0x00FF00);
        }
    });
}
