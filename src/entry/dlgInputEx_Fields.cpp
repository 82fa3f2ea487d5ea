// The entry window's field events: what it does itself, and what it hands on to the field rules of
// generated forms.
#include "entry/dlgInputEx.h"
#include "input/ControlItem.h"
#include "input/mdlControl.h"
#include "records/mdlDraw.h"

void dlgInputEx::CtrlItems_Click(ControlItem* item) {
    if (!item || !mCtrlItems) return;
    // "查看" beside a file field opens the file stored with the record.
    if (item->ControlType == 4 && item->FieldName.compare(QLatin1String("filepathopen"), Qt::CaseInsensitive) == 0) {
        if (mAdoRs && !mAdoRs->Eof()) OpenRsFile(*mAdoRs, mstrTableName);
        return;
    }
    // A ticked or chosen value is a change as typing is.
    if (mblnLoaded && (item->ControlType == 1 || item->ControlType == 3)) mblnChanged = true;
    ::CtrlItems_Click(*mCtrlItems, *item);
}

void dlgInputEx::CtrlItems_KeyPress(ControlItem* item, int& keyAscii) {
    if (!item || !mCtrlItems) return;
    if (keyAscii == 13) LookupCtrlByCode(*mCtrlItems, *item, keyAscii);
}
