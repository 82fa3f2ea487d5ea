// The guard over the shipped rights: every ID the program tests (each command of the main window, each
// ID the code hands to the rights tests) has its function row in the account-set template, and the
// administrators hold the right tested; every report of a module's tree is in their report list.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "services/clsPerm.h"
#include "shell/CommandIds.h"
#include "shell/MainFixture.h"

namespace {

using PermissionRowsTest = MainFixture;

QString readSource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Named IDs of the sources: "inline constexpr long NAME = 1234;".
QHash<QString, long> namedIds() {
    QHash<QString, long> ids;
    static const QRegularExpression def(QStringLiteral(R"(constexpr\s+long\s+(\w+)\s*=\s*(\d+)\s*;)"));
    QDirIterator it(QStringLiteral(LANXU_SOURCE_DIR "/src"), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        auto m = def.globalMatch(readSource(it.next()));
        while (m.hasNext()) {
            const auto d = m.next();
            ids.insert(d.captured(1), d.captured(2).toLong());
        }
    }
    return ids;
}

// The (ID, operation) pairs the code tests with a fixed ID; a call with a variable ID tests what
// its caller passes (the command dispatch: every command of the main window, added below).
QSet<QPair<long, long>> testedInSources(QStringList* unresolved) {
    const QHash<QString, long> named = namedIds();
    QSet<QPair<long, long>> out;
    static const QRegularExpression call(QStringLiteral(R"(\b(?:IsOperDenied|CheckOperPerm)\(\s*(\w+)\s*,\s*(\w+)\s*\))"));
    QDirIterator it(QStringLiteral(LANXU_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        auto m = call.globalMatch(readSource(path));
        while (m.hasNext()) {
            const auto c = m.next();
            bool number = false;
            long id = c.captured(1).toLong(&number);
            if (!number && named.contains(c.captured(1))) {
                id = named.value(c.captured(1));
                number = true;
            }
            const long oper = c.captured(2).toLong();
            if (number && oper > 0) out.insert({id, oper});
            else if (!number && c.captured(1).startsWith(QLatin1String("ID_")))
                *unresolved << path + QStringLiteral(": ") + c.captured(0);
        }
    }
    return out;
}

} // namespace

TEST_F(PermissionRowsTest, EveryTestedIdHasItsFunctionAndTheAdministratorsRight) {
    Load();
    QStringList unresolved;
    QSet<QPair<long, long>> tested = testedInSources(&unresolved);
    EXPECT_TRUE(unresolved.isEmpty()) << unresolved.join(QLatin1Char('\n')).toStdString();
    // The dispatch tests the open right of every command a user can run but these (menus only open).
    const QSet<long> free{ID_FILE_CONVERTUSER, ID_FILE_JBGL, ID_KEY_QUICKSEARCH};
    for (CommandBarControl* c : main->CmdBars->AllControls())
        if (c->Type() == CmdType::Button && c->Id() > 0 && !free.contains(c->Id())) tested.insert({c->Id(), 1});
    ASSERT_GT(tested.size(), 50);

    clsDbAdo tmpl;
    tmpl.DBSource = Install::StageDir() + QStringLiteral("/Data/tmpwq.sys");
    ASSERT_TRUE(tmpl.OpenDB()) << tmpl.ErrText().toStdString();
    for (const auto& [id, oper] : tested) {
        const RecordsetPtr role = tmpl.OpenRs(QStringLiteral("Select ID From Sys_Roles Where Code='%1'").arg(id));
        ASSERT_TRUE(role);
        if (role->Eof()) {
            ADD_FAILURE() << "no function row (Sys_Roles) for ID " << id;
            continue;
        }
        const RecordsetPtr right = tmpl.OpenRs(
            QStringLiteral("Select PermString From Sys_Permission Where UserID=1 And RoleID=%1").arg(role->Fields(0).toLongLong()));
        clsPerm perm;
        if (right && !right->Eof()) perm.PermString = right->Fields(0).toString();
        EXPECT_TRUE(perm.IsValidOper(oper)) << "the administrators lack operation " << oper << " of ID " << id;
    }
}

TEST_F(PermissionRowsTest, TheAdministratorsSeeEveryReportOfEachModule) {
    clsDbAdo sys, tmpl;
    sys.DBSource = Install::StageDir() + QStringLiteral("/Data/wqcfg.sys");
    tmpl.DBSource = Install::StageDir() + QStringLiteral("/Data/tmpwq.sys");
    ASSERT_TRUE(sys.OpenDB() && tmpl.OpenDB());
    const RecordsetPtr modules = sys.OpenRs(QStringLiteral("Select SoftID, RptStrIndex From SoftParm"));
    ASSERT_TRUE(modules && !modules->Eof());
    for (; !modules->Eof(); modules->MoveNext()) {
        const long soft = modules->Fields(0).toLongLong();
        // The module's report tree: its roots and everything beneath them.
        QStringList ids = modules->Fields(1).toString().split(u',', Qt::SkipEmptyParts);
        for (int i = 0; i < ids.size(); ++i) {
            const RecordsetPtr kids = sys.OpenRs(QStringLiteral("Select ID From AnlyList Where ParentID=") + ids[i].trimmed());
            for (; kids && !kids->Eof(); kids->MoveNext()) ids << kids->Fields(0).toString();
        }
        const RecordsetPtr list =
            tmpl.OpenRs(QStringLiteral("Select PermString From Sys_Permission Where UserID=1 And RoleID=%1").arg(100000 + soft));
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->Eof()) << "no report list of the administrators for module " << soft;
        clsPerm perm;
        perm.PermString = list->Fields(0).toString();
        for (const QString& id : ids) EXPECT_TRUE(perm.IsValidRpt(id.trimmed().toLong())) << "module " << soft << " report " << id.toStdString();
    }
}

TEST_F(PermissionRowsTest, TheAdministratorOpensAReportAfterLogin) {
    Start();
    EXPECT_TRUE(CheckRptPerm(5));
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
}
