// The asset job done at the windows, start to end: the program started in process as main.cpp starts it
// (a fresh installation, Admin logged in: the default account set of the single-user edition, or in the
// network edition the account set picked in the chooser from the manager database on the test server),
// then the steps of the table below,
// each driven with mouse and keys on the widgets a user sees, and the account set (or the exported file)
// read back after it.
#include "road/RoadProgram.h"

#include <QCheckBox>
#include <QDir>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>

#include "accounts/AccountSets.h"
#include "app/AppGlobals.h"
#include "app/Installation.h"
#include "app/SystemSetup.h"
#include "app/StartupWindows.h"
#include "app/mdlMain.h"
#include "assets/mdlRpt.h"
#include "browser/Browser.h"
#include "browser/frmDocument.h"
#include "entry/dlgInputEx.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "platform/db/clsDbAdo.h"
#include "platform/office/Workbook.h"
#include "platform/os/Shell.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "reports/ShowReport.h"
#include "support/TestEnv.h"
#include "util/vb.h"

using namespace road;

namespace {

// Takes one account set through a fixed sequence of asset work, where each step builds on the
// cards, units and booked months that earlier steps left behind. The fixture's helpers come in two
// kinds: some read the database directly, others click and type in the program's windows, so what
// the screen did is checked against what was stored. Walk holds the steps as a table and runs them
// in order, stopping at the first failure. The step that calls Start has to come first, because it
// sets the list and main window the helpers use. Both tests run the same walk and differ only in
// the server flag.
const QString kJuneAgain =
    QStringLiteral("2026年6月的折旧已经计提过，重新计提将按现在的资产资料替换原计提结果。\n仍要重新计提2026年6月的折旧吗？");

// An ASSERT leaves only the function or lambda it stands in, so a helper that failed still returns
// to its caller as usual. That is why these helpers and the steps test HasFatalFailure after
// nested calls: without it the next click would go to a window or row that was never reached.
class Road : public RoadProgram {
protected:
    // The default condition 1=1 keeps the statement in one shape whether or not the caller
    // filters. Table and condition are pasted in as text, so callers put the SQL quotes round
    // string values themselves.
    long Count(const QString& table, const QString& where = QStringLiteral("1=1")) {
        return CLng(Scalar(QStringLiteral("Select Count(*) From %1 Where %2").arg(table, where)));
    }
    // Cards are looked up by the names the steps typed, because the ID is not known until the
    // program has saved the card. Steps that depend on a save check that the ID is above 0 before
    // using it.
    long AssetId(const QString& name) {
        return CLng(Scalar(QStringLiteral("Select ID From EquipMent Where Name='%1'").arg(name)));
    }
    // The column name is pasted into the statement, not bound as a value, so it has to be a real
    // column of EquipMent. The ID fills the second placeholder.
    QVariant Col(long id, const char* col) {
        return Scalar(QStringLiteral("Select %1 From EquipMent Where ID=%2").arg(QString::fromLatin1(col)).arg(id));
    }

