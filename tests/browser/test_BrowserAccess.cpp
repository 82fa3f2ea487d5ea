// The asset register carried to an Access export file and back through the list's own commands, and the
// list's rows as a record import reads them back.
#include "browser/BrowserFixture.h"

#include "app/SystemSetup.h"
#include "browser/frmDocument.h"
#include "io/AccessCopy.h"
#include "io/dlgExport.h"
#include "io/ImpRecords.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "platform/os/Shell.h"
#include "support/FixtureCache.h"
#include "support/ImpCsv.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QDir>
#include <QListWidget>

namespace {

class BrowserAccessTest : public BrowserTest {
protected:
    std::unique_ptr<QWidget> host;
    Browser* b = nullptr;

    void SetUp() override {
        BrowserTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ShellSeam::SetDryRun(true);
        DftPathOutput = dir.path();
        // The data folder inside the program folder, not shared with other tests.
        RunInfo = 0;
        QDir().mkpath(DataFolder());
        clsDbAdo t;
        t.DBType = 0;
        t.DBSource = DataFolder() + QStringLiteral("tmpwq.sys");
        QString err;
        ASSERT_TRUE(CreateDBFromSchema(t, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
        t.CloseDB();
        Exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, Code, Name, Amount) Values (11, 3, 'F1', '钻头', 2)"));
        auto* d = MakeDocument(5);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        host.reset(d);
        b = d->browser;
        d->show();
    }
    void TearDown() override {
        mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        RunInfo = 1;
        ShellSeam::SetDryRun(false);
        if (host) host->close();
        host.reset();
        BrowserTest::TearDown();
    }
    long Num(const QString& sql) { return long(Val(CStr(Scalar(sql)))); }
    // The list's 导入 of a CSV file through the import window, without the card's own rules; merge ticks
    // 编码相同时合并导入内容.
    void ImportCsv(const QByteArray& text, bool merge = false) {
        const QString csv = dir.filePath(QStringLiteral("assets.csv"));
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        const ImpTableRule card = ImpTableRules().take(QStringLiteral("equipment"));
        b->WinCmdMsg(1076);
        dlgImpData* d = OpenImpDataWindow();
        ASSERT_TRUE(d);
        OpenCsvInImpWindow(d, csv);
        d->chk[dlgImpData::ImpCol]->setChecked(merge);
        MsgBoxSeam::ClearLog();
        d->tbrTop_ButtonClick(QStringLiteral("Import"));
        if (card.start) ImpTableRules().insert(QStringLiteral("equipment"), card);
        d->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
DB_ENGINES(BrowserAccessTest);

TEST_P(BrowserAccessTest, TheRegisterGoesOutAndComesBackInItsCategoriesWithItsAccessories) {
    EXPECT_TRUE(b->GetTablePropList().startsWith(QStringLiteral("Equip_FS|Equip_WX"))) << b->GetTablePropList().toStdString();
    mdlIOSeam::RunModal() = [](QDialog* d) {
        auto* e = static_cast<dlgExport*>(d);
        e->lstType->setCurrentRow(1);
        e->txtFileName->setText(QStringLiteral("资产.xls"));
        e->cmdOK_Click();
        return e->result();
    };
    b->WinCmdMsg(1075);
    const QString file = dir.filePath(QStringLiteral("资产.mdb"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(MsgBoxSeam::Log().last().text, QStringLiteral("已成功导出,是否打开相应的目录? 单击是打开相应的文件夹目录！"));

    const long groups = Num(QStringLiteral("Select Count(*) From equip_group"));
    QAction item(QStringLiteral("导入主表信息"));
    item.setObjectName(QStringLiteral("impgroup"));
    MsgBoxSeam::Script({file, QStringLiteral("OK"), QStringLiteral("OK")});
    b->tbrTop_ButtonMenuClick(0, &item);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 14);
    // The file's categories are those of the account set: none is doubled.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From equip_group")), groups);
    // 钻床 (asset 3 in 机器设备) again, in the account set's own category, with its accessory.
    const long copy = Num(QStringLiteral("Select Max(ID) From EquipMent Where Code='A03'"));
    EXPECT_EQ(copy, 10);
    EXPECT_EQ(Num(QStringLiteral("Select GroupID From EquipMent Where ID=10")), 2);
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From Equip_FS Where ObjID=10"))), QStringLiteral("钻头"));
    // The group tree shows the category.
    const long group = Num(QStringLiteral("Select GroupID From EquipMent Where ID=10"));
    EXPECT_NE(b->treeGroup->NodeByKey(QString::number(group) + QLatin1Char('K')), nullptr);

    // "导入数据": the main and tab tables only, no question.
    item.setObjectName(QStringLiteral("imptable"));
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({file, QStringLiteral("OK")});
    b->tbrTop_ButtonMenuClick(0, &item);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 21);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From equip_group")), groups);
    EXPECT_EQ(MsgBoxSeam::Log().last().text, QStringLiteral("已成功导入8条记录！"));
}

// A record import into the list: its rows shown, the pager counts them with the list's own.
TEST_P(BrowserAccessTest, ARecordImportCountsTheListAgain) {
    const QRegularExpression count(QStringLiteral("共\\[(\\d+)\\]条记录"));
    const auto shown = [&] { return count.match(b->lblPageInfo->text()).captured(1).toLong(); };
    const long before = shown();
    ASSERT_GT(before, 0) << b->lblPageInfo->text().toStdString();
    // Every field the card's form requires has its column.
    ImportCsv("资产编号,资产名称,资产类型,数量\nZC91,电脑,固定资产,2\nZC92,桌子,固定资产,1\n");
    EXPECT_EQ(MsgBoxSeam::Log().value(0).text, QStringLiteral("已成功导入2条记录！对于重复记录系统会自动加上后缀字母"));
    EXPECT_EQ(shown(), before + 2) << b->lblPageInfo->text().toStdString();
}

// A merge from the list: every other open list of cards (资产折旧 beside the asset list) shows the merged card's
// new name and the card the merge added, without waiting for the next run.
TEST_P(BrowserAccessTest, AMergeShowsInEveryOpenListOfCards) {
    std::unique_ptr<QWidget> other(MakeDocument(5));
    Browser* second = static_cast<frmDocument*>(other.get())->browser;
    other->show();
    second->LoadData(QStringLiteral("1=1"), 0);
    const auto shows = [&](const QString& text) {
        GridModel* g = second->PageGrid();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                if (g->TextMatrix(r, c) == text) return true;
        return false;
    };
    ASSERT_FALSE(shows(QStringLiteral("新车床")));
    ImportCsv("资产编号,资产名称,资产类型,数量\nA01,新车床,固定资产,1\nZC93,新桌子,固定资产,1\n", true);
    ASSERT_TRUE(MsgBoxSeam::Log().value(0).text.startsWith(QStringLiteral("已成功导入2条记录！"))) << MsgBoxSeam::Log().value(0).text.toStdString();
    EXPECT_TRUE(shows(QStringLiteral("新车床")));
    EXPECT_TRUE(shows(QStringLiteral("ZC93")));
}

TEST_P(BrowserAccessTest, NewRowsReadBackThroughTheListsView) {
    RecordsetPtr rs = b->ImpListRows(3);
    ASSERT_TRUE(rs);
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++rows) EXPECT_GE(Val(rs->Fields(QStringLiteral("ID"))), 3);
    EXPECT_EQ(rows, 5);
    rs = b->ImpListRows(3);
    ASSERT_GE(rs->FieldIndex(QStringLiteral("GroupName")), 0);
    rs->Find(QStringLiteral("ID = 3"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("GroupName"))), QStringLiteral("机器设备"));
}

} // namespace
