/*
 * Builds the browser's popup menus as plain lists of rows and then shows them as Qt menus.
 * BuildPopupItems picks the rows from a menu type and a PopupState, and ApplyPopupEnabled then
 * settles which of them can be chosen. PopupMenuItems fills that state from the window and runs
 * the two in this order, since the second works on the finished list. ShowPopupMenu turns the
 * result into a QMenu whose entries send their id to WinCmdMsg, while ModuleCommandCaption
 * searches the same rows for a caption without showing anything. The building functions touch no
 * widget, so their result depends on their arguments alone.
 */
#include "browser/BrowserMenus.h"

#include <algorithm>
#include <iterator>

namespace {

// Holds just what differs from row to row in the tables below; popupAddRows supplies the enabled
// flag and the empty submenu.
struct PopupRow {
    long id;
    const char* caption;
    bool sep;
};

void popupAddRows(QList<PopupItem>& out, std::initializer_list<PopupRow> rows) {
    for (const PopupRow& r : rows) out.append(PopupItem{r.id, QString::fromUtf8(r.caption), r.sep, true, {}});
}

void popupAddRow(QList<PopupItem>& out, long id, const char* caption, bool sep = false) { popupAddRows(out, {{id, caption, sep}}); }

// The rows go into Sub rather than beside the holder, which makes fillPopup draw them as a submenu
// under 1139.
PopupItem popupCheckData(std::initializer_list<PopupRow> rows) {
    PopupItem holder{1139, QStringLiteral("检查数据"), false, true, {}};
    popupAddRows(holder.Sub, rows);
    return holder;
}

// Appends the rows that depend on the module, ahead of those from popupMainCommon. SoftID 0 adds
// none, so that menu consists of the common rows alone, and a value without its own case gets the
// default set.
void popupMainVariant(const PopupState& s, QList<PopupItem>& m) {
    switch (s.SoftID) {
    case 0:
        return;
    case 2:
    case 2082:
        popupAddRows(m, {{1134, "增加", true},
                    {1135, "复制增加", false},
                    {1137, "删除", true},
                    {1138, "删除名称为空的记录", false},
                    {1155, "自定义排列顺序", false},
                    {1156, "提醒显示", false},
                    {1159, "重新编码", false},
                    {1149, "发送Email", false},
                    {1142, "显示隐藏列", true},
                    {1158, "显示隐藏属性", false}});
        return;
    case 3:
        popupAddRows(m, {{20031, "会员卡挂失", false},
                    {20032, "取消挂失", false},
                    {20033, "会员卡换卡", false},
                    {1134, "增加", true},
                    {1135, "复制增加", false},
                    {1137, "删除", false},
                    {1155, "自定义排列顺序", false}});
        m.append(popupCheckData({{1152, "编码相同", false},
                                  {1146, "名称相同", false},
                                  {1147, "手机相同", false},
                                  {1148, "邮件相同", false},
                                  {1153, "公司相同", false}}));
        popupAddRows(m, {{1156, "提醒显示", false},
                    {1159, "重新编码", true},
                    {1149, "给选定用户发送Email", true},
                    {1142, "显示隐藏列", true},
                    {1158, "显示隐藏属性", false}});
        return;
    case 4:
    case 82:
        popupAddRows(m, {{1134, "增加", true}, {1135, "复制增加", false}});
        // The list is built in display order, so this test sits between the copy and delete rows
        // to place the child row there.
        if (s.ShowTree != 0) popupAddRow(m, 12, "增加子合同");
        popupAddRows(m, {{1137, "删除", true},
                    {1138, "删除名称为空的记录", false},
                    {1155, "自定义排列顺序", false},
                    {1142, "显示隐藏列", true},
                    {1158, "显示隐藏属性", false},
                    {1901, "发送通知信息", true}});
        return;
    case 5:
    case 6:
    case 35:
    case 36:
    case 38:
    case 89:
    case 95:
        popupAddRows(m, {{1134, "新增资产", true}, {1135, "复制增加", false}, {1137, "删除", false}, {1155, "自定义排列顺序", false}});
        m.append(popupCheckData({{1152, "编码相同", false}, {1146, "名称相同", false}}));
        popupAddRows(m, {{1151, "资产清理", false},
                    {1159, "重新编码", false},
                    {1142, "显示隐藏列", true},
                    {1158, "显示隐藏属性", false},
                    {1154, "查看折旧信息", false},
                    {1855, "资产拆分", false},
                    {1467, "自动报废", true}});
        // The case was chosen by SoftID, the window's own number, but this row depends on
        // GlobalSoftID, the application-wide one. The two can differ: a window with SoftID 5 still
        // gets the row when the global value is 89.
        if (s.GlobalSoftID == 89) popupAddRow(m, 1468, "自动计算日租金", true);
        return;
    default:
        popupAddRows(m, {{1134, "增加", true}, {1135, "复制增加", false}});
        if (s.ShowTree != 0) popupAddRow(m, 12, "增加子节点");
        popupAddRows(m, {{1137, "删除", true},
                    {1138, "删除名称为空的记录", false},
                    {1155, "自定义排列顺序", false},
                    {1156, "提醒显示", false},
                    {1159, "重新编码", false},
                    {1149, "发送Email", false},
                    {1142, "显示隐藏列", true},
                    {1158, "显示隐藏属性", false}});
    }
}

void popupMainCommon(const PopupState& s, QList<PopupItem>& m) {
    if (s.GlobalSoftID != 38) popupAddRow(m, 1092, "生成拼音码");
    popupAddRows(m, {{2, "导出选定字段", false},
                {3, "按照当前排序生成新序号", false},
                {9, "查找编码相同", true},
                {11, "查找条形码相同", false},
                {10, "查找名称相同", false}});
    // Lower-casing lets the table name match in whatever case the window holds it.
    const QString table = s.TableName.toLower();
    if (table == QLatin1String("rs_employee") || table == QLatin1String("ht_zwb")) popupAddRow(m, 1515, "自动计算", true);
    popupAddRow(m, -2, "批量修改", true);
    if (s.PageKeys.indexOf(QStringLiteral("FilePath")) > 0) popupAddRow(m, 13, "查看附件", true);
    // The order of these tests matters, as 5101 appears twice. With GlobalSoftID 95 it stops here;
    // with another value it falls through to the last branch, which has the same id 1829 but
    // another caption.
    if (s.GridType == 5101 && s.GlobalSoftID == 95) popupAddRow(m, 1829, "自动生成附属设备", true);
    else if (s.GridType == 5121 && s.ShowTree == 1) popupAddRow(m, 12, "增加子节点");
    // The asset list too: a unit document (资产移库, 资产出库) names units that only this command makes.
    else if (s.GridType == 5301 || s.GridType == 5101) popupAddRow(m, 1829, "自动生成资产明细", true);
}

} // namespace