    // A field of an entry window by its key (the window names its controls by frame and key).
    static QWidget* Field(QWidget* w, const QString& key) {
        // Each link may be missing: another kind of window, no control list, an unknown key or an
        // item without a control. All of these end in a null result, which the caller has to
        // check.
        auto* entry = dynamic_cast<dlgInputEx*>(w);
        ControlItem* item = entry && entry->mCtrlItems ? entry->mCtrlItems->GetItem(key) : nullptr;
        QWidget* control = item ? item->mCtrl.data() : nullptr;
        // Found by its name, as a user finds it by its label.
        return control ? Named(w, control->objectName()) : nullptr;
    }
    // Types the values in the order given. TypeInto ends with Tab, so each field loses the focus,
    // and any reaction to leaving it comes before the next field is typed.
    static void Fill(QWidget* w, const QList<QPair<QString, QString>>& values) {
        for (const auto& [key, value] : values) {
            SCOPED_TRACE(key.toStdString());
            QWidget* f = Field(w, key);
            ASSERT_TRUE(f) << key.toStdString();
            TypeInto(f, value);
            // A failure inside TypeInto returns here and not to Fill's caller. Stopping keeps
            // later values from being typed into a form that is already wrong.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // Every field the form shows and every command of its row can be reached at the size it opens with.
    static void AllReachable(QWidget* w) {
        auto* entry = dynamic_cast<dlgInputEx*>(w);
        ASSERT_TRUE(entry && entry->mCtrlItems);
        // The control list is counted from 1 up to and including Count, unlike the grid and Qt
        // indexes used elsewhere here.
        for (long i = 1; i <= entry->mCtrlItems->Count(); ++i) {
            ControlItem* item = entry->mCtrlItems->Item(int(i));
            // isHidden is true only for a control that is itself hidden. A field left showing
            // inside a hidden frame therefore still reaches ROAD_TOUCHABLE and fails there as not
            // shown, which a test on isVisible would skip without a word.
            if (item && item->mCtrl && !item->mCtrl->isHidden()) ROAD_TOUCHABLE(item->mCtrl.data());
        }
        // Actions without an object name, such as separators, have no key a step could press and
        // are passed over. The first unreachable button ends the check, so callers look at
        // HasFatalFailure afterwards.
        for (QAction* a : entry->tbrTop->actions())
            if (a->isVisible() && !a->objectName().isEmpty()) ROAD_TOUCHABLE(entry->tbrTop->widgetForAction(a));
    }
    // The key is the object name of the toolbar action. An unknown key gives a null button, which
    // Click reports as not found; a hidden or disabled one is reported by ToolButton.
    static void Press(QWidget* w, const char* key) {
        auto* entry = dynamic_cast<dlgInputEx*>(w);
        ASSERT_TRUE(entry);
        Click(ToolButton(entry->tbrTop, QString::fromLatin1(key)));
    }

    // The list's row of an asset clicked.
    void SelectAsset(long id) {
        // Makes the asset the list's current row, which the edit, copy, scrap and delete commands
        // and the property tabs then work on. The search starts after the fixed rows, so a heading
        // is never compared.
        GridModel* g = list->PageGrid();
        const int col = g->ColIndex(QStringLiteral("ID"));
        ASSERT_GE(col, 0);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (CLng(Val(g->TextMatrix(r, col))) == id) {
                auto* view = Named<GridView>(list, QStringLiteral("grdPage"));
                ROAD_TOUCHABLE(view);
                int shown = g->ColIndex(QStringLiteral("Name"));
                // The cell is scrolled into view before its rectangle is taken, because scrolling
                // moves it. Taken earlier, the rectangle could point at another row or outside the
                // viewport.
                g->ShowCell(r, shown);
                Click(view->viewport(), view->CellRect(r, shown).center());
                // A click that lands elsewhere would let the next command change the wrong card,
                // so the current row is checked before returning.
                ASSERT_EQ(g->Row(), r);
                return;
            }
        FAIL() << "asset " << id << " is not in the list";
    }
    // Two strips are clicked in turn: the group by its position, then the tab within it by
    // caption. The caption is looked up only after the group has been chosen. A failure of the
    // second click is left for the caller to notice through HasFatalFailure.
    void Tab(int strip, const QString& caption) {
        auto* top = Named<QTabBar>(list, QStringLiteral("TabPropM"));
        ClickTab(top, top->tabText(strip));
        if (HasFatalFailure()) return;
        ClickTab(Named<QTabBar>(list, QStringLiteral("TabPropEx")), caption);
    }
    // A property tab's 增加.
    QWidget* TabAddButton() { return ToolButton(Named<QToolBar>(list, QStringLiteral("tbrPropEx")), QStringLiteral("Add")); }

    // 增加 of the list's toolbar: a card with its method, value, life and start.
    void AddCard(const QString& name, const QString& method, const QString& value, const QString& years) {
        // Counted before the dialog opens, so the checks below hold whatever number of cards
        // earlier steps added.
        const long before = Count(QStringLiteral("EquipMent"));
        MsgBoxSeam::ClearLog();
        WhileModal([&] { MainCommand(1134); },
                   {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                         EXPECT_EQ(w->windowTitle(), QStringLiteral("资产卡片_增加"));
                         AllReachable(w);
                         // Returning here leaves the dialog open on purpose: WhileModal closes it
                         // and adds its own failure, so the program's modal loop ends and the test
                         // does not hang.
                         if (HasFatalFailure()) return;
                         // The fixed entries keep the sums easy to follow: amount 1, residual rate
                         // 0 and a start on 2026-03-15, which makes April the first month booked.
                         // Only name, value, life and method differ from card to card.
                         Fill(w, {{QStringLiteral("Name"), name},
                                  {QStringLiteral("GroupID"), QStringLiteral("机器设备")},
                                  {QStringLiteral("EquipType"), QStringLiteral("固定资产")},
                                  {QStringLiteral("Amount"), QStringLiteral("1")},
                                  {QStringLiteral("Price"), value},
                                  {QStringLiteral("JRate"), QStringLiteral("0")},
                                  {QStringLiteral("UseYears"), years},
                                  {QStringLiteral("ZJMethod"), method},
                                  {QStringLiteral("BeginDate"), QStringLiteral("2026-03-15")}});
                         if (HasFatalFailure()) return;
                         Press(w, "OK");
                     }}});
        // Fatal, because every check below reads the new row. The message boxes shown are added to
        // the failure, since a refused save says its reason there.
        ASSERT_EQ(Count(QStringLiteral("EquipMent")), before + 1) << Boxes();
        EXPECT_FALSE(Shown().contains(QStringLiteral("注意：流程选择不能保存！"))); // a card is no approval kind
        const long id = AssetId(name);
        ASSERT_GT(id, 0);
        EXPECT_EQ(CStr(Col(id, "ZJMethod")), method);
        // The form was given Price, yet OriginValue is read back. With an amount of 1 the two are
        // equal, so 12000 typed has to come back as 12000.
        EXPECT_DOUBLE_EQ(Val(Col(id, "OriginValue")), Val(value));
        EXPECT_DOUBLE_EQ(Val(Col(id, "UseYears")), Val(years));
        EXPECT_EQ(CDate(Col(id, "BeginDate")).date(), QDate(2026, 3, 15));
        // The form takes the group's name while the card stores its ID, so the ID is turned back
        // into a name before comparing.
        EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From equip_group Where ID=%1").arg(CLng(Col(id, "GroupID"))))),
                  QStringLiteral("机器设备"));
        // The list and its pager follow.
        GridModel* g = list->PageGrid();
        // The new card has to be the current row without a search, and the list has to hold one
        // row more than the count before, for example 3 rows when there were 2 cards.
        EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("Name"))), name);
        EXPECT_EQ(g->Rows() - g->FixedRows(), before + 1);
        EXPECT_TRUE(Named<QLabel>(list, QStringLiteral("lblPageInfo"))->text().contains(QStringLiteral("共[%1]条记录").arg(before + 1)));
    }

    // 资产计提 of the depreciation list for a month.
    void RunMonth(QWidget* depreciation, int month) {
        // The log is emptied but the scripted answers are left alone. Callers set any answer
        // before this call and read Shown() after it, which then holds the boxes of this run only.
        MsgBoxSeam::ClearLog();
        auto* bar = Named<QToolBar>(depreciation, QStringLiteral("tbrTop0"));
        WhileModal([&] { Click(ToolButton(bar, QStringLiteral("ZCJT"))); },
                   {{QStringLiteral("dlgInputDate"), [&](QWidget* d) {
                         TypeInto(Named(d, QStringLiteral("txtYear")), QStringLiteral("2026"));
                         Choose(Named<QComboBox>(d, QStringLiteral("cmbPeriod")), QString::number(month));
                         Click(Named(d, QStringLiteral("cmdOK")));
                     }}});
    }
    // Every row of the asset list shows the card's accumulated depreciation as it is stored.
    void ListAgreesWithCards() {
        // Called straight after a run, without reloading the list, so it also shows that the list
        // picked up the new totals by itself.
        GridModel* g = list->PageGrid();
        const int idCol = g->ColIndex(QStringLiteral("ID")), sumCol = g->ColIndex(QStringLiteral("SumZJVal"));
        ASSERT_GE(sumCol, 0);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const long id = CLng(Val(g->TextMatrix(r, idCol)));
            // Thousands separators are taken out first, so that a cell such as 1,200.00 is read as
            // 1200 and not cut off at the comma. The tolerance of 0.01 covers a list that shows
            // whole cents.
            EXPECT_NEAR(Val(QString(g->TextMatrix(r, sumCol)).remove(u',')), Val(Col(id, "SumZJVal")), 0.01) << "asset " << id;
        }
    }
    // 增加 of the 资产移库 tab of the current asset: one unit from one warehouse to another, submitted into the
    // shipped flow; look runs first on the form as it opened.
    void SubmitTransfer(const QString& code, const QString& unit, const QString& from, const QString& to,
                        const std::function<void(QWidget*)>& look = {}) {
        // Expects the asset to be selected already, because the tab shows the documents of the
        // current row.
        Tab(1, QStringLiteral("资产移库"));
        if (HasFatalFailure()) return;
        MsgBoxSeam::ClearLog();
        WhileModal([&] { Click(TabAddButton()); },
                   {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                         // The look runs before anything is typed, so it sees the form in its
                         // opening state. Its own ASSERTs only leave the look, hence the check on
                         // the next line.
                         if (look) look(w);
                         if (HasFatalFailure()) return;
                         Fill(w, {{QStringLiteral("BillCode"), code},
                                  {QStringLiteral("AmountEx"), QStringLiteral("1")},
                                  {QStringLiteral("MXList"), unit},
                                  {QStringLiteral("OutCK"), from},
                                  {QStringLiteral("InCK"), to}});
                         if (HasFatalFailure()) return;
                         // The flow is chosen before BatchSubmit, the command that sends the
                         // document for approval. Pressing OK saves without that, as the step with
                         // the missing unit does.
                         Choose(Named<QComboBox>(w, QStringLiteral("cmbFlow")), QStringLiteral("资产移库审批"));
                         if (HasFatalFailure()) return;
                         Press(w, "BatchSubmit");
                     }}});
    }
    // The steps of the job, in order; the first failure ends the walk.
    void Walk();

    // Adding up the rows makes a month booked twice visible: two rows of 100 would give 200 where
    // one is expected. The year is fixed at 2026, so months of 2027 are read with their own
    // statements.
    double Booked(long id, int month) {
        return Val(Scalar(QStringLiteral("Select Sum(CurMonthZJVal) From Equip_ZJDetail Where ObjID=%1 And ZJYear=2026 "
                                         "And ZJMonth=%2")
                              .arg(id)
                              .arg(month)));
    }
};

