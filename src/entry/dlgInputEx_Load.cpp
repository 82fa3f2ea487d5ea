// Filling the entry window's fields once: the stored record, the record being copied, or the defaults
// and automatic codes of a new one.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "accounts/AccountUpgrade.h"
#include "app/AppGlobals.h"
#include "entry/RegisterEntries.h"
#include "entry/dlgInputEx.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "records/ParentUpdater.h"
#include "grid/mdlJxc_Text.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "platform/ui/NotBuilt.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

bool hasColumn(const Recordset* rs, const char* name) { return rs && rs->FieldIndex(QString::fromLatin1(name)) >= 0; }

// Besides a positive count it wants the cursor on a row, because the callers read Fields straight
// afterwards. A null recordset counts as having none.
bool hasRow(const Recordset* rs) { return rs && rs->RecordCount() > 0 && !rs->Eof() && !rs->Bof(); }

// Selects every entry whose item data is id in turn, so that the last of them stays chosen.
void selectByItemData(ControlItem* item, long id) {
    // When no entry matches, the present choice stays, so a caller wanting nothing chosen must
    // clear it itself.
    if (!item || !item->cmbBox) return;
    for (int i = 0; i < item->cmbBox->count(); ++i)
        if (ComboItemData(item->cmbBox, i) == id) item->cmbBox->setCurrentIndex(i);
}

} // namespace

// Gives null both before the layout has built the controls and when the kind's layout has no such
// field, so callers test the result.
ControlItem* dlgInputEx::field(const QString& key) const { return mCtrlItems ? mCtrlItems->GetItem(key) : nullptr; }

// A missing field and an empty one both give empty text; where the difference matters, ask field()
// instead.
QString dlgInputEx::fieldText(const QString& key) const {
    ControlItem* f = field(key);
    return f ? f->Text() : QString();
}

// Does nothing when the field is absent. The defaults below rely on this: they name fields that
// many kinds do not lay out.
void dlgInputEx::setFieldText(const QString& key, const QString& text) {
    if (ControlItem* f = field(key)) f->SetText(text);
}

// The window's own connection comes before the shared data database. The result may be null and is
// not the caller's to delete.
clsDbAdo* dlgInputEx::dataDb() const { return mDbAdo ? mDbAdo : gDbData.get(); }

// Opens the table with a condition that no row can meet, so only its column definitions come back,
// and hands them to ApplyColumnLimits with a lookup of the shipped text length for this table.
// IsPlainIdent must hold, as the name is joined into the SQL.
void dlgInputEx::applyColumnLimits() {
    clsDbAdo* db = dataDb();
    if (!mCtrlItems || !db || !IsPlainIdent(mstrTableName)) return;
    // The table's name comes from the layout, never from typed text.
    const RecordsetPtr columns = db->OpenRs(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where 1=0"));
    if (!columns) return;
    const QString table = mstrTableName;
    ApplyColumnLimits(mCtrlItems.get(), *columns,
                      [&table](const QString& column) { return AccountSets::ShippedTextLength(table, column); });
}

// One entry point for both directions: with bLoad false it passes straight to writeRecord, with
// true it fills the window. A load returns false when there are no controls, when
// PreLoadSerialControl refuses, or when an error was caught and logged.
bool dlgInputEx::SerialControls(bool bLoad, long& lngOperType) {
    if (!bLoad) return writeRecord(lngOperType, false);
    try {
        if (!mCtrlItems) return false;
        // Comes first because it sets mlngObjID and mrsParent, which PreLoadSerialControl reads
        // for its defaults and codes.
        LoadDataToControls(mAdoRs.get());
        // Only operation 2 can go on without a stored row. A copy, operation 8, needs its source
        // row just as an edit does.
        if (lngOperType == 2) {
            if (!PreLoadSerialControl()) return false;
        } else if (!hasRow(mAdoRs.get())) {
            // A stored record that could not be read leaves nothing to show.
            Err::Raise(3021, QStringLiteral("没有当前记录"));
        }
        SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), true);
        // A copy has taken the source's values by now, so what belongs to the source alone is
        // overwritten: its codes, entry time and approval state. Before SerialAdoRs these values
        // could be lost again to the source's.
        if (lngOperType == 8) {
            QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
            if (mlngGridType == 6080 && field(QStringLiteral("GBCode")))
                setFieldText(QStringLiteral("GBCode"), GetOrderCodeEx(mlngObjID, mstrTableName, QStringLiteral("GBCode"),
                                                                      QString(), mstrFormat, today, mstrDateField));
            setFieldText(QStringLiteral("BookInDate"), Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            GetAutoCode();
            setFieldText(QStringLiteral("AuthResult"), QString());
            setFieldText(QStringLiteral("AuthStepNo"), QStringLiteral("0"));
            setFieldText(QStringLiteral("AuthStatus"), QString());
            setFieldText(QStringLiteral("AuthMan"), QString());
            setFieldText(QStringLiteral("NextAuthMan"), QString());
        }
        // A scrap being recorded is dated today unless it has a date of its own.
        if (mlngGridType == 5010 && lngOperType == 3 && field(QStringLiteral("DelDate")) &&
            !IsDate(mAdoRs->Fields(QStringLiteral("DelDate"))))
            setFieldText(QStringLiteral("DelDate"), Today().toString(QStringLiteral("yyyy-MM-dd")));
        // Placed after SerialAdoRs, so that anything the row may have put into the password fields
        // is blanked again.
        LoadPwdFields(mAdoRs.get());
        applyColumnLimits();
        const bool adding = lngOperType == 2 || lngOperType == 8;
        // For a copy mAdoRs stands on the source row, so its ID must not be used: operations 2 and
        // 8 pass 0, which leaves the print empty. An edit passes the row's own ID.
        rereadStoredPrint(adding || !hasRow(mAdoRs.get()) ? 0 : long(Val(mAdoRs->Fields(QStringLiteral("ID")))));
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("SerialControls"), QStringLiteral("|"), e.Description);
    }
    return false;
}

