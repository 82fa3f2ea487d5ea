// The main window's menus and toolbar: their definition, the changes made at start, the saved toolbar
// layout, the state of each command and the pop-up menu.
#include <QCursor>
#include <QDockWidget>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "platform/os/Shell.h"
#include "platform/ui/CommandBars.h"
#include "settings/SettingsGlobals.h"
#include "settings/clsIniFile.h"
#include "settings/mdlReg.h"
#include "settings/mdlSkin.h"
#include "shell/CommandIds.h"
#include "shell/ModuleWindow.h"
#include "shell/frmMain.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// One entry of a bar's description; sub nests further entries, so a whole menu tree is written as
// one braced list. A plain button needs only its ID and caption, the rest defaulting. An
// initializer_list does not own its elements, so a Def must not be kept beyond the addAll call it
// was written for.
struct Def {
    long id;
    const char* caption;
    bool group = false;
    CmdType type = CmdType::Button;
    std::initializer_list<Def> sub = {};
};

// Fills a bar depth first, in the order of the list: each control is added to its bar, then its
// own children to the bar it opens.
void addAll(CommandBar* bar, std::initializer_list<Def> defs) {
    for (const Def& d : defs) {
        // Children decide the type: an entry with a filled sub becomes a popup whatever its type
        // says. The type field counts only for entries without children, such as the toolbar list
        // and the window list.
        const CmdType type = d.sub.size() ? CmdType::Popup : d.type;
        CommandBarControl* c = bar->Add(type, d.id, QString::fromUtf8(d.caption));
        c->SetBeginGroup(d.group);
        // A control without a sub-bar ends the recursion here.
        if (c->SubBar()) addAll(c->SubBar(), d.sub);
    }
}

// Both the section name and the stem of the numbered keys: button 3 is stored as ToolBar3 in
// section ToolBar. Changing the text would cut users off from their saved layouts.
const QString kToolBar = QStringLiteral("ToolBar");

// The buttons the standard toolbar gets at start, with their captions in the system's own language.
const struct {
    // The table serves twice: InitToolBarTherme adds the buttons in this order, and
    // storedToolBarCaption looks up a caption here by ID.
    long id;
    const char* caption;
    bool group;
} kToolBarAdded[] = {{ID_OBJECT_SET, "类别维护", false},   {ID_TOOL_CORPSET, "公司资料", false},
                     {ID_OBJECT_ADD, "新增资产", false},   {ID_OBJECT_ADDLIKE, "复制增加", false},
                     {ID_OBJECT_EDIT, "资产变更", true},   {ID_OBJECT_CLEAR, "资产清理", false},
                     {ID_FILE_IMPORT, "导入", false},      {ID_FILE_EXPORT, "导出", false},
                     {ID_FILE_PREVIEW, "统计报表", false}, {ID_OBJECT_RECODE, "重新编码", true},
                     {ID_APP_ABOUT, "关于", false}};

// The caption of a button in the layout file: what it shows, but under the second language what the file
// holds for it already (or its caption at start), so that a run in that language stores none of its words.
QString storedToolBarCaption(const QHash<long, QString>& kept, const CommandBarControl& c) {
    // Outside the second language the words on the button are the ones to store, a module's own
    // caption included.
    if (!(LanMul == 1 && LanKind == 1)) return c.Caption();
    // A caption already in the file wins over the table, so one kept from an earlier run survives.
    if (const auto it = kept.constFind(c.Id()); it != kept.constEnd()) return *it;
    for (const auto& a : kToolBarAdded)
        if (a.id == c.Id()) return QString::fromUtf8(a.caption);
    // Reached by a button that is neither in the file nor in the table, such as 系统选项 when no
    // layout has been saved yet.
    return c.Caption();
}

} // namespace

