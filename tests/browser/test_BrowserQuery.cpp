// Finding, paging, opening and picking rows in the browser, on both engines: the query bar, the page
// buttons, the advanced and duplicate searches, keyboard append, double-click and pick mode.
#include "browser/BrowserFixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTabBar>
#include <QTextEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTemporaryDir>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QToolBar>

#include "app/StartupWindows.h"
#include "browser/dlgCustomer.h"
#include "browser/frmDocument.h"
#include "io/mdlIO.h"
#include "platform/db/RecordsetFetch.h"
#include "input/ControlItem.h"
#include "input/InputWidgets.h"
#include "platform/ui/PickOwner.h"
#include "platform/ui/NotBuilt.h"
#include "input/dlgAdvSql.h"
#include "util/Clock.h"
#include "io/dlgExport.h"
#include "io/ImpRecords.h"
#include <QDateTimeEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

struct QueryOwner : QWidget, PickOwner {
    QStringList calls;
    QueryOwner() { setObjectName(QStringLiteral("owner")); }
    void SetControlText(const QString& code, const QString& text, long id) override {
        calls << QStringLiteral("SetControlText %1 %2 %3").arg(code, text).arg(id);
    }
    void InsertMtlEx(const QString& code, const QString& name, const QVariant& third) override {
        calls << QStringLiteral("InsertMtlEx %1 %2 %3").arg(code, name, third.toString());
    }
};

class BrowserQueryTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    Browser* b = nullptr;

    Browser* OpenDocument() {
        auto* d = MakeDocument(5);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        host.reset(d);
        b = d->browser;
        d->show();
        return b;
    }
    Browser* OpenPicker(QWidget* owner, long multi = 0) {
        auto* d = new dlgCustomer;
        host.reset(d);
        b = d->browser;
        b->Init(5, owner);
        b->SetMulInsert(multi);
        d->show();
        return b;
    }
    void TearDown() override {
        if (host) host->close();
        host.reset();
        BrowserTest::TearDown();
    }
    // Assets 8 to n more, all in group 7, named by their number's remainder so that names repeat.
    void AddAssets(int upTo) {
        for (int i = 8; i <= upTo; ++i)
            Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name) Values (%1, 7, 'B%1', 'N%2')").arg(i).arg(i % 3));
    }
    void Field(const QString& caption) {
        const int at = b->cmbField->findText(caption);
        ASSERT_GE(at, 0) << caption.toStdString();
        b->cmbField->setCurrentIndex(at);
        b->cmbField_Click();
    }
    void Page(const char* key) { b->tbrPage_ButtonClick(Browser::Button(b->tbrPage, QString::fromLatin1(key))); }
    // The list's 导出 as a text file, the dialog answered; what it wrote.
    QString ExportCsv() {
        QTemporaryDir dir;
        const auto saved = mdlIOSeam::RunModal();
        mdlIOSeam::RunModal() = [&dir](QDialog* d) {
            auto* x = static_cast<dlgExport*>(d);
            x->lstType->setCurrentRow(2);
            x->cmbFilePath->insertItem(0, dir.path());
            x->cmbFilePath->setCurrentIndex(0);
            x->txtFileName->setText(QStringLiteral("all"));
            x->cmdOK_Click();
            return x->result();
        };
        MsgBoxSeam::Script({QStringLiteral("No")});
        b->tbrTop_ButtonClick(1, Browser::Button(b->tbrTop[1], QStringLiteral("Export")));
        mdlIOSeam::RunModal() = saved;
        QFile f(dir.filePath(QStringLiteral("all.csv")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList Shown() {
        QStringList texts;
        for (const MsgBoxSeam::Shown& s : MsgBoxSeam::Log()) texts << s.text;
        return texts;
    }
};
DB_ENGINES(BrowserQueryTest);

// A query that finds nothing leaves no record in the property area: the 资产卡片 page describes none, not
// the card the list showed before.
TEST_P(BrowserQueryTest, AQueryThatFindsNothingClearsTheCardPage) {
    OpenDocument();
    int card = -1;
    for (int i = 0; i < b->TabPropEx->count(); ++i)
        if (b->TabPropEx->tabText(i) == QStringLiteral("资产卡片")) card = i;
    ASSERT_GE(card, 0);
    b->TabPropEx->setCurrentIndex(card);
    QApplication::processEvents();
    ASSERT_FALSE(b->txtDetail->toPlainText().isEmpty());
    Field(QStringLiteral("资产名称"));
    b->cmbValue->setEditText(QStringLiteral("没有这样的资产"));
    b->cmbValue_KeyPress(13);
    QApplication::processEvents();
    EXPECT_TRUE(Ids(b).isEmpty());
    EXPECT_TRUE(b->txtDetail->toPlainText().isEmpty()) << b->txtDetail->toPlainText().toStdString();
    EXPECT_TRUE(b->txtDetailEx->toPlainText().isEmpty());
}

TEST_P(BrowserQueryTest, QueryBarConditions) {
    Exec(QStringLiteral("Update EquipMent Set Name='O''Brien' Where ID=6"));
    OpenDocument();
    // A text field: typed text is data, the quote included.
    Field(QStringLiteral("资产名称"));
    EXPECT_EQ(b->cmbFieldTag, QStringLiteral("Name"));
    EXPECT_EQ(b->mlngFieldMatch, 1);
    EXPECT_FALSE(b->frameSql1->isHidden());
    EXPECT_TRUE(b->frameSql0->isHidden());
    EXPECT_EQ(b->cmbValue->itemText(0), QStringLiteral("所有"));
    b->cmbValue->setEditText(QStringLiteral("O'Brien"));
    EXPECT_EQ(b->GetSqlContent(), QStringLiteral("Name like '%O''Brien%' ESCAPE '\\'"));
    b->cmbValue_KeyPress(13);
    EXPECT_EQ(Ids(b), QStringList{"6"});
    // Wildcards typed are data too: each finds only itself, on both engines.
    Exec(QStringLiteral("Update EquipMent Set Name='50%_[x]' Where ID=6"));
    for (const char* typed : {"%", "_", "[", "0%_", "[x]"}) {
        b->cmbValue->setEditText(QString::fromUtf8(typed));
        b->cmbValue_KeyPress(13);
        EXPECT_EQ(Ids(b), QStringList{"6"}) << typed;
    }
    // "所有" holds no condition; Enter then keeps the chosen group, Find lists every group.
    b->cmbValue->setEditText(QStringLiteral("所有"));
    EXPECT_EQ(b->GetSqlContent(), QString());
    b->cmbValue_KeyPress(13);
    EXPECT_EQ(Ids(b).size(), 4);
    b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
    EXPECT_EQ(Ids(b).size(), 7);
    // Only the chosen groups when told so.
    b->cmbValue->setEditText(QStringLiteral("床"));
    b->cmbValue_KeyPress(13);
    EXPECT_EQ(Ids(b).size(), 4); // 车床, 铣床, 钻床, 磨床 of every group
    b->chkShowSelGroup->setChecked(true);
    EXPECT_EQ(b->GetSqlContent(), QStringLiteral("Name like '%床%' ESCAPE '\\' and  GroupID In (7,8,2)"));
    b->cmbValue->setEditText(QStringLiteral("所有"));
    EXPECT_EQ(b->GetSqlContent(), QStringLiteral(" and  GroupID In (7,8,2)"));
    b->cmbValue_KeyPress(13);
    EXPECT_TRUE(b->LastListSql().contains(QStringLiteral(" 1=1 and  GroupID In (7,8,2)")));
    b->chkShowSelGroup->setChecked(false);

    // A date field: the range of the two pickers, whole days.
    Field(QStringLiteral("购置日期"));
    EXPECT_EQ(b->mlngFieldMatch, 0);
    EXPECT_FALSE(b->frameSql0->isHidden());
    b->dtpStart->setDate(QDate(2024, 3, 1));
    b->dtpEnd->setDate(QDate(2024, 4, 1));
    const QString range = Pg() ? QStringLiteral(" BuyDate>= '2024-03-01 00:00:00' And BuyDate<='2024-04-01 23:59:59' ")
                               : QStringLiteral(" BuyDate>= #2024-03-01 00:00:00# And BuyDate<=#2024-04-01 23:59:59# ");
    EXPECT_EQ(b->GetSqlContent(), range);
    b->cmbValue_KeyPress(13);
    QStringList dated = Ids(b);
    dated.sort();
    EXPECT_EQ(dated, (QStringList{"2", "3", "7"}));

    // The joined form writes the listed table's column.
    b->mstrViewName.clear();
    Field(QStringLiteral("资产编号"));
    b->cmbValue->setEditText(QStringLiteral("A0"));
    EXPECT_EQ(b->GetSqlContent(), QStringLiteral("M.Code like '%A0%' ESCAPE '\\'"));
    EXPECT_TRUE(b->LoadData(b->GetSqlContent(), 0));
    EXPECT_EQ(Ids(b).size(), 7);
}

// The field box of a picker opened on the vendors shows every caption of its list whole ("供应商编号").
TEST_P(BrowserQueryTest, TheQueryFieldShowsItsCaptionWhole) {
    QueryOwner owner;
    auto* d = new dlgCustomer;
    host.reset(d);
    b = d->browser;
    b->Init(1, &owner);
    d->show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QComboBox* cmb = b->cmbField;
    ASSERT_GT(cmb->count(), 0);
    EXPECT_GE(cmb->findText(QStringLiteral("供应商编号")), 0);
    for (int i = 0; i < cmb->count(); ++i) {
        cmb->setCurrentIndex(i);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QStyleOptionComboBox opt;
        opt.initFrom(cmb);
        opt.editable = cmb->isEditable();
        const QRect field = cmb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cmb);
        EXPECT_GE(field.width(), cmb->fontMetrics().horizontalAdvance(cmb->itemText(i))) << cmb->itemText(i).toStdString();
    }
}

TEST_P(BrowserQueryTest, PagesAreCutFromTheLoadedRows) {
    AddAssets(30);
    OpenDocument();
    b->txtPageSize->setText(QStringLiteral("5")); // raised to 10 at the load
    b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
    EXPECT_EQ(b->mlngPageSize, 10);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[3]页：共[30]条记录"));
    const QStringList first = Ids(b);
    EXPECT_EQ(first.size(), 10);

    // The list is not read again for a page (the lower pane reads the card of the page's first row).
    const RecordsetPtr read = b->mAdoRsPage;
    MsgBoxSeam::ClearLog();
    Page("Pre");
    EXPECT_EQ(Shown(), QStringList{"已经是最前页了"});
    Page("Next");
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[2]共[3]页：共[30]条记录"));
    Page("Last");
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[3]共[3]页：共[30]条记录"));
    const QStringList last = Ids(b);
    EXPECT_EQ(last.size(), 10);
    MsgBoxSeam::ClearLog();
    Page("Next");
    EXPECT_EQ(Shown(), QStringList{"已经是最末页了"});
    EXPECT_EQ(Ids(b), last);
    Page("First");
    EXPECT_EQ(Ids(b), first);
    // With totals ticked a page ends in a total row.
    b->chkShowSum->setChecked(true);
    Page("Next");
    GridModel* g = b->PageGrid();
    EXPECT_EQ(g->Rows() - g->FixedRows(), 11);
    EXPECT_EQ(b->mAdoRsPage, read);
    // The size typed later cuts the next page; below 2 shows the rest from the page's start.
    b->chkShowSum->setChecked(false);
    b->txtPageSize->setText(QStringLiteral("1"));
    Page("First");
    EXPECT_EQ(Ids(b).size(), 30);

    // The box's number: leading digits, VB's rounding, a 32-bit value.
    const struct { const char* text; long size; } sizes[] = {
        {"50abc", 50}, {" 12.5", 12}, {"13.5", 14}, {"x", 0}, {"99999999999", 2147483647}};
    for (const auto& s : sizes) {
        b->txtPageSize->setText(QString::fromLatin1(s.text));
        EXPECT_EQ(b->mlngPageSize, s.size) << s.text;
    }

    // An empty list: every button says so and goes on.
    b->txtPageSize->setText(QStringLiteral("10"));
    b->LoadData(QStringLiteral("ID<0"), 0);
    MsgBoxSeam::ClearLog();
    Page("First");
    EXPECT_EQ(Shown(), QStringList{"无数据库记录"});
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[0]页：共[0]条记录"));
}

// A page move sends nothing: the lower pane reads the page's first card once the window is idle, and a row
// chosen before then keeps the pane on its own card.
TEST_P(BrowserQueryTest, APageMoveSendsNothingAndThePaneFollowsOnceIdle) {
    AddAssets(30);
    OpenDocument();
    b->txtPageSize->setText(QStringLiteral("10"));
    b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
    b->TabPropEx->setCurrentIndex(1);
    ASSERT_TRUE(b->CurrentPropTab());
    ASSERT_EQ(b->CurrentPropTab()->ControlType, 4); // 基本信息: the card as text
    GridModel* g = b->PageGrid();
    const auto code = [&](int row) { return g->TextMatrix(g->FixedRows() + row, g->ColIndex(QStringLiteral("Code"))); };
    const auto paneCode = [&] { return b->mAdoRs && !b->mAdoRs->Eof() ? CStr(b->mAdoRs->Fields(QStringLiteral("Code"))) : QString(); };
    long paneRead = 0;
    for (const char* key : {"Next", "Last", "Pre", "First", "Next"}) {
        const long before = gDbData->StatementCount();
        Page(key);
        EXPECT_EQ(gDbData->StatementCount(), before) << key;
        EXPECT_EQ(QString::number(b->mlngCurID), Ids(b).first()) << key;
        QCoreApplication::processEvents();
        paneRead = gDbData->StatementCount() - before;
        EXPECT_EQ(paneCode(), code(0)) << key;
        EXPECT_TRUE(b->txtDetail->toPlainText().contains(code(0)) || b->txtDetailEx->toPlainText().contains(code(0))) << key;
    }
    ASSERT_GT(paneRead, 0);
    // Moves faster than the window settles read the pane once, for the page shown last.
    long before = gDbData->StatementCount();
    Page("Pre");
    Page("Last");
    QCoreApplication::processEvents();
    EXPECT_EQ(gDbData->StatementCount() - before, paneRead);
    EXPECT_EQ(paneCode(), code(0));
    // A row chosen before the window settles is the pane's; the page's first card does not replace it.
    Page("First");
    g->SetRow(g->FixedRows() + 2);
    EXPECT_EQ(paneCode(), code(2));
    before = gDbData->StatementCount();
    QCoreApplication::processEvents();
    EXPECT_EQ(gDbData->StatementCount(), before);
    EXPECT_EQ(paneCode(), code(2));
}

// A long list read in idle time moves the main window's bar to its last row; a bar that other work takes
// meanwhile is left to that work. A server sends the list whole: there is nothing to show.
TEST_P(BrowserQueryTest, ALongIdleReadMovesTheBarToItsLastRow) {
    gDbData->BeginTrans();
    for (int i = 8; i <= 3500; ++i)
        gDbData->ExecSQLParams(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name) Values (?, 7, ?, 'N')"),
                               {i, QStringLiteral("B%1").arg(i)});
    gDbData->CommitTrans();
    QStringList bar;
    StartupWindowEntries& e = StartupWindowSteps();
    const StartupWindowEntries saved = e;
    const Browser::IdleRead read = Browser::IdleReading();
    e.SetProgressOn = [&](const QString& caption) { bar << QStringLiteral("on ") + caption; };
    e.SetProgressValue = [&](int v) { bar << QString::number(v); };
    e.SetProgressOff = [&](const QString&) { bar << QStringLiteral("off"); };
    Browser::IdleReading() = {0, 0}; // a slice of 1 000 rows, the bar at once
    OpenDocument();
    const auto readAll = [&] {
        while (b->mAdoRsPage && RsFetching(*b->mAdoRsPage)) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    readAll();
    const auto find = [&] {
        bar.clear();
        b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
    };
    find(); // 601 rows at once, the rest 1 000 at a time
    readAll();
    if (gDbData->DBType == 1) EXPECT_TRUE(bar.isEmpty()) << bar.join(u',').toStdString();
    else EXPECT_EQ(bar, (QStringList{"on 正在加载数据", "45", "74", "off"}));
    EXPECT_EQ(b->mAdoRsPage->RecordCount(), 3500);
    EXPECT_FALSE(ProgressShowing());

    if (gDbData->DBType != 1) {
        find();
        for (int i = 0; i < 1000 && !bar.contains(QStringLiteral("45")); ++i) QCoreApplication::processEvents();
        SetProgressOn(QStringLiteral("正在计算"));
        readAll();
        EXPECT_TRUE(ProgressShowing());
        SetProgressOff();
        EXPECT_EQ(bar, (QStringList{"on 正在加载数据", "45", "on 正在计算", "off"}));
    }
    e = saved;
    Browser::IdleReading() = read;
}

// The list holds only the columns its grid shows: a column the grid takes on later (the column settings)
// has its values on the next page and in the export, not blanks.
TEST_P(BrowserQueryTest, TheListHoldsTheGridsColumnsAndReadsAgainForOneShownLater) {
    AddAssets(30);
    for (int id = 1; id <= 30; ++id)
        Exec(QStringLiteral("Update EquipMent Set GBCode='G%1', SName='S%1' Where ID=%1").arg(id));
    OpenDocument();
    b->txtPageSize->setText(QStringLiteral("10"));
    b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
    GridModel* g = b->PageGrid();
    ASSERT_LT(g->ColIndex(QStringLiteral("GBCode")), 0);
    ASSERT_LT(g->ColIndex(QStringLiteral("SName")), 0);
    for (int f = 0; f < b->mAdoRsPage->FieldCount(); ++f) {
        const QString name = b->mAdoRsPage->Field(f).Name;
        EXPECT_GE(g->ColIndex(name), 0) << name.toStdString();
    }
    const QStringList first = Ids(b);
    const int id = g->ColIndex(QStringLiteral("ID"));
    auto shown = [&](int col, QChar prefix) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) != prefix + g->TextMatrix(r, id)) return false;
        return g->Rows() > g->FixedRows();
    };

    const int gb = g->Cols();
    g->SetCols(gb + 1);
    g->SetColKey(gb, QStringLiteral("GBCode"));
    Page("Next");
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[2]共[3]页：共[30]条记录"));
    EXPECT_TRUE(shown(gb, u'G'));
    Page("First");
    EXPECT_EQ(Ids(b), first);
    EXPECT_TRUE(shown(gb, u'G'));

    const int sn = g->Cols();
    g->SetCols(sn + 1);
    g->SetColKey(sn, QStringLiteral("SName"));
    const QStringList lines = ExportCsv().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 30);
    // The two columns shown last end each line, every card once.
    QSet<QString> cards;
    for (int r = 1; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split(u',');
        const QString card = cells.last().mid(1);
        EXPECT_EQ(cells.last(), u'S' + card) << lines[r].toStdString();
        EXPECT_EQ(cells.value(cells.size() - 2), u'G' + card) << lines[r].toStdString();
        cards.insert(card);
    }
    EXPECT_EQ(cards.size(), 30);
    EXPECT_EQ(Ids(b), first);
    EXPECT_TRUE(shown(sn, u'S'));
}