// Names the row by table and id and lists the fields in the window, less those IsSkipField rules
// out. Without controls the column list stays empty.
StoredRowRef dlgInputEx::storedRef(long id) const {
    StoredRowRef ref;
    ref.Table = mstrTableName;
    ref.ID = id;
    if (mCtrlItems)
        for (ControlItem* item : *mCtrlItems)
            if (!IsSkipField(item->FieldName)) ref.Columns << item->FieldName;
    return ref;
}

void dlgInputEx::rereadStoredPrint(long id) {
    // Cleared first, so that an id of 0 or a missing database leaves no print of an earlier record
    // behind.
    storedPrint_ = {};
    if (clsDbAdo* db = dataDb(); db && id > 0) storedPrint_ = TakeStoredPrint(*db, storedRef(id));
}

// Fills the category box once; IsLoadList makes later calls return at once. Permission and kind
// conditions are gathered in conds and joined with And, so each one narrows the list further.
void dlgInputEx::LoadGroupList(ControlItem& group, bool atLoad) {
    if (group.IsLoadList || mstrTableGroup.isEmpty() || !group.cmbBox) return;
    static const char* const limited[] = {"pub_cusgroup", "equip_group", "mem_group", "ht_group", "rs_empgroup", "sys_ugroup"};
    QStringList conds;
    const QString lower = mstrTableGroup.toLower();
    // At load all six tables are checked for group permissions, otherwise only the first four:
    // rs_empgroup, the fifth, is limited at load alone. Kind 6082 escapes the limit at load.
    for (int t = 0; t < (atLoad ? 6 : 4); ++t)
        if (lower == QLatin1String(limited[t]) && !(atLoad && mlngGridType == 6082))
            if (const QString perm = GetGroupPermSql(mstrTableGroup, QStringLiteral("ID")); !perm.isEmpty()) conds << perm;
    // The card refuses the root of the categories ("所有"): it is not offered.
    if (mlngGridType == 5101) conds << QStringLiteral("ID<>0");
    // The group table is the layout's own, never typed text.
    const QString sql = conds.isEmpty()
                            ? QStringLiteral("Select * From ") + mstrTableGroup + QStringLiteral("  Order By ParentID,OrderNo")
                            : QStringLiteral("Select * From ") + mstrTableGroup + QStringLiteral(" Where ") +
                                  conds.join(QStringLiteral(" And ")) + QStringLiteral("  Order By ParentID, OrderNo");
    // Only pub_cjgroup, and only at load, is read through the window's own connection; otherwise
    // the shared data database serves.
    clsDbAdo* db = atLoad && mDbAdo && lower == QLatin1String("pub_cjgroup") ? mDbAdo : gDbData.get();
    LoadComboListBySql(group.cmbBox, db, sql, QStringLiteral("Name"));
    // Set after the list is loaded, so a load that raises an error can be tried again.
    group.IsLoadList = true;
}