// The bars as the window stores them; InitMenuTheme and InitToolBarTherme adapt them to the product.
void frmMain::defineCommandBars() {
    CommandBar* menu = CmdBars->ActiveMenuBar();
    // Top menus with ID 0 are only containers. 操作 and 工具 carry ID_ADDRESS and ID_TOOL because
    // InitMenuTheme finds them by these IDs; without them its changes would not be made.
    addAll(menu, {
        {0, "文件(&F)", false, CmdType::Popup, {
            {ID_FILE_OPEN, "打开帐套"},
            {ID_FILE_CONVERTUSER, "切换用户", true}, {ID_FILE_USERSET, "用户设置"}, {ID_FILE_SAFESET, "密码修改"},
            {ID_FILE_IMPORT, "导入数据", true}, {ID_FILE_EXPORT, "导出数据"},
            {ID_FILE_BACKUP, "备份数据", true}, {ID_FILE_RESTORE, "恢复数据"},
            {ID_FILE_COMPACT, "压缩数据", true}, {ID_FILE_DBUPDATE, "数据库升级"},
            {ID_FILE_CLEAR, "清空数据", true},
            {ID_FILE_CLOSE, "退出(&C)", true}}},
        {0, "编辑(&E)", false, CmdType::Popup, {
            {ID_EDIT_CUT, "剪切"}, {ID_EDIT_COPY, "复制(&C)"}, {ID_EDIT_PASTE, "粘贴(P)"}, {ID_EDIT_SELECTALL, "全选"},
            {ID_BOOKMARK, "书签", false, CmdType::Popup, {
                {ID_BOOKMARK_SET, "设置书签"}, {ID_BOOKMARK_PRE, "上一书签"}, {ID_BOOKMARK_NEXT, "下一书签"},
                {ID_BOOKMARK_CLEARALL, "清除所有书签"}}}}},
        {0, "视图(&V)", false, CmdType::Popup, {
            {0, "工具条", false, CmdType::Popup, {{XTP_ID_TOOLBARLIST, "&Toolbars", false, CmdType::ToolbarList}}},
            {ID_VIEW_STATUS_BAR, "状态条"}, {ID_VIEW_NAVPANE, "导航栏"},
            {ID_OBJECT_SHOWHIDECOL, "显示隐藏列", true}, {ID_OBJECT_SHOWDETAIL, "显示隐藏属性"},
            {ID_VIEW_TOOLBARICON, "工具条图标", true, CmdType::Popup, {
                {ID_VIEW_SHOWBIGICON, "显示大图标"}, {ID_VIEW_SHOWICONMIDDLE, "显示中等图标"},
                {ID_VIEW_SHOWICONSMALLL, "显示小图标"}}},
            {ID_VIEW_SKIN, "界面方案"}}},
        {ID_ADDRESS, "操作", false, CmdType::Popup, {
            {ID_GROUP_ADD, "增加分组"}, {ID_GROUP_ADDCHILD, "增加子分组"}, {ID_GROUP_DEL, "删除分组"},
            {ID_GROUP_RENAME, "重命名分组"},
            {ID_GROUP_MOVEUP, "分组上移", true}, {ID_GROUP_MOVEDOWN, "分组下移"},
            {ID_GROUP_SETGRIDTYPE, "设置分组录入格式", true}, {ID_GROUP_SETGRIDTYPEALL, "设置分组及子分组录入格式"}}},
        {ID_TOOL, "工具(&T)", false, CmdType::Popup, {
            {ID_TOOL_CALC, "计算器"},
            {ID_TOOL_NOTEPAD, "记事本", true}, {ID_TOOL_QUERYIDCARD, "身份证验证"},
            {ID_TOOL_QUERYMOBILE, "电话号码归属地"}, {ID_TOOL_QUERYPOSTCODE, "邮编查询"},
            {ID_TOOL_QUERYTIME, "万年历"}, {ID_TOOL_QUERYIP, "IP地址查询"}, {ID_TOOL_CORPSET, "公司信息"},
            {ID_TOOL_SETTING, "系统选项"}}},
        {0, "窗口(&W)", false, CmdType::Popup, {
            {ID_WINDOW_CASCADE, "层叠(&C)"}, {ID_WINDOW_TILE_HORZ, "平铺"}, {ID_WINDOW_ARRANGE, "排列图标"},
            {XTP_ID_WINDOWLIST, "文件列表", true, CmdType::WindowList}}},
        {0, "帮助(&H)", false, CmdType::Popup, {
            {ID_HELP_MANUAL, "帮助手册"}, {ID_HELP_SENDEMAIL, "给我Email"}, {ID_HELP_SHOWWEB, "访问主页"},
            {ID_HELP_UPDATEONLINE, "在线更新"}, {ID_HELP_ADVERTISE, "查看公告"}, {ID_APP_ABOUT, "关于"}}},
    });
    const QList<QPair<long, const char*>> shortcuts{
        {ID_EDIT_CUT, "Ctrl+X"}, {ID_EDIT_COPY, "Ctrl+C"}, {ID_EDIT_PASTE, "Ctrl+V"}, {ID_EDIT_SELECTALL, "Ctrl+A"}};
    // The standard toolbar is added after this loop, so the controls found here are not its cut,
    // copy and paste buttons.
    for (const auto& [id, keys] : shortcuts)
        if (CommandBarControl* c = CmdBars->FindControl(id)) c->SetShortcutText(QString::fromLatin1(keys));

    // The theme and layout functions below reach this bar as Item(2), and SaveToolBarIconSize
    // takes the window's first toolbar, so no other toolbar should be added ahead of it.
    CommandBar* standard = CmdBars->AddToolBar(QStringLiteral("标准"), IDR_STANDARD);
    standard->ToolBar()->setObjectName(QStringLiteral("tbrStandard"));
    // Of these buttons only 系统选项 outlasts InitToolBarTherme as it stands; the others are deleted
    // there, and 统计查询 and 关于 come back from kToolBarAdded, the first as 统计报表.
    addAll(standard, {
        {ID_EDIT_CUT, "剪切"}, {ID_EDIT_COPY, "复制"}, {ID_EDIT_PASTE, "粘贴"},
        {ID_FILE_SAVE, "保存(&S)", true},
        {ID_GROUP_MOVEUP, "上移", true}, {ID_GROUP_MOVEDOWN, "下移"},
        {ID_BOOKMARK_SET, "设置书签", true}, {ID_BOOKMARK_PRE, "上一书签"}, {ID_BOOKMARK_NEXT, "下一书签"},
        {ID_BOOKMARK_CLEARALL, "清除所有书签"},
        {ID_FILE_EXPORTEXCEL, "导出到Excel", true}, {ID_FILE_PREVIEW, "统计查询"}, {ID_TOOL_SETTING, "系统选项"},
        {ID_HELP_SHOWWEB, "访问主页"}, {ID_APP_ABOUT, "关于"},
    });
}