// Enter in the page-size box cuts the list anew from its first page; the export writes every row of the
// list, not the page, and shows the page again after it.
TEST_P(BrowserQueryTest, PageSizeTakesEnterAndTheExportWritesEveryRow) {
    AddAssets(30);
    OpenDocument();
    b->txtPageSize->setText(QStringLiteral("10"));
    b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
    Page("Next");
    b->txtPageSize->setText(QStringLiteral("25"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(b->txtPageSize, &enter);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[2]页：共[30]条记录"));
    EXPECT_EQ(Ids(b).size(), 25);
    Page("Next");
    const QStringList page = Ids(b);
    EXPECT_EQ(page.size(), 5);

    const QString text = ExportCsv();
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1 + 30); // the header and every row
    EXPECT_EQ(Ids(b), page);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[2]共[2]页：共[30]条记录"));
}

TEST_P(BrowserQueryTest, DuplicatesAndAdvancedSearch) {
    AddAssets(12); // 8 to 12 named N2 N0 N1 N2 N0
    OpenDocument();
    b->WinCmdMsg(1146);
    QStringList ids = Ids(b);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"11", "12", "8", "9"}));
    EXPECT_TRUE(b->LastListSql().contains(QStringLiteral("HAVING Count(*)>1")));
    // A column the table lacks loads nothing.
    b->FindSameRows(QStringLiteral("Name) Or (1=1"));
    EXPECT_EQ(Ids(b).size(), 4);

    // The dialog's condition reloads the list; Cancel and the never-shown query page change nothing.
    const auto saved = Browser::RunModal();
    QString typed = QStringLiteral("N1");
    int shown = 0;
    Browser::RunModal() = [&](QDialog* d) {
        ++shown;
        auto* adv = qobject_cast<dlgAdvSql*>(d);
        adv->Form_Load();
        ControlItem* name = adv->mCtrlItems.GetItem(QStringLiteral("Name"));
        if (name && !typed.isEmpty()) {
            name->cmbBox->setEditText(typed);
            adv->tbrTop_ButtonClick(Browser::Button(adv->tbrTop, QStringLiteral("OK")));
        } else {
            adv->tbrTop_ButtonClick(Browser::Button(adv->tbrTop, QStringLiteral("Cancel")));
        }
        return 0;
    };
    b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("AdvSql")));
    EXPECT_EQ(Ids(b), QStringList{"10"});
    typed.clear();
    b->WinCmdMsg(1144);
    EXPECT_EQ(Ids(b), QStringList{"10"});
    b->ProcAdvSearch(1);
    Browser::RunModal() = saved;
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Ids(b), QStringList{"10"});
}

