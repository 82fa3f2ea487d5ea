// Layout style files: grid, voucher and record-form layouts carried between installations in an SQLite
// file made from the template Data/style.grd.
#include <QFile>
#include <QFileInfo>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "services/mdlIndex_IDs.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kStyleModule = QStringLiteral("mdlGridEx.");
const QString kStyleType = QStringLiteral("grd");

// One kind of layout: the list table with one row a layout, the detail table with the rows that
// belong to it, the detail column that ties the two, and the caption for messages. The key also
// decides how the list row is found, see styleListSql.
struct LayoutKind {
    const char* list;
    const char* detail;
    const char* key;
    const char* caption;
};
// Grid layouts carry GridType in both tables. The other two kinds have ObjID in the detail table
// only, where it holds the ID of the list row.
const LayoutKind kGridKind{"GridList", "GridDisp", "GridType", "表格样式"};
const LayoutKind kOrderKind{"OrderList", "OrderField", "ObjID", "单据样式"};
const LayoutKind kFormKind{"DBTblList", "DBTblField", "ObjID", "录入界面样式"};

// Selects the list row of layout n. With GridList, GridType and 12 the condition is GridType= 12;
// with OrderList, ObjID and 12 it is ID= 12, because ObjID points at the list's own ID. n goes
// into the SQL as it stands, so callers pass digits made by QString::number.
QString styleListSql(const QString& listTable, const QString& keyField, const QString& n) {
    return keyField.compare(QLatin1String("ObjID"), Qt::CaseInsensitive) != 0
               ? QStringLiteral("Select * From ") + listTable + QStringLiteral(" Where ") + keyField + QStringLiteral("= ") + n
               : QStringLiteral("Select * From ") + listTable + QStringLiteral(" Where ID= ") + n;
}

// Direction 1 copies from the style file into gDbSys, -1 from gDbSys into the style file.
bool copyKind(int direction, long n, const LayoutKind& k, clsDbAdo* styleDb) {
    return GridDispImpExpSingle(direction, n, QLatin1String(k.list), QLatin1String(k.detail), QLatin1String(k.key), styleDb);
}

// Whether the style file holds layout n of kind k.
bool styleHolds(clsDbAdo* styleDb, long n, const LayoutKind& k) {
    // A query that gives no recordset counts as not held, the same as one without rows.
    const RecordsetPtr rs = styleDb->OpenRs(styleListSql(QLatin1String(k.list), QLatin1String(k.key), QString::number(n)));
    return rs && !rs->Eof();
}

// An existing SQLite file holding a layout table, open; null for anything else (opening a missing file
// would make an empty one).
std::unique_ptr<clsDbAdo> openStyleFile(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    auto db = std::make_unique<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = path;
    if (!db->OpenDB()) return nullptr;
    // One of the three list tables is enough, so a file that carries voucher layouts alone still
    // opens.
    for (const LayoutKind* k : {&kGridKind, &kOrderKind, &kFormKind})
        if (db->IsExistTable(QLatin1String(k->list))) return db;
    return nullptr;
}

// Nothing is put between the folder and the file name, so DataFolder() has to end in a separator.
QString styleTemplate() { return DataFolder() + QStringLiteral("style.grd"); }

// The template copied to path when path is new; false (with the message) without a template.
bool templateReady() {
    // Callers ask this before the save dialog, so the user does not choose a name for a file that
    // could not be made.
    if (QFileInfo::exists(styleTemplate())) return true;
    MsgBox(QStringLiteral("模版文件") + styleTemplate() + QStringLiteral("不存在，无法导出！"), vbExclamation);
    return false;
}

// Opens the file an export writes to. An existing file is kept and not replaced by the template,
// so layouts in it that this export does not touch stay. An empty path raises, which ends the
// export inside the caller's TrapVoid; null means that the copy failed or that the file holds no
// layout table.
std::unique_ptr<clsDbAdo> openExportTarget(const QString& path) {
    if (path.isEmpty()) Err::Raise(32755, QStringLiteral("Cancel was selected."));
    // QFile::copy does not overwrite, so it is tried for a new path only. It also takes over the
    // template's permissions, so the copy of a read-only template needs the write permission set
    // below.
    if (!QFileInfo::exists(path) && !QFile::copy(styleTemplate(), path)) return nullptr;
    // A read-only target gets here only after the user chose to overwrite it.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return openStyleFile(path);
}

QString chooseStyleFile() { return ShowOpenFileDlg(QString(), kStyleType); }

} // namespace