// Settles the object, its parent row and the linked ids before the fields themselves are filled.
// The column tests are made once at the top, because the record's table differs by kind. Each step
// stands alone under ResumeNext, so one failure does not stop the others.
void dlgInputEx::LoadDataToControls(Recordset* rs) {
    const bool objid = hasColumn(rs, "objid"), checkflag = hasColumn(rs, "checkflag"), xmid = hasColumn(rs, "xmid");
    const bool row = hasRow(rs);
    // Passwords are never shown: the fields start empty, and an empty password keeps the stored one.
    ResumeNext([&] {
        if (ControlItem* group = field(QStringLiteral("groupid"))) LoadGroupList(*group, true);
    });
    ResumeNext([&] {
        ControlItem* objName = field(QStringLiteral("ObjName"));
        if (!objName || !row) return;
        if (objid) mlngObjID = long(Val(rs->Fields(QStringLiteral("ObjID"))));
        // An id of 0 or below names no object to look up, so the name field is left as it is.
        if (mlngObjID <= 0) return;
        mrsParent = OpenRsByID(mlngObjID, gDbData.get(), mstrTableGroup);
        if (hasRow(mrsParent.get())) objName->SetText(CStr(mrsParent->Fields(QStringLiteral("Name"))));
    });
    ResumeNext([&] {
        if (!xmid || !row) return;
        // The field shows a name while the id it stands for travels in its tag.
        if (ControlItem* xm = field(QStringLiteral("XMName"))) xm->SetTag(qlonglong(Val(rs->Fields(QStringLiteral("XMID")))));
    });
    ResumeNext([&] {
        if (!objid || !row) return;
        mlngObjID = long(Val(rs->Fields(QStringLiteral("ObjID"))));
        if (!mstrTableGroup.isEmpty()) {
            mrsParent = OpenRsByID(mlngObjID, gDbData.get(), mstrTableGroup);
            // Kinds 5101 to 5107, both ends included, describe the parent with the text layout of
            // 5101, whatever their own kind is.
            if (hasRow(mrsParent.get()) && mlngGridType >= 5101 && mlngGridType <= 5107)
                txtDetail->setPlainText(CStr(GetTextFromRs(5101, mrsParent.get(), 0)));
        }
        // Runs after the step above and writes to the same box, so where both apply this text is
        // the one that stays.
        if (mlngShowSelObj == 1 || (mlngObjID > 0 && mlngGridTypeG > 0)) {
            txtDetail->setProperty("Tag", QString::number(mlngObjID));
            txtDetail->setPlainText(CStr(GetTextFromRs(mlngGridTypeG, mrsParent.get(), 0)));
        }
    });
    // Everything after this reads the record itself, so without a current row the members keep
    // their values.
    if (!row) return;
    ResumeNext([&] {
        if (objid && mlngObjID == 0) mlngObjID = long(Val(rs->Fields(QStringLiteral("ObjID"))));
        if (hasColumn(rs, "billman")) mstrBillMan = CStr(rs->Fields(QStringLiteral("BillMan")));
        if (mlngGridType == 4002 && hasColumn(rs, "htsftype"))
            if (ControlItem* sfk = field(QStringLiteral("SFKName")))
                sfk->SetTag(qlonglong(Val(rs->Fields(QStringLiteral("HTSFType")))));
    });
    ResumeNext([&] {
        mlngID = long(Val(rs->Fields(QStringLiteral("ID"))));
        if (checkflag) mlngCheckFlag = long(Val(rs->Fields(QStringLiteral("CheckFlag"))));
        // Read last and without a column test: should it raise an error, the ID and CheckFlag are
        // already taken.
        if (mlngShowExec == 1) mlngFlagE = long(Val(rs->Fields(QStringLiteral("FlagE"))));
    });
}

