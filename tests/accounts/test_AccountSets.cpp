// Creating account sets without a window: whole or not at all, codes unique whatever the case of their
// letters, digits as good as letters; in both editions.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "accounts/AccountSets.h"
#include "accounts/AccountsFixture.h"
#include "app/SystemSetup.h"

namespace {

QStringList listedCodes(clsDbAdo& mng) {
    QStringList out;
    const RecordsetPtr rs = mng.OpenRs(QStringLiteral("Select DBName From DBList Order By DBName"));
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
}

// Whether the storage of a code exists: the file, or the server database.
bool stored(AccountsEnv& env, const QString& code) {
    if (!env.admin) return QFileInfo::exists(AccountSets::FilePath(code));
    return env.admin->IsExistDB(code);
}

// The edition under test: single-user on the installation's files, or network on the test cluster.
bool useEdition(AccountsEnv& env, bool server) {
    if (!server) {
        env.FileManager();
        return gDbMng != nullptr;
    }
    return env.UseServer() && env.ServerManager();
}

void codesAreUnique(bool server) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!useEdition(env, server)) GTEST_SKIP() << "no test PostgreSQL";
    const QString code = env.Name(QStringLiteral("Case"));
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, code, QStringLiteral("甲")), QString());
    const QStringList before = listedCodes(*gDbMng);
    for (const QString& again : {code, code.toUpper(), code.toLower()}) {
        EXPECT_EQ(AccountSets::NewAccountSet(*gDbMng, again, QStringLiteral("乙")),
                  QStringLiteral("帐套") + again + QStringLiteral(" 已经存在,请重新输入!"))
            << again.toStdString();
    }
    EXPECT_EQ(listedCodes(*gDbMng), before);

    // A code of digits only is a code like any other.
    const QString digits = QString::number(10000000 + QRandomGenerator::global()->bounded(89999999));
    env.made << digits;
    QString source;
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, digits, QStringLiteral("丙"), &source), QString());
    EXPECT_TRUE(listedCodes(*gDbMng).contains(digits));
    EXPECT_TRUE(stored(env, digits));
    EXPECT_EQ(source, server ? gDbMng->DBSource : AccountSets::FilePath(digits));
    EXPECT_FALSE(AccountSets::NewAccountSet(*gDbMng, QStringLiteral("a-b"), QString()).isEmpty());
    // A code too long for a database name is told as too long, not as holding wrong characters.
    const QString longCode(300, u'a');
    EXPECT_TRUE(AccountSets::NewAccountSet(*gDbMng, longCode, QString()).startsWith(QStringLiteral("帐套编号太长")));
    EXPECT_FALSE(listedCodes(*gDbMng).contains(longCode));
}

void failedListingLeavesNothing(bool server) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    if (!useEdition(env, server)) GTEST_SKIP() << "no test PostgreSQL";
    ASSERT_TRUE(gDbMng->ExecSQL(QStringLiteral("Drop Table DBList")));
    const QString code = env.Name(QStringLiteral("half"));
    EXPECT_FALSE(AccountSets::NewAccountSet(*gDbMng, code, QStringLiteral("半")).isEmpty());
    EXPECT_FALSE(stored(env, code));
    if (!server) {
        EXPECT_EQ(QDir(DftPathWork).entryList(QDir::Files), QStringList());
    }
}

} // namespace

TEST(NewAccountSet, CodeProblemsAreToldByTheirReason) {
    const struct {
        QString code;
        QString reason;
    } cases[] = {
        {QString(), QStringLiteral("帐套编号不能为空")},
        {QStringLiteral("a b"), QStringLiteral("帐套编号只能由字母、数字和下划线组成")},
        {QString(300, u'a') + u'-', QStringLiteral("帐套编号只能由字母、数字和下划线组成")},
        {QString(64, u'a'), QStringLiteral("帐套编号太长，最多63个字节（一个汉字占3个字节）")},
        {QString(22, u'帐'), QStringLiteral("帐套编号太长，最多63个字节（一个汉字占3个字节）")},
        {QString(63, u'a'), QString()},
        {QString(21, u'帐'), QString()},
        {QStringLiteral("zt_01"), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(DbCodeProblem(c.code), c.reason) << c.code.size();
}

TEST(NewAccountSet, CodesAreUniqueWhateverTheirCase_File) { codesAreUnique(false); }
TEST(NewAccountSet, CodesAreUniqueWhateverTheirCase_Server) { codesAreUnique(true); }
TEST(NewAccountSet, AFailedListingRemovesWhatWasMade_File) { failedListingLeavesNothing(false); }
TEST(NewAccountSet, AFailedListingRemovesWhatWasMade_Server) { failedListingLeavesNothing(true); }

TEST(NewAccountSet, WhatAKilledRunLeftDoesNotBlockTheCodeAndABadTemplateIsNeverCopied) {
    AccountsEnv env;
    ASSERT_TRUE(env.ok);
    env.FileManager();
    // A creation killed while it copied left its passing file behind.
    const QString code = QStringLiteral("again1");
    {
        QFile part(AccountSets::FilePath(code) + QStringLiteral(".new~"));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("half a copy");
    }
    ASSERT_EQ(AccountSets::NewAccountSet(*gDbMng, code, QStringLiteral("再")), QString());
    EXPECT_EQ(QDir(DftPathWork).entryList(QDir::Files), QStringList{code + QStringLiteral(".sys")});
    EXPECT_TRUE(listedCodes(*gDbMng).contains(code));

    // A template that is no account set: the message names it, nothing is made or listed.
    const QString tmpl = AccountSets::TemplatePath(false);
    {
        QFile f(tmpl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    const QStringList before = listedCodes(*gDbMng);
    const QString err = AccountSets::NewAccountSet(*gDbMng, QStringLiteral("garbage1"), QString());
    EXPECT_TRUE(err.contains(tmpl)) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("重新安装"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(AccountSets::FilePath(QStringLiteral("garbage1"))));
    EXPECT_EQ(listedCodes(*gDbMng), before);
    QFile log(env.home.File(QStringLiteral("Log/ErrorOper.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(tmpl));
}