TEST_P(BrowserQueryTest, AdvancedQueryDialog) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From EquipMent Where 1=-1"));
    auto run = [&](const std::function<void(dlgAdvSql&)>& fill, const char* button) {
        dlgAdvSql dlg;
        dlg.Init(5101, 0, rs, QStringLiteral("equip_group"));
        dlg.show();
        fill(dlg);
        dlg.tbrTop_ButtonClick(Browser::Button(dlg.tbrTop, QString::fromLatin1(button)));
        return std::pair{dlg.mRet, dlg.mstrSqlCont};
    };
    EXPECT_EQ(run([](dlgAdvSql&) {}, "Cancel"), (std::pair{2L, QString()}));
    // Nothing changed: no condition.
    EXPECT_EQ(run([](dlgAdvSql&) {}, "OK"), (std::pair{1L, QString()}));
    // Typed text is data, equal or anywhere in the column; dates in the fixed form.
    auto fill = [](dlgAdvSql& d) {
        d.mCtrlItems.GetItem(QStringLiteral("Name"))->cmbBox->setEditText(QStringLiteral("O'B"));
        d.mCtrlItems.GetItem(QStringLiteral("BuyDatestart"))->dtp->setDate(QDate(2024, 1, 31));
    };
    const QString tomorrow = Today().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(run(fill, "OK").second,
              QStringLiteral(" and Name='O''B' and BuyDate>=#2024-01-31# and BuyDate<=#") + tomorrow + QLatin1Char('#'));
    const QString fuzzy = run(
        [&](dlgAdvSql& d) {
            fill(d);
            d.chkSelType->setChecked(true);
        },
        "OK").second;
    EXPECT_TRUE(fuzzy.startsWith(QStringLiteral(" and Name like '%O''B%'"))) << fuzzy.toStdString();
    // The fuzzy box is remembered.
    EXPECT_EQ(CStr(GetRegSetting(QStringLiteral("dlgAdvSqlchkSelType"), 0)), QStringLiteral("1"));
    dlgAdvSql again;
    again.Init(5101, 0, rs, QString());
    again.show();
    EXPECT_TRUE(again.chkSelType->isChecked());
    // A preset sets its pickers; the group list comes from the group table on first focus.
    ControlItem* preset = again.mCtrlItems.GetItem(QStringLiteral("BuyDate"));
    ASSERT_TRUE(preset && preset->cmbBox);
    preset->OnGotFocus();
    const int year = preset->cmbBox->findText(QStringLiteral("本年至今"));
    ASSERT_GE(year, 0);
    preset->cmbBox->setCurrentIndex(year);
    preset->OnClick();
    EXPECT_EQ(again.mCtrlItems.GetItem(QStringLiteral("BuyDatestart"))->dtp->date(), QDate(Today().year(), 1, 1));
    // A picker's answer goes into the combo box clicked last.
    ControlItem* name = again.mCtrlItems.GetItem(QStringLiteral("Name"));
    name->OnClick();
    again.SetControlText(QStringLiteral("车床"), 1);
    EXPECT_EQ(name->cmbBox->currentText(), QStringLiteral("车床"));
    again.close();
}

