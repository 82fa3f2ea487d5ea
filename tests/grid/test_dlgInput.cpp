// The input box: the layout of each purpose, the field choice and the remembered field, the tick lists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "grid/GridTestDb.h"
#include "util/App.h"
#include "settings/mdlReg.h"
#include "support/TestEnv.h"
#include "grid/dlgInput.h"

namespace {

// Each test has its own system database and settings file, so a remembered field cannot reach the
// next test. The box is one instance shared through dlgInput::Default(), so TearDown unloads it;
// otherwise the next test would begin with the controls and entries left by the last.
class InputBox : public ::testing::Test {
protected:
    GridTestDb sys;
    QTemporaryDir cfg;
    // Declared after cfg because members are initialised in declaration order and this one reads
    // cfg.path().
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(sys.Home() + QStringLiteral("/Config.ini"));
    }
    void TearDown() override { dlgInput::Unload(); }
    // Gives one digit per control, 1 for shown: "0110" is the value list and the text box.
    // isHidden() reports the control's own state, while isVisible() would also be false for as
    // long as the window around it is not shown.
    static QString Shown(dlgInput* d) {
        QString s;
        for (QWidget* w : {static_cast<QWidget*>(d->cmbField), static_cast<QWidget*>(d->cmbEdit),
                           static_cast<QWidget*>(d->txtEdit), static_cast<QWidget*>(d->lstBox)})
            s += w->isHidden() ? '0' : '1';
        return s;
    }
};

TEST_F(InputBox, EachPurposeShowsItsControls) {
    struct Case {
        long purpose;
        const char* msg;
        const char* title;
        const char* prompt;
        const char* shown; // field list, value list, text box, tick list
    };
    // The meaning of the message depends on the purpose: for 2 it is the prompt, for 7 both title
    // and prompt, for 3 and 9 the grid type, for 13 the text to edit, which starts selected.
    const Case cases[] = {
        {0, "", "输入框", "请输入相应的信息", "0110"},
        {1, "", "输入框", "请选择相应字段", "1110"},
        {2, "密码：", "请输入密码", "密码：", "0010"},
        {3, "12", "输入框", "请选择对应的字段信息进行批量修改", "1100"},
        {5, "3", "请输入数量", "请选择消费数量", "0010"},
        {7, "颜色", "颜色", "颜色", "0001"},
        {9, "12", "输入框", "请选择要导出的字段,在下面输入每行的列数", "1010"},
        {13, "abc", "输入框", "请输入数据", "0010"},
        {22, "", "请选择权限模板", "请选择权限模板", "0100"},
    };
    for (const Case& c : cases) {
        dlgInput* d = dlgInput::Default();
        d->Init(c.purpose, QString::fromUtf8(c.msg));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.title)) << c.purpose;
        EXPECT_EQ(d->lblInput->text(), QString::fromUtf8(c.prompt)) << c.purpose;
        EXPECT_EQ(Shown(d), QString::fromLatin1(c.shown)) << c.purpose;
        if (c.purpose == 2) {
            EXPECT_EQ(d->txtEdit->echoMode(), QLineEdit::Password);
        }
        if (c.purpose == 13) {
            EXPECT_EQ(d->txtEdit->selectedText(), QStringLiteral("abc"));
        }
        if (c.purpose == 3 || c.purpose == 9) {
            EXPECT_EQ(d->GridType(), 12);
        }
        dlgInput::Unload();
    }
}