void Road::Walk() {
    // Filled by the step that opens the depreciation window and used again by later steps. The
    // step lambdas hold it by reference, which works because they all run before Walk returns.
    QWidget* depreciation = nullptr;
    const QString straight = QStringLiteral("平均年限法"), declining = QStringLiteral("双倍差额法"),
                  sumOfYears = QStringLiteral("年数总和法");
    // Each step is a function without a result, so an ASSERT in it can simply return to the loop
    // at the end. The name is what a failure report shows for the step.
    const struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"start, log in, the asset module open with its list",
         [&] {
             Start();
             if (HasFatalFailure()) return;
             auto* pager = Named<QLabel>(list, QStringLiteral("lblPageInfo"));
             ROAD_TOUCHABLE(pager);
             // The pager's figure is compared with the database and not with a number written
             // here, so it holds for whatever the fresh account set contains.
             EXPECT_TRUE(pager->text().contains(QStringLiteral("共[%1]条记录").arg(Count(QStringLiteral("EquipMent")))))
                 << pager->text().toStdString();
         }},
        {"add a straight-line card", [&] { AddCard(QStringLiteral("路测车床"), straight, QStringLiteral("12000"), QStringLiteral("10")); }},
        {"add a double-declining card", [&] { AddCard(QStringLiteral("路测铣床"), declining, QStringLiteral("12000"), QStringLiteral("10")); }},
        {"add a sum-of-years card", [&] { AddCard(QStringLiteral("路测钻床"), sumOfYears, QStringLiteral("12000"), QStringLiteral("10")); }},
        {"edit a card",
         [&] {
             const long id = AssetId(QStringLiteral("路测钻床"));
             SelectAsset(id);
             if (HasFatalFailure()) return;
             WhileModal([&] { MainCommand(1136); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("资产卡片_修改"));
                              Fill(w, {{QStringLiteral("XHType"), QStringLiteral("Z3050")}});
                              // OK is pressed only when every field was filled, so a half-typed
                              // form is not saved and then checked as if it were complete.
                              if (!HasFatalFailure()) Press(w, "OK");
                          }}});
             EXPECT_EQ(CStr(Col(id, "XHType")), QStringLiteral("Z3050")) << Boxes();
             // Reading back a field that was not touched shows that saving one change leaves the
             // rest of the card as it was.
             EXPECT_EQ(CStr(Col(id, "ZJMethod")), sumOfYears);
         }},
        {"record a repair (维修记录)",
         [&] {
             const long id = AssetId(QStringLiteral("路测车床"));
             SelectAsset(id);
             Tab(0, QStringLiteral("维修记录"));
             if (HasFatalFailure()) return;
             WhileModal([&] { Click(TabAddButton()); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              Fill(w, {{QStringLiteral("WXDate"), QStringLiteral("2026-06-20")},
                                       {QStringLiteral("WXMoney"), QStringLiteral("350")},
                                       {QStringLiteral("WXReason"), QStringLiteral("主轴异响")}});
                              if (HasFatalFailure()) return;
                              // The state is picked from its list after the typed fields are done,
                              // and the cast makes sure the field really is a combo box before
                              // Choose uses it.
                              auto* state = qobject_cast<QComboBox*>(Field(w, QStringLiteral("WXState")));
                              ASSERT_TRUE(state);
                              Choose(state, QStringLiteral("在修"));
                              Press(w, "OK");
                          }}});
             EXPECT_EQ(Count(QStringLiteral("Equip_WX"), QStringLiteral("ObjID=%1").arg(id)), 1) << Boxes();
             EXPECT_EQ(CStr(Scalar(QStringLiteral("Select WXReason From Equip_WX Where ObjID=%1").arg(id))), QStringLiteral("主轴异响"));
             EXPECT_DOUBLE_EQ(Val(Scalar(QStringLiteral("Select WXMoney From Equip_WX Where ObjID=%1").arg(id))), 350);
         }},
        {"record a transfer (资产移库) through its default flow, started and approved by Admin",
         [&] {
             // Unit 901 is moved in this step and 902 is kept for the next one. Both start in 一库,
             // so a later 二库 can only come from a transfer.
             const long id = AssetId(QStringLiteral("路测车床"));
             // The asset's units, which a registration of the units module makes.
             for (const int unit : {901, 902})
                 ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, CKName) Values (%1, %2, 'U%1', '一库')").arg(unit).arg(id)));
             SelectAsset(id);
             SubmitTransfer(QStringLiteral("YK0001"), QStringLiteral("901"), QStringLiteral("一库"), QStringLiteral("二库"),
                            [&](QWidget* w) {
                                AllReachable(w);
                                if (HasFatalFailure()) return;
                                // The step above the fields is whole, not cut to one line; nothing is under
                                // review before the submission.
                                auto* step = Named<QLabel>(w, QStringLiteral("lblStepNo"));
                                ASSERT_TRUE(step);
                                EXPECT_GE(step->height(), step->sizeHint().height());
                                auto* authing = Named<QLabel>(w, QStringLiteral("lblAuthing"));
                                ASSERT_TRUE(authing);
                                EXPECT_FALSE(authing->isVisible());
                            });
             // The placeholder stays open in the text, so the same statement can read different
             // columns of this one document.
             const QString row = QStringLiteral("Select %1 From Equip_MXYK Where BillCode='YK0001'");
             ASSERT_EQ(CStr(Scalar(row.arg(QStringLiteral("AuthStatus")))), QStringLiteral("等待办理")) << Boxes();
             // Submitting must not move anything yet: the unit stays in 一库 until the document has
             // been approved, which the last check of this step looks at.
             EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CKName From Equip_MX Where ID=901"))), QStringLiteral("一库"));

             // Opened again from the tab's list, where it waits on Admin, and passed.
             auto* grid = Named<GridView>(list, QStringLiteral("grdProp"));
             ROAD_TOUCHABLE(grid);
             GridModel* g = grid->grid();
             ASSERT_GT(g->Rows(), g->FixedRows());
             // Any cell of the row will do for the double click. The document number is preferred,
             // and the first column after the fixed ones is used when the grid has no such column.
             const int shown = g->ColIndex(QStringLiteral("BillCode")) > 0 ? g->ColIndex(QStringLiteral("BillCode")) : g->FixedCols();
             // The first data row is this document, as the lathe has had no other transfer so far.
             // The next step has two and has to search for its own.
             WhileModal([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(g->FixedRows(), shown).center()); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              AllReachable(w);
                              if (HasFatalFailure()) return;
                              Choose(Named<QComboBox>(w, QStringLiteral("cmbAuthResult")), QStringLiteral("通过"));
                              if (HasFatalFailure()) return;
                              Press(w, "BatchSubmit");
                          }}});
             EXPECT_EQ(CStr(Scalar(row.arg(QStringLiteral("AuthStatus")))), QStringLiteral("办理审结")) << Boxes();
             // The move takes effect with the approval: the same unit that read 一库 after the
             // submission now reads 二库.
             EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CKName From Equip_MX Where ID=901"))), QStringLiteral("二库"));
         }},
        {"a transfer whose step names 李工, who may only see the documents: he logs in and passes it",
         [&] {
             // 李工's group may see everything and change nothing; the shipped flow's step names him.
             ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Code, Name, OrderNo, RelKey) "
                                                         "Values (3, 0, '03', '查看', 3, '0,3')")));
             // The user has ID 2 and belongs to permission group 3. The rights inserted next are
             // keyed by that group number, not by the user's own ID.
             ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, IsGroup, GroupID, "
                                                         "OrderNo, AuthGrade, IsTemp, UserAuthID, PermID, UserName, Grade) "
                                                         "Values (2, '0102', '李工', '', 100, 0, 1, 2, 0, 0, 0, 3, '李工', 0)")));
             // One row is made for each matching role of user 1, so the group covers the same
             // roles but with the narrower permission string. Copying the role numbers saves
             // listing them here.
             ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                                         "Select 3, RoleID, 'AXXXXXXXXXXXXXX', 0, 3 From Sys_Permission "
                                                         "Where UserID=1 And IsRpt=0 And RoleID<100000")));
             // The flow step has to name him before the document is submitted, because the next
             // approver is checked on the document right after submission.
             ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Update OA_FlowStep Set AuthManList='李工' Where ObjID=5302")));
             const long id = AssetId(QStringLiteral("路测车床"));
             SelectAsset(id);
             SubmitTransfer(QStringLiteral("YK0003"), QStringLiteral("902"), QStringLiteral("一库"), QStringLiteral("二库"));
             if (HasFatalFailure()) return;
             const QString row = QStringLiteral("Select %1 From Equip_MXYK Where BillCode='YK0003'");
             ASSERT_EQ(CStr(Scalar(row.arg(QStringLiteral("AuthStatus")))), QStringLiteral("等待办理")) << Boxes();
             // The field is a comma-separated list, so it is split and searched for the whole
             // name. A plain text search would also accept a longer name that contains this one.
             EXPECT_TRUE(CStr(Scalar(row.arg(QStringLiteral("NextAuthMan")))).split(u',').contains(QStringLiteral("李工")));

             // 文件 › 切换用户 to 李工, who opens the document from the tab's list and passes it with his opinion.
             const auto switchTo = [&](const QString& user) {
                 // The login answer is in place while the menu command runs, since the switch of
                 // user takes place inside that command. UserName is read right after it to prove
                 // that the switch happened.
                 ScopedEnv as{"LANXU_LOGIN_ANSWER", user};
                 MenuCommand(Named<QMenuBar>(mainWindow, QStringLiteral("MenuBar")), QStringLiteral("文件(&F)"), 1078);
                 ASSERT_EQ(UserName, user) << Boxes();
             };
             Activate(mainWindow);
             switchTo(QStringLiteral("李工"));
             if (HasFatalFailure()) return;
             // The row and the tab are chosen again after the switch of user instead of trusting
             // that they survived it.
             SelectAsset(id);
             Tab(1, QStringLiteral("资产移库"));
             if (HasFatalFailure()) return;
             auto* grid = Named<GridView>(list, QStringLiteral("grdProp"));
             GridModel* g = grid->grid();
             const int codeCol = g->ColIndex(QStringLiteral("BillCode"));
             ASSERT_GE(codeCol, 0);
             // The lathe now has two transfers, YK0001 and YK0003, so the row is found by its
             // document number and not assumed to be the first.
             const int at = g->FindRow(QStringLiteral("YK0003"), g->FixedRows(), codeCol, true);
             ASSERT_GE(at, g->FixedRows());
             MsgBoxSeam::ClearLog();
             WhileModal([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(at, codeCol).center()); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              Choose(Named<QComboBox>(w, QStringLiteral("cmbAuthResult")), QStringLiteral("通过"));
                              if (HasFatalFailure()) return;
                              TypeInto(Named(w, QStringLiteral("cmbAuthNote")), QStringLiteral("库位已核对"));
                              Press(w, "BatchSubmit");
                          }}});
             EXPECT_EQ(CStr(Scalar(row.arg(QStringLiteral("AuthStatus")))), QStringLiteral("办理审结")) << Boxes();
             EXPECT_EQ(CStr(Scalar(row.arg(QStringLiteral("AuthNote")))), QStringLiteral("库位已核对"));
             EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CKName From Equip_MX Where ID=902"))), QStringLiteral("二库"));
             // The right final status alone would not show that he passed it undisturbed. No box
             // may have told him along the way that he lacks the right.
             for (const QString& told : Shown()) EXPECT_FALSE(told.contains(QStringLiteral("没有对该操作的权限"))) << told.toStdString();
             // Later steps add, change and delete cards, which his group may not do, so Admin has
             // to be back before this step ends. A failure here is caught by the loop that runs
             // the steps.
             switchTo(QStringLiteral("Admin"));
         }},
        {"copy a card (复制增加) and scrap the copy (资产清理)",
         [&] {
             SelectAsset(AssetId(QStringLiteral("路测车床")));
             if (HasFatalFailure()) return;
             WhileModal([&] { MainCommand(1135); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              // Only the name is changed, so the copy keeps the lathe's value,
                              // life, method and start. It therefore books the same 100 in April
                              // that the lathe does.
                              Fill(w, {{QStringLiteral("Name"), QStringLiteral("路测旧车床")}});
                              if (!HasFatalFailure()) Press(w, "OK");
                          }}});
             const long id = AssetId(QStringLiteral("路测旧车床"));
             ASSERT_GT(id, 0) << Boxes();
             EXPECT_EQ(CStr(Col(id, "ZJMethod")), straight);
             SelectAsset(id);
             if (HasFatalFailure()) return;
             WhileModal([&] { MainCommand(1151); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("资产清理_修改"));
                              auto* flag = dynamic_cast<QCheckBox*>(Field(w, QStringLiteral("DelFlag")));
                              ASSERT_TRUE(flag);
                              Click(flag);
                              // The disposal date matters later: with 2026-04-30 the copy counts
                              // in the April run and drops out of May, so April reports 4 assets
                              // and May 3.
                              Fill(w, {{QStringLiteral("DelDate"), QStringLiteral("2026-04-30")},
                                       {QStringLiteral("DelReason"), QStringLiteral("无法修复")}});
                              if (!HasFatalFailure()) Press(w, "OK");
                          }}});
             EXPECT_NE(Val(Col(id, "DelFlag")), 0) << Boxes();
             EXPECT_EQ(CStr(Col(id, "UseState")), QStringLiteral("已报废"));
             EXPECT_EQ(CStr(Col(id, "DelReason")), QStringLiteral("无法修复"));
             // Scrapping writes to two places: the flag, state and reason on the card, and a row
             // in Equip_BF that carries the same ID as the card.
             EXPECT_EQ(CStr(Scalar(QStringLiteral("Select DelReason From Equip_BF Where ID=%1").arg(id))), QStringLiteral("无法修复"));
         }},
        {"every add of the card's tabs opens a filled form and saves",
         [&] {
             const long id = AssetId(QStringLiteral("路测钻床"));
             // Each entry gives the strip and caption of a tab, the table its records go to, the
             // values typed and the values picked from a list. A further tab can be covered by
             // adding a line here.
             const struct TabAdd {
                 int strip;
                 const char* tab;
                 const char* table;
                 QList<QPair<QString, QString>> typed;
                 QList<QPair<QString, QString>> chosen; // from the field's list
             } adds[] = {
                 {0, "附属设备", "Equip_FS", {{"Name", "配件"}, {"Amount", "2"}}, {}},
                 {1, "维修计划", "Equip_WXJH", {{"BillCode", "WJ0001"}}, {{"JHType", "单次计划"}}},
                 {1, "检验计划", "Equip_JYJH", {{"BillCode", "JJ0001"}}, {{"JHType", "单次计划"}}},
                 {1, "运行记录", "Equip_YX", {{"DateL", "2026-05-02"}}, {}},
                 {1, "运行天数", "Equip_Days", {{"MonthN", "2026-05-01"}}, {}},
                 {1, "资产出库", "Equip_MXCK", {{"BillCode", "CK0001"}, {"AmountEx", "1"}, {"MXList", "903"}, {"InCK", "二库"}},
                  {{"LYType", "领用出库"}}},
             };
             // The drill's own unit: a document names units of its asset only.
             ASSERT_TRUE(gDbData->ExecSQL(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, CKName) Values (903, %1, 'U903', '一库')").arg(id)));
             for (const TabAdd& a : adds) {
                 SCOPED_TRACE(a.tab);
                 SelectAsset(id);
                 Tab(a.strip, QString::fromUtf8(a.tab));
                 if (HasFatalFailure()) return;
                 const QString table = QString::fromLatin1(a.table), of = QStringLiteral("ObjID=%1").arg(id);
                 // Counted for this asset alone, so records of other cards in the same table
                 // cannot hide a save that did not happen.
                 const long before = Count(table, of);
                 MsgBoxSeam::ClearLog();
                 int fields = 0;
                 WhileModal([&] { Click(TabAddButton()); },
                            {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                                  auto* entry = dynamic_cast<dlgInputEx*>(w);
                                  fields = entry->mCtrlItems ? int(entry->mCtrlItems->Count()) : 0;
                                  AllReachable(w);
                                  if (HasFatalFailure()) return;
                                  Fill(w, a.typed);
                                  for (const auto& [key, text] : a.chosen) {
                                      if (HasFatalFailure()) return;
                                      Choose(dynamic_cast<QComboBox*>(Field(w, key)), text);
                                  }
                                  if (!HasFatalFailure()) Press(w, "OK");
                              }}});
                 // The count is taken inside the dialog, so it stays 0 when no form opened. More
                 // than two fields shows that the form was built and not opened empty.
                 EXPECT_GT(fields, 2);
                 EXPECT_EQ(Count(table, of), before + 1) << Boxes();
                 // Any failure stops the loop here, not only a fatal one, so the next tab does not
                 // start from a state that is already in doubt.
                 if (HasFailure()) return;
             }

             // The tabs that list other documents' lines open no empty form and delete no line: their 增加 and
             // 删除 (the grid's context menu; they show no toolbar) say where such records are made.
             const QString listed = QStringLiteral("调拨记录");
             SelectAsset(id);
             Tab(1, listed);
             if (HasFatalFailure()) return;
             auto* lines = Named<GridView>(list, QStringLiteral("grdProp"));
             for (const char* command : {"增加", "删除"}) {
                 MsgBoxSeam::ClearLog();
                 // With no acts given, any modal window that appears is reported and closed. This
                 // is what proves that no form opens.
                 WhileModal([&] { ContextCommand(lines->viewport(), lines->viewport()->rect().center(), QString::fromUtf8(command)); }, {});
                 // The whole log is compared, so there must be exactly one box with exactly this
                 // text and no question before it.
                 EXPECT_EQ(Shown(), QStringList{listed + QStringLiteral("只列出其他单据中的明细，不能在此增加、修改或删除。")}) << command;
             }
             if (HasFailure()) return;

             // The picture tab: a file chosen, then its name.
             const QString picture = QDir(cfg.path()).filePath(QStringLiteral("路测.png"));
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::blue);
             ASSERT_TRUE(image.save(picture));
             SelectAsset(id);
             Tab(0, QStringLiteral("图片附件"));
             if (HasFatalFailure()) return;
             // The answers are used in order: the first is the file to pick, the second the name
             // to store for it. The database is then expected to hold the name, not the path.
             MsgBoxSeam::Script({picture, QStringLiteral("钻床照片")});
             Click(TabAddButton());
             EXPECT_EQ(CStr(Scalar(QStringLiteral("Select FileName From Equip_Pic Where ObjID=%1").arg(id))), QStringLiteral("钻床照片")) << Boxes();

             // The remark tab keeps what is typed when 保存修改 is pressed.
             Tab(0, QStringLiteral("备注"));
             if (HasFatalFailure()) return;
             auto* remark = Named<QTextEdit>(list, QStringLiteral("rtfProp"));
             ROAD_TOUCHABLE(remark);
             // A text edit takes its mouse events on the viewport but its keys on the widget
             // itself, so the two calls have different targets.
             QTest::mouseClick(remark->viewport(), Qt::LeftButton, Qt::NoModifier, remark->viewport()->rect().center());
             // TypeInto is not used here because it ends with Tab, which a text edit normally
             // takes as a character and would add to the remark.
             KeyClicks(remark, QStringLiteral("路测备注"));
             Click(ToolButton(Named<QToolBar>(list, QStringLiteral("tbrPropEx")), QStringLiteral("Edit")));
             EXPECT_EQ(CStr(Col(id, "Remark")), QStringLiteral("路测备注"));
         }},
        {"run April, May and June, then June again",
         [&] {
             MenuCommand(Named<QMenuBar>(mainWindow, QStringLiteral("MenuBar")), QStringLiteral("操作"), 1230);
             if (HasFatalFailure()) return;
             // This window does not run its own loop, so WhileModal cannot wait for it. It is
             // looked for among the visible top-level windows, and when none matches the pointer
             // stays null and the next check fails.
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (top->objectName() == QStringLiteral("dlgCustomer") && top->isVisible()) depreciation = top;
             ROAD_TOUCHABLE(depreciation);
             Activate(depreciation);
             const long ids[] = {AssetId(QStringLiteral("路测车床")), AssetId(QStringLiteral("路测铣床")), AssetId(QStringLiteral("路测钻床"))};
             // In the same order as the IDs, each with value 12000 and a life of 10 years.
             // Straight line gives 12000 / 10 / 12 = 100, double declining 12000 × 2 / 10 / 12 =
             // 200, and sum of years 12000 × 10 / 55 / 12, about 181.82.
             const double monthly[] = {100, 200, 12000.0 * 10 / 55 / 12};
             // May before April: the run asks first, naming the month missing; declined, nothing is booked.
             MsgBoxSeam::Script({QStringLiteral("No")});
             RunMonth(depreciation, 5);
             ASSERT_EQ(Shown().size(), 1);
             EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("2026年4月的折旧还没有计提"))) << Boxes();
             // The message alone would not show that the refusal worked, so the table of runs has
             // to be empty as well.
             EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 0);
             // The copy scrapped on 04-30 is still depreciated for April, its month of disposal, and not after.
             for (int month = 4; month <= 6; ++month) {
                 RunMonth(depreciation, month);
                 // Comparing the whole log also shows that a first run in the right order asks
                 // nothing. April covers the three cards and the scrapped copy, 4 in all; May and
                 // June cover 3.
                 EXPECT_EQ(Shown(), QStringList{QStringLiteral("已计提2026年%1月的折旧：%2项资产。").arg(month).arg(month == 4 ? 4 : 3)});
             }
             for (int i = 0; i < 3; ++i) {
                 EXPECT_NEAR(Booked(ids[i], 4), monthly[i], 0.01) << i;
                 EXPECT_NEAR(Booked(ids[i], 6), monthly[i], 0.01) << i;
                 // The card's total has to equal its three months, 300 for the lathe. The
                 // tolerance is wider than for one month because the rounding of each month can
                 // add up.
                 EXPECT_NEAR(Val(Col(ids[i], "SumZJVal")), 3 * monthly[i], 0.02) << i;
             }
             const long scrapped = AssetId(QStringLiteral("路测旧车床"));
             // One detail row over all months shows that the copy was booked in April only,
             // without testing May and June one by one.
             EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail"), QStringLiteral("ObjID=%1").arg(scrapped)), 1);
             EXPECT_NEAR(Booked(scrapped, 4), monthly[0], 0.01);
             // Run again: asked first, naming the month.
             MsgBoxSeam::Script({QStringLiteral("Yes")});
             RunMonth(depreciation, 6);
             EXPECT_EQ(Shown(), (QStringList{kJuneAgain, QStringLiteral("2026年6月的折旧已重新计提：3项资产，原计提结果已替换。")}));
             EXPECT_EQ(Count(QStringLiteral("Equip_ZJB")), 3);
             // April books 4 cards, May 3 and June 3, which makes 10. Had the second June run
             // added rows and not replaced them, there would be 13. The cost records below have to
             // match one for one.
             EXPECT_EQ(Count(QStringLiteral("Equip_ZJDetail")), 10);
             EXPECT_EQ(Count(QStringLiteral("Equip_FY"), QStringLiteral("FYLY='折旧费'")), 10);
             // The totals are the same as before the second June run, so the earlier June was
             // taken off each card before the new one was added.
             for (int i = 0; i < 3; ++i) EXPECT_NEAR(Val(Col(ids[i], "SumZJVal")), 3 * monthly[i], 0.02) << i;
             ListAgreesWithCards();
         }},
        {"scrap the mill on 06-20 (资产清理), then June again: its June is still booked",
         [&] {
             const long id = AssetId(QStringLiteral("路测铣床"));
             const double before = Val(Col(id, "SumZJVal"));
             Activate(mainWindow);
             SelectAsset(id);
             if (HasFatalFailure()) return;
             WhileModal([&] { MainCommand(1151); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              auto* date = dynamic_cast<QDateTimeEdit*>(Field(w, QStringLiteral("DelDate")));
                              ASSERT_TRUE(date);
                              // The date comes from the clock value 2026-07-10 that the fixture
                              // sets, so the result does not depend on the day the test is run.
                              EXPECT_EQ(date->date(), QDate(2026, 7, 10)); // today, not 1901-01-01
                              auto* flag = dynamic_cast<QCheckBox*>(Field(w, QStringLiteral("DelFlag")));
                              ASSERT_TRUE(flag);
                              Click(flag);
                              Fill(w, {{QStringLiteral("DelDate"), QStringLiteral("2026-06-20")},
                                       {QStringLiteral("DelReason"), QStringLiteral("事故")}});
                              if (!HasFatalFailure()) Press(w, "OK");
                          }}});
             ASSERT_NE(Val(Col(id, "DelFlag")), 0) << Boxes();
             EXPECT_EQ(CStr(Col(id, "UseState")), QStringLiteral("已报废"));
             Activate(depreciation);
             // June has already been booked, so the run asks before replacing it. The answer has
             // to be waiting before the button is clicked.
             MsgBoxSeam::Script({QStringLiteral("Yes")});
             RunMonth(depreciation, 6);
             // Scrapped in June, the mill is still depreciated for June: the re-run books it again, as before.
             EXPECT_EQ(Shown(), (QStringList{kJuneAgain, QStringLiteral("2026年6月的折旧已重新计提：3项资产，原计提结果已替换。")}));
             EXPECT_NEAR(Booked(id, 6), 200, 0.01);
             // June is taken off and booked again with the same 200, so the total must return to
             // what it was before the scrapping, within rounding of floating-point sums.
             EXPECT_NEAR(Val(Col(id, "SumZJVal")), before, 0.001);
             ListAgreesWithCards();
         }},
        {"export the whole list to .xlsx",
         [&] {
             Activate(mainWindow);
             // The name is typed without an ending, so the file is expected under the name with
             // .xlsx added, which follows from choosing the first kind in the list.
             const QString file = QDir(DftPathOutput).filePath(QStringLiteral("路测导出.xlsx"));
             WhileModal([&] { MainCommand(1075); },
                        {{QStringLiteral("dlgExport"), [&](QWidget* d) {
                              auto* kinds = Named<QListWidget>(d, QStringLiteral("lstType"));
                              ROAD_TOUCHABLE(kinds);
                              QTest::mouseClick(kinds->viewport(), Qt::LeftButton, Qt::NoModifier, kinds->visualItemRect(kinds->item(0)).center());
                              TypeInto(Named(d, QStringLiteral("txtFileName")), QStringLiteral("路测导出"));
                              Click(Named(d, QStringLiteral("cmdOK")));
                          }}});
             ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString() << " " << Boxes();
             QString err;
             auto book = office::Workbook::Load(file, &err);
             ASSERT_TRUE(book && !book->sheets.isEmpty()) << err.toStdString();
             const office::Sheet& sheet = book->sheets.first();
             // One heading row and one row for each card, scrapped ones included: four cards give
             // 5 rows.
             EXPECT_EQ(sheet.rowCount(), 1 + Count(QStringLiteral("EquipMent")));
             int nameCol = -1, valueCol = -1;
             for (int c = 0; c < sheet.colCount(); ++c) {
                 if (sheet.value(0, c).toString() == QStringLiteral("资产名称")) nameCol = c;
                 if (sheet.value(0, c).toString() == QStringLiteral("原值")) valueCol = c;
             }
             ASSERT_GE(nameCol, 0);
             QStringList names;
             for (int r = 1; r < sheet.rowCount(); ++r) {
                 names << sheet.value(r, nameCol).toString();
                 if (valueCol >= 0) {
                     // The value has to be stored as a number. Text that merely looks like one
                     // could not be added up in a spreadsheet.
                     EXPECT_EQ(sheet.value(r, valueCol).typeId(), QMetaType::Double) << r;
                 }
             }
             for (const char* n : {"路测车床", "路测铣床", "路测钻床", "路测旧车床"}) EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
             // What depreciation needs goes with the list.
             QStringList headings;
             for (int c = 0; c < sheet.colCount(); ++c) headings << sheet.value(0, c).toString();
             for (const char* h : {"折旧方法", "残值", "残值率", "使用年限", "启用日期", "原值", "累计折旧", "资产类型", "已清理"})
                 EXPECT_TRUE(headings.contains(QString::fromUtf8(h))) << h;
         }},
        {"import the exported list (导入数据), then run July: nothing imported or booked falls",
         [&] {
             // The highest ID before the import separates old from new: every row above it came
             // from the file.
             const long lastId = CLng(Scalar(QStringLiteral("Select Max(ID) From EquipMent")));
             // Keeps the accumulated figure of each card from before the import, so that the end
             // of the step can show that neither the import nor the July run lowered any of them.
             QHash<long, double> before;
             for (RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select ID, SumZJVal From EquipMent")); rs && !rs->Eof(); rs->MoveNext())
                 before.insert(CLng(rs->Fields(0)), Val(rs->Fields(1)));
             Activate(mainWindow);
             MainCommand(1076);
             dlgImpData* imp = OpenImpDataWindow();
             ASSERT_TRUE(imp);
             ROAD_TOUCHABLE(imp);
             MsgBoxSeam::ClearLog();
             MsgBoxSeam::Script({QDir(DftPathOutput).filePath(QStringLiteral("路测导出.xlsx"))});
             Click(Named(imp, QStringLiteral("cmdBrow")));
             // The file name was meant for the browse button only. The script is emptied so that
             // no leftover answer replies to something the import itself might ask.
             MsgBoxSeam::Script({});
             Click(ToolButton(Named<QToolBar>(imp, QStringLiteral("tbrTop")), QStringLiteral("Import")));
             const long imported = Count(QStringLiteral("EquipMent"), QStringLiteral("ID>%1").arg(lastId));
             ASSERT_EQ(imported, 4) << Boxes();
             for (RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From EquipMent Where ID>%1").arg(lastId)); rs && !rs->Eof(); rs->MoveNext()) {
                 const QString name = CStr(rs->Fields(QStringLiteral("Name"))), code = CStr(rs->Fields(QStringLiteral("Code")));
                 SCOPED_TRACE(name.toStdString());
                 // Codes already in the register come back with a suffix letter; names stay as in the file.
                 const QString base = QString(code).remove(QRegularExpression(QStringLiteral("_[A-Z]$")));
                 // If nothing was cut off, the code had no suffix and the row cannot be matched to
                 // its original.
                 ASSERT_NE(base, code);
                 // The code without its suffix leads back to the original card: a code ending in
                 // _A is looked up without those two characters. The lowest ID is the older one
                 // should several share it.
                 const long original = CLng(Scalar(QStringLiteral("Select Min(ID) From EquipMent Where Code='%1'").arg(base)));
                 EXPECT_EQ(name, CStr(Col(original, "Name")));
                 for (const char* col : {"ZJMethod", "EquipType", "UseState"})
                     EXPECT_EQ(CStr(rs->Fields(QString::fromLatin1(col))), CStr(Col(original, col))) << col;
                 // The file holds what the list shows: money to the cent.
                 for (const char* col : {"OriginValue", "EndValue", "JRate", "UseYears", "SumZJVal", "SumP", "Amount", "DelFlag"})
                     EXPECT_NEAR(Val(rs->Fields(QString::fromLatin1(col))), Val(Col(original, col)), 0.005) << col;
                 EXPECT_EQ(CDate(rs->Fields(QStringLiteral("BeginDate"))).date(), CDate(Col(original, "BeginDate")).date());
             }
             imp->close();
             Activate(depreciation);
             RunMonth(depreciation, 7);
             // The imported cards' first booked month: the run names them as spreading what is left.
             ASSERT_EQ(Shown().size(), 1) << Boxes();
             // Four assets are the lathe, the drill and the imported copy of each. The mill and
             // the old lathe were scrapped before July, and so were their copies, which is also
             // why the message speaks of 2 imported assets.
             EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("已计提2026年7月的折旧：4项资产。\n导入的2项资产此前各月不在本系统计提")))
                 << Boxes();
             for (RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select ID, Name, SumZJVal From EquipMent")); rs && !rs->Eof(); rs->MoveNext()) {
                 const long id = CLng(rs->Fields(0));
                 // Imported cards are not in the table taken at the start and are passed over. The
                 // small allowance keeps rounding from counting as a fall.
                 if (before.contains(id)) { EXPECT_GE(Val(rs->Fields(2)) + 0.001, before.value(id)) << CStr(rs->Fields(1)).toStdString(); }
             }
             // A copy carries on from what it came with, as its original does from its booked months.
             const long lathe = AssetId(QStringLiteral("路测车床"));
             // Original and copy bear the same name, so the copy is picked by the highest ID. The
             // old lathe has a name that begins differently and does not match the pattern.
             const long copy = CLng(Scalar(QStringLiteral("Select Max(ID) From EquipMent Where Name Like '路测车床%'")));
             ASSERT_NE(lathe, copy);
             EXPECT_NEAR(Val(Col(lathe, "SumZJVal")), 400, 0.01);
             // The lathe has booked April to July, 4 × 100. The copy came in with 300 and books
             // only July here, another 100, so both reach 400.
             EXPECT_NEAR(Val(Col(copy, "SumZJVal")), 400, 0.01);
             ListAgreesWithCards();
         }},
        {"a transfer (资产移库) naming a unit that does not exist is refused on save",
         [&] {
             Activate(mainWindow);
             const long id = AssetId(QStringLiteral("路测车床"));
             SelectAsset(id);
             Tab(1, QStringLiteral("资产移库"));
             if (HasFatalFailure()) return;
             // Counted before the attempt, since the refused document must leave the table exactly
             // as it was.
             const long docs = Count(QStringLiteral("Equip_MXYK"));
             MsgBoxSeam::ClearLog();
             WhileModal([&] { Click(TabAddButton()); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              Fill(w, {{QStringLiteral("BillCode"), QStringLiteral("YK0002")},
                                       {QStringLiteral("AmountEx"), QStringLiteral("1")},
                                       {QStringLiteral("MXList"), QStringLiteral("1")},
                                       {QStringLiteral("OutCK"), QStringLiteral("二库")},
                                       {QStringLiteral("InCK"), QStringLiteral("一库")}});
                              if (HasFatalFailure()) return;
                              Press(w, "OK");
                              EXPECT_EQ(Shown(), QStringList{QStringLiteral("资产明细【1】不存在！")});
                              // The refusal leaves the form open, so it has to be cancelled here.
                              // Otherwise WhileModal would close it and report that it stayed
                              // open.
                              Press(w, "Cancel");
                          }}});
             EXPECT_EQ(Count(QStringLiteral("Equip_MXYK")), docs);
         }},
        {"a change of value mid-life (资产变更), booked to the end of the life",
         [&] {
             Activate(mainWindow);
             // A value of 1200 over one year gives 100 a month, and the life is short enough to be
             // followed to its end within this step.
             AddCard(QStringLiteral("路测短车床"), straight, QStringLiteral("1200"), QStringLiteral("1"));
             if (HasFatalFailure()) return;
             const long id = AssetId(QStringLiteral("路测短车床"));
             // The card's months, April 2026 to March 2027, booked for it alone.
             const auto book = [&](int key) {
                 QString only = QStringLiteral("Name='路测短车床'");
                 ASSERT_TRUE(EquipZJFOfMonth(*gDbData, key / 12, key % 12 + 1, only).ok) << key;
             };
             // A month is written as year × 12 plus the month counted from 0. 2026 × 12 + 3 is
             // 24315, which divides back into 2026 with remainder 3, so book runs month 4, April.
             // The loop covers April to July, four months of 100.
             for (int key = 2026 * 12 + 3; key <= 2026 * 12 + 6; ++key) book(key);
             EXPECT_NEAR(Val(Col(id, "SumZJVal")), 400, 0.001);
             SelectAsset(id);
             if (HasFatalFailure()) return;
             MsgBoxSeam::ClearLog();
             WhileModal([&] { MainCommand(1136); },
                        {{QStringLiteral("dlgInputEx"), [&](QWidget* w) {
                              Fill(w, {{QStringLiteral("OriginValue"), QStringLiteral("1500")}});
                              if (!HasFatalFailure()) Press(w, "OK");
                          }}});
             EXPECT_DOUBLE_EQ(Val(Col(id, "OriginValue")), 1500) << Boxes();
             // The change of value has to leave a record of its own with the old and the new
             // figure, not just a new number on the card.
             EXPECT_EQ(Count(QStringLiteral("Equip_ZCBG"), QStringLiteral("ObjID=%1 And ChangeType='原值' And OldValue=1200 And "
                                                                           "NewValue=1500").arg(id)),
                       1);
             // July again stays as booked; the eight months left share the 1 100 left.
             for (int key = 2026 * 12 + 6; key <= 2027 * 12 + 3; ++key) book(key);
             if (HasFatalFailure()) return;
             EXPECT_NEAR(Booked(id, 7), 100, 0.001);
             // The new value 1500 less the 400 already booked leaves 1100, shared by August to
             // March, eight months: 1100 / 8 = 137.5.
             EXPECT_NEAR(Booked(id, 8), 137.5, 0.001);
             // 400 booked before the change and 8 × 137.5 after it come to exactly 1500, so
             // nothing is left over and nothing is booked twice.
             EXPECT_DOUBLE_EQ(Val(Col(id, "SumZJVal")), 1500);
             EXPECT_DOUBLE_EQ(Val(Scalar(QStringLiteral("Select CurVal From Equip_ZJDetail Where ObjID=%1 And ZJYear=2027 And "
                                                        "ZJMonth=3").arg(id))),
                              0);
             EXPECT_DOUBLE_EQ(Val(Scalar(QStringLiteral("Select CurMonthZJVal From Equip_ZJDetail Where ObjID=%1 And ZJYear=2027 "
                                                        "And ZJMonth=4").arg(id))),
                              0);
         }},
        {"delete then add: a booked card is refused, an unbooked one goes, a new card starts from nothing",
         [&] {
             Activate(mainWindow);
             auto* view = Named<GridView>(list, QStringLiteral("grdPage"));
             // The delete command sits in the grid's context menu and works on the current row, so
             // the asset is selected first and the menu raised over that same row. With no acts
             // given, a modal window here would be a failure.
             const auto remove = [&](long id) {
                 SelectAsset(id);
                 if (HasFatalFailure()) return;
                 GridModel* g = list->PageGrid();
                 WhileModal([&] {
                     ContextCommand(view->viewport(), view->CellRect(g->Row(), g->ColIndex(QStringLiteral("Name"))).center(),
                                    QStringLiteral("删除"));
                 }, {});
             };
             const long booked = AssetId(QStringLiteral("路测短车床"));
             MsgBoxSeam::ClearLog();
             MsgBoxSeam::Script({QStringLiteral("Yes")});
             remove(booked);
             if (HasFatalFailure()) return;
             // Exactly one box, and it is the refusal: the program turned the deletion down
             // without first asking for confirmation.
             ASSERT_EQ(Shown().size(), 1) << Boxes();
             EXPECT_TRUE(Shown()[0].contains(QStringLiteral("已计提折旧或记有费用，不能删除"))) << Boxes();
             EXPECT_EQ(Count(QStringLiteral("EquipMent"), QStringLiteral("ID=%1").arg(booked)), 1);
             // The answer set for a confirmation may still be waiting, so it is cleared before the
             // next card is added and cannot reply to another box.
             MsgBoxSeam::Script({});

             AddCard(QStringLiteral("路测临时"), straight, QStringLiteral("2400"), QStringLiteral("2"));
             if (HasFatalFailure()) return;
             const long gone = AssetId(QStringLiteral("路测临时"));
             MsgBoxSeam::ClearLog();
             MsgBoxSeam::Script({QStringLiteral("Yes")});
             remove(gone);
             if (HasFatalFailure()) return;
             EXPECT_EQ(Count(QStringLiteral("EquipMent"), QStringLiteral("ID=%1").arg(gone)), 0) << Boxes();
             AddCard(QStringLiteral("路测新车床"), straight, QStringLiteral("2400"), QStringLiteral("2"));
             if (HasFatalFailure()) return;
             const long fresh = AssetId(QStringLiteral("路测新车床"));
             QString only = QStringLiteral("Name='路测新车床'");
             ASSERT_TRUE(EquipZJFOfMonth(*gDbData, 2026, 4, only).ok);
             // 2400 over two years is 100 a month, and one month has been booked. Any more would
             // mean that the new card had taken over figures that are not its own.
             EXPECT_DOUBLE_EQ(Val(Col(fresh, "SumZJVal")), 100); // its own month, nothing of another card
         }},
        {"the depreciation analysis of April to July agrees with the booked months",
         [&] {
             RecordsetPtr rs;
             // A grid model without a window is enough for the analysis, so this step calls it
             // directly and reads the record set it hands back through rs.
             GridModel grid;
             grid.SetCols(2);
             grid.SetRows(1);
             grid.SetFixedRows(1);
             grid.SetColKey(1, QStringLiteral("Code"));
             QString condition;
             AnlyEquipZJF(rs, &grid, QStringLiteral("2026-04-01"), QStringLiteral("2026-07-31"), condition, 0, 0);
             ASSERT_TRUE(rs);
             for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                 const long id = CLng(rs->Fields(QStringLiteral("ID")));
                 // Coalesce turns the empty sum of a card without matching months into 0, so such
                 // cards can go through the same comparisons.
                 const auto booked = [&](const QString& where) {
                     return Val(Scalar(QStringLiteral("Select Coalesce(Sum(CurMonthZJVal),0) From Equip_ZJDetail Where ObjID=%1 And %2")
                                           .arg(id)
                                           .arg(where)));
                 };
                 // Months are counted from 1 here, so April to July 2026 is 24316 to 24319.
                 // Joining year and month in one number also lets a range cross the turn of a
                 // year.
                 const QString within = QStringLiteral("ZJYear*12+ZJMonth Between 2026*12+4 And 2026*12+7");
                 // The period holds its booked months and, for a card brought in with depreciation of its own, the
                 // part of it that falls in the period's months.
                 const double period = Val(rs->Fields(QStringLiteral("PeriodZJVal")));
                 // What the card holds beyond its booked rows. An imported lathe has 400 in total
                 // and 100 booked, so 300 was carried in; for a card booked only here it is 0.
                 const double carried = Val(Col(id, "SumZJVal")) - booked(QStringLiteral("1=1"));
                 EXPECT_NEAR(period, Val(rs->Fields(QStringLiteral("LJZJVal"))) - Val(rs->Fields(QStringLiteral("LJZJVal1"))), 0.001)
                     << id;
                 EXPECT_GE(period, booked(within) - 0.001) << id;
                 // For the imported lathe the period must lie between 100 and 400. The lower bound
                 // of 0 keeps a tiny negative remainder from rounding out of the limit.
                 EXPECT_LE(period, booked(within) + std::max(carried, 0.0) + 0.001) << id;
                 // Months booked after July are taken off again, because the stored total already
                 // includes them. For the short lathe that is 1500 less 8 × 137.5, which gives the
                 // 400 it had at the end of July.
                 EXPECT_NEAR(Val(rs->Fields(QStringLiteral("LJZJVal"))),
                             Val(Col(id, "SumZJVal")) - booked(QStringLiteral("ZJYear*12+ZJMonth>2026*12+7")), 0.001)
                     << id;
                 EXPECT_GE(Val(rs->Fields(QStringLiteral("SYMonths1"))), 0) << id;
                 // The period's months are its booked ones and, for a card brought in with depreciation of its own,
                 // the months it carried in that fall in the period.
                 const double periodMonths = Val(rs->Fields(QStringLiteral("PeriodMonth")));
                 EXPECT_EQ(periodMonths, Val(rs->Fields(QStringLiteral("SYMonths"))) - Val(rs->Fields(QStringLiteral("SYMonths1")))) << id;
                 // Months with a booked amount of 0 are not counted, so a row written after the
                 // end of a life does not raise the minimum.
                 EXPECT_GE(periodMonths,
                           Val(Scalar(QStringLiteral("Select Count(*) From Equip_ZJDetail Where ObjID=%1 And CurMonthZJVal<>0 And %2")
                                          .arg(id)
                                          .arg(within))))
                     << id;
             }
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // A failed EXPECT ends the walk as well, since later steps would only report the results
        // of the same fault. The books are reconciled only after a step that passed, and a
        // mismatch there stops the walk under the name of the step that caused it.
        if (HasFailure()) break;
        ExpectReconciled();
        if (HasFailure()) break;
    }
}

// The server flag keeps its default of false, so the walk runs on the single-user edition.
TEST_F(Road, TheAssetJobAtTheWindows_File) { Walk(); }

TEST_F(Road, TheAssetJobAtTheWindows_Server) {
    REQUIRE_PG();
    // Set before the walk, because Start reads it to decide whether to set up the test server and
    // its account set. The check for a server stands before it, as that setup uses the connection
    // details directly.
    server = true;
    Walk();
}

} // namespace
