/*
 * Shows a group table as a tree read one level at a time and reports the chosen group to the
 * opener. Init and SetAllRight only store their arguments; the first showing runs Form_Load, so
 * both must be called before it. Expanding a node reads its children through LoadIndex. A double
 * click or the Sel button leads to pick, which checks the group against the user's restriction,
 * passes it to the owner and accepts.
 */
#include "trees/dlgTree.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PickOwner.h"
#include "platform/ui/TreeView.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "trees/TreePick.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {
// Each loading step runs even when an earlier one failed.
template <class F>
void dlgTreeStep(F&& step) {
    try {
        step();
    } catch (...) {
        Err::Clear();
    }
}
} // namespace

dlgTree::dlgTree(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgTree"));
    setWindowTitle(QStringLiteral("树形选择"));
    resize(300, 420);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    elcLeft = new QWidget(this);
    elcLeft->setObjectName(QStringLiteral("elcLeft"));
    outer->addWidget(elcLeft);
    auto* panel = new QVBoxLayout(elcLeft);
    panel->setContentsMargins(2, 2, 2, 2);
    tbrGroup = new QToolBar(elcLeft);
    tbrGroup->setObjectName(QStringLiteral("tbrGroup"));
    tbrGroup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Only Sel and Exit are visible, and they are the two keys tbrGroup_ButtonClick acts on. The
    // key becomes the action's object name, which is how the handler tells buttons apart.
    const struct { const char* key; const char* caption; bool shown; } buttons[] = {
        {"GroupAdd", "同级", false}, {"GroupAddChild", "下级", false}, {"GroupEdit", "修改", false},
        {"GroupDel", "删除", false}, {"Sel", "选择", true},         {"Exit", "退出", true}};
    for (const auto& b : buttons) {
        QAction* a = tbrGroup->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setVisible(b.shown);
    }
    connect(tbrGroup, &QToolBar::actionTriggered, this, &dlgTree::tbrGroup_ButtonClick);
    treeGroup = new TreeView(elcLeft);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    panel->addWidget(tbrGroup);
    panel->addWidget(treeGroup, 1);
    connect(treeGroup, &TreeView::Expand, this, &dlgTree::treeGroup_Expand);
    connect(treeGroup, &TreeView::DblClick, this, [this](QTreeWidgetItem*) { treeGroup_DblClick(); });
}

void dlgTree::Init(clsDbAdo* db, PickOwner* frmP, const QString& strTalbe, long lMsgID, long lID, const QString&) {
    db_ = db;
    owner_ = frmP;
    table_ = strTalbe;
    msgId_ = lMsgID;
    curId_ = lID;
}

void dlgTree::SetAllRight(const QVariant& lSetAllRight) {
    try {
        allRight_ = CLng(lSetAllRight);
    } catch (...) {
        Err::Clear();
        // A value that can't be converted counts as 0, which leaves the per-user restriction in
        // force.
        allRight_ = 0;
    }
}

QString dlgTree::positionKey() const { return QString::number(msgId_); }

void dlgTree::showEvent(QShowEvent* event) {
    if (!loaded_) Form_Load();
    QDialog::showEvent(event);
}

void dlgTree::Form_Load() {
    // Set before the steps run, so a later showing doesn't load again even if some of them failed.
    loaded_ = true;
    // Must come before LoadIndex, which takes the table name from the tree's tag.
    dlgTreeStep([&] { treeGroup->SetTag(table_); });
    dlgTreeStep([&] { restriction_ = TreePickRestriction(table_, allRight_, 1); });
    dlgTreeStep([&] { treeGroup->SetTreeIcons(true); });
    dlgTreeStep([&] { LoadIndex(treeGroup, db_, nullptr, 0, false, QString(), restriction_); });
    dlgTreeStep([&] { InitToolBar(tbrGroup); });
    dlgTreeStep([&] {
        // The search selects each ancestor it opens on the way down. If the group itself isn't
        // found, clearing the selection keeps an ancestor from standing as the user's choice.
        if (!FindNodeByDB(db_, treeGroup, curId_, restriction_, 0)) treeGroup->clearSelection();
    });
    dlgTreeStep([&] { LoadFormPosEx(this, positionKey()); });
}

void dlgTree::treeGroup_Expand(QTreeWidgetItem* node) {
    dlgTreeStep([&] {
        const QString restriction = TreePickRestriction(table_, allRight_, 1);
        LoadIndex(treeGroup, db_, node, 0, false, QString(), restriction);
    });
}

void dlgTree::treeGroup_DblClick() { dlgTreeStep([&] { pick(); }); }

void dlgTree::tbrGroup_ButtonClick(QAction* button) {
    TrapVoid(WhoOf(this), "tbrGroup_ButtonClick", [&] {
        const QString key = button ? button->objectName().toLower() : QString();
        if (key == QLatin1String("sel")) pick();
        else if (key == QLatin1String("exit")) reject();
    });
}

void dlgTree::pick() {
    QTreeWidgetItem* node = treeGroup->SelectedItem();
    // With nothing selected the ID is 0 and the text empty, and both still go through the check
    // below.
    const long id = node ? GetNodeID(node) : 0;
    const QString text = node ? node->text(0) : QString();
    // The tree's contents aren't taken as proof of permission: the chosen ID is tested again here,
    // and a refusal leaves the dialog open with curId_ unchanged.
    if (allRight_ != 1) {
        const QString allowed = TreePickRestriction(table_, allRight_, 0);
        if (!TreePickAllowed(allowed, id)) {
            MsgBox(TreePickRefusal(text), vbExclamation);
            return;
        }
    }
    curId_ = id;
    // An error in the owner's SetControlText is dropped, so the dialog still closes as accepted
    // and CurrentID gives the picked group.
    try {
        if (owner_) owner_->SetControlText(QString(), text, id);
    } catch (...) {
        Err::Clear();
    }
    accept();
}

void dlgTree::done(int result) {
    dlgTreeStep([&] { SaveFormPosEx(this, positionKey()); });
    QDialog::done(result);
}