// Adapts the menu that defineCommandBars built and must run after it. It appends without looking
// for entries already there, so it is meant to run once for a menu.
void frmMain::InitMenuTheme(CommandBars* bars) {
    CommandBar* menu = bars->ActiveMenuBar();
    CommandBarControl* operate = menu->FindControl(ID_ADDRESS);
    // Without the 操作 menu nothing is changed at all, the 工具 menu included.
    if (!operate || !operate->SubBar()) return;
    CommandBarControl* tools = menu->FindControl(ID_TOOL);
    CommandBar* toolBar = tools ? tools->SubBar() : nullptr;
    if (toolBar) {
        for (long id : {ID_TOOL_QUERYIP, ID_TOOL_QUERYMOBILE, ID_TOOL_QUERYPOSTCODE, ID_TOOL_QUERYIDCARD})
            if (CommandBarControl* c = toolBar->FindControl(id)) c->Delete();
        if (CommandBarControl* corp = toolBar->FindControl(ID_TOOL_CORPSET)) corp->SetCaption(QStringLiteral("单位资料"));
        // The user's tools: the second part of an ExternExe entry, split at the bars, is the
        // caption, and the slot gives the ID. An entry "a.exe|Scan" in slot 2 becomes command 1652
        // with the caption Scan. A skipped slot does not move the later ones, so RunExternExe can
        // still get from the ID to the slot.
        for (int n = 1; n <= 5; ++n) {
            const QString entry = ExternExe[n];
            if (entry.isEmpty()) continue;
            const QStringList parts = entry.split(QLatin1Char('|'));
            if (parts.size() < 2 || parts.at(1).isEmpty()) continue;
            toolBar->Add(CmdType::Button, 1650 + n, parts.at(1));
        }
    }
    CommandBar* op = operate->SubBar();
    // These follow the group commands that 操作 already holds. The captions of the first four are
    // only a start: FollowModuleCommands replaces or hides them once a module window is active.
    const struct {
        long id;
        const char* caption;
        bool group;
    } added[] = {{ID_OBJECT_ADD, "新增资产", true},        {ID_OBJECT_ADDLIKE, "复制增加", false},
                 {ID_OBJECT_EDIT, "资产变更", true},       {ID_OBJECT_CLEAR, "资产清理", true},
                 {ID_OBJECT_ZJJT, "资产折旧", false},      {ID_OBJECT_DBGL, "调拨管理", true},
                 {ID_OBJECT_IO, "设备出入库", false},      {ID_OBJECT_WXJH, "维修计划", true},
                 {ID_OBJECT_JXJH, "检修计划", false},      {ID_OBJECT_PJRK, "配件入库", true},
                 {ID_OBJECT_PJLY, "配件领用", false},      {ID_OBJECT_FINDORDER, "单据查询", false},
                 {ID_OBJECT_YSGL, "应收管理", false},      {ID_OBJECT_YFGL, "应付管理", false},
                 {ID_OBJECT_XMSH, "项目审核", false},
                 {ID_OA_FLOWSET, "流程设置", false},
                 {ID_OBJECT_DELNULL, "删空", false},       {ID_OBJECT_SHOWREMIND, "提醒显示", false},
                 {ID_OBJECT_RECODE, "重新编码", false},    {ID_TOOL_CARDSET, "生成拼音码", false},
                 {ID_TOOL_FORUM, "系统日志", false}};
    for (const auto& a : added) op->Add(CmdType::Button, a.id, QString::fromUtf8(a.caption))->SetBeginGroup(a.group);
    op->Add(CmdType::Button, ID_WAGE_SHEETS, QStringLiteral("工资表"))->SetBeginGroup(true);
    op->Add(CmdType::Button, ID_WAGE_MONTHEND, QStringLiteral("月末处理"));
    op->Add(CmdType::Button, ID_WAGE_ACCOUNTS, QStringLiteral("工资帐套"));
    // No menu of the product carries the goods catalogue: it stands at the end of 操作.
    op->Add(CmdType::Button, ID_HOTEL_SPGL, QStringLiteral("商品管理"))->SetBeginGroup(true);
}

