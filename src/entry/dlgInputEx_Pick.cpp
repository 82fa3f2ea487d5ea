// Values that pickers hand back to the entry window, and the owner button that opens the owner's list.
// The field a picker was opened for is mstrSelKey; the owner's table is that of the list the opener
// showed.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "browser/Browser.h"
#include "browser/dlgCustomer.h"
#include "entry/SubRecordPage.h"
#include "entry/dlgInputEx.h"
#include "goods/clsMtl.h"
#include "input/ControlItem.h"
#include "input/FieldOwner.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "records/mdlDoc_Flow.h"
#include "grid/mdlJxc_Text.h"
#include "services/mdlJxc.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// Empty until someone assigns it, in which case ShowEntryBrowserPicker goes straight to the real
// dialog.
std::function<bool(dlgInputEx&, const EntryBrowserPick&)>& browserSeam() {
    static std::function<bool(dlgInputEx&, const EntryBrowserPick&)> seam;
    return seam;
}

// True when there is a current row to read. A null recordset, an empty one and one past its end
// all give false, so callers may read fields right after it.
bool hasRow(const RecordsetPtr& rs) { return rs && rs->RecordCount() > 0 && !rs->Eof(); }

// The comparison is exact, so callers pass a lowered key and the listed names must be in lower
// case.
bool isKey(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == QLatin1String(k)) return true;
    return false;
}

// Whole names: "张三" is added beside "张三丰".
QString withName(const QString& list, const QString& name) {
    // A name already in the list returns it unchanged, so picking the same person twice does no
    // harm.
    if (IsUserInList(list, name)) return list;
    // The first name goes in without a comma: an empty list becomes "A", and "A" becomes "A,B".
    return list.isEmpty() ? name : list + u',' + name;
}

// Maps an owner's table to the grid type whose description text is wanted. Tables not listed, such
// as RS_DAB, give 0.
long descriptionGridType(const QString& table) {
    const QString t = table.toLower();
    if (t == QLatin1String("htb") || t == QLatin1String("ht_sb")) return 4001;
    if (t == QLatin1String("equipment")) return 6001;
    if (t == QLatin1String("rs_employee")) return 7001;
    if (t == QLatin1String("pub_customer")) return 2013;
    if (t == QLatin1String("member")) return 3001;
    return 0;
}

// The group's name in its own table; the text the list showed when the table does not answer.
QString groupName(long id, const QString& text, const QString& table) {
    // The table name comes from the caller and is joined into the SQL, so only letters, digits and
    // underscores pass, with no digit in front. Anything else falls back to the shown text.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!gDbData || !plain.match(table).hasMatch() || !gDbData->IsExistTable(table)) return text;
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select Name From ") + table + QStringLiteral(" Where ID=") + QString::number(id));
    return hasRow(rs) ? CStr(rs->Fields(0)) : text;
}

// Picks the first entry carrying this ID. When none does, the current selection stays as it was.
void selectItemData(QComboBox* cmb, long id) {
    for (int i = 0; i < cmb->count(); ++i)
        if (ComboItemData(cmb, i) == id) {
            cmb->setCurrentIndex(i);
            return;
        }
}

} // namespace

// Gives other code access to the hook, which is otherwise local to this file.
std::function<bool(dlgInputEx&, const EntryBrowserPick&)>& EntryBrowserPickerSeam() { return browserSeam(); }