// The type numbers are those that connectPopupMenus ties to the widgets. A type without a case
// returns an empty list and is not a failure, which is why failure has its own flag. The caller
// may pass null for it.
QList<PopupItem> BuildPopupItems(const PopupState& s, long type, bool* failed) {
    if (failed) *failed = false;
    QList<PopupItem> m;
    switch (type) {
    case 0:
        popupAddRows(m, {{1035, "增加分组", false},
                    {1036, "增加子分组", false},
                    {1037, "删除分组", false},
                    {1038, "重命名分组", false},
                    {1041, "分组上移", true},
                    {1042, "分组下移", false},
                    {1034, "查看权限设置", true}});
        break;
    case 1:
        popupMainVariant(s, m);
        popupMainCommon(s, m);
        break;
    case 2:
        // The property menu needs a current property tab, and this is the one path that reports
        // failure.
        if (!s.HasPropTab) {
            if (failed) *failed = true;
            return {};
        }
        popupAddRows(m, {{1124, "增加", false},
                    {1126, "删除", false},
                    {1131, "查看", false},
                    {1129, "导出", true},
                    {1127, "显示隐藏列", true},
                    {20, "设置自定义排列顺序", true}});
        if (s.PropGridType == 6005) popupAddRow(m, 14, "拷贝属性到选定主表内容");
        else if (s.PropGridType == 6021 || s.PropGridType == 6025) popupAddRow(m, 1044, "执行此计划", true);
        break;
    case 5:
        popupAddRows(m, {{1145, "选择插入", false}, {1142, "显示隐藏列", false}});
        break;
    case 6:
        popupAddRow(m, 1150, "属性页显示设置");
        break;
    case 7:
        popupAddRows(m, {{1125, "重命名文件", false}, {23, "设置为缺省照片", true}});
        break;
    case 8:
        popupAddRow(m, 1123, "导航显示设置");
        break;
    case 9:
        popupAddRow(m, -3, "显示隐藏列");
        break;
    case 10:
        popupAddRows(m, {{1124, "增加", false},
                    {1126, "删除", false},
                    {1131, "查看", false},
                    {1129, "导出", true},
                    {7, "显示隐藏列", true},
                    {22, "设置为缺省打印照片", true}});
        break;
    default:
        break;
    }
    return m;
}