// Replaces one layout in the destination by the source's: the list row is overwritten or added,
// the detail rows are deleted and copied anew. Every step that fails raises before Commit, and the
// destination is changed only while trans is open.
bool GridDispImpExpSingle(int direction, long typeValue, const QString& listTable, const QString& detailTable,
                          const QString& keyField, clsDbAdo* styleDb) {
    // A type value of 0 means that the caller has no layout of this kind. gDbSys is one end of the
    // copy in both directions, so it has to be there for either.
    if (typeValue == 0 || (direction != 1 && direction != -1) || !styleDb || !gDbSys) return false;
    clsDbAdo* from = direction == 1 ? styleDb : gDbSys.get();
    clsDbAdo* to = direction == 1 ? gDbSys.get() : styleDb;
    const QString n = QString::number(typeValue);
    return Trap(kStyleModule, "GridDispImpExpSingle", false, [&] {
        const QString listSql = styleListSql(listTable, keyField, n);
        const QString detailSql =
            QStringLiteral("Select * From ") + detailTable + QStringLiteral(" Where ") + keyField + QStringLiteral("=") + n;
        // A layout the source lacks raises here, before the transaction opens, so the destination
        // keeps the one it has.
        const RecordsetPtr src = from->OpenRs(listSql);
        if (!src || src->Eof()) Err::Raise(3021, QStringLiteral("No current record: ") + listTable + QLatin1Char(' ') + n);
        // The source's rows are all read before anything of the destination changes.
        const RecordsetPtr srcRows = from->OpenRs(detailSql);
        if (!srcRows) Err::Raise(3021, from->ErrText());
        DbTransaction trans(to);
        if (!trans.Open()) Err::Raise(-1, to->ErrText());
        // The same statement as for the source, now on the destination: a row found is
        // overwritten, none found means a new one.
        const RecordsetPtr dst = to->OpenRs(listSql);
        if (!dst) Err::Raise(3021, to->ErrText());
        if (dst->Eof()) dst->AddNew();
        // Values go by column name and not by position, so the two tables may order their columns
        // differently. The key column is among them, which gives a new row its number.
        for (int k = 0; k < src->FieldCount(); ++k) dst->SetField(src->Field(k).Name, src->Fields(k));
        if (!dst->Update()) Err::Raise(-1, dst->ErrText());
        // The old detail rows go before the new ones come; otherwise the layout would hold both
        // and the count below would not match.
        if (!to->ExecSQL(QStringLiteral("Delete From ") + detailTable + QStringLiteral(" Where ") + keyField +
                             QStringLiteral("= ") + n,
                         600))
            Err::Raise(-1, to->ErrText());
        // Opened after the delete, so it starts without rows and serves as the target to append
        // to.
        const RecordsetPtr dstRows = to->OpenRs(detailSql);
        if (!dstRows) Err::Raise(-1, to->ErrText());
        if (direction == -1) {
            CopyRsData(srcRows, dstRows, QString());
        } else if (detailTable.compare(QLatin1String("GridDisp"), Qt::CaseInsensitive) == 0) {
            // GridDisp numbers its own rows.
            CopyRsData(srcRows, dstRows, QStringLiteral("ID"));
        } else {
            // The system table holds other layouts' rows too, so imported rows are numbered from
            // its own IDs and do not keep those of the file. In this branch the destination is
            // gDbSys.
            long nextID = GetMaxID(gDbSys.get(), detailTable, QStringLiteral("ID"));
            CopyRsDataByID(srcRows, dstRows, nextID);
        }
        // A row the copy skipped would leave the layout short: then none of it counts.
        const RecordsetPtr copied = to->OpenRs(detailSql);
        // With 14 rows in the source and 13 in the destination this raises "13 of 14 rows copied"
        // and Commit is not reached.
        if (!copied || copied->RecordCount() != srcRows->RecordCount())
            Err::Raise(-1, QStringLiteral("%1 of %2 rows copied").arg(copied ? copied->RecordCount() : 0).arg(srcRows->RecordCount()));
        if (!trans.Commit()) Err::Raise(-1, to->ErrText());
        return true;
    });
}

