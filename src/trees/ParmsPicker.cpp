/*
 * Turns clicks in a goods picker into SQL, grid rows and an answer, while the window keeps the
 * controls. LoadOptions restores the remembered state, ChooseGroup builds the statement that
 * LoadMtlList runs, and LoadProp fills one tab for one goods code. CurGroupID carries the choice
 * from click to click, so choosing the same group again causes no second load. AcceptGoods,
 * AcceptText, AcceptItemData, Answer and Cancel end the pick by setting ModalResult.
 */
#include "trees/ParmsPicker.h"

#include "app/AppGlobals.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "settings/mdlReg.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kParmsWho = QStringLiteral("popParms");

// The stored value goes through text and Val, so a setting that holds no number reads as 0 and not
// as dft.
long parmsSetting(const char* word, long dft) {
    return long(Val(CStr(GetRegSetting(QStringLiteral("popParms") + QLatin1String(word), qlonglong(dft)))));
}

void parmsSave(const char* word, long value) {
    SaveRegSetting(QStringLiteral("popParms") + QLatin1String(word), qlonglong(value));
}

} // namespace

void ParmsPicker::LoadOptions() {
    ShowProp = parmsSetting("ShowProp", 1) != 0 ? 1 : 0;
    ShowCK = parmsSetting("ShowCK", 0) != 0 ? 1 : 0;
    GridHeight = parmsSetting("GridHeight", 1500);
    // A stored height of 15 twips or less would leave the tab row practically invisible, so it
    // falls back to 1500.
    if (GridHeight <= 15) GridHeight = 1500;
    CurTab = parmsSetting("TabPropCurTab", 0);
    // A stored tab outside 0 to 2 becomes the stock tab, and so does a stored 2 while HideBOM is
    // 1.
    if (CurTab < TabStock || CurTab > TabBom || (CurTab == TabBom && HideBOM == 1)) CurTab = TabStock;
}

void ParmsPicker::SaveOptions(long propRowTwips) {
    parmsSave("ShowProp", ShowProp);
    parmsSave("ShowCK", ShowCK);
    parmsSave("TabPropCurTab", CurTab);
    // A collapsed row reports 15 twips or less; the last usable height then stays both in
    // GridHeight and in the settings.
    if (propRowTwips > 15) {
        GridHeight = propRowTwips;
        parmsSave("GridHeight", propRowTwips);
    }
}

bool ParmsPicker::ChooseGroup(long groupId, int selectedChildren, QString& sql) {
    // Both refusals return before sql and CurGroupID are touched, so the caller keeps its list and
    // a refused group can be chosen again.
    if (groupId == CurGroupID) return false;
    const bool all = groupId == 0 || groupId == 1;
    if (ShowCK == 1) {
        // With the stock filter on, all goods are not loaded for a node with more than 20
        // children: 20 still loads, 21 does not.
        if (all && selectedChildren > 20) return false;
        const QString group = all ? QStringLiteral("1=1") : QStringLiteral(" C.GroupID=") + QString::number(groupId);
        QString stock = QStringLiteral(" (DownAmount<>0 Or UpAmount<>0) ");
        // The user's warehouse list holds quoted names (SqlQuote), never raw text.
        if (!UserCKList.isEmpty()) stock += QStringLiteral("  And  CKName In (") + UserCKList + QStringLiteral(")");
        // The inner select groups the stock rows by CLCode, so goods with limits in three
        // warehouses still appear once in the list.
        sql = QStringLiteral("SELECT C.*, J.CLCode FROM v_PubCJB AS C INNER JOIN (Select CLCode From JXC_CKCJB  Where ") +
              stock + QStringLiteral(" Group By CLCode ) AS J ON C.Code = J.CLCode Where ") + group +
              QStringLiteral(" Order By C.Code");
    } else if (all) {
        sql = QStringLiteral("Select * From Pub_CJB  Order By Code ");
    } else {
        sql = QStringLiteral("Select * From Pub_CJB where GroupID=") + QString::number(groupId) + QStringLiteral(" Order By Code ");
    }
    // Groups 0 and 1 both mean all goods and are remembered as 1, so a following click on 1 does
    // not reload.
    CurGroupID = all ? 1 : groupId;
    return true;
}

