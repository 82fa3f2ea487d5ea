/*
 * Holds a text and a background colour per colour index in memory and carries them between the
 * colour table, a stored setting and a settings grid. InitGridColorDispFromDB fills the arrays,
 * and InitSetting paints them into the grid. PickSettingColor changes grid cells alone, until
 * SaveColorSetting copies the cells to the table and back into the arrays. ColorObjID chooses the
 * table rows, and with 0 both loaders skip the table.
 */
#include "grid/mdlColor.h"

#include <array>

#include "app/AppGlobals.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "settings/clsIniFile.h"
#include "settings/mdlReg.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

const QString kColorModule = QStringLiteral("mdlColor.");
const QString kObjBackSetting = QStringLiteral("ObjBackColor9");

// One slot for each index from ColorIndexFirst to ColorIndexLast, both included, hence the + 1.
// The slots are 0 until something is loaded.
std::array<quint32, ColorIndexLast - ColorIndexFirst + 1> gForeColors{};
std::array<quint32, ColorIndexLast - ColorIndexFirst + 1> gBackColors{};

// Raises error 9 for an index outside the range. The index stays 64 bits wide up to the check, so
// a large ID from the table cannot wrap into a valid slot.
quint32& colorEntry(std::array<quint32, ColorIndexLast - ColorIndexFirst + 1>& a, qint64 i) {
    if (i < ColorIndexFirst || i > ColorIndexLast) Err::Raise(9, QStringLiteral("Subscript out of range"));
    return a[size_t(i - ColorIndexFirst)];
}

// A number as the colour code reads it: its text, empty or null as 0, rounded half to even.
qint64 wholeOf(const QVariant& v) { return qint64(Round(Val(CStr(v)))); }
// Narrowing to 32 unsigned bits undoes the signed form in the table: -2147483643 becomes
// 0x80000005 again.
quint32 colorOf(const QVariant& v) { return quint32(wholeOf(v)); }

RecordsetPtr openColorTable() {
    if (!gDbData) return nullptr;
    return gDbData->OpenRs(QStringLiteral("Select * From ") + TableColor + QStringLiteral(" Where ObjID=") +
                           QString::number(ColorObjID) + QStringLiteral(" Order By OrderNo"));
}

} // namespace

// Returns a reference into the array, so callers set a colour by assigning to the call.
quint32& ForeColors(qint64 i) { return colorEntry(gForeColors, i); }
quint32& BackColors(qint64 i) { return colorEntry(gBackColors, i); }

void InitGridColorDispFromDB() {
    if (ColorObjID == 0) return;
    TrapVoid(kColorModule, "InitGridColorDispFromDB", [] {
        RecordsetPtr rs = openColorTable();
        if (!rs) Err::Raise(3704, gDbData ? gDbData->ErrText() : QStringLiteral("Object variable not set"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const qint64 i = wholeOf(rs->Fields(QStringLiteral("ID")));
            // An ID outside the range raises an error here, which ends the loop; rows read before
            // it have already changed the arrays.
            ForeColors(i) = colorOf(rs->Fields(QStringLiteral("ForeColor")));
            BackColors(i) = colorOf(rs->Fields(QStringLiteral("BackColor")));
        }
        // Comes after the loop so that the stored setting wins over a table row with the same
        // index.
        BackColors(ObjBackColorIndex) = colorOf(GetRegSetting(kObjBackSetting, qlonglong(sysColorWindow)));
        rs->Close();
    });
}

void InitSetting(GridModel* grid) {
    TrapVoid(kColorModule, "InitSetting", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        // Drops all rows but the fixed ones, so a repeated call does not add the list twice.
        grid->SetRows(grid->FixedRows());
        // Saving writes the empty area's colour back as the object back colour: it must start as that.
        grid->SetBackColorBkg(ColorObjID == 0 ? colorOf(GetRegSetting(kObjBackSetting, qlonglong(sysColorWindow)))
                                              : BackColors(ObjBackColorIndex));
        if (ColorObjID == 0) return;
        RecordsetPtr rs = openColorTable();
        if (!rs) return;
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = grid->AddItem();
            // The ID in the row data is the link back to the table and the arrays;
            // SaveColorSetting reads it from there.
            grid->SetRowData(r, wholeOf(rs->Fields(QStringLiteral("ID"))));
            grid->SetRowOutlineLevel(r, int(wholeOf(rs->Fields(QStringLiteral("RowOutlineLevel")))));
            grid->SetTextMatrix(r, 1, CStr(rs->Fields(QStringLiteral("Name1"))));
            grid->SetTextMatrix(r, 2, CStr(rs->Fields(QStringLiteral("Name"))));
            // The live colours, not the stored ones.
            const qint64 k = grid->RowData(r).toLongLong();
            // Columns 1 and 2 preview both colours on the names. Columns 3 and 4 are plain
            // swatches, showing the text colour and the background colour as their cell
            // backgrounds.
            grid->SetCellForeColor(r, 1, r, 2, ForeColors(k));
            grid->SetCellBackColor(r, 3, r, 3, ForeColors(k));
            grid->SetCellBackColor(r, 1, r, 2, BackColors(k));
            grid->SetCellBackColor(r, 4, r, 4, BackColors(k));
        }
        rs->Close();
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) grid->SetIsSubtotal(r, true);
    });
}