// Works out one row's state from the state it already has. Row 1158 follows showProp instead, and
// the state check comes after that so that it has the last word.
bool PopupItemEnabled(long id, bool current, bool showProp, long browState, long authState) {
    bool enabled = current;
    if (id == 1158) enabled = showProp;
    // When either state is 1, ids outside the list are switched off: 1137 stays as it was, 1134 is
    // disabled. Being listed merely spares a row, so 1158 remains disabled if showProp is false.
    if (browState == 1 || authState == 1) {
        static const long kKept[] = {1034, 1035, 1036, 1037, 1038, 1040, 1042, 1127, 1142, 1155, 1158};
        if (std::find(std::begin(kKept), std::end(kKept), id) == std::end(kKept)) enabled = false;
    }
    return enabled;
}

// Changes the list in place and goes down into submenus. A parent is judged by its own id, so 1139
// is disabled when either state is 1, whatever its children get.
void ApplyPopupEnabled(QList<PopupItem>& items, bool showProp, long browState, long authState) {
    for (PopupItem& item : items) {
        item.Enabled = PopupItemEnabled(item.Id, item.Enabled, showProp, browState, authState);
        ApplyPopupEnabled(item.Sub, showProp, browState, authState);
    }
}

// ---- the window's side: building, showing and choosing ----
#include <functional>

#include <QAction>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>

#include "app/AppGlobals.h"
#include "browser/Browser.h"
#include "input/clsProp.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "util/Err.h"

// Takes a fresh snapshot of the window on each call, so the rows follow the current columns,
// property tab and states. Without a property tab HasPropTab is left unset, which BuildPopupItems
// reports through failed for type 2.
QList<PopupItem> Browser::PopupMenuItems(long type, bool* failed) {
    PopupState s;
    s.SoftID = mlngSoftID;
    s.GlobalSoftID = ::SoftID;
    s.GridType = mlngGridType;
    s.ShowTree = mlngShowTree;
    s.TableName = mstrTableName;
    GridModel* g = grdPage->grid();
    for (int c = 0; c < g->Cols(); ++c) s.PageKeys << g->ColKey(c);
    if (const clsProp* tab = CurrentPropTab()) {
        s.HasPropTab = true;
        s.PropGridType = tab->GridType;
    }
    s.ShowProp = mbShowProp;
    s.BrowState = mlngBrowState;
    s.AuthState = mlngAuthState;
    QList<PopupItem> items = BuildPopupItems(s, type, failed);
    ApplyPopupEnabled(items, mbShowProp, mlngBrowState, mlngAuthState);
    return items;
}