TEST_F(InputBox, TheFieldChosenIsRememberedPerGridType) {
    dlgInput* d = dlgInput::Default();
    d->Init(3, QStringLiteral("77"), QString());
    // The list is refilled with known entries after Init, so RegLoadCmbField has to be called by
    // hand to bring back the remembered choice.
    d->cmbField->clear();
    for (const char* e : {"Code|编码", "Name|名称", "GroupID|分组"}) d->cmbField->addItem(QString::fromUtf8(e));
    d->RegLoadCmbField();
    EXPECT_EQ(d->cmbField->currentIndex(), 0);
    d->cmbField->setCurrentIndex(2);
    d->cmdOK_Click();
    EXPECT_EQ(d->mRet, 1);
    // The setting's name ends in the grid type, and its value is the zero-based list index. The
    // default of -1 keeps a missing setting from passing as a choice.
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgInputcmbField77"), -1).toInt(), 2);
    dlgInput::Unload();

    d = dlgInput::Default();
    d->Init(3, QStringLiteral("77"), QString());
    d->cmbField->clear();
    for (const char* e : {"Code|编码", "Name|名称", "GroupID|分组"}) d->cmbField->addItem(QString::fromUtf8(e));
    d->RegLoadCmbField();
    EXPECT_EQ(d->cmbField->currentIndex(), 2);
    // GroupID without a group table: an empty value list.
    EXPECT_EQ(d->cmbEdit->count(), 0);
    d->cmdCancel_Click();
    EXPECT_EQ(d->mRet, 2);
    EXPECT_NE(dlgInput::Default(), d); // cancel unloads: the next box starts from the design
}

TEST_F(InputBox, TickListsFollowTheKeyList) {
    sys.List(40);
    sys.Disp(40, {"Code:编码", "CodeEx:编码2", "Name:名称"});
    dlgInput* d = dlgInput::Default();
    // For purpose 15 the message carries the keys to tick, so the grid type whose columns fill the
    // list is set before Init.
    d->SetGridType(40);
    d->Init(15, QStringLiteral("Code|Name"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("设置校验字段"));
    EXPECT_EQ(Shown(d), QStringLiteral("0001"));
    ASSERT_EQ(d->lstBox->count(), 3);
    QString ticks;
    for (int i = 0; i < 3; ++i) ticks += d->lstBox->item(i)->checkState() == Qt::Checked ? '1' : '0';
    // Keys are compared whole: CodeEx begins with Code and still stays unticked.
    EXPECT_EQ(ticks, QStringLiteral("101"));
    EXPECT_EQ(d->lstBox->item(1)->text(), QStringLiteral("CodeEx|编码2"));
    EXPECT_EQ(d->height(), 600); // 9000 twips
}

TEST_F(InputBox, EveryInitStartsFromTheDesign) {
    sys.List(40);
    sys.Disp(40, {"Code:编码"});
    dlgInput* d = dlgInput::Default();
    d->SetGridType(40);
    d->Init(15, QStringLiteral("Code"));
    d->cmdOK_Click(); // OK leaves the box loaded
    ASSERT_EQ(dlgInput::Default(), d);
    // The same instance now changes purpose. The password echo set here, and the ticks and height
    // left by purpose 15, must be gone after the next Init.
    d->Init(2, QStringLiteral("pwd"));
    d->txtEdit->setText(QStringLiteral("secret"));
    d->cmdOK_Click();
    d->Init(5, QStringLiteral("3"));
    EXPECT_EQ(Shown(d), QStringLiteral("0010"));
    EXPECT_EQ(d->txtEdit->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(d->txtEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(d->lstBox->count(), 0);
    // At 15 twips a pixel, 2412 twips are 160.8, rounded to 161.
    EXPECT_EQ(d->height(), 161); // 2412 twips
    d->Init(1);
    EXPECT_EQ(Shown(d), QStringLiteral("1110"));
    EXPECT_EQ(d->cmbField->currentText(), QStringLiteral("Combo1"));
    EXPECT_EQ(d->lblInput->text(), QStringLiteral("请选择相应字段"));
}

TEST_F(InputBox, FlowsComeFromTheApprovalFlows) {
    long asked = -1;
    const auto saved = dlgInput::FlowLoader();
    // The loader is a replaceable function that outlives the test, and this one refers to the
    // local variable asked, so the saved one is put back at the end.
    dlgInput::FlowLoader() = [&asked](QComboBox* list, long gridType) {
        asked = gridType;
        list->addItem(QStringLiteral("采购审批"), 7);
    };
    dlgInput* d = dlgInput::Default();
    d->SetGridType(6003);
    d->Init(21);
    EXPECT_EQ(asked, 6003);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("请选择审核流程"));
    EXPECT_EQ(d->cmbEdit->count(), 1);
    // Qt makes the first entry added to an empty combo box current, so -1 means the selection is
    // cleared after the loader has run.
    EXPECT_EQ(d->cmbEdit->currentIndex(), -1);
    dlgInput::FlowLoader() = saved;
}

} // namespace