// At its first size the asset list's query window shows every field its layout adds, each range's "至"
// uncovered; what the screen cannot hold is reached by scrolling.
TEST_P(BrowserQueryTest, AdvancedQueryReachesEveryFieldAtItsFirstSize) {
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From EquipMent Where 1=-1"));
    dlgAdvSql dlg;
    dlg.Init(5101, 0, rs, QStringLiteral("equip_group"));
    dlg.show();
    QCoreApplication::processEvents();
    auto* area = dlg.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr) << "the fields do not scroll";
    ASSERT_TRUE(area->isAncestorOf(dlg.frameParent));
    const QSize room = dlg.screen()->availableGeometry().size();
    EXPECT_LE(dlg.width(), room.width());
    EXPECT_LE(dlg.height(), room.height());
    QList<QWidget*> fields;
    for (QWidget* w : dlg.frameParent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) fields << w;
    ASSERT_GT(fields.size(), 12);
    const QStringList wanted{"清理日期", "生产厂家", "条形码"};
    QStringList seen;
    for (QWidget* w : fields) {
        if (auto* label = qobject_cast<QLabel*>(w)) seen << label->text();
        area->ensureWidgetVisible(w, 0, 0);
        const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(area->viewport()->rect().contains(at)) << w->objectName().toStdString();
        // At the first size nothing needs a scroll while the screen has room.
        if (dlg.width() < room.width() - 40 && dlg.height() < room.height() - 80) {
            EXPECT_EQ(area->verticalScrollBar()->value() + area->horizontalScrollBar()->value(), 0)
                << w->objectName().toStdString();
        }
    }
    for (const QString& title : wanted) EXPECT_TRUE(seen.contains(title)) << title.toStdString();
    // No label lies under another control.
    for (QWidget* w : fields) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || label->text() != QStringLiteral("至")) continue;
        const QRect text = label->geometry().adjusted(0, 0, label->fontMetrics().horizontalAdvance(label->text()) - label->width(), 0);
        for (QWidget* other : fields) {
            if (other != w && !qobject_cast<QLabel*>(other)) {
                EXPECT_FALSE(other->geometry().intersects(text)) << other->objectName().toStdString();
            }
        }
    }
    dlg.close();
}

