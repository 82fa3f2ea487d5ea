// Every command the program ships on its menus and toolbar, and every button of the asset list's tabs,
// run once on a fresh account set: none may answer that it is not built yet. Boxes are answered No (an
// input box gets that text), windows a command opens are closed again. Walked again by a user who may only
// view, every box answered Yes, with the lists' context menus, the report window's SQL box in debug mode and
// the wage accounts' menu: neither the account set nor the system database changes, and every import and
// export is refused before it asks anything. Walked a third time by groups given one operation on one row:
// that operation works and the others are refused.
#include "road/RoadProgram.h"

#include <QDir>
#include <QFocusEvent>
#include <QMap>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSet>

#include <algorithm>

#include "app/AppGlobals.h"
#include "catalogue/frmGoods.h"
#include "designers/dlgTypeSetEx.h"
#include "entry/dlgInputEx.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/TreeView.h"
#include "reports/frmReport.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "shell/frmMain.h"
#include "shell/paneDoc.h"
#include "support/QStringPrint.h"
#include "support/ViewOnlyGroup.h"
#include "vouchers/dlgFindOrder.h"

using namespace road;

namespace {

class Walk : public RoadProgram {
protected:
    // Commands that leave the program, its account set or its user: each ends the walk by design.
    const QSet<QString> leaving{QStringLiteral("57601"), QStringLiteral("57602"), QStringLiteral("57665"),
                                QStringLiteral("1078"), QStringLiteral("1183")};
    QStringList notBuilt;
    int run = 0;
    QString answer = QStringLiteral("No");
    // Runs after each command with where it was chosen (the view-only walk names the writers).
    std::function<void(const QString&)> afterEach;
    // Each window a command opened, before it is closed again.
    std::function<void(QWidget*)> onOpened;
    // The boxes the last command showed.
    QList<MsgBoxSeam::Shown> boxes;
    // Whether the lists' context menus are walked too.
    bool popups = false;

    QMdiArea* Area() { return Named<QMdiArea>(mainWindow, QStringLiteral("mdiArea")); }

