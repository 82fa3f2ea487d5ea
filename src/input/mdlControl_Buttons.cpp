// The "..." buttons of generated fields: a file attached (copied into the server share in shared-folder
// mode), a partner, project, staff, goods or group picker, the chart of accounts, or the field's own
// category list.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "app/AppGlobals.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/dlgUnitPick.h"
#include "input/FieldOwner.h"
#include "input/mdlControl.h"
#include "platform/ui/MsgBox.h"
#include "services/mdlSystem.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"
#include "util/vb.h"

// Picks what the "..." button of a generated field opens and writes the choice back into the form.
// CtrlItems_ButtonClick compares its baseKey with fixed lower-case keys and hands over to one
// handler; a key that matches none ends in the category chooser. Pickers living elsewhere are
// reached through the shared table returned here, a function-local static that exists from the
// first call on, whoever fills it. An entry left empty leads to ShowNotBuilt, so the click is
// still answered. The file, account, unit and category handlers wait for their result and set the
// field themselves.
FieldPickerEntries& FieldPickers() {
    static FieldPickerEntries entries;
    return entries;
}

namespace {

// Prefers the item's own Label and falls back to its control when that is a QLabel. A form without
// the label yields an empty caption, not an error.
QString labelCaption(const ControlItems& items, const QString& field) {
    ControlItem* l = items.GetLableItem(field);
    if (!l) return QString();
    if (l->Label) return l->Label->text();
    if (auto* lbl = qobject_cast<QLabel*>(l->mCtrl.data())) return lbl->text();
    return QString();
}

// Cuts at the first bar only: "101|Cash" gives "Cash", "a|b|c" gives "b|c", and text without a bar
// comes back whole.
QString afterBar(const QString& nodeText) {
    const int bar = nodeText.indexOf(QLatin1Char('|'));
    return bar < 0 ? nodeText : nodeText.mid(bar + 1);
}

// A folder under the share: relative, and never climbing out of it.
bool relInsideShare(const QString& rel) {
    QString r = rel;
    // Backslashes are turned first, so that "..\x" and "\\host" meet the same tests as their
    // forward-slash forms.
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The drive test is needed beside isAbsolutePath: "C:docs" has a drive but no slash after it,
    // so Qt counts it as relative.
    if (r.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(r) ||
        (r.size() >= 2 && r[1] == QLatin1Char(':') && r[0].isLetter()))
        return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes. An empty rel also
    // passes and stands for the share folder itself.
    for (const QString& part : r.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) return false;
    return true;
}

// "plan(1).doc", "plan(2).doc" … : the first name not taken in folder.
QString freeFileName(const QString& folder, const QFileInfo& chosen) {
    // Splits at the last dot: "a.tar.gz" becomes "a.tar(1).gz". A name without a suffix gets no
    // trailing dot.
    const QString base = chosen.completeBaseName();
    const QString ext = chosen.suffix().isEmpty() ? QString() : QLatin1Char('.') + chosen.suffix();
    for (int n = 1;; ++n) {
        const QString name = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + ext;
        if (!QFileInfo::exists(JoinPath(folder, name))) return name;
    }
}

void attachFile(ControlItems& items, ControlItem& field) {
    const QString f = ShowOpenFileDlg(QString(), QStringLiteral("doc"), false);
    QWidget* host = items.frameParent() ? items.frameParent()->window() : items.mForm.data();
    FieldOwner* owner = dynamic_cast<FieldOwner*>(host);
    if (!owner) owner = FieldOwnerOf(items);
    QString rel;
    // Runs before the test for a cancelled dialog, so the owner's chosen file becomes empty on
    // cancel. Without record entry rel stays empty and the file goes directly into the share
    // folder.
    if (owner && owner->IsRecordEntry()) {
        rel = owner->GetRelPath();
        owner->SetChosenFile(f);
    }
    if (f.isEmpty()) return;
    const QFileInfo chosen(f);
    QString shown = f;
    // Outside shared-folder mode nothing is copied and the field receives the full path as chosen.
    if (long(Val(UseServerShare)) == 1) {
        if (!relInsideShare(rel)) {
            MsgBox(QStringLiteral("附件目录【") + rel + QStringLiteral("】不在服务器共享目录之内，文件没有复制！"), vbExclamation);
            return;
        }
        QString folder;
        try {
            // A throw from here is swallowed and leaves folder empty, so a failed creation and a
            // path that is no directory end in the same message below.
            folder = JoinPathCreate(ServerSharePath, rel);
        } catch (...) {
            Err::Clear();
        }
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            MsgBox(QStringLiteral("创建文件失败，请确定服务器是否开放了文件上传权限，正确设置服务器共享问题！"), vbOKOnly);
            return;
        }
        QString name = chosen.fileName();
        QString target = JoinPath(folder, name);
        // Canonical paths see through links and different spellings. When the user picks the file
        // already lying in its place, both remove and copy must be skipped, or the remove would
        // delete the source itself. A target that does not exist has an empty canonical path and
        // so counts as different.
        const bool same = QFileInfo(target).canonicalFilePath() == chosen.canonicalFilePath();
        if (!same && QFileInfo::exists(target)) {
            // Another record's attachment may carry the same name: ask before replacing it.
            if (MsgBox(QStringLiteral("文件【") + name + QStringLiteral("】已经存在，是否替换它？\n选择“否”将另存为新文件。"),
                       vbYesNo + vbQuestion) == vbYes) {
                // QFile::copy does not overwrite, so the old file has to go first.
                if (!QFile::remove(target)) Err::Raise(75, QStringLiteral("Path/File access error: ") + target);
            } else {
                name = freeFileName(folder, chosen);
                target = JoinPath(folder, name);
            }
        }
        if (!same && !QFile::copy(f, target)) Err::Raise(75, QStringLiteral("Path/File access error: ") + target);
        // In shared-folder mode the field holds the bare name; the folder part is kept apart in
        // RelPath.
        shown = name;
    }
    field.SetText(shown);
    // These three fields are optional on a form. For "a.tar.gz" FileExt gets "gz" and FileName
    // gets "a.tar".
    if (ControlItem* i = items.GetItem(QStringLiteral("FileExt"))) i->SetText(chosen.suffix());
    if (ControlItem* i = items.GetItem(QStringLiteral("FileName"))) i->SetText(chosen.completeBaseName());
    if (ControlItem* i = items.GetItem(QStringLiteral("RelPath"))) i->SetText(rel);
}

