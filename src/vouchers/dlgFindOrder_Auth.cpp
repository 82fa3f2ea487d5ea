// The finder as the project audit desk (项目审核): a project's audit template joined with the documents
// handed in for it, an audit result per document, the template, and releasing the project for
// settlement once every required document is agreed.
#include "vouchers/dlgFindOrder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/AppGlobals.h"
#include "grid/dlgInput.h"
#include "grid/mdlGridEx.h"
#include "input/FieldOwner.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// Carries a picked project from the picker to its settlement. SetControlText reads the project's
// HTB row into the shared project members, and LoadHTAuthList uses them to fill the list.
// AuditHTAuthRows then writes one row's result to the database and to the list's cells.
// cmdAudid_Click judges by those cells whether the project may be settled, so a project has to be
// picked and its list loaded first. Cells are reached by column key, and a column the list lacks
// reads as empty text.
QString authCell(const GridModel* g, int row, const char* key) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    return col < 0 ? QString() : g->TextMatrix(row, col);
}

// A column the list does not show is skipped without an error, so an audit already stored in the
// database is not reported as failed because of the layout.
void setAuthCell(GridModel* g, int row, const char* key, const QString& text) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    if (col >= 0) g->SetTextMatrix(row, col, text);
}

// Compared as a whole with the AuthResult cell: other text, and an empty cell too, leaves a
// required row open.
const QString kAgreed = QStringLiteral("同意");

} // namespace

// Takes the choice made in a picker that was opened with this finder as its owner. Each step is a
// lambda of its own, so an early return in one, as when the project row is not found, does not
// skip the next.
void dlgFindOrder::SetControlText(const QString& sCode, const QString& sText, long lID) {
    ResumeNext([&] {
        // mstrPickKey was set before the picker opened and tells which filter field gets the
        // answer. The name goes in, or the code when the choice has no name.
        ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(mstrPickKey) : nullptr;
        if (item) item->SetText(sText.isEmpty() ? sCode : sText);
    });
    // Vendor, customer and goods choices end here; the two project keys go on to load the project.
    if (mstrPickKey != QLatin1String("htcode") && mstrPickKey != QLatin1String("projname")) return;
    ResumeNext([&] {
        // Without a positive id or a matching HTB row the former project stays current, in the
        // members as well as in the labels.
        if (lID <= 0 || !gDbData) return;
        RecordsetPtr rs = gDbData->OpenRsParams(QStringLiteral("Select * From HTB Where ID=?"), {qlonglong(lID)});
        if (!rs || rs->Eof()) return;
        // Id, code, name and type are replaced together from one row: the list is found by id or
        // code, the settlement updates by code, and the type decides which documents are exempt.
        mlngHTID = CLng(rs->Fields(QStringLiteral("ID")));
        mstrHTCode = CStr(rs->Fields(QStringLiteral("Code")));
        mstrProjName = CStr(rs->Fields(QStringLiteral("Name")));
        mstrGCType = CStr(rs->Fields(QStringLiteral("GCType")));
        lblCode->setText(mstrHTCode);
        txtCode->setText(mstrProjName);
        lblGCType->setText(mstrGCType);
    });
    ResumeNext([&] { LoadHTAuthList(); });
    Err::Clear();
}