    // The timer, once started, closes each pop-up and modal window as it shows.
    static void CloseModals(QTimer& closer) {
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                modal->close();
            }
        });
        closer.start();
    }

    // Runs one command with every window it opens closed again; records a "not built" answer.
    void Run(const QString& where, QAction* action) {
        // The command may close the window that holds it.
        const QString label = where + QStringLiteral(" ") + action->text();
        // A window shown before (a report window is hidden and shown again, not made anew) is not the command's.
        QWidgetList before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before << w;
        const QList<QMdiSubWindow*> children = Area()->subWindowList();
        MsgBoxSeam::Script(QStringList(60, answer));
        MsgBoxSeam::ClearLog();
        QTimer closer;
        CloseModals(closer);
        action->trigger();
        QApplication::processEvents();
        closer.stop();
        ++run;
        boxes = MsgBoxSeam::Log();
        for (const auto& box : boxes)
            if (box.text.contains(QStringLiteral("尚未完成")))
                notBuilt << label + QStringLiteral(": ") + box.text;
        // A window walked inside (onOpened) may close itself or others on the way.
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && w != mainWindow) opened << w;
        for (const QPointer<QWidget>& w : opened) {
            if (w && onOpened) onOpened(w);
            if (w) w->close();
        }
        QList<QPointer<QMdiSubWindow>> subs;
        for (QMdiSubWindow* sub : Area()->subWindowList())
            if (!children.contains(sub)) subs << sub;
        for (const QPointer<QMdiSubWindow>& sub : subs) {
            if (sub && onOpened) onOpened(sub->widget());
            if (sub) sub->close();
        }
        QApplication::processEvents();
        if (afterEach) afterEach(label);
    }

    // Every command of the menus and the toolbar, then every tab button of every module's list.
    void WalkAll() {
        auto* main = qobject_cast<QMainWindow*>(mainWindow);
        ASSERT_TRUE(main);
        for (QAction* top : main->menuBar()->actions())
            if (top->menu()) WalkMenu(top->text(), top->menu());
        WalkBar(QStringLiteral("toolbar"), Named<QToolBar>(mainWindow, QStringLiteral("tbrStandard")));
        WalkTabs(QStringLiteral("资产管理"), list);
        if (HasFatalFailure()) return;
        auto* main2 = dynamic_cast<frmMain*>(mainWindow);
        ASSERT_TRUE(main2 && main2->NavigationPane());
        for (const paneDoc::Item& item : main2->NavigationPane()->Items()) {
            if (item.Id == 5) continue;
            {
                QTimer closer; // the wage module opens its wage accounts modally
                CloseModals(closer);
                main2->NavigationPane()->wndShortcutBar_SelectedChanged(item.Id);
                QApplication::processEvents();
            }
            auto* doc = Area()->activeSubWindow() ? dynamic_cast<frmDocument*>(Area()->activeSubWindow()->widget()) : nullptr;
            if (!doc) continue; // a module without a window of its own
            WalkTabs(item.Caption, doc->browser);
            if (HasFatalFailure()) return;
        }
    }

    // The commands of a menu and its sub-menus that a user can choose now.
    void WalkMenu(const QString& where, QMenu* menu) {
        QPointer<QMenu> alive = menu;
        emit menu->aboutToShow(); // the bars bring captions and visibility up to date as the menu opens
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (a->menu()) {
                WalkMenu(where + QStringLiteral(" › ") + a->text(), a->menu());
                continue;
            }
            if (leaving.contains(a->objectName())) continue;
            Run(where, a);
            if (HasFatalFailure() || !alive) return;
        }
    }

    // The context menus of a list: its main grid's, its group tree's, its navigation tree's and its pictures',
    // as a right click shows them.
    void WalkPopups(const QString& module, Browser* b) {
        for (const auto& [kind, name] : {std::pair{1L, "表格"}, std::pair{0L, "分组"}, std::pair{8L, "导航"}, std::pair{7L, "图片"}}) {
            QPointer<Browser> alive = b;
            b->ShowPopupMenu(kind);
            QMenu* menu = b->LastPopup();
            if (!menu) continue;
            menu->close();
            WalkMenu(module + QStringLiteral(" › 右键") + QString::fromUtf8(name), menu);
            if (HasFatalFailure() || !alive) return;
        }
    }

    // Each strip, each tab, each of its buttons.
    void WalkTabs(const QString& module, Browser* b) {
        QPointer<Browser> alive = b;
        auto* strip = Named<QTabBar>(b, QStringLiteral("TabPropM"));
        auto* tabs = Named<QTabBar>(b, QStringLiteral("TabPropEx"));
        ASSERT_TRUE(strip && tabs) << module.toStdString();
        if (popups) WalkPopups(module, b);
        if (HasFatalFailure() || !alive) return;
        // The list's own record bar (its order moves among them), once a list.
        if (popups) WalkBar(module + QStringLiteral(" › 列表"), Named<QToolBar>(b, QStringLiteral("tbrTop1")));
        if (HasFatalFailure() || !alive) return;
        for (int m = 0; m < strip->count() && alive; ++m) {
            if (!strip->isTabVisible(m)) continue;
            strip->setCurrentIndex(m);
            for (int t = 0; t < tabs->count() && alive; ++t) {
                if (!tabs->isTabVisible(t)) continue;
                tabs->setCurrentIndex(t);
                QApplication::processEvents();
                const QString where = module + QStringLiteral(" › ") + strip->tabText(m) + QStringLiteral(" › ") + tabs->tabText(t);
                for (const char* bar : {"tbrPropEx", "tbrProp", "tbrTab"})
                    if (alive) WalkBar(where, Named<QToolBar>(b, QString::fromLatin1(bar)));
            }
        }
        EXPECT_TRUE(alive) << "a tab button closed the list of " << module.toStdString();
    }

    void WalkBar(const QString& where, QToolBar* bar) {
        if (!bar || !bar->isVisible()) return;
        QPointer<QToolBar> alive = bar;
        for (QAction* a : bar->actions()) {
            if (!alive) return;
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (leaving.contains(a->objectName())) continue;
            if (a->menu()) {
                const QString caption = where + QStringLiteral(" ") + a->text();
                for (QAction* entry : a->menu()->actions()) {
                    if (!alive) return;
                    if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled()) Run(caption, entry);
                }
            }
            if (alive) Run(where, a);
        }
    }
};

TEST_F(Walk, NoShippedCommandOrTabButtonIsUnbuilt) {
    Start();
    if (HasFatalFailure()) return;
    QDir::setCurrent(home.Path()); // files a command saves under the answer's name stay in the test's folder
    QPointer<Browser> assets = list;
    WalkAll();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(assets) << "a tab button closed the asset list";
    EXPECT_GT(run, 60);
    EXPECT_TRUE(notBuilt.isEmpty()) << notBuilt.join(QStringLiteral("\n")).toStdString();
}

