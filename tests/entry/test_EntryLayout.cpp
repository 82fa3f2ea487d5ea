// The entry window as it opens: its size shows the whole form and the command row, the fields' pane is
// never folded away by a splitter, a size and split come back, a plain add logs nothing; the shipped user
// form makes a user who can log in.
#include "entry/EntryFixture.h"

#include "designers/dlgDBStyle.h"
#include "platform/ui/grid/GridModel.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>

#include "services/mdlUsers.h"
#include "settings/FormPos.h"
#include "util/mdlFile.h"

namespace {

class EntryLayoutTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Nothing saved: a first opening.
        ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Delete From RegPostion Where Name Like 'dlgInputEx%'")));
    }
    static QString ErrLog() {
        QFile f(ErrLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The window laid out as it shows.
    void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Every shown field control and the command buttons lie wholly inside what the window shows.
    void ExpectAllShown() {
        const QRect window = w->rect();
        auto* area = w->findChild<QScrollArea*>(QStringLiteral("fieldArea"));
        ASSERT_NE(area, nullptr);
        EXPECT_GE(area->viewport()->width(), w->frameParent->width() - 8);
        EXPECT_GE(w->elcTop->sizes().value(1), w->frameParent->width());
        const QRect fields(area->viewport()->mapTo(w.get(), QPoint(0, 0)), area->viewport()->size());
        for (ControlItem* item : *w->mCtrlItems) {
            QWidget* c = item->mCtrl;
            if (!c || c->isHidden()) continue;
            const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
            EXPECT_TRUE(fields.contains(r)) << item->FieldName.toStdString();
        }
        for (const char* key : {"OK", "Cancel"}) {
            QWidget* b = w->tbrTop->widgetForAction(w->Button(QString::fromLatin1(key)));
            ASSERT_NE(b, nullptr) << key;
            EXPECT_TRUE(b->isVisible()) << key;
            EXPECT_FALSE(b->geometry().isEmpty()) << key;
            EXPECT_TRUE(window.contains(QRect(b->mapTo(w.get(), QPoint(0, 0)), b->size()))) << key;
        }
    }
};
DB_ENGINES(EntryLayoutTest);

TEST_P(EntryLayoutTest, TheAssetCardOpensShowingItsWholeFormCentredAndComesBackAsLeft) {
    const QString logBefore = ErrLog();
    Open(2);
    Settle();
    ExpectAllShown();
    // A first opening lies over the middle of the screen, not in its corner.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(w->frameGeometry().center().x() - screen.center().x()), 20);
    EXPECT_NE(w->pos(), screen.topLeft());
    // A plain add logs nothing.
    FillNew(QStringLiteral("新车床"));
    EXPECT_TRUE(w->SaveData(true));
    EXPECT_EQ(ErrLog(), logBefore);

    // Made wider and closed: the next opening (an edit) comes back at that size with the fields shown.
    w->resize(w->width() + 16, w->height() + 30);
    Settle();
    const QSize left = w->size();
    w.reset();
    Open(3, 1);
    Settle();
    EXPECT_EQ(w->size(), left);
    ExpectAllShown();
    EXPECT_EQ(ErrLog(), logBefore);
}

// A split saved by an earlier version with the owner strip over the whole width gives the fields back, and so
// does a window size stored while the form was narrower (a form that had no fields yet).
TEST_P(EntryLayoutTest, ASavedSplitThatHidTheFieldsIsUndone) {
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral(
        "Insert Into RegPostion (Name, State, Width, Height) Values ('dlgInputExelcTop5101', 1, 99000, 0)")));
    ASSERT_TRUE(sys->ExecSQL(QStringLiteral("Insert Into RegPostion (Name, State, Left, Top, Width, Height) Values "
                                            "('dlgInputExEquipMent5101', 0, 600, 600, 6000, 3000)")));
    UsePositionTable(gDbSys);
    Open(2);
    Settle();
    ExpectAllShown();
    UsePositionTable(nullptr);
}