// Turns the stored toolbar into the product's: icon size, default buttons, then the user's saved
// layout over them. The size code comes in by reference and is written back, so the caller's
// variable, the global and the setting agree at the end.
void frmMain::InitToolBarTherme(CommandBars* bars, long& lShowIconSize) {
    CommandBar* bar = bars->Item(2);
    if (!bar) return;
    ShowIconSize = lShowIconSize;
    // A result of 0 pixels leaves the icon size as it is.
    if (const int size = ToolBarIconPixels(int(ShowIconSize))) bar->ToolBar()->setIconSize(QSize(size, size));
    // The preview and About buttons are deleted too, though the table adds them again: this gives
    // them their new place and caption and avoids a second copy.
    for (long id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_FILE_SAVE, ID_HELP_SHOWWEB, ID_FILE_EXPORTEXCEL,
                    ID_GROUP_MOVEUP, ID_GROUP_MOVEDOWN, ID_BOOKMARK_PRE, ID_BOOKMARK_CLEARALL, ID_FILE_PREVIEW,
                    ID_BOOKMARK_SET, ID_BOOKMARK_NEXT, ID_APP_ABOUT})
        if (CommandBarControl* c = bar->FindControl(id)) c->Delete();
    for (const auto& a : kToolBarAdded) bar->Add(CmdType::Button, a.id, QString::fromUtf8(a.caption))->SetBeginGroup(a.group);
    // The defaults must be in place first: loading replaces the buttons the file lists, and one
    // the file does not know stays on the bar.
    if (SkinSaveToolBar == 1) LoadToolBarLayout(bars);
    // The two display options: captions under the icons, and buttons at least 32 pixels wide.
    bar->ToolBar()->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->ToolBar()->setStyleSheet(QStringLiteral("QToolButton { min-width: 32px; }"));
    SaveRegSetting(QStringLiteral("ShowIconSize"), qlonglong(ShowIconSize));
    lShowIconSize = ShowIconSize;
    bars->RecalcLayout();
}

void frmMain::FollowModuleCommands(IModuleWindow* doc) {
    // With no module window active the bars keep the captions and visibility the last one gave
    // them.
    if (!doc || !CmdBars) return;
    for (long id : {ID_OBJECT_ADD, ID_OBJECT_ADDLIKE, ID_OBJECT_EDIT, ID_OBJECT_CLEAR}) {
        // The module has three answers: no value leaves the command alone, an empty text hides it,
        // and any other text becomes its caption and shows it.
        const std::optional<QString> caption = doc->CommandCaption(id);
        if (!caption) continue;
        // A command can stand in the menu and on the toolbar, so all its controls are changed
        // together.
        for (CommandBarControl* c : CmdBars->FindControls(id)) {
            // A hidden command keeps its former caption, which SaveToolBarLayout can then still
            // store.
            if (!caption->isEmpty()) c->SetCaption(*caption);
            c->SetVisible(!caption->isEmpty());
        }
    }
}

