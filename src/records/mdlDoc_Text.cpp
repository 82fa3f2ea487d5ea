// A record as text, duplicate rows, attachment rows and ID lists.
#include "records/mdlDoc.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QRegularExpression>
#include <QTextEdit>

#include <optional>

#include "app/AppGlobals.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kTextWho = QStringLiteral("mdlDoc");

// Text boxes get plain text, so a value with markup characters shows as it is. An object of
// another class gets its "text" property set, and a null box is ignored.
void SetBoxText(QObject* box, const QString& text) {
    if (auto* t = qobject_cast<QTextEdit*>(box)) t->setPlainText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) p->setPlainText(text);
    else if (auto* l = qobject_cast<QLineEdit*>(box)) l->setText(text);
    else if (box) box->setProperty("text", text);
}

bool IsSqlName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace

void FillDetailInfo(Recordset* rs, long lngGridType, QObject* box1, QObject* box2) {
    TrapVoid(kTextWho, "FillDetailInfo", [&] {
        std::shared_ptr<clsGridDisp> disp = GetGridDisp(lngGridType);
        if (!disp) Err::Raise(5, QStringLiteral("没有列表格式: ") + QString::number(lngGridType));
        // A layout without columns is built first, since the loop below runs over Item 1 to Count.
        if (disp->Count() == 0) disp->CreatePage(lngGridType);
        // Without a current record both boxes keep the text they had.
        if (!rs || rs->RecordCount() < 1 || rs->Eof()) return;
        QString first, second;
        // Every position, the last one too: a detail page that leaves out the layout's last field hides it.
        for (long i = 1; i <= disp->Count(); ++i) {
            const clsGridCol& col = disp->Item(i);
            if (col.Hidden || col.Key.compare(QLatin1String("groupname"), Qt::CaseInsensitive) == 0 ||
                rs->FieldIndex(col.Key) < 0)
                continue;
            // The split goes by position in the layout, not by lines written: positions 1 to 19
            // fill the first box and the rest the second, so three hidden columns among the first
            // 19 leave at most 16 lines there.
            const QString line = col.Caption + QStringLiteral(": ") + CStr(rs->Fields(col.Key)) + QStringLiteral("\r\n");
            (i < 20 ? first : second) += line;
        }
        SetBoxText(box1, first);
        SetBoxText(box2, second);
    });
}

void ShowSameValueRows(const QString& strField, GridModel* grid, const QString& strTable) {
    // Both names are joined into the SQL text, where they cannot be bound as parameters, so a name
    // with a dot, space or bracket ends the call with the grid as it was.
    if (!grid || !IsSqlName(strField) || !IsSqlName(strTable)) return;
    // Values A, A and B list the two A rows. Rows with Null in the field are not listed, because
    // IN does not match Null.
    const QString sql = QStringLiteral("  select * from ") + strTable + QStringLiteral("  where ") + strField +
                        QStringLiteral(" in ( select ") + strField + QStringLiteral("  from ") + strTable +
                        QStringLiteral(" group by ") + strField + QStringLiteral("   having(count(*))>1 )");
    LoadGridBySQL(grid, gDbData.get(), sql, true, 0, true);
}

namespace {
// FilePath/FileName.FileExt of the current row; none when a column is missing.
std::optional<QString> AttachPathOf(GridModel* grid) {
    const int path = grid->ColIndex(QStringLiteral("FilePath"));
    const int name = grid->ColIndex(QStringLiteral("FileName"));
    const int ext = grid->ColIndex(QStringLiteral("FileExt"));
    if (path < 0 || name < 0 || ext < 0 || grid->Row() < 0 || grid->Row() >= grid->Rows()) return std::nullopt;
    const int r = grid->Row();
    // Path P1, name a and extension pdf give P1/a.pdf.
    return grid->TextMatrix(r, path) + u'/' + grid->TextMatrix(r, name) + u'.' + grid->TextMatrix(r, ext);
}
} // namespace

// lngID is the row updated in strTable; the path comes from the grid's current row, which must lie
// below the fixed rows.
void SetImgUrl(long lngID, GridModel* grid, const QString& strTable) {
    if (!grid || !gDbData || grid->Row() < grid->FixedRows()) return;
    const std::optional<QString> url = AttachPathOf(grid);
    if (!url) return;
    gDbData->ExecSQL(QStringLiteral("Update ") + strTable + QStringLiteral(" Set ImgUrl=") + SqlQuote(*url) +
                         QStringLiteral(" Where ID=") + QString::number(lngID),
                     600);
}

void OpenAttachUrl(GridModel* grid) {
    if (!grid) return;
    const std::optional<QString> path = AttachPathOf(grid);
    if (!path) return;
    QString url = GetAttachUrl(*path);
    GoWebURL(url);
}

QString GetProjEquipIDs(const QString& strProjName) {
    if (!gDbData) return QString();
    const QString sql = QStringLiteral("Select * From v_Equip_IODOut Where ProjName=?");
    RecordsetPtr rs = gDbData->OpenRsParams(sql, {strProjName});
    // A failed query is logged but gives the same empty text as no open account set or no matching
    // rows, so a caller cannot tell these apart.
    if (!rs) {
        WriteErrLog(kTextWho, QStringLiteral("GetProjEquipIDs"), sql, gDbData->ErrText());
        return QString();
    }
    QStringList ids;
    for (; !rs->Eof(); rs->MoveNext()) ids << CStr(rs->Fields(QStringLiteral("ObjID")));
    return ids.join(u',');
}

QString MergeIDList(const QString& strList1, const QString& strList2) {
    QSet<QString> present;
    for (const QString& item : strList1.split(u','))
        present.insert(item.toLower());
    // The first list comes first as it stands, followed by the items of the second that it lacks,
    // compared without regard to case: 1,2 and 2,3 give 1,2,3.
    QString result = strList1;
    for (const QString& item : strList2.split(u',')) {
        if (item.isEmpty() || present.contains(item.toLower())) continue;
        result += u',' + item;
    }
    // With an empty first list the result starts with the comma put before the first added item:
    // ,3,4 becomes 3,4.
    if (result.startsWith(u',')) result.remove(0, 1);
    return result;
}
