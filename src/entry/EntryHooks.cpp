/*
 * Connects the record entry window to the code that carries out its steps, mostly by forwarding to
 * the window, its sub-record page or a global function of the same name. State passes between the
 * save steps through the window: BeforeSave stores the user's answer in mblnScrapRemove, and
 * registerUpdateOf copies it into the RegisterUpdate that CalcProp and AfterSaveCommitted each
 * build afresh. BeforeSave therefore has to run ahead of both.
 */
#include "entry/EntryHooks.h"

#include "app/AppGlobals.h"
#include "entry/RegisterUpdate.h"
#include "entry/SubRecordPage.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/mdlControl.h"
#include "platform/ui/grid/GridView.h"
#include "entry/dlgInputEx.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "records/mdlDoc.h"
#include "records/mdlDoc_Flow.h"
#include "services/mdlSystem.h"
#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

namespace EntryHooks {

// The list is created on the first call, so code that registers a step during start-up does not
// depend on initialisation order. Callers get the list itself, and what they append stays for the
// life of the process.
std::vector<SaveStep>& ExtraSaveSteps() {
    static std::vector<SaveStep> steps;
    return steps;
}

bool IsHasStartFlow(dlgInputEx& w) { return w.IsHasStartFlow(); }
void LoadProp(dlgInputEx& w) {
    long id = w.mlngID;
    // The loaded row's own ID wins over mlngID, which serves only when there is no recordset or it
    // stands at its end.
    if (w.mAdoRs && !w.mAdoRs->Eof()) id = long(Val(w.mAdoRs->Fields(QStringLiteral("ID"))));
    w.Page()->LoadProp(id);
}
void LoadAuthInfo(dlgInputEx& w) { w.LoadAuthInfo(); }
void ProcPrintPreview(dlgInputEx& w) { w.ProcPrintPreview(0, 0); }
bool SaveProp(dlgInputEx& w, QString& why) {
    return w.Page()->SaveProp(w.mlngID, &why);
}
void SaveUndone(dlgInputEx& w) {
    if (w.mlngGridTypeC > 0) w.Page()->UndoSaveIDs();
}
void BeforeSave(dlgInputEx& w) {
    // Cleared before any return, so that a yes given at an earlier save of the same window cannot
    // carry over into this one.
    w.mblnScrapRemove = false;
    if (w.mlngGridType != 6074 || !w.mCtrlItems) return;
    ControlItem* flag = w.mCtrlItems->GetItem(QStringLiteral("DelFlag"));
    // The question is put here because a dialog inside the transaction would keep it open, with
    // its locks, until the user answers.
    if (flag && long(Round(Val(flag->Value()))) == 1) w.mblnScrapRemove = AskScrapRemoval();
}
namespace {
// Gathers what the register code needs from the window. Plain members are copied now, but
// FieldValue and GroupChosen capture the window by reference and read the controls when called, so
// the result must not outlive the window.
RegisterUpdate registerUpdateOf(dlgInputEx& w) {
    RegisterUpdate r;
    r.GridType = w.mlngGridType;
    r.ObjID = w.mlngObjID;
    r.RelID = w.mlngRelID;
    r.ID = w.mlngID;
    r.TableName = w.mstrTableName;
    r.Fields = w.FieldHost();
    r.FieldValue = [&w](const QString& key) -> long {
        ControlItem* i = w.mCtrlItems ? w.mCtrlItems->GetItem(key) : nullptr;
        return i ? long(Round(Val(i->Value()))) : 0;
    };
    r.GroupChosen = [&w]() -> long {
        ControlItem* i = w.mCtrlItems ? w.mCtrlItems->GetItem(QStringLiteral("GroupID")) : nullptr;
        // -1 stands for no choice (no item, no combo box or nothing selected), which keeps it
        // apart from a chosen entry whose data is 0. FieldValue makes no such difference: a
        // missing item reads as 0.
        if (!i || !i->cmbBox) return -1;
        const int at = ComboListIndex(i->cmbBox);
        return at < 0 ? -1 : ComboItemData(i->cmbBox, at);
    };
    r.Grid = w.grdPage->grid();
    // The account set's connection is right here because both callers return early when the window
    // writes to another database; a null mDbAdo counts as the account set.
    r.Db = gDbData.get();
    r.Rs = w.mAdoRs;
    r.RemoveScrapped = w.mblnScrapRemove;
    r.AwaitsFlow = w.mlngNeedAuth == 1;
    return r;
}
} // namespace

bool CalcProp(dlgInputEx& w, QString& why) {
    // The register is the account set's: a record written elsewhere carries nothing into it.
    if (w.mDbAdo && w.mDbAdo != gDbData.get()) return true;
    return ::CalcProp(registerUpdateOf(w), &why);
}
void AfterSaveCommitted(dlgInputEx& w) {
    if (w.mDbAdo && w.mDbAdo != gDbData.get()) return;
    RepairRequisition(registerUpdateOf(w));
}
bool AddEditAuthList(dlgInputEx& w) {
    clsDbAdo* db = w.mDbAdo ? w.mDbAdo : gDbData.get();
    const RecordsetPtr rs = db ? db->OpenRs(QStringLiteral("Select * From ") + w.mstrTableName +
                                            QStringLiteral(" Where ID=") + QString::number(w.mlngID))
                               : RecordsetPtr();
    // Works from the row as stored, read again by ID, not from the window's recordset. Without a
    // database, a result or a row the list is left alone, and the answer is still true.
    if (rs && !rs->Eof()) ::AddEditAuthList(w.mlngGridType, w.mstrCaption, w.mstrTableName, rs.get());
    return true;
}
bool IsRecordChangeAllowed(dlgInputEx& w, bool underFlow, const QString& maker) {
    // A stored card goes by its kind's flow in whichever layout shows it (资产折旧's 修改 among them).
    if (w.mlngOperType == 3 && w.mlngID > 0 && w.mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0)
        underFlow = underFlow || KindNeedsAuth(5101);
    return ::IsRecordChangeAllowed(w.mlngMsgID, w.mlngID, w.mstrTableName, underFlow, maker);
}
void InsertMtl(dlgInputEx& w, clsMtl* mtl, bool addRow) {
    // A page of other lines takes the blank line of "Add" and "插入" as it is.
    if (!mtl && w.mlngPropType != 1) {
        w.Page()->InsertBlankLine(addRow);
        return;
    }
    TrapVoid(WhoOf(&w), "InsertMtl", [&] {
        GridModel* g = w.grdPage->grid();
        // The row keeps a copy; whatever price the picker set, the line is priced at cost.
        const std::shared_ptr<clsMtl> line = mtl ? mtl->Clone() : std::make_shared<clsMtl>();
        // Done on the copy, so the caller's material keeps the price it came with.
        line->SetOriginPrice(line->CostPrice);
        const int codeCol = g->ColIndex(QStringLiteral("CLCode"));
        // A code already in the grid is not added twice. The search starts below the fixed rows,
        // and it comes before the insertion so that a duplicate leaves no empty row behind.
        if (codeCol >= 0 && g->FindRow(line->Code, g->FixedRows(), codeCol, true) >= 0) return;
        const int row = int(GridInsertRow(g, addRow));
        // An amount of 0 becomes 1, while a picked amount such as 2.5 is kept.
        if (line->Amount() == 0) line->SetAmount(1);
        UpdateMtlToGrid(g, line, row, true);
    });
}
bool InsertRelOrderInfo(dlgInputEx& w, GridModel* source) { return w.Page()->InsertRelOrderInfo(source); }

} // namespace EntryHooks