// 编辑 › 书签 on the asset list: 设置书签 marks the chosen row and stores it, 上一书签 finds it again, 清除所有书签
// takes every mark away.
TEST_P(BrowserQueryTest, BookmarksMarkTheListsRows) {
    OpenDocument();
    GridModel* g = b->PageGrid();
    ASSERT_GT(g->Rows(), g->FixedRows() + 1);
    const int row = g->FixedRows();
    const QString id = g->TextMatrix(row, g->ColIndex(QStringLiteral("ID")));
    g->SetRow(row);
    b->WinCmdMsg(1069);
    EXPECT_FALSE(g->CellPicture(row, 0).isNull());
    EXPECT_EQ(Scalar(QStringLiteral("Select MarkF From EquipMent Where ID=") + id).toLongLong(), 1);
    g->SetRow(g->Rows() - 1);
    b->WinCmdMsg(1066);
    EXPECT_EQ(g->Row(), row);
    b->WinCmdMsg(1068);
    EXPECT_TRUE(g->CellPicture(row, 0).isNull());
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent Where MarkF=1")).toLongLong(), 0);
}

TEST_P(BrowserQueryTest, KeyboardAppend) {
    OpenDocument();
    GridModel* g = b->PageGrid();
    const int before = g->Rows();
    g->SetRow(g->FixedRows()); // the first of group 2's rows
    b->grdPage_KeyDown(45, 1);  // Shift+Insert
    b->grdPage_KeyDown(45, 4);  // Alt+Insert
    EXPECT_EQ(g->Rows(), before);
    b->grdPage_KeyDown(45, 0);
    ASSERT_EQ(g->Rows(), before + 1);
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    EXPECT_EQ(g->Row(), g->FixedRows() + 1);
    EXPECT_EQ(g->TextMatrix(g->FixedRows() + 1, idCol), QStringLiteral("8"));
    EXPECT_EQ(b->mlngCurID, 8);
    EXPECT_EQ(Scalar(QStringLiteral("Select GroupID From EquipMent Where ID=8")).toInt(), 2);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) EXPECT_EQ(g->TextMatrix(r, 0), QString::number(r));
    b->grdPage_KeyDown(45, 3); // Ctrl+Shift+Insert
    EXPECT_EQ(g->Rows(), before + 2);

    // Down on the last row appends only when told to.
    g->SetRow(g->Rows() - 1);
    b->grdPage_KeyDown(40, 0);
    EXPECT_EQ(g->Rows(), before + 2);
    KeyDownAppend = 1;
    b->grdPage_KeyDown(40, 0);
    KeyDownAppend = 0;
    EXPECT_EQ(g->Rows(), before + 3);
    EXPECT_EQ(g->Row(), g->Rows() - 1);

    // No group chosen: group 0. A row the table refuses leaves the list as it was.
    b->mCurGroupIndex = -1;
    b->grdPage_KeyDown(45, 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select GroupID From EquipMent Where ID=11")).toInt(), 0);
    const int rows = g->Rows();
    b->mstrTableName = QStringLiteral("Sys_Info"); // no GroupID column
    b->grdPage_KeyDown(45, 0);
    EXPECT_EQ(g->Rows(), rows);

    // Without the add right nothing is stored.
    b->mstrTableName = QStringLiteral("EquipMent");
    RestrictToGroup4();
    MsgBoxSeam::ClearLog();
    const QVariant count = Scalar(QStringLiteral("Select Count(*) From EquipMent"));
    b->grdPage_KeyDown(45, 0);
    if (IsOperDenied(b->mlngMsgID, 2)) {
        EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From EquipMent")), count);
        EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    }
}