// Runs the record browser modally for the window. Picks come back through the window's call-backs
// while exec is still running, so mstrSelKey and mstrOwnerTable have to be set before this call.
void ShowEntryBrowserPicker(dlgInputEx& w, const EntryBrowserPick& p) {
    // A hook that returns true has dealt with the pick; false lets the dialog open as usual.
    if (browserSeam() && browserSeam()(w, p)) return;
    dlgCustomer dlg(MainWindow() ? MainWindow() : &w);
    // A list ID takes precedence over Kind, which is read only when ListID is 0 or less.
    if (p.ListID > 0) dlg.browser->InitEx(p.ListID, QStringLiteral("DBTblList"), &w);
    else dlg.browser->Init(p.Kind, &w);
    // The navigation, toolbar, multiple insert and condition settings are passed on only when the
    // request sets them, which leaves the browser's own state otherwise. ShowProp is passed either
    // way.
    if (p.ShowNav) dlg.browser->SetShowNav(true);
    dlg.browser->SetShowProp(p.ShowProp);
    if (p.HideToolBar) dlg.browser->SetHideToolBar(p.HideToolBar);
    if (p.MulInsert) dlg.browser->SetMulInsert(p.MulInsert);
    if (!p.Cond.isEmpty()) dlg.browser->SetSqlCont(p.Cond);
    dlg.setModal(true);
    dlg.exec();
}

// Names the table an owner's ID belongs to. The owner button goes by the window's group table, the
// other pickers by its grid type. An empty result means there is no owner table.
QString dlgInputEx::OwnerTableOf(bool ownerButton) const {
    if (ownerButton) {
        const QString g = mstrTableGroup.toLower();
        if (g == QLatin1String("equipment")) return QStringLiteral("EquipMent");
        if (g == QLatin1String("htb") || g == QLatin1String("ht_sb") || g == QLatin1String("ht_group")) return QStringLiteral("HTB");
        if (g == QLatin1String("rs_employee") || g == QLatin1String("rs_empgroup")) return QStringLiteral("RS_Employee");
        if (g == QLatin1String("rs_dab")) return QStringLiteral("RS_DAB");
        return QString();
    }
    const long g = mlngGridType;
    // Both bounds are exclusive: 2013 gives Pub_Customer, while 2000 and 2999 give nothing.
    if (g > 2000 && g < 2999) return QStringLiteral("Pub_Customer");
    if (g > 3000 && g < 3999) return QStringLiteral("Member");
    // Must stand before the range below, which contains 4262 and would answer HTB.
    if (g == 4262) return QStringLiteral("HT_SB");
    if (g > 4000 && g < 5000) return QStringLiteral("HTB");
    if (g > 7000 && g < 7999) return QStringLiteral("RS_Employee");
    if (g > 5000 && g < 7000) return QStringLiteral("EquipMent");
    return QString();
}

// Opens the owner list that suits the grid type. The ranges mirror those in OwnerTableOf, and the
// two must change together, or a picked ID would be looked up in the wrong table. It does not set
// mstrSelKey; the caller does that.
void dlgInputEx::ShowObjectPicker() {
    EntryBrowserPick p;
    const long g = mlngGridType;
    if (g > 2000 && g < 2999) p.Kind = 2;
    else if (g > 3000 && g < 3999) p.Kind = 3;
    else if (g > 4000 && g < 5000) p.ListID = 4247;
    else if (g > 7000 && g < 7999) p.Kind = 7;
    else if (g > 5000 && g < 7000) p.ListID = 5011;
    // Other kinds have no owner list.
    else return;
    if (p.ListID > 0) {
        p.ShowNav = true;
        p.ShowProp = false;
        p.HideToolBar = 1;
    }
    // Stored before the modal dialog opens, because SetOwner reads it when the pick arrives.
    mstrOwnerTable = OwnerTableOf(false);
    ShowEntryBrowserPicker(*this, p);
}

