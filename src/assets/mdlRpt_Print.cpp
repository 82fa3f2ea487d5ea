// Printing the asset documents selected in a record grid together: the checks that they belong together,
// one serial code per batch with its ledger row in Equip_LSM, and the preview of the batch.
#include "assets/mdlRpt.h"

#include <QFileInfo>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

// Returns a reference to a static that is created on the first call and starts empty, so the
// handler is installed by assigning to the result. PrintPreviewGrid tests it before the call and
// tells the user that printing is not built while it is still empty.
std::function<void(const PreviewRequest&)>& mdlRptSeam::GridPreview() {
    static std::function<void(const PreviewRequest&)> preview;
    return preview;
}

namespace {

const QString kPrintWho = QStringLiteral("mdlRpt");
// BuildEquipLSM logs under this name as well, so its failures appear in the error log beside those
// of PrintPreviewGrid.
const char* const kPrintProc = "PrintPreviewGrid";

// A numeric cell or field as a number: empty or not numeric counts 0.
double printNum(const QVariant& v) {
    // Trimmed first, so that a cell holding only blanks counts as empty too.
    const QString t = CStr(v).trimmed();
    return t.isEmpty() ? 0 : Val(t);
}

// The document table and the view read for it, by the grid type of the listed documents.
bool printTables(long gridType, QString& table, QString& view) {
    // Both names are set together or not at all: on false the caller's strings stay as they were.
    // The table is the one stamped with the serial code, the view the one that is summed and
    // printed.
    switch (gridType) {
    case 5101:
    case 5106: table = QStringLiteral("EquipMent"), view = QStringLiteral("v_EquipMentEx"); return true;
    case 5102:
    case 5103: table = QStringLiteral("Equip_ZCIO"), view = QStringLiteral("v_Equip_ZCIO"); return true;
    case 5105: table = QStringLiteral("Equip_ZCCZ"), view = QStringLiteral("v_Equip_ZCCZ"); return true;
    case 5107: table = QStringLiteral("Equip_ZCBG"), view = QStringLiteral("v_Equip_ZCBG"); return true;
    // This table is its own view, so it is read and stamped under one name.
    case 6094: table = QStringLiteral("Equip_FS"), view = QStringLiteral("Equip_FS"); return true;
    // For any other grid type PrintPreviewGrid makes no serial code and opens no data, but the
    // preview request still goes out.
    default: return false;
    }
}

// The totals of a batch: each group's value placed by its own source and issue kind.
struct LsmTotals {
    // These two take every group, while the split below takes only the two named sources, so p1 +
    // p2 can be less than price. Groups of 100 (上级调拨), 50 (本级自筹) and 30 (another source) give
    // price 180, p1 100 and p2 50.
    double price = 0, amount = 0;
    double p1 = 0, p2 = 0, p11 = 0, p12 = 0, p21 = 0, p22 = 0;

    void add(double t, double a, const QString& source, const QString& issue) {
        price += t;
        amount += a;
        // Any other issue kind, an empty one included, goes to the second share, so p11 + p12
        // stays equal to p1 and p21 + p22 to p2.
        const bool supply = issue == QStringLiteral("供应部队");
        if (source == QStringLiteral("上级调拨")) {
            p1 += t;
            (supply ? p11 : p12) += t;
        } else if (source == QStringLiteral("本级自筹")) {
            p2 += t;
            (supply ? p21 : p22) += t;
        }
    }
};

// Builds the statement whose rows feed LsmTotals, with one TotalPrice and TotalAmount per group.
// The ids go into the text as they are, so they must be a comma-separated list of numbers. An
// unknown table gives an empty string, which BuildEquipLSM takes as a failure.
QString summingSql(const QString& table, long gridType, const QString& view, const QString& ids) {
    const QString g = QStringLiteral("EquipAddType,LYType, DepartMent,UseDepartMent,AccountType,LBSubject");
    const QString lower = table.toLower();
    QString group = g, sums;
    if (lower == QLatin1String("equipment"))
        sums = QStringLiteral(",Sum(AmountDJ) As TotalAmount,Sum(AmountDJ*Price) As TotalPrice From ");
    else if (lower == QLatin1String("equip_zcio"))
        sums = QStringLiteral(",Sum(AmountEx) As TotalAmount,Sum(AmountEx*Price)  As TotalPrice From ");
    else if (lower == QLatin1String("equip_zccz"))
        sums = QStringLiteral(",Sum(BJMoney) As TotalBJMoney,Sum(AmountEx) As TotalAmount,Sum(SumP) As TotalPrice From ");
    else if (lower == QLatin1String("equip_zcbg")) {
        // A change document has a department before and after the change. Only this statement
        // returns the two Old columns, so BuildEquipLSM may read them for this table alone.
        group = QStringLiteral("EquipAddType,LYType, OldDepartMent,OldUseDepartMent, DepartMent,UseDepartMent,AccountType,LBSubject");
        sums = QStringLiteral(",Sum(AmountEx) As TotalAmount,Sum(SumP) As TotalPrice From ");
    } else if (lower == QLatin1String("equip_fs"))
        sums = QStringLiteral(",Sum(AmountEx) As TotalAmount,Sum(AmountEx*Price) As TotalPrice From ");
    else
        return QString();
    QString sql = QStringLiteral("Select ") + group + sums + view + QStringLiteral(" Where ID In (") + ids + u')';
    if (lower != QLatin1String("equip_zcio") || gridType == 5102 || gridType == 5103)
        sql += QStringLiteral(" Group By ") + group;
    return sql;
}

// One check of the second pass: the kept value and whether the column is there.
struct KeptCheck {
    // Stays -1 until the column is looked up in the grid.
    int col = -1;
    QString kept;
    // Column 0 counts as absent, the same rule as the cell reader in PrintPreviewGrid.
    bool present() const { return col > 0; }
};

} // namespace

