#pragma once
// Conversions the record operations and the row copies share.
#include <QString>

#include "app/mdlDoc_Values.h"

// An asset's quantities as its movements give them.
struct EquipAmounts {
    double In = 0, Out = 0, KC = 0, BG = 0, CZ = 0, HB = 0;
};
// Recounts the quantities of asset equipId from its movements. With excludeId 0 (store mode) the figures
// are written into its EquipMent row in one transaction; any other excludeId only computes them, leaving
// out row excludeId (when above 0) from the sums of the movement kind that gridType edits. False, with a
// log line, when a sum or a write failed (nothing is written then).
bool CalcEquipSBAmount(long equipId, long gridType, long excludeId, EquipAmounts& amounts);
inline bool CalcEquipSBAmount(long equipId, long gridType, long excludeId) {
    EquipAmounts ignored;
    return CalcEquipSBAmount(equipId, gridType, excludeId, ignored);
}
// The master tables whose rows form a ParentID tree: "htb", "equipment", "equip_lbsubject", in any case.
bool IsTreeTable(const QString& table);

// ---- record add, edit and view ----
#include "platform/db/Recordset.h"

class GridModel;
class clsDbAdo;
class clsProp;

// Adds or edits the record behind the grid's current row (or record lngID when above 0) in the entry
// window. lngOperType: 2 add, 8 add from an existing record, 3 edit, 5 approve, 1 view. db null means
// gDbData. lAddChild 1 makes the new record a child of the current row. Returns the window's mRet
// (1 saved, 2 cancelled), 0 when nothing was shown.
long ObjectAddEdit(long lngOperType, long lParentID, GridModel* grid, long lngGridType, const QString& strTable,
                   const QString& strObjDetail = QString(), RecordsetPtr rsParent = nullptr,
                   const QString& strTableGroup = QString(), long lMsgID = 0, clsDbAdo* db = nullptr,
                   long lAddChild = 0, long lngRelID = 0, long lNeedAuth = 0, long lngID = 0);
// A repair (Equip_WXJH) or inspection (Equip_JYJH) record carrying out the plan of the grid's current row.
long ObjectAddExec(GridModel* grid, const QString& strTable, long lParentID, const QString& strObjDetail,
                   const clsProp* prop = nullptr);
// Opens in edit mode the record a mixed-list row names (OrderID, OrderType, ObjID, TableName).
long ObjectEditFind(GridModel* grid, clsDbAdo* db, long lMsgID);
// True for the date and time field types (class 2).
bool IsDateFieldType(int adoType);

// ---- deletion and empty rows ----
#include <QList>

// Deletes the selected rows' records with their dependants, after the delete right, the edit rule and
// the user's confirmation. All rows go in one transaction: on failure nothing is deleted, the grid keeps
// its rows and the user is told. lMsgID 0 tests the rights of the asset records (1133).
void ObjectDel(long lngGridType, long lMsgID, GridModel* grid, const QString& strTable, bool bDelChild,
               const QList<clsProp>* props, const QString& strSubTable);
// The edit rule over the grid's selected rows; false (after the warning) at the first refused record.
bool CanEditObject(long lMsgID, GridModel* grid, const QString& strTable);
// True when record lngID of strTable may be changed or deleted by the user; false after a warning.
bool IsCanEditObject(long lMsgID, long lngID, const QString& strTable);
// Whether the user may save a change of stored record lngID as its entry window saves it: under a flow
// (underFlow), as IsCanEditObject; and a record another user made (maker, when given) by the owner rule.
// False after the warning. The entry window and the batch edit of cards ask it.
bool IsRecordChangeAllowed(long lMsgID, long lngID, const QString& strTable, bool underFlow, const QString& maker);
// The same for stored asset card lngID, a card of kind 5101 in whichever list or file it comes from: under the
// card's flow when the account set has one, its maker read from the card.
bool IsCardChangeAllowed(long lMsgID, long lngID);
// The why of IsCanEditObject, IsRecordChangeAllowed and IsCardChangeAllowed, without the warning (empty: allowed):
// a road that tells in its own words (the import's row) names the reason.
QString EditObjectRefusal(long lMsgID, long lngID, const QString& strTable);
QString RecordChangeRefusal(long lMsgID, long lngID, const QString& strTable, bool underFlow, const QString& maker);
QString CardChangeRefusal(long lMsgID, long lngID);
// True when the open module audits records of the kind (its 审核 mark then locks them in their window).
bool KindIsAudited(long lngGridType);
// A batch edit of record lngID of kind lngGridType: refused (with why) for a document in its flow, waiting or
// concluded, or audited, whose window changes it no more; otherwise as IsCanEditObject (an empty why: the
// user was warned).
bool IsBatchEditableObject(long lMsgID, long lngGridType, long lngID, const QString& strTable, QString& why);
// The dependants of one record by the relation rules, and its approval decisions. False, with the
// reason in *err, when a statement failed; the caller's transaction then rolls back.
bool DelObjectRelations(long lngGridType, const QString& strTable, long lngID, QString* err = nullptr);
// The line rows of the vouchers that a tab lists for record lngID.
bool DelDetailByBillCode(const clsProp& prop, long lngID, QString* err = nullptr);
// Deletes the rows whose key cell is empty, then renumbers the rest. One transaction.
void ObjectDelNull(GridModel* grid, const QString& strTable, const QString& strKey);
// For probe reconcile: "TABLE<TAB>ID<TAB>no record" for each row that hangs on a record of a module's table
// (RowDependants: its own tabs, with their own toolbar and no voucher type, and the relation rules' rows) whose
// record is gone; an asset kept as scrapped still counts. False when a query failed (the lines found so far
// are kept).
bool ReconcileRecordTabRows(QStringList& lines);

// ---- re-coding ----
// Gives the list's rows (all, or the selected ones) new codes by the options of dlgReCode, in the grid
// and in the table. A new value another row holds, or two rows would share, stops it before anything is
// written; the writes are one transaction.
void ObjectReCode(GridModel* grid, const QString& strTable);

// ---- record text, duplicates, attachments and ID lists ----
class QObject;
class Recordset;

// The record as "caption: value" lines by the grid type's layout: positions 1 to 19 into box1, the rest
// into box2 (text boxes, plain-text or rich-text editors). A record without rows changes nothing.
void FillDetailInfo(Recordset* rs, long lngGridType, QObject* box1, QObject* box2);
// Reloads the grid with the rows of strTable whose strField value occurs more than once.
void ShowSameValueRows(const QString& strField, GridModel* grid, const QString& strTable);
// Makes the picture grid's current attachment the record's default print photo (ImgUrl).
void SetImgUrl(long lngID, GridModel* grid, const QString& strTable);
// The assets issued to a project, as a comma list of IDs; empty when there are none.
QString GetProjEquipIDs(const QString& strProjName);
// strList1 with the items of strList2 that it lacks (whole items, without regard to case; empty items
// are never added).
QString MergeIDList(const QString& strList1, const QString& strList2);
// Opens the picture grid's current attachment under the attachment server.
void OpenAttachUrl(GridModel* grid);