void dlgInputEx::LoadPwdFields(Recordset*) {
    // The stored password (a hash, or an older scrambled text) is never put into a field.
    ResumeNext([&] {
        setFieldText(QStringLiteral("Pwd"), QString());
        setFieldText(QStringLiteral("PwdEx"), QString());
    });
}

// Puts in the defaults of a new record. False stops the load in SerialControls; apart from an
// early error, only a finished approval flow in kind 6085 causes it.
bool dlgInputEx::PreLoadSerialControl() {
    // Becomes true once the user's own fields are set. An error after that is logged but the
    // window still opens with the defaults given so far; an earlier one returns false.
    bool reached = false;
    try {
        setFieldText(QStringLiteral("BillMan"), UserName);
        setFieldText(QStringLiteral("EmpMan"), UserName);
        setFieldText(QStringLiteral("DepartMent"), UserDept);
        reached = true;
        // A birth date is never the day of entry: it starts empty, and one the user never gives is stored as none.
        for (const char* key : {"Birthday", "BirthDate"})
            if (ControlItem* born = field(QLatin1String(key)); born && born->ControlType == 2) born->SetText(QStringLiteral("1901-01-01"));
        // The figure is worked out for the object and the current year and month, and only if the
        // layout has the field, which spares the calculation otherwise.
        if (field(QStringLiteral("LJYZHours"))) {
            const QDate today = Today();
            setFieldText(QStringLiteral("LJYZHours"),
                         UpdNumText(RegisterEntries::CalcEquipTJByID(QStringLiteral("ljyzhours"), mlngObjID, today.year(),
                                                                     today.month(), 0)));
        }
        if (mlngGridType == 6060) setFieldText(QStringLiteral("PeriodUnit"), QStringLiteral("小时"));
        if (ControlItem* group = field(QStringLiteral("GroupID"))) {
            // With no object given, the default department of the group table takes its place.
            // This must precede the selection, the ObjID field and the codes, which all use
            // mlngObjID.
            if (mlngObjID == 0) mlngObjID = GetDftDeptID(mstrTableGroup);
            selectByItemData(group, mlngObjID);
            // A card cannot be kept under the root of the categories, which its list leaves out: added from
            // the root, it starts without a category.
            // A transfer's category is the one it gives its cards: none chosen leaves theirs as it is.
            if (group->cmbBox && ((mlngGridType == 5101 && mlngObjID == 0) || isCardTransfer())) {
                group->cmbBox->setCurrentIndex(-1);
                if (group->cmbBox->isEditable()) group->cmbBox->setEditText(QString());
            }
        }
        setFieldText(QStringLiteral("ObjID"), QString::number(mlngObjID));
        GetAutoCode();
        switch (mlngGridType) {
        case 4077: setFieldText(QStringLiteral("JCState"), QStringLiteral("进行中")); break;
        case 4108:
            setFieldText(QStringLiteral("ZCIOType"), QStringLiteral("出库"));
            setFieldText(QStringLiteral("JCState"), QStringLiteral("进行中"));
            break;
        case 5008:
        case 6008:
            // The old holder's details come from the parent row that LoadDataToControls opened.
            // Without it the fields stay as they are, whereas kind 7002 below treats a missing
            // parent as an error.
            if (mrsParent) {
                setFieldText(QStringLiteral("OldDepartMent"), CStr(mrsParent->Fields(QStringLiteral("UseDepartMent"))));
                setFieldText(QStringLiteral("OldEmpMan"), CStr(mrsParent->Fields(QStringLiteral("EmpMan"))));
                setFieldText(QStringLiteral("OldBGMan"), CStr(mrsParent->Fields(QStringLiteral("BGMan"))));
                setFieldText(QStringLiteral("OldAddress"), CStr(mrsParent->Fields(QStringLiteral("Address"))));
                setFieldText(QStringLiteral("OldTeam"), CStr(mrsParent->Fields(QStringLiteral("UseTeam"))));
            }
            break;
        case 5101:
        case 5106:
            // The user-group defaults exist only where user groups give them; without one the group the
            // list window was on stays chosen.
            if (UserGroupID > 0) {
                mlngObjID = UserGroupID;
                setFieldText(QStringLiteral("GroupID"), UserDept);
                // Choosing by item data follows the text set above, so an entry with the group's
                // id decides the selection.
                selectByItemData(field(QStringLiteral("GroupID")), mlngObjID);
            }
            setFieldText(QStringLiteral("UseDepartMent"), UserDept);
            if (!UserGroupParentName.isEmpty()) setFieldText(QStringLiteral("DepartMent"), UserGroupParentName);
            if (!UserGroupAuthMan.isEmpty()) setFieldText(QStringLiteral("BGMan"), UserGroupAuthMan);
            break;
        case 6107: setFieldText(QStringLiteral("Amount"), QStringLiteral("1")); break;
        case 7002:
            // The error leads to the catch, where reached is already true: the load goes on, but
            // without the AuthMan and AuthDate set at the end.
            if (!mrsParent) Err::Raise(91, QStringLiteral("Object variable not set"));
            setFieldText(QStringLiteral("OldDepartMent"), CStr(mrsParent->Fields(QStringLiteral("NewDepartMent"))));
            setFieldText(QStringLiteral("OldHeadShip"), CStr(mrsParent->Fields(QStringLiteral("HeadShip"))));
            break;
        default: break;
        }
        if (mlngGridType == 6085) {
            long step = 0;
            // The name is the return value and the step's number comes back through step. An empty
            // name means no step is left, so the window is marked unloaded, hidden, and the load
            // refused.
            const QString name = GetNextFlowStep(mlngGridType, mlngObjID, mstrTableName, step);
            if (name.isEmpty()) {
                MsgBox(QStringLiteral("已经审核完毕，无需再审核！"), vbExclamation);
                unloaded_ = true;
                hide();
                return false;
            }
            setFieldText(QStringLiteral("FlowCurNo"), QString::number(step));
            setFieldText(QStringLiteral("FlowCurStep"), name);
        }
        setFieldText(QStringLiteral("AuthMan"), UserName);
        setFieldText(QStringLiteral("AuthDate"), Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("PreLoadSerialControl"), QString(), e.Description);
    }
    return reached;
}