// Every row of every table of a database, in order: what a command may not change. The window positions
// (RegPostion) are the workstation's own, the registry's stand-in, kept as windows close; the dates of the
// daily jobs that run when the staff and contract lists first open each day are the program's, not a command's.
QString Contents(clsDbAdo& d) {
    QString out;
    RecordsetPtr tables = d.OpenRs(QStringLiteral("Select name From sqlite_master Where type='table' Order By 1"));
    for (; tables && !tables->Eof(); tables->MoveNext()) {
        const QString t = tables->Fields(0).toString();
        if (t.startsWith(QLatin1String("sqlite_")) || t.compare(QLatin1String("RegPostion"), Qt::CaseInsensitive) == 0) continue;
        out += QStringLiteral("## ") + t + u'\n';
        const QString where = t.compare(QLatin1String("Pub_ParmSet"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral(" Where Code Not In ('RSAutoCalcAge', 'HT_ZWBCalc')")
                                  : QString();
        for (RecordsetPtr rs = d.OpenRs(QStringLiteral("Select * From \"") + t + QStringLiteral("\"") + where + QStringLiteral(" Order By rowid"));
             rs && !rs->Eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->FieldCount(); ++i) out += rs->Fields(i).toString() + u'|';
            out += u'\n';
        }
    }
    return out;
}

// The tables whose rows differ between two Contents.
QStringList ChangedTables(const QString& before, const QString& after) {
    const auto split = [](const QString& all) {
        QMap<QString, QString> byTable;
        QString table;
        for (const QString& line : all.split(u'\n')) {
            if (line.startsWith(QLatin1String("## "))) table = line.mid(3);
            else byTable[table] += line + u'\n';
        }
        return byTable;
    };
    const auto a = split(before), b = split(after);
    QStringList changed;
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (a.value(it.key()) != it.value()) {
            // The table and the first row it gained or changed.
            const QStringList was = a.value(it.key()).split(u'\n'), is = it.value().split(u'\n');
            QString row;
            for (const QString& line : is)
                if (!was.contains(line)) {
                    row = line.left(200);
                    break;
                }
            changed << it.key() + QStringLiteral(": ") + row;
        }
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!b.contains(it.key())) changed << it.key();
    return changed;
}