// Inserts a ledger row, takes its ID as the serial code, fills in the totals and stamps the code
// on the documents. Returns the code, or an empty string after logging the reason.
QString BuildEquipLSM(long lngGridType, GridModel* /*grid*/, const QString& strView, const QString& strTable,
                      const QString& strIDList) {
    clsDbAdo* db = gDbData.get();
    QString sql;
    // Logs whatever sql holds at the moment of the call, so each statement must be put into sql
    // before it is run.
    auto fail = [&](const QString& why) {
        WriteErrLog(kPrintWho, QString::fromLatin1(kPrintProc), sql, why);
        return QString();
    };
    if (!db || !db->IsOpen()) return fail(QStringLiteral("no account set is open"));

    // Both stay empty when the system database is absent or has no row for this grid type; the
    // ledger row is written all the same.
    QString caption, tblName;
    if (gDbSys) {
        sql = QStringLiteral("Select * From DBTblList Where GridType=") + QString::number(lngGridType);
        if (RecordsetPtr rs = gDbSys->OpenRs(sql); rs && !rs->Eof()) {
            caption = CStr(rs->Fields(QStringLiteral("Caption")));
            tblName = CStr(rs->Fields(QStringLiteral("tblName")));
        }
    }
    const QString summing = summingSql(strTable, lngGridType, strView, strIDList);
    // Checked before the transaction opens. An empty list would otherwise end up as "ID In ()".
    if (summing.isEmpty() || strIDList.isEmpty()) return fail(QStringLiteral("no summing statement for ") + strTable);

    // The ledger row, its totals and the documents' stamps stand or fall together.
    DbTransaction tx(db);
    if (!tx.Open()) return fail(db->ErrText());
    // The condition is never true: the recordset brings only the columns, ready for AddNew.
    sql = QStringLiteral("Select * From Equip_LSM Where 1=-1");
    RecordsetPtr lsm = db->OpenRs(sql);
    if (!lsm) return fail(db->ErrText());
    // The row goes in nearly empty because its ID is needed first; the update further down fills
    // in the rest.
    lsm->AddNew();
    lsm->SetField(QStringLiteral("BillMan"), UserName);
    if (!lsm->Update()) return fail(lsm->ErrText());
    // The serial code is the ID the database gave this very row, whoever else prints at the same time.
    const long newId = CLng(lsm->Fields(QStringLiteral("ID")));
    if (newId <= 0) return fail(QStringLiteral("the ledger row got no ID"));
    const QString code = QString::number(newId);

    sql = summing;
    RecordsetPtr sums = db->OpenRs(sql);
    if (!sums) return fail(db->ErrText());
    if (sums->Eof()) return fail(QStringLiteral("the summing statement found no document"));
    const bool change = strTable.toLower() == QLatin1String("equip_zcbg");
    // Reads the row sums stands on at the moment of the call: the first group for the header
    // values below, each group in turn inside the loop.
    auto text = [&](const char* f) { return CStr(sums->Fields(QString::fromLatin1(f))); };
    // Must be read before the loop moves on. With several groups the ledger keeps the first one's
    // department, subject and kinds, while the totals cover them all.
    const QString source = text("EquipAddType"), dept = text("DepartMent"), account = text("AccountType"),
                  subject = text("LBSubject"), issue = text("LYType"), useDept = text("UseDepartMent");
    const QString oldDept = change ? text("OldDepartMent") : QString(), oldUse = change ? text("OldUseDepartMent") : QString();
    LsmTotals t;
    for (; !sums->Eof(); sums->MoveNext())
        t.add(printNum(sums->Fields(QStringLiteral("TotalPrice"))), printNum(sums->Fields(QStringLiteral("TotalAmount"))),
              text("EquipAddType"), text("LYType"));

    // The values are bound by position, so the two lists must change together. Note the pairs
    // whose names differ: issue goes to LYType and source to EquipAddType.
    sql = QStringLiteral("Update Equip_LSM Set TotalPrice=?, TotalPrice1=?, TotalPrice2=?, TotalPrice11=?, TotalPrice12=?, "
                         "TotalPrice21=?, TotalPrice22=?, TotalAmount=?, DBID=?, OrderCaption=?, ObjIDList=?, tblName=?, "
                         "LBSubject=?, AccountType=?, LYType=?, EquipAddType=?, DepartMent=?, UseDepartMent=?, OldDepartMent=?, "
                         "OldUseDepartMent=?, BillDate=?, CWCode=? Where ID=?");
    if (!db->ExecSQLParams(sql, {t.price, t.p1, t.p2, t.p11, t.p12, t.p21, t.p22, t.amount, qlonglong(lngGridType), caption,
                                 strIDList, tblName, subject, account, issue, source, dept, useDept, oldDept, oldUse,
                                 Now(), code, qlonglong(newId)}))
        return fail(db->ErrText());
    // The stamp is what the preview later selects by. For ledger ID 57 and documents 3 and 8 this
    // reads Set CWCode='57' Where ID In (3,8).
    sql = QStringLiteral("Update ") + strTable + QStringLiteral(" Set  CWCode='") + code + QStringLiteral("' Where ID In (") +
          strIDList + u')';
    if (!db->ExecSQL(sql)) return fail(db->ErrText());
    if (!tx.Commit()) return fail(db->ErrText());
    // Handed out only after the commit, so the caller never shows a code that was not stored.
    return code;
}