bool ParmsPicker::LoadMtlList(GridModel* grid, const QString& sql) {
    if (!grid || !gDbData) return false;
    return LoadMtlRsToGrid(grid, gDbData.get(), sql);
}

void ParmsPicker::LoadProp(long tab, GridModel* grid, const QString& code) const {
    TrapVoid(kParmsWho, "LoadProp", [&] {
        if (!grid || !gDbData) return;
        switch (tab) {
        case TabPrice:
            LoadGridBySQL(grid, gDbData.get(),
                          QStringLiteral("Select * From Pub_CJPrice Where Code=") + SqlQuote(code));
            break;
        case TabBom:
            // The tab is refused here as well, so a caller that asks for it directly gets no query
            // while it is hidden.
            if (HideBOM == 1) return;
            LoadGridBySQL(grid, gDbData.get(), QStringLiteral("Select * From SC_Bom Where ParentCode=") + SqlQuote(code));
            break;
        case TabStock: LoadStock(grid, code); break;
        default: break;
        }
    });
}

void ParmsPicker::LoadStock(GridModel* grid, const QString& code) {
    clsDbAdo* db = gDbData.get();
    if (!grid || !db) return;
    // Cutting the grid back to its fixed rows keeps a reload from appending to the previous goods'
    // warehouses.
    grid->SetRows(grid->FixedRows());
    const QString cond = GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("ID"), 0, 0);
    RecordsetPtr cks = db->OpenRs(cond.isEmpty() ? QStringLiteral("Select * From JXC_CK   Order By OrderNo")
                                                 : QStringLiteral("Select * From JXC_CK where ") + cond +
                                                       QStringLiteral("  Order By OrderNo"));
    if (!cks) return;
    const int cName = grid->ColIndex(QStringLiteral("CKName"));
    const int cols[] = {grid->ColIndex(QStringLiteral("Amount")), grid->ColIndex(QStringLiteral("UpAmount")),
                        grid->ColIndex(QStringLiteral("DownAmount"))};
    const char* fields[] = {"Amount", "UpAmount", "DownAmount"};
    for (; !cks->Eof(); cks->MoveNext()) {
        const QString name = CStr(cks->Fields(QStringLiteral("Name")));
        // The old row count is the index of the new last row: with one fixed row the first
        // warehouse lands in row 1.
        const int r = grid->Rows();
        grid->SetRows(r + 1);
        if (cName >= 0) grid->SetTextMatrix(r, cName, name);
        const QString stockSql = QStringLiteral("Select * From JXC_CKCJB Where CKName = ? And CLCode = ?");
        RecordsetPtr st = db->OpenRsParams(stockSql, {name, code});
        if (!st) Err::Raise(-1, db->ErrText());
        if (st->Eof()) {
            // A warehouse without a row for the goods gets one, empty.
            if (!InsertWithNewID(*db, QStringLiteral("JXC_CKCJB"), {QStringLiteral("CKName"), QStringLiteral("CLCode")},
                                 {name, code}))
                Err::Raise(-1, db->ErrText());
            // The first recordset was opened before the insert and stays at its end, so the row is
            // read again.
            st = db->OpenRsParams(stockSql, {name, code});
            if (!st) Err::Raise(-1, db->ErrText());
        }
        // A column the grid does not have is skipped, and a row still not found shows 0 in all
        // three columns.
        for (int i = 0; i < 3; ++i)
            if (cols[i] >= 0)
                grid->SetTextMatrixNumber(r, cols[i], st->Eof() ? 0 : Val(CStr(st->Fields(QLatin1String(fields[i])))));
    }
}

bool ParmsPicker::AcceptGoods(const GridModel* list) {
    if (!list || list->Row() < list->FixedRows()) return false;
    ResultText = list->TextMatrix(list->Row(), list->ColIndex(QStringLiteral("Code")));
    ModalResult = 1;
    return true;
}

void ParmsPicker::AcceptText(const QString& text) {
    ResultText = Trim(text);
    ModalResult = 1;
}

// Item data 0 gives an empty answer, while 7 gives "7".
void ParmsPicker::AcceptItemData(long itemData) {
    ResultText = itemData == 0 ? QString() : QString::number(itemData);
    ModalResult = 1;
}

void ParmsPicker::Answer(const QString& text) {
    ResultText = text;
    ModalResult = 1;
}

void ParmsPicker::Cancel() { ModalResult = 2; }