TEST_P(BrowserQueryTest, PickModeHandsRowsToTheOwner) {
    QueryOwner owner;
    OpenPicker(&owner);
    b->LoadData(QStringLiteral("1=1"), 0);
    GridModel* g = b->PageGrid();
    const int f = g->FixedRows();
    // The header row current: nothing handed over, the picker stays.
    g->SetRow(0);
    b->grdPage_DblClick();
    EXPECT_TRUE(owner.calls.isEmpty());
    EXPECT_TRUE(host->isVisible());
    // Three rows ticked in this order.
    g->SetSelectionMode(gselListBox);
    for (int r : {f + 2, f, f + 1}) g->SetIsSelected(r, true);
    g->SetRow(f + 1);
    b->grdPage_DblClick();
    EXPECT_EQ(owner.calls, (QStringList{"SetControlText A03 钻床 3", "SetControlText A01 车床 1", "SetControlText A02 铣床 2"}));
    EXPECT_EQ(Ids(b).size(), 4);
    EXPECT_FALSE(Ids(b).contains(QStringLiteral("1")));
    EXPECT_FALSE(host->isVisible());

    // Several picks: the picker stays open.
    owner.calls.clear();
    OpenPicker(&owner, 1);
    b->LoadData(QStringLiteral("1=1"), 0);
    b->PageGrid()->SetRow(b->PageGrid()->FixedRows());
    b->WinCmdMsg(1145);
    EXPECT_EQ(owner.calls.size(), 1);
    EXPECT_TRUE(host->isVisible());

    // Technicians must be free, rooms unoccupied.
    g = b->PageGrid();
    g->SetCols(g->Cols() + 1);
    g->SetColKey(g->Cols() - 1, QStringLiteral("JSState"));
    g->SetTextMatrix(g->Row(), g->Cols() - 1, QStringLiteral("忙"));
    b->mlngSoftID = 262;
    owner.calls.clear();
    MsgBoxSeam::ClearLog();
    b->grdPage_DblClick();
    EXPECT_EQ(Shown(), QStringList{"只有处于闲状态的技师才能够上钟！"});
    g->SetTextMatrix(g->Row(), g->Cols() - 1, QStringLiteral("闲"));
    b->grdPage_DblClick();
    ASSERT_EQ(owner.calls.size(), 1);
    EXPECT_TRUE(owner.calls[0].startsWith(QStringLiteral("InsertMtlEx A0")));
    b->mlngSoftID = 264;
    g->SetColKey(g->Cols() - 1, QStringLiteral("State"));
    g->SetTextMatrix(g->Row(), g->Cols() - 1, QStringLiteral("1"));
    MsgBoxSeam::ClearLog();
    b->grdPage_DblClick();
    EXPECT_EQ(Shown(), QStringList{"该房间已经处于占用状态，非可供状态，不能选用！"});
}

TEST_P(BrowserQueryTest, DoubleClickOpensTheRecord) {
    OpenDocument();
    GridModel* g = b->PageGrid();
    g->SetRow(g->FixedRows());
    MsgBoxSeam::ClearLog();
    b->grdPage_DblClick();
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(b->mCurGroupIndex, 2);

    // View-only: the asset list of grid type 5114 opens for an administrator only.
    b->SetBrowState(1);
    MsgBoxSeam::ClearLog();
    b->grdPage_DblClick();
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    b->mlngGridType = 5114;
    b->grdPage_DblClick();
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
    RestrictToGroup4();
    MsgBoxSeam::ClearLog();
    b->grdPage_DblClick();
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}

// A date typed in the query bar is kept as typed or refused with a message; a refused one runs nothing.
TEST_P(BrowserQueryTest, TypedQueryDatesAreKeptOrRefused) {
    OpenDocument();
    Field(QStringLiteral("购置日期"));
    const auto typeOver = [](QDateTimeEdit* d, const QString& text) {
        d->setFocus();
        d->findChild<QLineEdit*>()->setCursorPosition(9);
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(d, &all);
        for (QChar c : text) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(d, &e);
        }
    };
    const struct {
        bool start;
        const char* typed;
        const char* told; // empty: kept as typed and queried on
    } cases[] = {
        {true, "2026-07-01", ""},
        {true, "1899-12-31", ""},
        {false, "2026-07-01", ""},
        {true, "2026-02-30", "【起始日期】日期【2026-02-30】无效，请按 yyyy-mm-dd 输入一个存在的日期！"},
        {false, "2026-13-01", "【终止日期】日期【2026-13-01】无效，请按 yyyy-mm-dd 输入一个存在的日期！"},
    };
    for (const auto& c : cases) {
        b->dtpStart->setDate(QDate(2024, 3, 1));
        b->dtpEnd->setDate(QDate(2024, 4, 1));
        b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
        const QString before = b->LastListSql();
        QDateTimeEdit* box = c.start ? b->dtpStart : b->dtpEnd;
        const QString typed = QString::fromLatin1(c.typed);
        typeOver(box, typed);
        MsgBoxSeam::ClearLog();
        b->tbrTop_ButtonClick(2, Browser::Button(b->tbrTop[2], QStringLiteral("Find")));
        EXPECT_EQ(box->findChild<QLineEdit*>()->text(), typed) << c.typed;
        if (*c.told) {
            EXPECT_EQ(Shown(), QStringList{QString::fromUtf8(c.told)});
            EXPECT_EQ(b->LastListSql(), before) << c.typed;
        } else {
            EXPECT_TRUE(Shown().isEmpty()) << c.typed;
            EXPECT_EQ(box->date().toString(Qt::ISODate), typed);
            EXPECT_TRUE(b->LastListSql().contains(typed + (c.start ? QStringLiteral(" 00:00:00") : QStringLiteral(" 23:59:59"))))
                << b->LastListSql().toStdString();
        }
    }
}

