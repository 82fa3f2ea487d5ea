#pragma once
// The record entry window offscreen on each engine: the shipped layouts, assets 1-7 of the browser
// fixture, the administrator logged in, boxes answered through the seam.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

#include "browser/BrowserFixture.h"
#include "entry/EntryHooks.h"
#include "entry/dlgInputEx.h"
#include "input/ControlItem.h"
#include "input/InputWidgets.h"

class EntryTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CheckList.clear();
        AuditText = QStringLiteral("审核");
        UnAuditText = QStringLiteral("反审");
        Exec(QStringLiteral("Update EquipMent Set BillMan='Admin', EquipType='固定资产', Amount=1, AmountDJ=1"));
    }
    void TearDown() override {
        EntryHooks::ExtraSaveSteps().clear();
        w.reset();
        CheckList.clear();
        BrowserTest::TearDown();
    }

    std::unique_ptr<dlgInputEx> w;

    // Opens the asset card as the record operations do: the row by its ID, an empty recordset to add.
    dlgInputEx* Open(long mode, long id = 0, long obj = 2, long gridType = 5101, const QString& table = QStringLiteral("EquipMent")) {
        RecordsetPtr rs = db.OpenRs(mode == 2 ? QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID= -1 Order By ID")
                                              : QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") +
                                                    QString::number(id) + QStringLiteral(" Order By ID"));
        w = std::make_unique<dlgInputEx>();
        w->Init(mode, gridType, obj, nullptr, rs, QString(), nullptr, QString(), 0);
        w->SetNeedAuth(0);
        w->LoadAndShow();
        return w.get();
    }
    ControlItem* F(const QString& key) const { return w->mCtrlItems ? w->mCtrlItems->GetItem(key) : nullptr; }
    QString T(const QString& key) const {
        ControlItem* f = F(key);
        return f ? f->Text() : QStringLiteral("<none>");
    }
    // Types a value as a user does (a combo chooses the entry of that text).
    void Set(const QString& key, const QString& value) { SetIn(*w, key, value); }
    static void SetIn(dlgInputEx& win, const QString& key, const QString& value) {
        ControlItem* f = win.mCtrlItems ? win.mCtrlItems->GetItem(key) : nullptr;
        ASSERT_TRUE(f) << key.toStdString();
        f->OnGotFocus();
        if (f->cmbBox) {
            const int at = f->cmbBox->findText(value, Qt::MatchFixedString);
            if (at >= 0) f->cmbBox->setCurrentIndex(at);
            else f->SetText(value);
            f->OnClick();
        } else {
            f->SetText(value);
        }
        f->OnLostFocus();
    }
    // Fills what the shipped asset card requires.
    void FillNew(const QString& name) {
        Set(QStringLiteral("Name"), name);
        Set(QStringLiteral("GroupID"), QStringLiteral("机器设备"));
        Set(QStringLiteral("EquipType"), QStringLiteral("固定资产"));
        Set(QStringLiteral("Amount"), QStringLiteral("3"));
        Set(QStringLiteral("OriginValue"), QStringLiteral("3000"));
    }
    long Assets() { return Scalar(QStringLiteral("Select Count(*) From EquipMent")).toLongLong(); }
    QVariant Col(long id, const char* col) {
        return Scalar(QStringLiteral("Select %1 From EquipMent Where ID=%2").arg(QString::fromLatin1(col)).arg(id));
    }
    static QStringList Texts() {
        QStringList t;
        for (const auto& s : MsgBoxSeam::Log()) t << s.text;
        return t;
    }
    void AddUser(long id, const QString& name) {
        Exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, PermID, UserAuthID) Values (%1, %2, 100, 0, 0)")
                 .arg(id)
                 .arg(SqlQuote(name)));
    }
    // The user's rights on the asset card's entry (message ID 1133): one letter per operation, A allowed.
    void Grant(long userId, const QString& perm) {
        Exec(QStringLiteral("Delete From Sys_Permission Where UserID=%1 And RoleID=1081").arg(userId));
        Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (%1, 1081, %2)")
                 .arg(userId)
                 .arg(SqlQuote(perm)));
    }
};

// The same with an installation laid out by the probe, for runs of the probe on the test's account set.
class EntryProbeTest : public EntryTest {
protected:
    QTemporaryDir inst;

    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QProcess p;
        p.start(BinDir() + QStringLiteral("/probe"), {QStringLiteral("install"), inst.path()});
        p.waitForFinished(120000);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // The probe's arguments naming the test's account set.
    QStringList Target() const {
        if (Pg()) return {QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName};
        return {QStringLiteral("--db"), db.DBSource};
    }
    // The probe's environment: the installation and the test's settings folder.
    QProcessEnvironment ProbeEnv() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), inst.path());
        env.insert(QStringLiteral("LANXU_CONFIG"), cfg.path());
        return env;
    }
};