// Gives codes to the fields the layout has and notes each in autoCodes_, so that isAutoCodeLeft
// can later tell a given code from a typed one. It is called for new records and for copies.
void dlgInputEx::GetAutoCode() {
    const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
    auto give = [&](const QString& key, const QString& pre, const QString& format) {
        ResumeNext([&] {
            // Tested before GetOrderCodeEx, so no code is worked out for a field the window lacks.
            if (!field(key)) return;
            // Every call works on its own copy of the date, so the codes do not depend on the
            // order in which they are given.
            QString date = today;
            const QString code = GetOrderCodeEx(mlngObjID, mstrTableName, key, pre, format, date, mstrDateField);
            setFieldText(key, code);
            // The key is stored in lower case and looked up the same way, so the spelling of a
            // field's name does not matter.
            autoCodes_.insert(key.toLower(), code);
        });
    };
    // Kind 6020 gets no Code here, yet still a BillCode if it has that field.
    if (mblnAutoCode) {
        if (mlngGridType != 6020) give(QStringLiteral("Code"), mstrPreCode, mstrFormat);
        give(QStringLiteral("BillCode"), mstrPreCode, mstrFormat);
    }
    // Bar codes are given even when mblnAutoCode is off, and without a prefix. A numeric format
    // such as "0000" is used as it is; one with letters gives way to eight zeros.
    give(QStringLiteral("BarCode"), QString(), IsNumeric(mstrFormat) ? mstrFormat : QStringLiteral("00000000"));
}

bool dlgInputEx::isAutoCodeLeft(const QString& key) const {
    // True only while the field still holds the code given: after "0007", the text " 0007 " counts
    // as left alone, "0008" or an emptied field does not. An empty code never counts as given.
    const auto it = autoCodes_.constFind(key.toLower());
    return it != autoCodes_.cend() && !it->isEmpty() && Trim(fieldText(key)) == *it;
}