// After an import the list reads its chosen group anew: the rows of other groups do not show, the count
// is the group's, every page button shows rows, and the lower pane follows the page shown.
TEST_P(BrowserQueryTest, AnImportShowsTheChosenGroupAndPagingKeepsItsRows) {
    const ImpTableRule cardRule = ImpTableRules().take(QStringLiteral("equipment"));
    Exec(QStringLiteral("Delete From EquipMent"));
    OpenDocument();
    b->txtPageSize->setText(QStringLiteral("10"));
    QTreeWidgetItem* node = b->treeGroup->NodeByKey(QStringLiteral("7K"));
    ASSERT_TRUE(node);
    b->treeGroup->SetSelected(node);
    b->treeGroup_NodeClick(node);
    EXPECT_TRUE(Ids(b).isEmpty());
    const auto import = [this](long group, int from, int count) {
        GridModel preview;
        preview.SetCols(3);
        preview.SetRows(2 + count);
        preview.SetFixedRows(1);
        preview.SetFixedCols(1);
        preview.SetColKey(1, QStringLiteral("Code"));
        preview.SetColKey(2, QStringLiteral("Name"));
        preview.SetTextMatrix(0, 1, QStringLiteral("资产编号"));
        preview.SetTextMatrix(0, 2, QStringLiteral("资产名称"));
        for (int r = 0; r < count; ++r) {
            preview.SetTextMatrix(r + 2, 0, QString::number(r + 1));
            preview.SetTextMatrix(r + 2, 1, QStringLiteral("I%1").arg(from + r));
            preview.SetTextMatrix(r + 2, 2, QStringLiteral("导入%1").arg(from + r));
        }
        ImpRecordsInput in;
        in.grdTbl = &preview;
        in.opener = b->PageGrid();
        in.table = QStringLiteral("EquipMent");
        in.tableGroup = QStringLiteral("equip_group");
        in.impGroup = group;
        in.listRows = [this](long firstID) { return b->ImpListRows(firstID); };
        in.listShown = [this] { b->ImpListRowsShown(); };
        ImpRecords imp(std::move(in));
        imp.Pump = [](int) {};
        imp.ProcInsDataEx();
        EXPECT_TRUE(imp.Committed());
    };
    import(4, 1, 3);
    EXPECT_TRUE(Ids(b).isEmpty());
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[0]页：共[0]条记录"));
    import(7, 4, 12);
    EXPECT_EQ(Ids(b).size(), 10);
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[2]页：共[12]条记录"));
    const QStringList first = Ids(b);
    MsgBoxSeam::ClearLog();
    for (const char* key : {"Last", "Pre", "Next", "First"}) {
        Page(key);
        EXPECT_EQ(Ids(b).size(), QByteArray(key) == "Last" || QByteArray(key) == "Next" ? 2 : 10) << key;
        ASSERT_FALSE(Ids(b).isEmpty()) << key;
        EXPECT_EQ(QString::number(b->mlngCurID), Ids(b).first()) << key;
    }
    EXPECT_EQ(Ids(b), first);
    EXPECT_TRUE(Shown().isEmpty());

    // Rows gone from the grid since the list was read (删空) are not paged back in.
    Exec(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name) Values (900, 7, 'J1', '')"));
    b->txtPageSize->setText(QStringLiteral("20"));
    b->LoadData(QString(), 0);
    EXPECT_EQ(Ids(b).size(), 13);
    b->tbrTop_ButtonClick(1, Browser::Button(b->tbrTop[1], QStringLiteral("DelNull")));
    EXPECT_EQ(Ids(b).size(), 12);
    Page("Last");
    EXPECT_EQ(Ids(b).size(), 12);
    EXPECT_FALSE(Ids(b).contains(QStringLiteral("900")));
    EXPECT_EQ(b->lblPageInfo->text(), QStringLiteral("当前页[1]共[1]页：共[12]条记录"));
    ImpTableRules().insert(QStringLiteral("equipment"), cardRule);
}

TEST_P(BrowserQueryTest, ExportButtonTestsItsRights) {
    QStringList shown;
    const auto saved = mdlIOSeam::RunModal();
    mdlIOSeam::RunModal() = [&](QDialog* d) {
        shown << d->objectName();
        return 0;
    };
    OpenDocument();
    b->tbrTop_ButtonClick(1, Browser::Button(b->tbrTop[1], QStringLiteral("Export")));
    EXPECT_EQ(shown, QStringList{"dlgExport"});
    // The list dialog asks for the user-management rights too.
    RestrictToGroup4();
    auto* d = new dlgCustomer;
    host.reset(d);
    b = d->browser;
    b->Init(5);
    d->show();
    MsgBoxSeam::ClearLog();
    b->tbrTop_ButtonClick(1, Browser::Button(b->tbrTop[1], QStringLiteral("Export")));
    mdlIOSeam::RunModal() = saved;
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log().size(), 1);
}

} // namespace