// Imports or exports up to three layouts with one message at the end; a number of 0 leaves that
// kind out. Each layout has its own transaction in GridDispImpExpSingle, so one that fails does
// not undo the others.
void GridDispImpExp(int direction, GridModel* grid, long gridType, long orderType, long formType) {
    TrapVoid(kStyleModule, "GridDispImpExp", [&] {
        // kind refers to the constants themselves, and the import compares their addresses to tell
        // a grid layout from the rest. A copied LayoutKind would never match.
        const struct {
            long n;
            const LayoutKind& kind;
        } layouts[] = {{gridType, kGridKind}, {orderType, kOrderKind}, {formType, kFormKind}};
        // missing takes layouts the chosen file does not hold, failed those whose copy went wrong;
        // the message lists them apart.
        QStringList missing, failed;
        auto name = [](const LayoutKind& k, long n) { return QString::fromUtf8(k.caption) + QLatin1Char(' ') + QString::number(n); };
        if (direction == 1) {
            const auto style = openStyleFile(chooseStyleFile());
            if (!style) return;
            // Set once a voucher or record-form layout came in: only the grid is reloaded here, so
            // the user is told to reopen the window for the others.
            bool reopen = false;
            for (const auto& l : layouts) {
                if (l.n == 0) continue;
                if (!styleHolds(style.get(), l.n, l.kind)) missing << name(l.kind, l.n);
                else if (!copyKind(1, l.n, l.kind, style.get())) failed << name(l.kind, l.n);
                else if (&l.kind != &kGridKind) reopen = true;
                if (&l.kind == &kGridKind) ReloadGridDisp(grid, gridType, 0);
            }
            style->CloseDB();
            QString text;
            if (missing.isEmpty() && failed.isEmpty()) {
                text = QStringLiteral("成功导入");
            } else {
                if (!missing.isEmpty()) text = QStringLiteral("样式文件中没有下列样式，未导入：") + missing.join(QStringLiteral("、"));
                if (!failed.isEmpty())
                    text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("下列样式导入失败：") +
                            failed.join(QStringLiteral("、"));
            }
            if (reopen) text += QStringLiteral(", 请先退出该窗体，然后重新进入该窗体以使导入样式的生效！");
            MsgBox(text, vbExclamation);
            return;
        }
        if (direction != -1) return;
        // Has to come before the copy, which reads the stored layout and not the grid on the
        // screen.
        if (grid && gridType != 0) SaveGridColWidth(grid, gridType);
        if (!templateReady()) return;
        const auto style = openExportTarget(ShowSaveFileDlg(QString::number(gridType), kStyleType));
        if (!style) return;
        for (const auto& l : layouts)
            if (l.n != 0 && !copyKind(-1, l.n, l.kind, style.get())) failed << name(l.kind, l.n);
        style->CloseDB();
        if (failed.isEmpty()) MsgBox(QStringLiteral("成功导出！"), vbInformation);
        else MsgBox(QStringLiteral("下列样式导出失败：") + failed.join(QStringLiteral("、")), vbExclamation);
    });
}

// Works on grid layouts only, many at a time. An import takes each GridList row of the chosen file
// and does not look at condition; an export takes the GridList rows of gDbSys that condition
// selects.
void GridDispExpBySql(int direction, const QString& condition) {
    TrapVoid(kStyleModule, "GridDispExpBySql", [&] {
        if (direction == 1) {
            const auto style = openStyleFile(chooseStyleFile());
            if (!style) return;
            BusyCursor busy;
            const RecordsetPtr rs = style->OpenRs(QStringLiteral("Select * From GridList"));
            for (; rs && !rs->Eof(); rs->MoveNext()) copyKind(1, CLng(Val(rs->Fields(QStringLiteral("GridType")))), kGridKind, style.get());
            style->CloseDB();
            return;
        }
        if (direction != -1) return;
        if (!templateReady()) return;
        const auto style = openExportTarget(ShowSaveFileDlg(QString(), kStyleType));
        if (!style) return;
        BusyCursor busy;
        const QString c = condition.trimmed();
        // A blank condition exports every grid layout. "and GridType>100" becomes Where 1=1 and
        // GridType>100, while "GridType>100" follows Where directly.
        const QString sql = c.isEmpty()              ? QStringLiteral("Select * From GridList")
                            : c.startsWith(QLatin1String("and")) ? QStringLiteral("Select * From GridList Where 1=1 ") + c
                                                                  : QStringLiteral("Select * From GridList Where ") + c;
        if (!gDbSys) Err::Raise(91, QStringLiteral("Object variable not set"));
        const RecordsetPtr rs = gDbSys->OpenRs(sql);
        if (!rs) Err::Raise(3704, gDbSys->ErrText());
        // Takes the progress display off when the loop is left by a raise. On the normal way it is
        // already off before the message box opens, and the destructor then calls SetProgressOff
        // once more.
        struct ProgressOff {
            ~ProgressOff() { SetProgressOff(); }
        } off;
        SetProgressOn(QStringLiteral("开始导出"));
        QStringList failed;
        for (; !rs->Eof(); rs->MoveNext()) {
            const long n = CLng(Val(rs->Fields(QStringLiteral("GridType"))));
            // A layout that fails is noted by its number and the loop goes on with the next.
            if (!copyKind(-1, n, kGridKind, style.get())) failed << QString::number(n);
        }
        style->CloseDB();
        SetProgressOff();
        if (failed.isEmpty()) MsgBox(QStringLiteral("成功导出！"), vbInformation);
        else MsgBox(QStringLiteral("下列表格样式导出失败：") + failed.join(QStringLiteral("、")), vbExclamation);
    });
}
