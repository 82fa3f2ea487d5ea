#pragma once
// A voucher header between its record and the voucher window's generated header controls. Each control
// is matched by its lower-cased FieldName; on saving the required choices are checked, a refusal
// shown in a warning box with the focus on the control, and the rules of a few kinds applied.
class ControlItems;
class clsOrder;

// bLoad: LoadControls (always true); else SaveControls.
bool SerilaControl(clsOrder& order, bool bLoad, ControlItems* mCtrlItems);
bool LoadControls(clsOrder& order, ControlItems* mCtrlItems);
// False when the collection is missing or a check refused (the message shown); fields read before a
// refusal keep their new values.
bool SaveControls(clsOrder& order, ControlItems* mCtrlItems);
// The voucher window's entries: nothing, or False, when either is missing.
void LoadOrderToControls(ControlItems* mCtrlItems, clsOrder* cOrder);
bool SerialOrderControlsSave(ControlItems* mCtrlItems, clsOrder* cOrder);