// Opens the owner list by the window's group table instead of its grid type. A group without a
// list returns before mstrSelKey is touched.
void dlgInputEx::cmdSelObj_Click() {
    TrapVoid(WhoOf(this), "cmdSelObj_Click", [&] {
        const QString g = mstrTableGroup.toLower();
        EntryBrowserPick p;
        if (g == QLatin1String("equipment")) {
            p.Kind = 6;
        } else if (g == QLatin1String("rs_dab")) {
            // This key makes SetControlText pass the pick to SetOwner.
            mstrSelKey = QStringLiteral("objid");
            mstrOwnerTable = OwnerTableOf(true);
            // This list is opened by a registered function, which may be absent; the user then
            // gets a notice.
            if (FieldPickers().ShowObjectListByGridType) FieldPickers().ShowObjectListByGridType(this, mlngGridTypeG, 0);
            else ShowNotBuilt(QStringLiteral("选择档案"));
            return;
        } else if (g == QLatin1String("htb") || g == QLatin1String("ht_sb") || g == QLatin1String("ht_group")) {
            p.ListID = 4247;
            p.ShowNav = true;
            p.ShowProp = false;
            p.HideToolBar = 1;
        } else if (g == QLatin1String("rs_employee") || g == QLatin1String("rs_empgroup")) {
            p.Kind = 7;
            p.ShowProp = false;
        } else {
            return;
        }
        mstrSelKey = QStringLiteral("objid");
        mstrOwnerTable = OwnerTableOf(true);
        ShowEntryBrowserPicker(*this, p);
    });
}

// ---- the call-backs ----

void dlgInputEx::SetControlText(const QString& sCode, const QString& sText, long lID) {
    // The order of these tests matters. A pending user pick comes first, whatever field key is
    // still set, then a pick with no field waiting, then the special owner value, and only then
    // the field's own key.
    if (mlngSelType > 0) {
        appendPickedUser(sText);
        return;
    }
    if (mstrSelKey.isEmpty()) {
        // With no field waiting for the pick, a picked record becomes a line of the page.
        if (mlngGridTypeC > 0) Page()->InsertPropByID(sCode, lID);
        return;
    }
    // In this state the pick is not an owner: it replaces the window's record with the row of that
    // ID from its own table and shows its description.
    if (mlngObjID == -3) {
        ResumeNext([&] { mAdoRs = OpenRsByID(lID, gDbData.get(), mstrTableName); });
        ResumeNext([&] { txtDetail->setPlainText(CStr(GetTextFromRs(mlngGridType, mAdoRs.get(), 0))); });
        return;
    }
    if (!mCtrlItems) return;
    const QString key = mstrSelKey.toLower();
    // This may be null when the record kind lacks the field, so the branches that use it test it
    // first.
    ControlItem* f = mCtrlItems->GetItem(mstrSelKey);
    if (isKey(key, {"objid", "objname"})) {
        SetOwner(lID);
    } else if (isKey(key, {"htcode", "projname"})) {
        // Read into a local first, so a failed read leaves the present parent record in place.
        RecordsetPtr rs;
        ResumeNext([&] { rs = OpenRsByID(lID, gDbData.get(), QStringLiteral("HTB")); });
        if (!hasRow(rs)) return;
        mrsParent = rs;
        // The fill works on a copy, so the ID stored after it is the picked one.
        long id = lID;
        ResumeNext([&] { FillContractFields(QStringLiteral("HTB"), *mCtrlItems, QString(), id); });
        mlngObjID = lID;
    } else if (key == QLatin1String("xmname")) {
        RecordsetPtr rs;
        // A project replaces the parent record and fills the fields, but unlike a contract it
        // leaves mlngObjID alone.
        ResumeNext([&] { rs = OpenRsByID(lID, gDbData.get(), QStringLiteral("HT_XMB")); });
        if (!hasRow(rs)) return;
        mrsParent = rs;
        long id = lID;
        ResumeNext([&] { FillProjectFields(*mCtrlItems, QString(), id); });
    } else if (isKey(key, {"zlcode", "zlname"})) {
        ResumeNext([&] { mrsParent = OpenRsByID(lID, gDbData.get(), QStringLiteral("HTB")); });
        // Both texts come from the picker, so they are set whether or not the contract row could
        // be read.
        setFieldText(QStringLiteral("zlcode"), sCode);
        setFieldText(QStringLiteral("zlname"), sText);
    } else if (isKey(key, {"yzname", "yzcode"})) {
        RecordsetPtr rs;
        ResumeNext([&] { rs = OpenRsByID(lID, gDbData.get(), QStringLiteral("HT_YZB")); });
        if (!hasRow(rs)) return;
        const QString proj = CStr(rs->Fields(QStringLiteral("ProjName")));
        // A seal can be taken only when its state is normal and no project is holding it. Either
        // refusal comes before the fields are written, so they keep their former values.
        if (CStr(rs->Fields(QStringLiteral("YZState"))) != QStringLiteral("正常")) {
            MsgBox(QStringLiteral("印章【") + sCode + QStringLiteral("】不是正常状态,请选择完好状态印章！"), vbExclamation);
            return;
        }
        if (!proj.isEmpty()) {
            MsgBox(QStringLiteral("印章【") + sCode + QStringLiteral("】已经借出工程【") + proj + QStringLiteral("】了,请选择还未使用的工程！"),
                   vbExclamation);
            return;
        }
        setFieldText(QStringLiteral("yzcode"), sCode);
        setFieldText(QStringLiteral("yzname"), sText);
    } else if (isKey(key, {"authmanlist", "userlistsee", "userlistperm"})) {
        if (f) f->SetText(withName(f->Text(), sText));
    } else if (isKey(key, {"groupid", "usedepartment"})) {
        // A change of department always reloads the keepers, a change of group only when UseGroup
        // is 1.
        setGroupField(f, sText, lID, key == QLatin1String("usedepartment") || UseGroup == 1);
    } else if (key == QLatin1String("empman")) {
        if (f) f->SetText(sText);
        RecordsetPtr rs;
        if (gDbData) ResumeNext([&] {
            // The employee is looked up by name, not by the picked ID. When no row is found, the
            // name stays in the field and the departments are left as they were.
            rs = gDbData->OpenRs(QStringLiteral("Select NewDepartMent, Tel,MobileTel From RS_Employee Where Name=") + SqlQuote(sText));
        });
        if (!hasRow(rs)) return;
        const QString dept = CStr(rs->Fields(QStringLiteral("NewDepartMent")));
        // Two separate steps, because a record kind may have just one of these fields, and an
        // error on the first must not skip the second.
        ResumeNext([&] { setFieldText(QStringLiteral("DepartMent"), dept); });
        ResumeNext([&] { setFieldText(QStringLiteral("NewDepartMent"), dept); });
    } else if (f) {
        f->SetText(sText);
    }
}