// The template is the left side of the join, so a required kind with no document still gives a
// row, with its A columns null. Two documents of one kind give two rows. A table name cannot be a
// query parameter, so it has to pass IsPlainIdent before it is joined into the text.
void dlgFindOrder::LoadHTAuthList() {
    if (!gDbData || !IsPlainIdent(mstrTable)) return;
    const QString sql =
        QStringLiteral("SELECT T.AuthRequire,T.OrderType, T.OrderCaption, T.NeedAuth, A.ID, A.OrderNo, A.OrderID, A.ObjID, "
                       "A.DBInputID,  A.HTCode, A.ProjName, A.Cont, A.TableName, A.BillCode, A.FlowCurStep, A.FlowState, "
                       "A.AuthMan, A.BillMan, A.BillDate, A.AuthDate, A.AuthResult, A.AuthMemo, A.FileName, A.RelPath, "
                       "A.FilePath, A.FileExt, A.FileLength  FROM HT_AUTHTemp AS T LEFT JOIN (Select * From ") +
        mstrTable + QStringLiteral(" Where ObjID=? Or HTCode=?) AS A ON T.OrderType = A.OrderType  Order By T.OrderNo, A.ID");
    // The values fill the question marks by position: ObjID takes the project id, HTCode the
    // project code. A document matches by either.
    RecordsetPtr rs = gDbData->OpenRsParams(sql, {qlonglong(mlngHTID), mstrHTCode});
    // A failed query leaves the list as it was.
    if (!rs) return;
    LoadGridByRs(grdPage->grid(), rs.get(), true);
}

// The key is set before the picker opens because SetControlText goes by it: with another key the
// choice would fill a filter field and load no project.
void dlgFindOrder::cmdSelHT_Click() {
    ResumeNext([&] {
        mstrPickKey = QStringLiteral("projname");
        if (FieldPickers().ShowProjectList) FieldPickers().ShowProjectList(this);
        else ShowNotBuilt(QStringLiteral("选择工程项目"));
    });
}

// Stores the result for the current row in two places: the document's own table, named in the row,
// and the list table mstrTable. OrderID is the key in the first and ID the key in the second, so
// the two must not be swapped.
void dlgFindOrder::AuditHTAuthRows(GridModel* grid) {
    QString why;
    // 1 stored, 0 stopped, -1 failed (nothing stored).
    const int done = Trap(WhoOf(this), "AuditHTAuthRows", -1, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        // CheckOperPerm answers true when the right is refused, so true means stop.
        if (CheckOperPerm(mlngMsgID, 5)) return 0;
        const int row = grid->Row();
        // Rows below FixedRows are headings, and the current row can also lie outside the list
        // when it is empty.
        if (row < grid->FixedRows() || row >= grid->Rows()) {
            MsgBox(QStringLiteral("请选中要审核的内容！"), vbOKOnly);
            return 0;
        }
        // Table and ids are read before the modal box runs, so the updates use the values of the
        // row as it stood when the command was given.
        const QString table = authCell(grid, row, "TableName").trimmed();
        // Val turns an empty cell into 0, so a null id from the left join becomes 0 and is caught
        // by the test below.
        const long orderId = CLng(Val(authCell(grid, row, "OrderID")));
        const long id = CLng(Val(authCell(grid, row, "ID")));
        if (id <= 0) {
            // A template row without a handed-in document has nothing to audit.
            MsgBox(QStringLiteral("请选中要审核的内容！"), vbOKOnly);
            return 0;
        }
        // The table comes from the list's data: it is written only when the account set holds it.
        if (!gDbData || !IsPlainIdent(table) || !IsPlainIdent(mstrTable) || !gDbData->IsExistTable(table)) {
            MsgBox(QStringLiteral("单据所在的表[") + table + QStringLiteral("]不是本账套的表，不能审核！"), vbExclamation);
            return 0;
        }
        dlgInput* box = dlgInput::Default();
        box->Init(16, QString());
        box->mRet = 2; // only an OK of this showing counts
        FindOrderRunModal()(box);
        if (box->mRet != 1) return 0;
        const QString result = box->cmbEdit->currentText();
        // The time is taken once, so both tables and the list show the same moment.
        const QDateTime when = Now();
        const QString whenText = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

        clsDbAdo& db = *gDbData;
        // Both updates run in one transaction, so that the document and the list table cannot hold
        // different results after a failure.
        DbTransaction tx(&db);
        if (!tx.Open()) Err::Raise(-1, db.ErrText());
        // The same clause serves both tables, so both need these three columns and an ID. The
        // parameters must keep the order result, user, time, id.
        const QString set = QStringLiteral(" Set AuthResult=?, AuthMan=?, AuthDate=? Where ID=?");
        // The conditions are tested from left to right: the second update runs after the first has
        // succeeded, and the commit after both. A failure at one of the three raises before the
        // cells below are touched.
        if (!db.ExecSQLParams(QStringLiteral("Update ") + table + set, {result, UserName, when, qlonglong(orderId)}) ||
            !db.ExecSQLParams(QStringLiteral("Update ") + mstrTable + set, {result, UserName, when, qlonglong(id)}) ||
            !tx.Commit()) {
            why = db.ErrText();
            Err::Raise(-1, why);
        }
        // The cells follow what was stored.
        setAuthCell(grid, row, "AuthMan", UserName);
        setAuthCell(grid, row, "AuthDate", whenText);
        setAuthCell(grid, row, "AuthResult", result);
        return 1;
    });
    // A stop or a cancelled box returns 0 and gets no failure message here.
    if (done < 0) MsgBox(QStringLiteral("审核结果保存失败，没有保存任何内容！"), vbExclamation);
}