// Gives the caption the list's menu would show for a command right now, so the same id can yield
// different texts: 1134 reads 新增资产 in an asset list and 增加 elsewhere. An id that is not found
// gives an empty string.
QString Browser::ModuleCommandCaption(long id) {
    const QList<PopupItem> rows = PopupMenuItems(1);
    // A std::function is used so that the lambda can call itself by name. It searches depth first
    // and returns a pointer into rows, which therefore has to outlive the use of the result.
    const std::function<const PopupItem*(const QList<PopupItem>&, long)> find =
        [&](const QList<PopupItem>& items, long wanted) -> const PopupItem* {
        for (const PopupItem& item : items) {
            if (item.Id == wanted) return &item;
            if (const PopupItem* sub = find(item.Sub, wanted)) return sub;
        }
        return nullptr;
    };
    if (const PopupItem* row = find(rows, id)) return row->Caption;
    // Editing the current record has no row in the list's menu: an asset list changes a card (资产变更),
    // any other list edits as its toolbar's button says.
    if (id == 1136) {
        // Row 1151 is added only by the asset variant, so finding it identifies an asset list
        // without repeating the module numbers.
        if (find(rows, 1151)) return QStringLiteral("资产变更");
        if (QAction* edit = Button(tbrTop[1], QStringLiteral("Edit"))) return edit->text();
    }
    return QString();
}

namespace {

void fillPopup(QMenu* menu, const QList<PopupItem>& items, Browser* b) {
    for (const PopupItem& item : items) {
        // A group's separator is skipped while the menu is empty, so a first row marked as a group
        // start, such as 1134, gets no line above it.
        if (item.BeginGroup && !menu->isEmpty()) menu->addSeparator();
        // A row with children becomes a submenu and gets no triggered connection, so choosing its
        // children sends their ids and never its own.
        if (!item.Sub.isEmpty()) {
            QMenu* sub = menu->addMenu(item.Caption);
            sub->menuAction()->setData(qlonglong(item.Id));
            sub->setEnabled(item.Enabled);
            fillPopup(sub, item.Sub, b);
            continue;
        }
        QAction* a = menu->addAction(item.Caption);
        a->setData(qlonglong(item.Id));
        a->setEnabled(item.Enabled);
        // The id is copied because the item belongs to the caller's list, which is gone by the
        // time the user chooses. Passing b as context ends the connection with the window.
        const long id = item.Id;
        QObject::connect(a, &QAction::triggered, b, [b, id] { b->WinCmdMsg(id); });
    }
}

} // namespace

void Browser::ShowPopupMenu(long type) {
    bool failed = false;
    const QList<PopupItem> items = PopupMenuItems(type, &failed);
    if (failed) {
        WriteErrLog(WhoOf(this), QStringLiteral("ShowPopupMenu"), QString(), QStringLiteral("no current property tab"));
        return;
    }
    // popup() returns while the menu is still open, so the menu has to outlive this method. It is
    // kept in lastPopup_ and released at the next showing, with the window as parent to delete the
    // last one.
    if (lastPopup_) lastPopup_->deleteLater();
    lastPopup_ = new QMenu(this);
    lastPopup_->setObjectName(QStringLiteral("Popup"));
    fillPopup(lastPopup_, items, this);
    // A type without rows leaves the menu empty, and nothing is shown.
    if (!lastPopup_->isEmpty()) lastPopup_->popup(QCursor::pos());
}

void Browser::connectPopupMenus() {
    // The type is passed as a function and evaluated at each request, so the choice for grdPage
    // between 5 and 1 follows mfrmOwner at that moment rather than at connection time.
    const auto wire = [this](QWidget* w, std::function<long()> type) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, type] { ShowPopupMenu(type()); });
    };
    wire(grdPage, [this] { return mfrmOwner ? 5L : 1L; });
    wire(treeGroup, [] { return 0L; });
    wire(grdProp, [] { return 2L; });
    wire(TabPropEx, [] { return 6L; });
    wire(lstProp, [] { return 7L; });
    wire(treeNavigate, [] { return 8L; });
    wire(grdPropEx, [] { return 9L; });
    wire(grdPropPic, [] { return 10L; });
    // In Qt's scroll areas mouse events go to the viewport, not to the view itself, so the filter
    // has to sit there to see them.
    treeGroup->viewport()->installEventFilter(this);
    treeNavigate->viewport()->installEventFilter(this);
}