// Makes the picked record the owner: stores its ID, takes its row as the parent record and copies
// its data into the fields. The ID is kept even when no owner table is known or the row can't be
// read.
void dlgInputEx::SetOwner(long lID) {
    mlngObjID = lID;
    // The table noted when the picker was opened wins, since the owner button may use another one
    // than the grid type suggests.
    const QString table = mstrOwnerTable.isEmpty() ? OwnerTableOf(false) : mstrOwnerTable;
    if (table.isEmpty()) return;
    if (table == QLatin1String("HTB") || table == QLatin1String("HT_SB")) {
        long id = lID;
        ResumeNext([&] { FillContractFields(table, *mCtrlItems, QString(), id); });
        mlngObjID = lID;
    }
    RecordsetPtr rs;
    ResumeNext([&] { rs = OpenRsByID(lID, gDbData.get(), table); });
    if (!hasRow(rs)) return;
    mrsParent = rs;
    if (table == QLatin1String("EquipMent")) {
        // Each pair is a target field and the equipment column it is filled from. Address feeds
        // four targets, because record kinds name that field differently.
        static const char* const copies[][2] = {
            {"oldprojname", "ProjName"}, {"olddepartment", "UseDepartMent"}, {"oldaddress", "Address"},
            {"oldbgman", "BGMan"},       {"oldteam", "UseTeam"},             {"PriceED", "PriceED"},
            {"YHED", "YHED"},            {"syaddress", "Address"},           {"address", "Address"},
            {"SGAddress", "Address"},
        };
        for (const auto& c : copies)
            ResumeNext([&] {
                // Fields the record kind lacks are passed over, and an error in one copy does not
                // stop those after it.
                if (field(QLatin1String(c[0]))) setFieldText(QLatin1String(c[0]), CStr(rs->Fields(QLatin1String(c[1]))));
            });
    }
    ResumeNext([&] { setFieldText(QStringLiteral("objid"), QString::number(lID)); });
    ResumeNext([&] { setFieldText(QStringLiteral("objname"), CStr(rs->Fields(QStringLiteral("Name")))); });
    ResumeNext([&] {
        // The ID is kept on the description box next to the text, which is built from the owner's
        // row and not from this window's record.
        txtDetail->setProperty("Tag", QString::number(lID));
        txtDetail->setPlainText(CStr(GetTextFromRs(descriptionGridType(table), rs.get(), 0)));
    });
}