// ---- the saved toolbar layout (section ToolBar of SysInfo.ini) ----

void frmMain::SaveToolBarLayout(CommandBars* bars) {
    CommandBar* bar = bars->Item(2);
    if (!bar) return;
    clsIniFile& ini = IniFile();
    QHash<long, QString> kept;
    // The old captions must be read before the loop below overwrites the same keys. Val takes the
    // number in front of the first bar as the ID, and everything after the brace is the caption.
    for (long i = 1, n = ini.ReadInt(kToolBar, QStringLiteral("ToolBarCount")); i <= n; ++i) {
        const QString value = ini.ReadString(kToolBar, kToolBar + QString::number(i));
        const qsizetype brace = value.indexOf(QLatin1Char('{'));
        if (const long id = long(Val(value)); id != 0 && brace >= 0) kept.insert(id, value.mid(brace + 1));
    }
    // Loading stops at this count, so entries left from a longer, earlier layout are not read.
    ini.WriteString(kToolBar, QStringLiteral("ToolBarCount"), QString::number(bar->Count()));
    for (int i = 1; i <= bar->Count(); ++i) {
        CommandBarControl* c = bar->Control(i);
        // The position is used up although nothing is written, so the buttons after it keep their
        // numbers.
        if (c->Id() == 9148) continue;
        // The user's choice is kept, not what the current module hides.
        const bool shown = !(c->HideFlags() & CommandBarControl::HideCustomize);
        // The form is ID, bar, group flag, underscore, shown flag, brace, caption: a shown button
        // 1234 that begins no group is stored as "1234|0_1{导出". The caption comes last and the
        // loader looks for the first of each mark, so a caption may itself contain them.
        const QString value = QString::number(c->Id()) + QLatin1Char('|') + QLatin1Char(c->BeginGroup() ? '1' : '0') +
                              QLatin1Char('_') + QLatin1Char(shown ? '1' : '0') + QLatin1Char('{') + storedToolBarCaption(kept, *c);
        ini.WriteString(kToolBar, kToolBar + QString::number(i), value);
    }
}

// Rebuilds the listed buttons in the order of the file, reading the form that SaveToolBarLayout
// writes.
void frmMain::LoadToolBarLayout(CommandBars* bars) {
    CommandBar* bar = bars->Item(2);
    if (!bar) return;
    clsIniFile& ini = IniFile();
    const long count = ini.ReadInt(kToolBar, QStringLiteral("ToolBarCount"));
    for (long i = 1; i <= count; ++i) {
        const QString value = ini.ReadString(kToolBar, kToolBar + QString::number(i));
        const long id = long(Val(value));
        // An entry that does not start with a number names no command and is passed over.
        if (id == 0) continue;
        const qsizetype bar1 = value.indexOf(QLatin1Char('|'));
        const qsizetype under = value.indexOf(QLatin1Char('_'));
        const qsizetype brace = value.indexOf(QLatin1Char('{'));
        // A missing mark, or one at the very end, gives a null character instead of a read past
        // the text. Such an entry begins no group, and it is shown, since only an explicit 0
        // hides.
        const QChar group = bar1 >= 0 && bar1 + 1 < value.size() ? value.at(bar1 + 1) : QChar();
        const QChar shown = under >= 0 && under + 1 < value.size() ? value.at(under + 1) : QChar();
        const QString caption = brace >= 0 ? value.mid(brace + 1) : QString();
        // Deleting first prevents a double and moves the button to its saved place. If the file
        // lists an ID twice, the later entry wins.
        if (CommandBarControl* old = bar->FindControl(id)) old->Delete();
        CommandBarControl* c = bar->Add(CmdType::Button, id, caption);
        c->SetBeginGroup(group == QLatin1Char('1'));
        c->SetVisible(true);
        // The user's hiding is a flag of its own, added to those already set, so that saving can
        // tell it from what a module hides.
        if (shown == QLatin1Char('0')) c->SetHideFlags(c->HideFlags() | CommandBarControl::HideCustomize);
    }
}

// ---- command states ----