// Checks the selection, finds or makes the batch's serial code, opens the ledger row and its
// documents by that code and passes them to the preview. Print type 1 opens the template for
// design without any records, and type 2 exports to a file.
void PrintPreviewGrid(long lngGridType, GridModel* grid, long lngMsgID, const QString& strRptFile, long lngPrintType,
                      long lngDirect) {
    QString sql;
    try {
        if (CheckOperPerm(lngMsgID, 7)) return;
        clsDbAdo* db = gDbData.get();
        // Raised inside the try, so it ends in the log at the bottom and not in a message.
        if (!db) Err::Raise(91, QStringLiteral("no account set is open"));
        PreviewRequest request;
        request.MsgID = lngMsgID;
        // An export keeps mode 0; what sets it apart is the file name in ExportExcel.
        request.Mode = lngPrintType == 1 ? 1 : 0;
        request.Template = strRptFile;
        request.Db = db;
        QList<int> rows;
        QString code, table, view;
        const bool design = lngPrintType == 1;
        if (!design) {
            // A missing grid gives an empty selection and ends at the message below, so the rest
            // of this branch can use grid without a check.
            rows = grid ? grid->SelectedRowsInOrder() : QList<int>();
            if (rows.isEmpty()) {
                MsgBox(QStringLiteral("请先选中要打印的记录！"), vbInformation);
                return;
            }
            if (MsgBox(QStringLiteral("请确认是打印单挑还是打印多条，如果打印多条，可以选中多条,单页每次打印最多8条，确信打印吗？"),
                       vbOKCancel + vbQuestion) != vbOK)
                return;
            const qsizetype n = rows.size();
            // Up to 6 rows pass without this question, 7 or 8 need it confirmed, and 9 or more are
            // refused below even after a confirmation.
            if (n > 6 && MsgBox(QStringLiteral("选中超过6条记录，可能导致一页无法打印，请选中不要超过6条记录,确信要打印吗?"),
                                vbOKCancel + vbQuestion) != vbOK)
                return;
            if (n > 8) {
                MsgBox(QStringLiteral("选中超过8条记录，请选中不要超过8条记录!"), vbInformation);
                return;
            }
            auto col = [&](const char* key) { return grid->ColIndex(QString::fromLatin1(key)); };
            // A column that is not in the grid reads as empty text.
            auto cell = [&](int row, int c) { return c > 0 ? grid->TextMatrix(row, c) : QString(); };
            // Returns nothing, so that "return refuse(...)" shows the message and leaves the whole
            // procedure.
            auto refuse = [](const QString& text) {
                MsgBox(text, vbExclamation);
                return;
            };

            // First pass: approval, and on the register the kind of asset and issue against the template.
            const int cAuth = col("AuthStatus"), cEquipType = col("EquipType"), cIO = col("ZCIOType");
            // Backslashes are turned first so that the folder part is cut off on every platform.
            // Only the last extension goes: "reports\Slip.v2.abc" gives "Slip.v2".
            const QString base = QFileInfo(QString(strRptFile).replace(u'\\', u'/')).completeBaseName();
            // Filled on grid type 5101 only. After the pass they hold the last row's values and
            // seed the comparison in the second pass.
            QString keptKind, keptIssue;
            for (int r : rows) {
                // A grid without the approval column reads as not approved and is refused here,
                // except for the two exempt types.
                if (lngGridType != 5107 && lngGridType != 6094 && cell(r, cAuth) != QStringLiteral("办理审结"))
                    return refuse(QStringLiteral("还未通过最后审批，暂时不能打印！"));
                if (lngGridType != 5101) continue;
                keptKind = cell(r, cEquipType);
                // Without the issue column the template is not compared with the rows at all.
                if (cIO <= 0) continue;
                keptIssue = cell(r, cIO);
                if (base == QStringLiteral("库存物资直接领用单")) {
                    if (keptIssue != QStringLiteral("直接领用"))
                        return refuse(QStringLiteral("资产明细这里只能打印库存物资直接领用单，出入库状态为【直接领用】才能打印！"));
                    if (keptKind == QStringLiteral("固定资产"))
                        return refuse(QStringLiteral("库存物资才能打印库存物资直接领用单，资产类型必须为【固定资产】，请在右上角选择固定资产减少报表！"));
                } else if (base.contains(QStringLiteral("固定资产")) && keptKind == QStringLiteral("库存物资")) {
                    return refuse(QStringLiteral("库存物资只能选择库存物资直接领用单，资产类型必须为【固定资产】，请在右上角选择固定资产减少报表！"));
                }
            }

            // Second pass: the documents printed together share these columns.
            struct Rule {
                const char* key;
                const char* message;
                bool fixed; // the kept value is never replaced
            };
            // The order matters: entries 0 and 2 are seeded from the first pass and entry 4 has a
            // test of its own, all by index.
            const Rule rules[] = {
                {"EquipType", "选定的包含库存物资和固定资产，不能混合在一起打印！", false},
                {"DepartMent", "必须是同一个部门才能在一起打印，不同部门的不能混合在一起打印！", false},
                {"ZCIOType", "选定的库存物资必须是都是直接领用或者都是入库的，不能混合在一起打印！", true},
                {"LBSubject", "选定的库存物资列报经费科目必须一致才能一起打印！", false},
                {"AccountType", "选定的库存物资经费管理部门必须一致才能一起打印！", false},
                {"EquipAddType", "选定的库存物资资产来源必须一致才能一起打印！", false},
            };
            KeptCheck checks[6];
            for (int i = 0; i < 6; ++i) checks[i].col = col(rules[i].key);
            checks[0].kept = keptKind;
            // As this value is never replaced, the issue kind is compared only where the first
            // pass found one, so on grid type 5101.
            checks[2].kept = keptIssue;
            const int cCode = col("CWCode"), cID = col("ID");
            bool haveCode = false;
            QStringList ids;
            for (int r : rows) {
                for (int i = 0; i < 6; ++i) {
                    KeptCheck& k = checks[i];
                    if (!k.present()) continue;
                    const QString v = cell(r, k.col);
                    // An empty kept value accepts anything, an empty cell does not match a filled
                    // one: a blank followed by A passes, A followed by a blank is refused.
                    if (!k.kept.isEmpty() && v != k.kept) return refuse(QString::fromUtf8(rules[i].message));
                    if (!rules[i].fixed) k.kept = v;
                    // Entry 4 is AccountType: on the register it must be filled in every row, not
                    // merely be equal.
                    if (i == 4 && lngGridType == 5101 && k.kept.isEmpty())
                        return refuse(QStringLiteral("选定的库存物资经费管理部门不能为空，为空则不能打印！"));
                }
                // Printed and unprinted documents never go together, whichever comes first.
                if (cCode > 0) {
                    const QString v = cell(r, cCode);
                    // The first row sets the code and the others must equal it. Rows with 57 and
                    // 57 are a reprint under 57, two blanks get a new code, and 57 with a blank is
                    // refused.
                    if (haveCode && v != code)
                        return refuse(QStringLiteral("同一个流水码才能一起打印，不同部门的不能混合在一起打印！流水码[") + code +
                                      u',' + v + u']');
                    code = v;
                    haveCode = true;
                }
                // Passed through a number, so only digits and a possible sign reach the SQL list;
                // a blank cell becomes 0.
                ids << QString::number(CLng(Val(cell(r, cID))));
            }
            const QString idList = ids.join(u',');

            // Nothing is written before the template is known to be there and the export has its file.
            if (!QFileInfo(strRptFile).isFile()) {
                MsgBox(QStringLiteral("报表文件[") + strRptFile + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"), vbExclamation);
                return;
            }
            if (lngPrintType == 2) {
                // An empty name ends the run before a serial code is made.
                request.ExportExcel = ShowSaveFileDlg(QString(), QStringLiteral("xls"), QString());
                if (request.ExportExcel.isEmpty()) return;
            }

            const bool hasTable = printTables(lngGridType, table, view);
            // A batch that already has a code keeps its ledger row with the totals stored at its
            // first printing.
            if (hasTable && code.isEmpty()) {
                code = BuildEquipLSM(lngGridType, grid, view, table, idList);
                if (code.isEmpty()) {
                    MsgBox(QStringLiteral("生成流水码失败，没有打印，也没有保存任何内容，详见错误日志！"), vbExclamation);
                    return;
                }
                // The grid is brought in line at once, so printing the same rows again finds the
                // code without a reload.
                if (cCode > 0)
                    for (int r : rows) grid->SetTextMatrix(r, cCode, code);
            }
            if (hasTable) {
                // Selecting by code brings the whole batch: if documents 3 and 8 carry 57,
                // choosing only 3 prints both.
                const QString quoted = SqlQuote(code);
                sql = QStringLiteral("Select * From Equip_LSM Where CWCode=") + quoted + u' ';
                request.Main = db->OpenRs(sql);
                // This table is read directly, with AmountEx also handed on under the name
                // AmountDJ.
                if (lngGridType == 6094)
                    sql = QStringLiteral("Select *,AmountEx*1 As AmountDJ From Equip_FS  Where CWCode=") + quoted +
                          QStringLiteral(" Order By DepartMent, LBSubject");
                else
                    sql = QStringLiteral("Select * From ") + view + QStringLiteral("  Where CWCode=") + quoted +
                          QStringLiteral(" Order By DepartMent, LBSubject");
                request.Detail = db->OpenRs(sql);
            }
            const int cObj = col("ObjID");
            // The recount hook is optional and runs once per selected row, so an asset that
            // appears in two rows is recounted twice.
            if (cObj > 0 && EquipAmountRecount())
                for (int r : rows) EquipAmountRecount()(CLng(Val(cell(r, cObj))), lngGridType, 0);
            // The ledger row stands in when the documents could not be opened. For a grid type
            // without a table both stay null.
            if (!request.Detail) request.Detail = request.Main;
        } else if (!QFileInfo(strRptFile).isFile()) {
            MsgBox(QStringLiteral("报表文件[") + strRptFile + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"), vbExclamation);
            return;
        }
        // Design mode ignores the caller's wish to print directly.
        request.Direct = design ? 0 : lngDirect;
        if (mdlRptSeam::GridPreview()) mdlRptSeam::GridPreview()(request);
        else ShowNotBuilt(QStringLiteral("打印预览"));
    } catch (const VbError& e) {
        // sql holds the last statement built in this procedure, or nothing if the error came
        // before the first one.
        WriteErrLog(kPrintWho, QString::fromLatin1(kPrintProc), sql, e.Description);
    }
}