void SaveColorSetting(GridModel* grid) {
    if (!grid) return;
    DbTransaction trans(gDbData.get());
    for (int i = grid->FixedRows(); i < grid->Rows(); ++i) {
        const qint64 id = grid->RowData(i).toLongLong();
        // Column 1 is read because InitSetting and PickSettingColor keep the real text and
        // background colours on the name cells; the swatches carry theirs as background only.
        const quint32 fore = grid->CellForeColor(i, 1);
        const quint32 back = grid->CellBackColor(i, 1);
        // As a signed 32-bit number, which a long column of either engine holds (0x80000005 is -2147483643).
        const QString where = QStringLiteral(" Where ID=%1 And ObjID=%2").arg(id).arg(ColorObjID);
        ResumeNext([&] {
            if (gDbData)
                gDbData->ExecSQL(QStringLiteral("Update ") + TableColor + QStringLiteral(" Set ForeColor =") +
                                 QString::number(qint32(fore)) + where);
        });
        ResumeNext([&] {
            if (gDbData)
                gDbData->ExecSQL(QStringLiteral("Update ") + TableColor + QStringLiteral(" Set BackColor =") +
                                 QString::number(qint32(back)) + where);
        });
        // The arrays follow the grid, so ForeColors and BackColors give the new colours without a
        // reload.
        ResumeNext([&] { ForeColors(id) = fore; });
        ResumeNext([&] { BackColors(id) = back; });
    }
    trans.Commit();
    ResumeNext([&] { SaveRegSetting(kObjBackSetting, qlonglong(grid->BackColorBkg())); });
}

// Gives indexes 0 to 10 the same pair of colours from the ini file, with 0 as the default. The
// arrays change even without a grid; the table and the stored setting are not touched here.
void ResetColorSetting(GridModel* grid) {
    const quint32 fore = colorOf(IniFile().ReadStringEx(QStringLiteral("Color"), QStringLiteral("ForeColor"), 0));
    const quint32 back = colorOf(IniFile().ReadStringEx(QStringLiteral("Color"), QStringLiteral("BackColor"), 0));
    for (int i = 0; i <= 10; ++i) {
        ForeColors(i) = fore;
        BackColors(i) = back;
    }
    if (!grid) return;
    grid->SetBackColorBkg(sysColorWindow);
    for (int j = grid->FixedRows(); j < grid->Rows(); ++j) grid->SetCellForeColor(j, 1, j, 2, 0);
}

// color changes only when a colour was chosen, so a cancelled choice leaves it and the grid alone.
// The picker starts from the background of the clicked cell, which is the swatch colour.
void PickSettingColor(GridModel* grid, long row, long col, quint32& color) {
    ResumeNext([&] {
        if (!grid) return;
        const int f = grid->ColIndex(QStringLiteral("ForeColor"));
        quint32 chosen = 0;
        if (!PickColor(grid->CellBackColor(int(row), int(col)), col == f ? QStringLiteral("字体颜色") : QStringLiteral("背景颜色"),
                       &chosen))
            return;
        color = chosen;
        // Any column other than ForeColor counts as the background. The names are repainted first
        // and the swatch after them, so both agree when SaveColorSetting reads the names.
        if (col == f) grid->SetCellForeColor(int(row), 1, int(row), 2, color);
        else grid->SetCellBackColor(int(row), 1, int(row), 2, color);
        grid->SetCellBackColor(int(row), int(col), int(row), int(col), color);
    });
}