// Null covers both an unset entry and an entry that made nothing. The user has been told by then,
// so callers just return.
std::unique_ptr<ICategoryChooser> newChooser() {
    if (FieldPickers().NewCategoryChooser)
        if (auto c = FieldPickers().NewCategoryChooser()) return c;
    ShowNotBuilt(QStringLiteral("类别选择"));
    return nullptr;
}

void subjectChooser(QWidget* owner, ControlItem& field) {
    auto dlg = newChooser();
    if (!dlg) return;
    dlg->Init(QStringLiteral("191K"), gDbData.get(), QStringLiteral("CW_SubjectNew"), false);
    dlg->SetGridShowTree(1);
    dlg->SetParentInfo(owner, nullptr);
    QString node;
    // ShowModal returning 1 is the confirmed choice; otherwise the field keeps its text.
    if (dlg->ShowModal() == 1 && dlg->SelectedNode(node)) field.SetText(afterBar(node));
}

void departmentGroupPicker(QWidget* owner, ControlItem& field) {
    QComboBox* cmb = field.cmbBox;
    if (!cmb) return;
    // Read before the list is loaded, because filling a combo box can change its text.
    const QString t = field.Text();
    if (ComboListIndex(cmb) < 0) LoadCmbList(cmb, QStringLiteral("department"), true, 0);
    const int at = cmb->findText(t, Qt::MatchExactly);
    if (at >= 0) cmb->setCurrentIndex(at);
    // The entry's item data is the department ID handed to the picker. Nothing is written to the
    // field here; the picker gets the owner's message ID, or 0 when the owner is no FieldOwner.
    const long id = ComboItemData(cmb, ComboListIndex(cmb));
    FieldOwner* fo = dynamic_cast<FieldOwner*>(owner);
    if (FieldPickers().ShowTreePicker)
        FieldPickers().ShowTreePicker(owner, fo ? fo->GetMsgID() : 0, id, QStringLiteral("Sys_UGroup"), 0);
    else
        ShowNotBuilt(QStringLiteral("部门选择"));
}

// A unit document's 资产明细: the units of its asset (登记单, ObjID) ticked in a list, their IDs into the field.
void unitPicker(ControlItems& items, QWidget* owner, ControlItem& field) {
    ControlItem* asset = items.GetItem(QStringLiteral("ObjID"));
    if (!gDbData) return;
    QString text = field.Text();
    // text goes in as the present IDs and comes out as the new ones, and it is stored only when
    // the picker reports success. A form without ObjID asks with asset 0.
    if (PickAssetUnits(owner, *gDbData, asset ? long(Round(Val(asset->Text()))) : 0, &text)) field.SetText(text);
}