// Shows a picked group and keeps its ID with the field, then reloads the keepers for that group if
// asked.
void dlgInputEx::setGroupField(ControlItem* f, const QString& text, long id, bool reloadKeepers) {
    if (f) {
        if (f->cmbBox) {
            f->SetText(text);
            // Done after the text is set, so that the ID decides between entries of the same name.
            // If the list lacks the ID, the text set before remains.
            selectItemData(f->cmbBox, id);
        } else {
            f->SetText(text);
            // A plain field has no item data, so the ID goes into its tag.
            f->SetTag(QString::number(id));
        }
    }
    if (reloadKeepers) ResumeNext([&] { ReloadKeepers(id, false); });
}

void dlgInputEx::appendPickedUser(const QString& name) {
    // A user-list cell of the line grid, or the approval panel's next approvers or one of its cells.
    if (mlngSelType == 1) Page()->AppendUserList(mstrSelKey.toLower(), name);
    else TakeAuthPick(name);
}

// Receives a pick from a group list. User lists gain the name, a department takes the group's
// stored name with its ID and reloads the keepers, and other fields take the text alone. Without a
// matching field nothing changes.
void dlgInputEx::SetSelGroup(long lID, const QString& sText, const QString& strTalbe) {
    if (mlngSelType > 0) {
        appendPickedUser(sText);
        return;
    }
    if (!mCtrlItems) return;
    const QString key = mstrSelKey.toLower();
    ControlItem* f = mCtrlItems->GetItem(mstrSelKey);
    if (!f) return;
    if (isKey(key, {"authmanlist", "userlistsee", "userlistperm"})) f->SetText(withName(f->Text(), sText));
    else if (key == QLatin1String("usedepartment")) setGroupField(f, groupName(lID, sText, strTalbe), lID, true);
    else f->SetText(sText);
}

// Copies a picked material into the record's fields. A null material, or a window without fields,
// changes nothing.
void dlgInputEx::SetMtl(clsMtl* tMtl) {
    if (!tMtl || !mCtrlItems) return;
    // Each field the kind has; one that cannot take its text is passed over.
    auto put = [&](const char* key, const QString& text) {
        // Each field has its own ResumeNext, so a failure in one does not keep the later ones from
        // being filled.
        ResumeNext([&] {
            if (ControlItem* f = mCtrlItems->GetItem(QLatin1String(key))) f->SetText(text);
        });
    };
    put("CLCode", tMtl->Code);
    put("CLName", tMtl->Name);
    put("Unit", tMtl->Unit);
    put("XHType", tMtl->XHType);
    // The same amount is offered to two keys, as a record kind may have either field or both.
    put("JGAmount", CStr(tMtl->Amount()));
    put("Amount", CStr(tMtl->Amount()));
    put("ProductArea", tMtl->ProductArea);
    put("CostPrice", CStr(tMtl->CostPrice));
}