// A permission group made as an administrator makes it in the permission editor (增加权限, 全清, 浏览 in
// the 全选列 row, every report), a user in it logged in, and every command of every module walked with
// every box answered Yes: both databases stay as they were, row for row.
TEST_F(Walk, AViewOnlyUserChangesNothingInEitherDatabase) {
    Start();
    if (HasFatalFailure()) return;
    QDir::setCurrent(home.Path());
    const long group = MakeViewOnlyGroup(*gDbData, QStringLiteral("09"), QStringLiteral("只看"));
    ASSERT_GT(group, 2);
    ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (40, '只看用户', 100, %1, 0)").arg(group)));
    // The login window's answer for that user.
    UserName = QStringLiteral("只看用户");
    UserID = 40;
    InitUserPerm();
    ASSERT_FALSE(IsAdministrator());

    // The debug mode of SysInfo.ini: the report window shows its statement for editing.
    ShowDebug = 1;
    popups = true;
    int sqlBoxes = 0;
    // The report window's SQL box: a statement that writes, typed there and left, then the report run.
    onOpened = [&](QWidget* w) {
        // A list opened in a window of its own (流程设置, the voucher lists): its bar and menus too.
        if (auto* inner = w ? w->findChild<Browser*>() : nullptr; inner && !qobject_cast<frmDocument*>(w)) {
            QPointer<Browser> alive = inner;
            WalkPopups(w->windowTitle(), inner);
            if (alive) WalkBar(w->windowTitle() + QStringLiteral(" › 列表"), Named<QToolBar>(inner, QStringLiteral("tbrTop1")));
            return;
        }
        // The goods catalogue's group tree and the finder's prints.
        if (auto* goods = qobject_cast<frmGoods*>(w)) {
            for (QAction* a : goods->tbrGroup->actions())
                if (a->objectName().startsWith(QLatin1String("Group"))) Run(QStringLiteral("商品管理 › 分组"), a);
            return;
        }
        if (auto* finder = qobject_cast<dlgFindOrder*>(w)) {
            for (QAction* a : finder->findChildren<QAction*>())
                if (QStringList{QStringLiteral("PrintList"), QStringLiteral("PrintAll"), QStringLiteral("PrintSel")}.contains(a->objectName()))
                    Run(QStringLiteral("单据查询 › 套打"), a);
            return;
        }
        auto* report = qobject_cast<frmReport*>(w);
        if (!report || !report->txtSql) return;
        TreeView::Node* node = report->treeGroup->NodeByKey(QStringLiteral("5126K"));
        if (!node) return; // a report window of another module's analyses
        ++sqlBoxes;
        report->treeGroup->SetSelected(node);
        report->treeGroup_NodeClick(node);
        for (const char* sql : {"Delete From EquipMent /*",
                                "Insert Into Equip_Group (ID, Name) Select ID + 1000, Name From Equip_Group"}) {
            report->txtSql->setPlainText(QString::fromUtf8(sql));
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(report->txtSql, &out);
            report->LoadRsToGrid(report->Anly.AnlyType);
        }
    };
    // The wage accounts' editor: every command of its context menus.
    dlgTypeSetEx::RunModal() = [&](QDialog* d) {
        auto* editor = qobject_cast<dlgTypeSetEx*>(d);
        if (!editor) return d->exec(); // a window of the editor's own commands
        for (long kind : {0L, 1L}) {
            editor->ShowPopupMenu(kind);
            QPointer<QMenu> menu = editor->LastPopup();
            if (!menu) continue;
            menu->hide(); // closing would delete it
            for (QAction* a : menu->actions())
                if (menu && !a->isSeparator()) Run(d->windowTitle() + QStringLiteral(" › 右键"), a);
        }
        // Its bars (the order moves among them) and a typed cell of each grid.
        for (QToolBar* bar : {editor->tbrGroup, editor->tbrTop[0], editor->tbrTop[1]})
            if (bar)
                for (QAction* a : bar->actions())
                    if (!a->isSeparator() && a->objectName() != QLatin1String("Exit")) Run(d->windowTitle() + QStringLiteral(" › 按钮"), a);
        for (GridView* view : {editor->grdLeft, editor->grdPage[0], editor->grdPage[1]}) {
            GridModel* g = view ? view->grid() : nullptr;
            if (!g || g->Rows() <= g->FixedRows()) continue;
            MsgBoxSeam::ClearLog();
            for (int c = g->FixedCols(); c < g->Cols(); ++c)
                if (!g->ColHidden(c)) {
                    g->MoveTo(g->FixedRows(), c);
                    break;
                }
            if (g->EditCell()) g->CommitEdit(QStringLiteral("只看改名"));
            boxes = MsgBoxSeam::Log();
            if (afterEach) afterEach(d->windowTitle() + QStringLiteral(" › 单元格修改"));
        }
        return 0;
    };
    // A wage account with two items, for the wage accounts' cells and moves.
    ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into GZ_ZTB (ID, Code, Name, OrderNo) Values (1, '01', '测试帐套', 1)")));
    for (int i : {1, 2})
        ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, OrderNo, Code, Name) Values (%1, 1, %1, 'X%1', '项目%1')").arg(i)));
    const QString dataBefore = Contents(*gDbData), sysBefore = Contents(*gDbSys);
    QStringList writers, unrefused;
    QSet<QString> reached; // of the commands that must be refused first
    long dataChanges = 0, sysChanges = 0;
    const auto changes = [](clsDbAdo& d) { return CLng(Nz(d.OpenRs(QStringLiteral("Select total_changes()"))->Fields(0), 0)); };
    dataChanges = changes(*gDbData);
    sysChanges = changes(*gDbSys);
    afterEach = [&](const QString& where) {
        // An import or export, and a change of a shared layout, a list's order or a record's pictures, whatever
        // road reaches it, is refused before it asks for anything.
        static const QStringList refusedFirst{QStringLiteral("导入"),     QStringLiteral("导出"),   QStringLiteral("导航显示设置"),
                                              QStringLiteral("设置为缺省照片"), QStringLiteral(" 更名"),     QStringLiteral("顶部"),
                                              QStringLiteral("向上"),     QStringLiteral("向下"),   QStringLiteral("底部"),
                                              QStringLiteral("单元格修改"), QStringLiteral("商品管理 › 分组"),
                                              QStringLiteral("单据查询 › 套打")};
        const bool mustRefuse = std::any_of(refusedFirst.cbegin(), refusedFirst.cend(), [&](const QString& w) { return where.contains(w); });
        for (const QString& w : refusedFirst)
            if (where.contains(w)) reached.insert(w);
        if (mustRefuse)
            if (boxes.isEmpty() || !boxes.first().text.contains(QStringLiteral("权限")))
                unrefused << where + QStringLiteral(": ") + (boxes.isEmpty() ? QStringLiteral("no box") : boxes.first().text);
        if (!gDbData || !gDbSys) return;
        const long d = changes(*gDbData), s = changes(*gDbSys);
        if (d != dataChanges || s != sysChanges) writers << where;
        dataChanges = d;
        sysChanges = s;
    };
    answer = QStringLiteral("Yes");
    WalkAll();
    // The asset module's 统计报表, for its report window.
    if (!HasFatalFailure()) {
        dynamic_cast<frmMain*>(mainWindow)->NavigationPane()->wndShortcutBar_SelectedChanged(5);
        QApplication::processEvents();
        for (QAction* a : Named<QToolBar>(mainWindow, QStringLiteral("tbrStandard"))->actions())
            if (a->objectName() == QLatin1String("1077")) Run(QStringLiteral("toolbar"), a);
    }
    afterEach = nullptr;
    onOpened = nullptr;
    dlgTypeSetEx::RunModal() = [](QDialog* d) { return d->exec(); };
    ShowDebug = 0;
    if (HasFatalFailure()) return;
    EXPECT_GT(sqlBoxes, 0) << "no report window listed 资产清单";
    EXPECT_EQ(unrefused, QStringList()) << "imports, exports and writers of shared settings that were not refused first";
    for (const QString& w : {QStringLiteral("导入"), QStringLiteral("导出"), QStringLiteral("导航显示设置"), QStringLiteral("设置为缺省照片"),
                             QStringLiteral(" 更名"), QStringLiteral("顶部"), QStringLiteral("向下"),
                             QStringLiteral("商品管理 › 分组"), QStringLiteral("单据查询 › 套打")})
        EXPECT_TRUE(reached.contains(w)) << "the walk did not reach " << w.toStdString();
    EXPECT_GT(run, 60);
    ASSERT_TRUE(gDbData && gDbSys);
    EXPECT_EQ(ChangedTables(dataBefore, Contents(*gDbData)), QStringList())
        << "account set; commands that wrote: " << writers.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(ChangedTables(sysBefore, Contents(*gDbSys)), QStringList())
        << "system database; commands that wrote: " << writers.join(QStringLiteral("\n")).toStdString();
}