void categoryChooser(ControlItems& items, QWidget* owner, ControlItem& field) {
    // The Tag caches the field's list number: it is looked up while it reads as 0 and reused
    // afterwards. Number 197 then opens the chooser with the key "197K".
    if (long(Val(field.Tag())) == 0) field.SetTag(QString::number(CheckCmbListField(field.FieldName)));
    const long tag = long(Val(field.Tag()));
    auto dlg = newChooser();
    if (!dlg) return;
    dlg->Init(QString::number(tag) + QStringLiteral("K"), gDbData.get(), QStringLiteral("Pub_TypeDetail"), false);
    if (tag == 197 || tag == 227) dlg->SetReadMode();
    const QString name = field.FieldName.toLower();
    if (name == QLatin1String("address") || name == QLatin1String("lbsubject")) dlg->SetGridShowTree(1);
    dlg->SetParentInfo(owner, &field);
    if (dlg->ShowModal() != 1) return;
    // In tree mode the field takes the node text alone; the list reload and code update below
    // belong to the grid mode.
    if (dlg->GetGridShowTree() == 1) {
        QString node;
        if (dlg->SelectedNode(node)) field.SetText(afterBar(node));
        return;
    }
    // With the flag down, FillCtrlListOnFocus loads the list again on the next focus, even though
    // the combo box is reloaded right here.
    field.IsLoadList = false;
    if (field.cmbBox) LoadCmbList(field.cmbBox, field.FieldName, true, 0);
    const long id = long(Val(dlg->GridValue(QStringLiteral("ID"))));
    // The name is written only if the code update for the chosen ID succeeded.
    if (UpdateCtrlCodeByName(items, field.FieldName, id)) field.SetText(CStr(dlg->GridValue(QStringLiteral("Name"))));
}

// Works with a callable that can be tested for being set. The arguments are evaluated by the
// caller either way, but forwarded only to a set entry.
template <class Entry, class... Args>
void openPicker(const Entry& entry, const QString& what, Args&&... args) {
    if (entry) entry(std::forward<Args>(args)...);
    else ShowNotBuilt(what);
}

} // namespace

void CtrlItems_ButtonClick(ControlItems& ctrlItems, ControlItem& ctrlItem, const QString& baseKey) {
    // The value is kept by the item registered under the field name, which may be another one than
    // the clicked item; that one serves only as fallback.
    ControlItem* field = ctrlItems.GetItem(ctrlItem.FieldName);
    if (!field) field = &ctrlItem;
    QWidget* owner = ctrlItems.mForm;
    const FieldPickerEntries& p = FieldPickers();
    // The comparison is case-sensitive, so baseKey must arrive in lower case, as CtrlItems_Click
    // passes it.
    const auto is = [&baseKey](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (baseKey == QLatin1String(k)) return true;
        return false;
    };
    if (is({"filepath", "gdpath"})) {
        attachFile(ctrlItems, *field);
    } else if (is({"customer"})) {
        openPicker(p.ShowCustomerList, QStringLiteral("选择客户"), owner, 0L, labelCaption(ctrlItems, QStringLiteral("customer")));
    } else if (is({"vender", "y_corpname"})) {
        openPicker(p.ShowVenderList, QStringLiteral("选择供应商"), owner, 0L, labelCaption(ctrlItems, QStringLiteral("vender")));
    } else if (is({"j_corpname"})) {
        openPicker(p.ShowCustomerList, QStringLiteral("选择客户"), owner, 0L, QString());
    } else if (is({"clcode"})) {
        openPicker(p.ShowGoodsForField, QStringLiteral("商品目录"), owner);
    } else if (is({"htcode", "projname"})) {
        openPicker(p.ShowTypeDetailPicker, QStringLiteral("类别选择"), owner, ctrlItems, ctrlItem, 0L);
    } else if (is({"xmname"})) {
        openPicker(p.ShowProjectList, QStringLiteral("选择项目"), owner);
    } else if (is({"zlcode", "zlname"})) {
        openPicker(p.ShowZLList, QStringLiteral("选择租赁物"), owner);
    } else if (is({"empman", "userlistsee"})) {
        openPicker(p.ShowEmpList, QStringLiteral("选择员工"), owner, 0L);
    } else if (is({"mxlist"})) {
        unitPicker(ctrlItems, owner, *field);
    } else if (is({"subname"})) {
        subjectChooser(owner, *field);
    } else if (is({"department"}) && UseSysUGruopDept == 1) {
        // Reached only while UseSysUGruopDept is 1; with another setting a department falls
        // through to the category chooser.
        departmentGroupPicker(owner, *field);
    } else {
        categoryChooser(ctrlItems, owner, *field);
    }
}
