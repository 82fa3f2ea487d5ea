#pragma once
// Steps of the record entry window that other parts of the program carry out: the sub-record page, the
// approval panel, printing and the pickers' hand-backs. Each answers "not built yet" until its part is
// connected here.
#include <QString>

#include <functional>
#include <vector>

class GridModel;
class clsMtl;
class dlgInputEx;

namespace EntryHooks {
// Whether the user may start a flow of the kind (always, for kinds without approval).
bool IsHasStartFlow(dlgInputEx& w);
void LoadProp(dlgInputEx& w);
void LoadAuthInfo(dlgInputEx& w);
void ProcPrintPreview(dlgInputEx& w);
// Save followers, run inside the save's transaction: false makes the whole save fail.
bool SaveProp(dlgInputEx& w, QString& why);
bool CalcProp(dlgInputEx& w, QString& why);
// After the save's transaction committed: the repair's goods requisition.
void AfterSaveCommitted(dlgInputEx& w);
// Before the save's transaction opens: the questions a save asks (the scrap record's removal).
void BeforeSave(dlgInputEx& w);
// The save's transaction was rolled back: what the followers showed of it goes back.
void SaveUndone(dlgInputEx& w);
bool AddEditAuthList(dlgInputEx& w);
// Steps other parts add to every save, run in order inside its transaction after the row and the
// followers above; one answering false undoes the whole save, its reason (why) told to the user.
using SaveStep = std::function<bool(dlgInputEx& w, QString& why)>;
std::vector<SaveStep>& ExtraSaveSteps();
// The approval flow's own edit rule for a submitted record (underFlow), and the maker's (IsRecordChangeAllowed).
bool IsRecordChangeAllowed(dlgInputEx& w, bool underFlow, const QString& maker);
void InsertMtl(dlgInputEx& w, clsMtl* mtl, bool addRow);
bool InsertRelOrderInfo(dlgInputEx& w, GridModel* source);
} // namespace EntryHooks