void frmMain::CmdBars_Update(CommandBarControl* control) {
    if (!control) return;
    control->SetToolTipText(control->Caption());
    const long id = control->Id();
    const bool hotel = SoftID == 21 || SoftID == 22;
    // Any window in the work area counts here, not only a module window as in GetActiveDoc.
    const bool child = mdiArea->currentSubWindow() != nullptr;
    switch (id) {
    // These are hidden for every soft type, even where a menu still holds them, as 工具 does 万年历.
    case ID_HELP_UPDATEONLINE:
    case ID_TOOL_QUERYMOBILE:
    case ID_TOOL_QUERYIP:
    case ID_TOOL_QUERYTIME:
        control->SetVisible(false);
        break;
    case ID_VIEW_SHOWHIDEGROUP:
    case ID_VIEW_SHOWHIDECOL:
    case ID_OBJECT_SHOWHIDECOL:
    case ID_OBJECT_SHOWDETAIL:
        // This case only hides; for the other soft types the visibility stays whatever it was, so
        // a module's or the user's choice is not undone. The import and export case works the same
        // way.
        if (hotel) control->SetVisible(false);
        break;
    case ID_FILE_EXPORT:
    case ID_FILE_IMPORT:
        if (hotel || SoftID == 95) control->SetVisible(false);
        break;
    case ID_FILE_CONVERTUSER:
        // For these soft types the command is a login offered only while the work area is empty;
        // elsewhere it stays visible and its caption tells whether there is a window to switch
        // away from.
        if (hotel) {
            control->SetVisible(!child);
            control->SetCaption(QStringLiteral("用户登录"));
        } else {
            control->SetCaption(child ? QStringLiteral("切换用户") : QStringLiteral("用户登录"));
        }
        break;
    // The three size entries compare the same code, so at most one is checked.
    case ID_VIEW_SHOWBIGICON: control->SetChecked(ShowIconSize == 2); break;
    case ID_VIEW_SHOWICONMIDDLE: control->SetChecked(ShowIconSize == 1); break;
    case ID_VIEW_SHOWICONSMALLL: control->SetChecked(ShowIconSize == 0); break;
    case ID_VIEW_WINXP: control->SetChecked(CommandBarTheme(this) == 1); break;
    case ID_VIEW_OFFICEB: control->SetChecked(CommandBarTheme(this) == 2); break;
    case ID_VIEW_OFFICEA: control->SetChecked(CommandBarTheme(this) == 0); break;
    case ID_VIEW_NATIVEXP: control->SetChecked(CommandBarTheme(this) == 3); break;
    case ID_FILE_COMPACT: control->SetVisible(DBType == 0); break;
    case ID_FILE_DBUPDATE: control->SetVisible(ShowDebug == 1); break;
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // main window is not on screen. The navigation pane is tested likewise, after a check that it
    // has been attached.
    case ID_VIEW_STATUS_BAR: control->SetChecked(!sbStatusBar->isHidden()); break;
    case ID_VIEW_NAVPANE: control->SetChecked(pane2_ && !pane2_->isHidden()); break;
    default: break;
    }
}

void frmMain::ShowPopupMenu(int iType) {
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] {
        CommandBar* popup = CmdBars->AddPopupBar(QStringLiteral("Popup"));
        // Type 0 is the only one that puts an entry in the menu.
        if (iType == 0) popup->Add(CmdType::Button, ID_POPUP_CLOSE, QStringLiteral("关闭"));
        CmdBars->ShowPopup(popup, QCursor::pos());
    });
}

QString frmMain::CommandCaption(long id) const {
    // This is the caption as it stands now, so a name given by the active module is what the
    // caller gets.
    if (CommandBarControl* c = CmdBars->FindControl(id)) return c->Caption();
    return QString();
}

// Needs only a QMainWindow, not its CommandBars, so it finds the toolbar among the window's direct
// children; toolbars inside docks or module windows are not touched.
void SaveToolBarIconSize(QMainWindow* mainWindow, int sizeCode) {
    if (!mainWindow) return;
    // The main toolbar is the first toolbar of the main window.
    const auto bars = mainWindow->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    // The code is kept and saved even when the window has no toolbar yet, so that the next
    // InitToolBarTherme applies it.
    ShowIconSize = sizeCode;
    if (!bars.isEmpty()) {
        if (const int px = ToolBarIconPixels(sizeCode)) bars.first()->setIconSize(QSize(px, px));
    }
    SaveRegSetting(QStringLiteral("ShowIconSize"), int(ShowIconSize));
    // The toolbars announce their new size first, then the layout is activated, so the window
    // rearranges at once instead of at the next layout pass.
    for (QToolBar* bar : bars) bar->updateGeometry();
    if (mainWindow->layout()) mainWindow->layout()->activate();
}