// The user form: the name takes typing, the permission group is a list, empty required fields are
// refused, and the user made logs in.
// 设计 reshapes the card in the layout designer; on OK the open card is laid out again and what was typed
// stays in the fields that remain.
TEST_P(EntryLayoutTest, DesignLaysTheFormOutAgainKeepingWhatWasTyped) {
    Open(2);
    Set(QStringLiteral("Name"), QStringLiteral("打印机"));
    Set(QStringLiteral("XHType"), QStringLiteral("X9"));
    ASSERT_TRUE(F(QStringLiteral("XHType")) && F(QStringLiteral("Name")));
    const int before = F(QStringLiteral("XHType"))->mCtrl->y();
    bool opened = false;
    dlgDBStyle::RunModal() = [&](QDialog* d) {
        auto* s = qobject_cast<dlgDBStyle*>(d);
        if (!s) return 0;
        opened = s->GetSelObj() == 5101;
        GridModel* g = s->field();
        const auto edit = [g](int r, int c, const QString& text) {
            g->MoveTo(r, c);
            if (g->EditCell()) g->CommitEdit(text);
        };
        MsgBoxSeam::Script({QStringLiteral("Yes")});
        edit(2, 2, QString());
        edit(10, 4, GridComboList::Parse(s->Style.FieldList).ValueOf(QStringLiteral("@规格型号")));
        s->tbrToolBar_ButtonClick(QStringLiteral("OK"));
        return 1;
    };
    w->tbrTop_ButtonClick(QStringLiteral("Design"));
    dlgDBStyle::RunModal() = [](QDialog* d) { return d->exec(); };
    EXPECT_TRUE(opened);
    ASSERT_TRUE(F(QStringLiteral("XHType")));
    EXPECT_GT(F(QStringLiteral("XHType"))->mCtrl->y(), before);
    EXPECT_EQ(T(QStringLiteral("XHType")), QStringLiteral("X9"));
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("打印机"));
}

TEST_P(EntryLayoutTest, TheUserFormMakesAUserWhoLogsIn) {
    Open(2, 0, 0, 534, QStringLiteral("Sys_Users"));
    Settle();
    ExpectAllShown();
    ControlItem* name = F(QStringLiteral("Name"));
    ASSERT_TRUE(name && name->txtBox);
    EXPECT_TRUE(name->Enabled());
    EXPECT_FALSE(name->txtBox->isReadOnly());
    ControlItem* perm = F(QStringLiteral("PermID"));
    ASSERT_TRUE(perm && perm->cmbBox);
    const long before = Scalar(QStringLiteral("Select Count(*) From Sys_Users")).toLongLong();

    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_FALSE(Texts().isEmpty());
    Set(QStringLiteral("Code"), QStringLiteral("0102"));
    Set(QStringLiteral("Name"), QStringLiteral("lisi"));
    Set(QStringLiteral("UserName"), QStringLiteral("李四"));
    Set(QStringLiteral("GroupID"), QStringLiteral("财务部"));
    Set(QStringLiteral("PermID"), QStringLiteral("普通用户"));
    // No password yet.
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("密码不能为空，请输入密码！")});
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Users")).toLongLong(), before);

    Set(QStringLiteral("Pwd"), QStringLiteral("s3cret"));
    Set(QStringLiteral("PwdEx"), QStringLiteral("s3cret"));
    ASSERT_TRUE(w->SaveData(true)) << w->LastSaveError().toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select PermID From Sys_Users Where Name='lisi'"))), QStringLiteral("2"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select GroupID From Sys_Users Where Name='lisi'"))), QStringLiteral("2"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select ParentID From Sys_Users Where Name='lisi'"))), QStringLiteral("100"));
    const LoginCheck login = CheckLogin(db, QStringLiteral("lisi"), QStringLiteral("s3cret"));
    EXPECT_TRUE(login.ok) << login.message.toStdString();
}

// The user form says 部门 is needed before it is filled, and a save without one names the field first.
TEST_P(EntryLayoutTest, TheUserFormAsksForItsDepartmentByName) {
    Open(2, 0, 0, 534, QStringLiteral("Sys_Users"));
    Settle();
    const ControlItem* label = w->mCtrlItems->GetLableItem(QStringLiteral("GroupID"));
    ASSERT_TRUE(label);
    EXPECT_TRUE(qobject_cast<QLabel*>(label->mCtrl.data())->text().contains(u'*')) << "marked as required";
    const long before = Scalar(QStringLiteral("Select Count(*) From Sys_Users")).toLongLong();
    Set(QStringLiteral("Code"), QStringLiteral("0103"));
    Set(QStringLiteral("Name"), QStringLiteral("wangwu"));
    Set(QStringLiteral("PermID"), QStringLiteral("普通用户"));
    Set(QStringLiteral("Pwd"), QStringLiteral("a"));
    Set(QStringLiteral("PwdEx"), QStringLiteral("b")); // the password fault comes after
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {{"", "部门不能为空"}, {"没有的部门", "请选定部门！"}};
    for (const auto& c : cases) {
        F(QStringLiteral("GroupID"))->cmbBox->setCurrentIndex(-1);
        F(QStringLiteral("GroupID"))->cmbBox->setEditText(QString::fromUtf8(c.typed));
        MsgBoxSeam::ClearLog();
        EXPECT_FALSE(w->SaveData(true));
        EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(c.told)}) << c.typed;
    }
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Users")).toLongLong(), before);
}

} // namespace