// Groups made in the permission editor as the view-only one is, with one operation ticked on one row: the
// editor stores it, and the user of the group can do that and nothing more.
TEST_F(Walk, AGroupGivenOneOperationOnOneRowCanDoExactlyThat) {
    Start();
    if (HasFatalFailure()) return;
    QDir::setCurrent(home.Path());
    struct Case {
        long msgId;
        int oper;
        long roleId; // its row of Sys_Roles
    } cases[] = {{1133, 2, 1081}, {1381, 3, 7306}, {1175, 2, 1073}, {1133, 7, 1081}}; // 1175: the goods catalogue asks add to print
    long userId = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        UserName = QStringLiteral("Admin");
        UserID = 1;
        InitUserPerm();
        const QString name = QStringLiteral("只有") + QString::number(c.msgId) + (c.oper == 7 ? QStringLiteral("导出") : QString());
        const long group = MakeViewOnlyGroup(*gDbData, QString::number(userId), name, c.msgId, c.oper);
        ASSERT_GT(group, 2);
        const QString stored = Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=%1 And RoleID=%2").arg(group).arg(c.roleId)).toString();
        EXPECT_EQ(stored.left(7), QStringLiteral("AXXXXXX").replace(c.oper - 1, 1, u'A'));
        ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (%1, '%2', 100, %3, 0)")
                                         .arg(userId).arg(name).arg(group)));
        UserName = name;
        UserID = userId++;
        InitUserPerm();
        for (int oper = 2; oper <= 7; ++oper) EXPECT_EQ(IsOperDenied(c.msgId, oper), oper != c.oper) << oper;
    }

    // The first user may add assets, by every road that adds, and change or delete none.
    UserName = QStringLiteral("只有1133");
    UserID = 40;
    InitUserPerm();
    const auto command = [&](long id) {
        for (QAction* a : mainWindow->findChildren<QAction*>())
            if (a->objectName() == QString::number(id) && !a->menu()) return a;
        return static_cast<QAction*>(nullptr);
    };
    const auto refused = [&] {
        for (const auto& box : boxes)
            if (box.text.contains(QStringLiteral("权限"))) return true;
        return false;
    };
    for (const auto& [id, allowed] : {std::pair{1134L, true}, std::pair{1135L, true}, std::pair{1136L, false}, std::pair{1151L, false}}) {
        QAction* a = command(id);
        ASSERT_TRUE(a) << id;
        Run(QStringLiteral("操作"), a);
        EXPECT_EQ(refused(), !allowed) << id << " " << a->text().toStdString() << ": " << Boxes();
    }
    list->ShowPopupMenu(1);
    int deletes = 0;
    for (QAction* a : list->LastPopup()->actions())
        if (a->text() == QStringLiteral("删除")) {
            ++deletes;
            Run(QStringLiteral("右键"), a);
            EXPECT_TRUE(refused()) << Boxes();
        }
    EXPECT_EQ(deletes, 1);

    // A copy of a card another user made is an add: it is saved, as this user's card.
    const long groupId = CLng(Scalar(QStringLiteral("Select ID From Equip_Group Where Name='机器设备'")));
    ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, BillMan, EquipType, Amount, AmountDJ, Price, "
                                                "OriginValue, EndValue, JRate, UseYears, ZJMethod, BeginDate) Values (9001, %1, 'WK01', "
                                                "'别人的车床', 'Admin', '固定资产', 1, 1, 1000, 1000, 0, 0, 5, '平均年限法', '2026-01-05')")
                                     .arg(groupId)));
    list->LoadData();
    GridModel* page = list->PageGrid();
    const int idCol = page->ColIndex(QStringLiteral("ID"));
    ASSERT_GE(idCol, 0);
    const int at = page->FindRow(QStringLiteral("9001"), page->FixedRows(), idCol, true);
    ASSERT_GE(at, page->FixedRows());
    auto* pageView = Named<GridView>(list, QStringLiteral("grdPage"));
    const int nameCol = page->ColIndex(QStringLiteral("Name"));
    page->ShowCell(at, nameCol);
    Click(pageView->viewport(), pageView->CellRect(at, nameCol).center());
    ASSERT_EQ(page->Row(), at);
    MsgBoxSeam::Script(QStringList(10, QStringLiteral("Yes")));
    MsgBoxSeam::ClearLog();
    WhileModal([&] { command(1135)->trigger(); },
               {{QStringLiteral("dlgInputEx"), [&](QWidget* w) { dynamic_cast<dlgInputEx*>(w)->tbrTop_ButtonClick(QStringLiteral("OK")); }}});
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From EquipMent Where Name='别人的车床'"))), 2) << Boxes();
    EXPECT_EQ(CLng(Scalar(QStringLiteral("Select Count(*) From EquipMent Where Name='别人的车床' And BillMan='只有1133'"))), 1);

    // A command run on a list opened in a window of its own, as its bar runs it.
    const auto onListOf = [&](long listCommand, long id) {
        QAction inner;
        onOpened = [&](QWidget* w) {
            if (Browser* b = w ? w->findChild<Browser*>() : nullptr) {
                QObject::connect(&inner, &QAction::triggered, b, [b, id] { b->WinCmdMsg(id); });
                Run(w->windowTitle(), &inner);
            }
        };
        Run(QStringLiteral("操作"), command(listCommand));
        onOpened = nullptr;
    };
    // The receipts' list opens under its own function; a change of a receipt is asked of the receipts' right.
    UserName = QStringLiteral("只有1381");
    UserID = 41;
    InitUserPerm();
    onListOf(1210, 1136);
    EXPECT_FALSE(refused()) << "配件入库 › 修改: " << Boxes();

    // Export given on the asset card: the toolbar's 导出 and 文件 › 导出数据 put the list out.
    UserName = QStringLiteral("只有1133导出");
    UserID = 43;
    InitUserPerm();
    for (QAction* a : mainWindow->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("1075") && !a->menu() && a->isVisible()) {
            Run(QStringLiteral("导出"), a);
            EXPECT_FALSE(refused()) << a->text().toStdString() << ": " << Boxes();
        }
}

} // namespace