// Opens the category chooser on the template's types. The chooser comes from a factory that may
// not be set, and then the user is told the function is not built.
void dlgFindOrder::cmdAuthTemp_Click() {
    ResumeNext([&] {
        // The template decides what a project needs: only those who may audit the desk edit it.
        if (CheckOperPerm(mlngMsgID, 5)) return;
        if (!FieldPickers().NewCategoryChooser) {
            ShowNotBuilt(QStringLiteral("编辑审核模板"));
            return;
        }
        // The chooser belongs to this block and is destroyed when it ends, after ShowModal has
        // returned.
        std::unique_ptr<ICategoryChooser> box = FieldPickers().NewCategoryChooser();
        if (!box) return;
        box->Init(QStringLiteral("308K"), gDbData.get(), QStringLiteral("Pub_TypeDetail"), false);
        box->ShowModal();
    });
}

// Walks the loaded rows and stops at the first required one that is not agreed, naming its
// caption. The project is updated after the whole list has passed and the user has confirmed.
void dlgFindOrder::cmdAudid_Click() {
    TrapVoid(WhoOf(this), "cmdAudid_Click", [&] {
        if (CheckOperPerm(mlngMsgID, 5)) return;
        if (mstrProjName.isEmpty()) {
            MsgBox(QStringLiteral("还未选择项目，请先选择项目！"), vbExclamation);
            return;
        }
        GridModel* g = grdPage->grid();
        const bool pipeline = mstrGCType == QStringLiteral("管线");
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QString need = authCell(g, r, "NeedAuth").trimmed();
            // An empty or unreadable flag stops the settlement with a type error, so it cannot
            // pass for "not required".
            if (!IsNumeric(need)) Err::Raise(13, QStringLiteral("类型不匹配: ") + need);
            bool required = CLng(need) == 1;
            const QString caption = authCell(g, r, "OrderCaption");
            // Each project type is freed from the other's document. With NeedAuth 1 and no result,
            // a 罐清洗 row lets a 管线 project through but stops a project of another type; a 管线表 row
            // does the reverse.
            if (pipeline ? caption == QStringLiteral("罐清洗") : caption == QStringLiteral("管线表")) required = false;
            // A kind with two documents has two rows, and both must be agreed. A required kind
            // without a document has an empty result and so stops the settlement as well.
            if (required && authCell(g, r, "AuthResult") != kAgreed) {
                MsgBox(u'[' + caption + QStringLiteral("]还有未审核的项目，请先审核完毕再进行项目结算！"), vbExclamation);
                return;
            }
        }
        // An answer other than Yes leaves the project as it is.
        if (MsgBox(QStringLiteral("是否要对项目【") + mstrProjName + QStringLiteral("】进行项目结算,单击是将结算！"), vbYesNo) !=
            vbYes)
            return;
        if (!gDbData->ExecSQLParams(QStringLiteral("Update HTB Set WGState='完工' Where Code=?"), {mstrHTCode}))
            Err::Raise(-1, gDbData->ErrText());
    });
}
