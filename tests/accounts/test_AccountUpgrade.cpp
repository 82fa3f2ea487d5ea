// An account set of an older version opened by this one: missing tables, views, columns and rights definitions
// come back; what the user changed stays.
#include "app/AcctTest.h"

#include "accounts/AccountUpgrade.h"
#include "goods/mdlMtl_Stock.h"

#include <QFile>
#include <QRegularExpression>

#include "util/mdlFile.h"

namespace {

class AccountUpgradeTest : public AcctTest {};
DB_ENGINES(AccountUpgradeTest);

TEST_P(AccountUpgradeTest, BringsAnOlderAccountSetUpToTheShippedSchema) {
    // As an older version left it: a table and a column missing, a right not yet defined, one changed.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop Table Equip_Days")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop View v_Equip_IODOut")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Alter Table CRM_NOTE Drop Column MarkF")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Roles Where ID=1082")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Roles Set PermString='AXXXXXXXXXXXXXX' Where ID=1001")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_Roles (ID, ParentID, Code, Name) Values (99001, 0, '99001', 'own')")));
    const long roles = Scalar(QStringLiteral("Select Count(*) From Sys_Roles")).toLongLong();
    ASSERT_FALSE(db.IsExistTable(QStringLiteral("Equip_Days")));

    AccountSets::UpgradeAccountSet(db);
    EXPECT_TRUE(db.IsExistTable(QStringLiteral("Equip_Days")));
    EXPECT_TRUE(db.IsExistView(QStringLiteral("v_Equip_IODOut")));
    // A list's bookmarks need their column.
    EXPECT_TRUE(db.ExecSQL(QStringLiteral("Update CRM_NOTE Set MarkF=0"))) << db.ErrText().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Roles")).toLongLong(), roles + 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Sys_Roles Where ID=1082")).toString(), QStringLiteral("1134"));
    // The changed one keeps its change, but offers no operation that no command asks.
    EXPECT_EQ(Scalar(QStringLiteral("Select PermString From Sys_Roles Where ID=1001")).toString(),
              QStringLiteral("AXXXSSXXXSXXXXX"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Sys_Roles Where ID=99001")).toString(), QStringLiteral("own"));

    // A second opening finds nothing to do.
    AccountSets::UpgradeAccountSet(db);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Roles")).toLongLong(), roles + 1);
}

// An account set from before the lists had rows of their own: the contract list's row comes with the
// upgrade; the administrators hold it, a group whose rights were set in the editor views only (as it could
// before), and a group never edited keeps the default.
TEST_P(AccountUpgradeTest, AListsNewRowGivesAnEditedGroupNoWritingRight) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Permission Where RoleID=4101")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Roles Where ID=4101")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Code, Name) Values (7, 0, '07', '只看'), "
                                          "(8, 0, '08', '未设')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                          "Values (7, 4201, 'AXXXXXXXXXXXXXX', 0, 7)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'")));

    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    const auto perm = [&](long owner) {
        return Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=%1 And RoleID=4101").arg(owner)).toString();
    };
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Sys_Roles Where ID=4101")).toString(), QStringLiteral("14101"));
    EXPECT_EQ(perm(1), QStringLiteral("AAAAAAAXAAXXXXX"));
    EXPECT_EQ(perm(7), QStringLiteral("AXXXXXXXXXXXXXX"));
    EXPECT_TRUE(perm(8).isEmpty());
}

// Wage rows stored before they carried their sheet's month get it from their sheet; others stay.
TEST_P(AccountUpgradeTest, WageRowsGetTheMonthOfTheirSheet) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (5, 2, '2024年3月', 2024, 3)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (1, 5, 1)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID, ZTID, GZYear, GZMonth) Values (2, 5, 2, 2, 2023, 12)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (3, 99, 3)")));
    AccountSets::UpgradeAccountSet(db);
    auto row = [&](int id) {
        return Scalar(QStringLiteral("Select ZTID*1000000 + GZYear*100 + GZMonth From GZ_GZDetail Where ID=%1").arg(id)).toLongLong();
    };
    EXPECT_EQ(row(1), 2202403);
    EXPECT_EQ(row(2), 2202312) << "a row that had its month keeps it";
    EXPECT_EQ(row(3), 0) << "a row without its sheet is left";
}

// Cards stored with their original value but no price get the price per unit and the value as their
// amount; a card with a price keeps it.
TEST_P(AccountUpgradeTest, CardsStoredWithAValueButNoPriceGetThePricePerUnit) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, Price, SumP, OriginValue) Values (71, 'V1', '无单价', 4, 0, 0, 1000)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, Price, SumP, OriginValue) Values (72, 'V2', '有单价', 2, 300, 600, 500)")));
    AccountSets::UpgradeAccountSet(db);
    const auto num = [&](const char* col, int id) {
        return Scalar(QStringLiteral("Select %1 From EquipMent Where ID=%2").arg(QString::fromLatin1(col)).arg(id)).toDouble();
    };
    EXPECT_DOUBLE_EQ(num("Price", 71), 250);
    EXPECT_DOUBLE_EQ(num("SumP", 71), 1000);
    EXPECT_DOUBLE_EQ(num("Price", 72), 300);
    EXPECT_DOUBLE_EQ(num("SumP", 72), 600);
}

// The movement views name the department the in and out documents fill; an older account set's views, which
// read only the document's own department, are made again.
TEST_P(AccountUpgradeTest, MovementViewsNameTheDocumentsDepartment) {
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Drop View v_Equip_ZCOper")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Create View v_Equip_ZCOper As Select ID, DepartMent As Department From Equip_ZCIO")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, InDepartMent) Values (81, 0, '设备部')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, OutDepartMent) Values (82, 0, '仓储部')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, DepartMent, InDepartMent) Values (83, 0, '财务部', '设备部')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Equip_IOM (ID, OutDepartMent) Values (84, '生产部')")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (85, 84, 0)")));
    AccountSets::UpgradeAccountSet(db);
    const auto dept = [&](const char* view, int id) {
        return Scalar(QStringLiteral("Select Department From %1 Where ID=%2").arg(QString::fromLatin1(view)).arg(id)).toString();
    };
    EXPECT_EQ(dept("v_Equip_ZCOper", 81), QStringLiteral("设备部"));
    EXPECT_EQ(dept("v_Equip_ZCOper", 82), QStringLiteral("仓储部"));
    EXPECT_EQ(dept("v_Equip_ZCOper", 83), QStringLiteral("财务部"));
    EXPECT_EQ(dept("v_Equip_ZCIOEx", 85), QStringLiteral("生产部"));
}

// What the administrators' group of an older account set gets: the shipped rights of functions it had no
// definition for and of analyses it never knew; a right the user took away or changed stays as he left it.
TEST_P(AccountUpgradeTest, AdministratorsGetTheRightsNewToTheAccountSet) {
    const auto perm = [&](long role) {
        return Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=1 And RoleID=%1").arg(role)).toString();
    };
    const QString shippedReports = perm(100005);
    ASSERT_TRUE(shippedReports.contains(QStringLiteral("|6122|")));
    // As an older version left it: function 1082 (新增资产) and the newer asset analyses unknown; the user
    // took function 1002 from the administrators and changed 1001.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Roles Where ID=1082")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Permission Where RoleID=1082")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermString='|5|5026|5035|5074|5126|5127|' "
                                          "Where UserID=1 And RoleID=100005")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Permission Where UserID=1 And RoleID=1002")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermString='XXXXXXXXXXXXXXX' Where UserID=1 And RoleID=1001")));

    AccountSets::UpgradeAccountSet(db);
    EXPECT_EQ(perm(1082), QStringLiteral("AAAAAAAXAAXXXXX"));
    EXPECT_EQ(perm(1002), QString());
    EXPECT_EQ(perm(1001), QStringLiteral("XXXXXXXXXXXXXXX"));
    const QString reports = perm(100005);
    EXPECT_TRUE(reports.startsWith(QStringLiteral("|5|5026|5035|5074|5126|5127|"))) << reports.toStdString();
    for (const QString& id : shippedReports.split(u'|', Qt::SkipEmptyParts))
        EXPECT_TRUE(reports.contains(u'|' + id + u'|')) << id.toStdString();

    // The administrator takes an analysis and a function away again: later openings leave that.
    QString without = reports;
    without.replace(QStringLiteral("|6122|"), QStringLiteral("|"));
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Update Sys_Permission Set PermString=? Where UserID=1 And RoleID=100005"),
                                 {without}));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Permission Where UserID=1 And RoleID=1082")));
    const long rows = Scalar(QStringLiteral("Select Count(*) From Sys_Permission")).toLongLong();
    AccountSets::UpgradeAccountSet(db);
    AccountSets::UpgradeAccountSet(db);
    EXPECT_EQ(perm(100005), without);
    EXPECT_EQ(perm(1082), QString());
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Permission")).toLongLong(), rows);
}

// 待我审批的单据 shipped later: every user and group whose report list holds 系统报表 gets it, with the rest of his
// list as he left it; a list without the folder stays without; once given, taking it away again stays.
TEST_P(AccountUpgradeTest, TheWaitingDocumentsReminderReachesEveryUserOfItsFolder) {
    const auto perm = [&](long owner) {
        return Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=%1 And RoleID=100005").arg(owner)).toString();
    };
    const auto setPerm = [&](long owner, const QString& list) {
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Update Sys_Permission Set PermString=? Where UserID=? And RoleID=100005"),
                                     {list, qlonglong(owner)}));
    };
    for (const auto& [owner, list] : {std::pair{51, "|5026|11|5|519|"}, std::pair{52, "|5|5026|"}})
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                                    "Values (?, 100005, ?, 1, 1)"),
                                     {owner, QString::fromLatin1(list)}));
    // As the version before the reminder left it: no list holds 520 and none knows of it.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermString=Replace(PermString, '|520|', '|') Where IsRpt=1")));
    QString known = Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code='AnlyRightsKnown'")).toString();
    known.remove(QRegularExpression(QStringLiteral("[^|]*:520\\|")));
    ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Update Pub_ParmSet Set Value=? Where Code='AnlyRightsKnown'"), {known}));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'")));

    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(perm(51), QStringLiteral("|5026|11|5|519|520|"));
    EXPECT_EQ(perm(52), QStringLiteral("|5|5026|"));
    EXPECT_TRUE(perm(1).contains(QStringLiteral("|11|519|520|"))) << perm(1).toStdString();
    for (long role : {100002, 100003, 100004, 100006, 100007, 100008})
        EXPECT_TRUE(Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=1 And RoleID=%1").arg(role))
                        .toString()
                        .contains(QStringLiteral("|520|")))
            << role;

    // The administrator takes it from one user again: later versions leave that.
    setPerm(51, QStringLiteral("|5026|11|5|519|"));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'")));
    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(perm(51), QStringLiteral("|5026|11|5|519|"));
}

// An operation a newer version offers on a function whose older definition marked it not applicable: the
// definition offers it, the administrators hold it, every other owner has it not granted; once offered, what
// the administrator later sets stays.
TEST_P(AccountUpgradeTest, OperationsNewlyOfferedGoToTheAdministratorsOnly) {
    const auto perm = [&](long owner) {
        return Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=%1 And RoleID=1006").arg(owner)).toString();
    };
    // As an older version left it: 备份数据 (1006) offered only 浏览.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Roles Set PermString='ASSSSSSXXSXXXXX' Where ID=1006")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermString='ASSSSSSXASXXXXX' Where UserID=1 And RoleID=1006")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                          "Values (2, 1006, 'ASSSSSSXXSXXXXX', 0, 2)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'")));

    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(Scalar(QStringLiteral("Select PermString From Sys_Roles Where ID=1006")).toString(), QStringLiteral("ASSSSXSXXSXXXXX"));
    EXPECT_EQ(perm(1), QStringLiteral("ASSSSASXASXXXXX"));
    EXPECT_EQ(perm(2), QStringLiteral("ASSSSXSXXSXXXXX"));

    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermString='ASSSSXSXASXXXXX' Where UserID=1 And RoleID=1006")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'")));
    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(perm(1), QStringLiteral("ASSSSXSXASXXXXX"));
}

// The other way: 新增资产 (1082) once offered every operation, though its command asks only to be opened. The
// definition and every owner's right mark the others not applicable; 浏览 stays as each owner had it.
TEST_P(AccountUpgradeTest, OperationsNoCommandAsksAreWithdrawnFromEveryOwner) {
    const auto perm = [&](long owner) {
        return Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=%1 And RoleID=1082").arg(owner)).toString();
    };
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Roles Set PermString='AAAAXAAXXXXXXXX' Where ID=1082")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Permission Set PermString='AAAAAAAXAAXXXXX' Where UserID=1 And RoleID=1082")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                          "Values (2, 1082, 'XAAAXAAXXXXXXXX', 0, 2)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'")));

    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(Scalar(QStringLiteral("Select PermString From Sys_Roles Where ID=1082")).toString(), QStringLiteral("ASSSSSSXXSXXXXX"));
    EXPECT_EQ(perm(1), QStringLiteral("ASSSSSSXASXXXXX"));
    EXPECT_EQ(perm(2), QStringLiteral("XSSSSSSXXSXXXXX"));
}

// The asset card's pages as older versions left them: the picture and movement pages offered every operation
// (a later version still deletion), and the page of booked months had no row, so only administrators saw it.
// Upgraded, the pages offer what their commands ask, a group keeps its ticks on those, and the booked months
// get their row with the administrators holding it.
TEST_P(AccountUpgradeTest, AssetPagesOfferWhatTheirCommandsAskAndEachHasARow) {
    const auto def = [&](long id) { return Scalar(QStringLiteral("Select PermString From Sys_Roles Where ID=%1").arg(id)).toString(); };
    const auto perm = [&](long owner, long id) {
        return Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=%1 And RoleID=%2").arg(owner).arg(id)).toString();
    };
    for (long id : {5203L, 5217L})
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Roles Set PermString='AAAAXAAXXXXXXXX' Where ID=%1").arg(id)));
    // A later version offered the movement pages' delete (and audit, for an audited line) too.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Sys_Roles Set PermString='ASSAXSAXXXXXXXX' Where ID=5218")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) "
                                          "Values (2, 5203, 'AAXAXAAXXXXXXXX', 0, 2), (2, 5217, 'AAAAAXAXXXXXXXX', 0, 2), "
                                          "(2, 5218, 'ASSAASAXXXXXXXX', 0, 2)")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Permission Where RoleID=5223")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From Sys_Roles Where ID=5223")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'")));

    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(def(5203), QStringLiteral("AAAASSAXXXXXXXX"));
    EXPECT_EQ(perm(2, 5203), QStringLiteral("AAXASSAXXXXXXXX"));
    EXPECT_EQ(def(5217), QStringLiteral("ASSSSSAXXXXXXXX"));
    EXPECT_EQ(perm(2, 5217), QStringLiteral("ASSSSSAXXXXXXXX"));
    EXPECT_EQ(def(5218), QStringLiteral("ASSSSSAXXXXXXXX"));
    EXPECT_EQ(perm(2, 5218), QStringLiteral("ASSSSSAXXXXXXXX"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Sys_Roles Where ID=5223")).toString(), QStringLiteral("15077"));
    EXPECT_EQ(def(5223), QStringLiteral("ASSSSSAXXXXXXXX"));
    EXPECT_TRUE(perm(1, 5223).startsWith(u'A')) << perm(1, 5223).toStdString();
    EXPECT_TRUE(perm(2, 5223).isEmpty()) << "a group is given the page by the administrator";
}

// Hotel bills once gave rooms, units and charged services stock rows, in the default store or in none. An
// account set holding them is brought right: those rows go, a goods' row stays with its limits even where a
// room shares its code, and so does the row of a code a stock voucher moved.
TEST_P(AccountUpgradeTest, StockRowsHotelBillsGaveRoomsAndServicesGo) {
    for (const char* sql : {
             "Insert Into Pub_CJB (ID, GroupID, Code, Name, MtlType) Values (1, 0, 'G1', '红酒', 0)",
             "Insert Into Pub_CJB (ID, GroupID, Code, Name, MtlType) Values (2, 0, '102', '矿泉水', 0)",
             "Insert Into Hotel (ID, Code, Name) Values (1, '101', '101')",
             "Insert Into Hotel (ID, Code, Name) Values (2, '102', '102')",
             "Insert Into YL_SP (ID, Code, Name) Values (1, 'T1', '台球桌')",
             "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom) Values (1, 'B1', 1, 'S9', '计时服务', 6, 0)",
             "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom) Values (2, 'B1', 2, 'M1', '最低消费补差价', 0, 0)",
             "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) Values (1, '总仓库', 'G1', 0, 50, 5)",
             "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (2, '总仓库', '101', 0)",
             "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (3, '', '101', 0)",
             "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (4, '总仓库', '102', 0)",
             "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (5, '总仓库', 'T1', 2)",
             "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (6, '总仓库', 'S9', 0)",
             "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (7, '总仓库', 'M1', 0)",
             "Insert Into JXC_IOCK (ID, Code, OrderType) Values (1, 'CK1', 3101)",
             "Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CKName, Amount, IOType) Values (1, 'CK1', 1, 'T1', '总仓库', 2, 1)",
             "Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (8, '副仓库', 'T1', 0)",
             "Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'",
         })
        ASSERT_TRUE(db.ExecSQL(QString::fromUtf8(sql))) << sql << db.ErrText().toStdString();
    const auto stockRows = [&] {
        QStringList out;
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select ID, CKName, CLCode, UpAmount, DownAmount From JXC_CKCJB Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << QStringList{rs->FieldText(0), rs->FieldText(1), rs->FieldText(2), rs->FieldText(3), rs->FieldText(4)}.join(u'/');
        return out;
    };
    QStringList before;
    ASSERT_TRUE(ReconcileStockRows(before));
    EXPECT_EQ(before.filter(QStringLiteral("no goods")).size(), 6) << before.join(u'\n').toStdString();

    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(stockRows(), (QStringList{QStringLiteral("1/总仓库/G1/50/5"), QStringLiteral("4/总仓库/102/0/0"),
                                        QStringLiteral("5/总仓库/T1/0/0"), QStringLiteral("8/副仓库/T1/0/0")}));
    // What stays is what the stock vouchers and the catalogue account for; the code a voucher moved outside
    // the catalogue is still named, as it was before.
    QStringList after;
    ASSERT_TRUE(ReconcileStockRows(after));
    EXPECT_EQ(after.filter(QStringLiteral("no goods")),
              (QStringList{QStringLiteral("JXC_CKCJB\t总仓库\tT1\tno goods"), QStringLiteral("JXC_CKCJB\t副仓库\tT1\tno goods")}))
        << after.join(u'\n').toStdString();
}

// Lists and flows shipped after an account set was made reach it once: one the user deleted or replaced later
// stays as the user left it, and an ID a user's row took meanwhile does not stop the rest.
TEST_P(AccountUpgradeTest, ListsAndFlowsNewToTheAccountSetComeOnceWithTheirEntries) {
    const auto count = [&](const QString& sql) { return Scalar(sql).toLongLong(); };
    // As an older version left it: no 出库方式 list, no default flows, and a user's entry on ID 1313.
    for (const char* sql : {"Delete From Pub_TypeDetail Where ObjID=135", "Delete From Pub_TypeList Where ID=135",
                            "Delete From OA_FlowStep Where ObjID In (5302,5303)", "Delete From OA_FlowList Where ID In (5302,5303)",
                            "Delete From Pub_ParmSet Where Code='ShippedRowsKnown'"})
        ASSERT_TRUE(db.ExecSQL(QString::fromLatin1(sql))) << sql;
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, OrderNo) "
                                          "Values (1313, 5, 0, '99', 'own', 99)")));
    // The user had already set up his own flow for unit issues.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Insert Into OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm, StepS) "
                                          "Values (9001, 'own', 1, 5303, 'Admin', 0)")));

    AccountSets::UpgradeAccountSet(db);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_TypeList Where ID=135")).toString(), QStringLiteral("出库方式"));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=135 And Name In ('领用出库','调拨出库')")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_TypeDetail Where ID=1313")).toString(), QStringLiteral("own"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From OA_FlowList Where ID=5302")).toString(), QStringLiteral("资产移库审批"));
    EXPECT_EQ(Scalar(QStringLiteral("Select AuthManList From OA_FlowStep Where ObjID=5302")).toString(), QStringLiteral("Admin"));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From OA_FlowList Where DBID=5303")), 1);

    // The administrator deletes the transfer flow and the list: later openings leave that.
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From OA_FlowStep Where ObjID=5302")));
    ASSERT_TRUE(db.ExecSQL(QStringLiteral("Delete From OA_FlowList Where ID=5302")));
    AccountSets::UpgradeAccountSet(db);
    AccountSets::UpgradeAccountSet(db);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From OA_FlowList Where ID=5302")), 0);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=135")), 2);
}

// Shipped rows and indexes of tables the account set already has: as a later version finds an account set an
// earlier one left (its record of shipped rows given, its stamp), and as it finds one no such upgrade has seen.
class ShippedRowsUpgradeTest : public AccountUpgradeTest {
protected:
    void Exec(const QString& sql) { ASSERT_TRUE(db.ExecSQL(sql)) << sql.toStdString() << db.ErrText().toStdString(); }
    long Count(const QString& sql) { return Scalar(sql).toLongLong(); }
    QString Record() { return Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code='ShippedRowsKnown'")).toString(); }
    QString Stamp() { return Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code='ShippedDataStamp'")).toString(); }
    bool HasIndex(const QString& name) {
        return Count(Pg() ? QStringLiteral("Select Count(*) From pg_indexes Where indexname='%1'").arg(name.toLower())
                          : QStringLiteral("Select Count(*) From sqlite_master Where name='%1'").arg(name)) == 1;
    }
    bool BarCodeIndex() { return HasIndex(QStringLiteral("ix_JXC_IOCKCJB_BarCode")); }
    // As an earlier version left the account set: these rows were not shipped then, so neither held nor recorded.
    void ShippedLater(const QStringList& keys) {
        QString record = Record();
        for (const QString& key : keys) {
            ASSERT_TRUE(record.contains(u'|' + key + u'|')) << key.toStdString();
            record.replace(u'|' + key + u'|', QStringLiteral("|"));
        }
        ASSERT_TRUE(db.ExecSQLParams(QStringLiteral("Update Pub_ParmSet Set Value=? Where Code='ShippedRowsKnown'"), {record}));
        OlderStamp();
    }
    void OlderStamp() { Exec(QStringLiteral("Update Pub_ParmSet Set Value='older' Where Code='ShippedDataStamp'")); }
    // What a second opening must not change.
    QList<long> Snapshot() {
        QList<long> out;
        for (const char* t : {"Pub_TypeList", "Pub_TypeDetail", "Sys_UnitTran", "Mem_YHType", "Pub_CJGroup", "Sys_Roles",
                              "Sys_Permission", "Pub_ParmSet", "OA_FlowList"})
            out << Count(QStringLiteral("Select Count(*) From ") + QLatin1String(t));
        return out;
    }
};
DB_ENGINES(ShippedRowsUpgradeTest);

TEST_P(ShippedRowsUpgradeTest, RowsAndIndexesShippedLaterArriveOnceAndWhatTheUserDidStays) {
    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db)); // as this version leaves a new account set
    ASSERT_FALSE(Stamp().isEmpty());
    // Not shipped yet: the payment mode 储值卡扣除, the unit 米, the goods root and the bar-code index.
    Exec(QStringLiteral("Delete From Pub_TypeDetail Where ID=27101"));
    Exec(QStringLiteral("Delete From Sys_UnitTran Where ID=8"));
    Exec(QStringLiteral("Delete From Pub_CJGroup Where ID=0"));
    Exec(QStringLiteral("Drop Index ix_JXC_IOCKCJB_BarCode"));
    ShippedLater({QStringLiteral("Pub_TypeDetail:27101"), QStringLiteral("Sys_UnitTran:8"), QStringLiteral("Pub_CJGroup:0")});
    // Two unique indexes not shipped yet either; the month sheets hold a month twice, which one of them refuses.
    Exec(QStringLiteral("Drop Index ux_JXC_Order_TypeCode"));
    Exec(QStringLiteral("Drop Index ux_GZ_GZZT_Month"));
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, GZYear, GZMonth) Values (1, 1, 2026, 5)"));
    Exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, GZYear, GZMonth) Values (2, 1, 2026, 5)"));
    // The user changed a shipped unit and deleted a shipped discount type.
    Exec(QStringLiteral("Update Sys_UnitTran Set XS=24 Where ID=5"));
    Exec(QStringLiteral("Delete From Mem_YHType Where ID=4"));

    EXPECT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_TypeDetail Where ID=27101 And ObjID=56")).toString(),
              QStringLiteral("储值卡扣除"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Sys_UnitTran Where ID=8")).toString(), QStringLiteral("米"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_CJGroup Where ID=0")).toString(), QStringLiteral("所有"));
    EXPECT_TRUE(BarCodeIndex());
    EXPECT_TRUE(HasIndex(QStringLiteral("ux_JXC_Order_TypeCode")));
    EXPECT_FALSE(HasIndex(QStringLiteral("ux_GZ_GZZT_Month"))); // left out, not failing the rest
    EXPECT_EQ(Scalar(QStringLiteral("Select XS From Sys_UnitTran Where ID=5")).toDouble(), 24);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_YHType Where ID=4")), 0);
    EXPECT_TRUE(Record().contains(QStringLiteral("|Sys_UnitTran:8|")));

    // A second opening changes nothing; the user deletes a row given now, and the next version leaves it so.
    const QList<long> once = Snapshot();
    EXPECT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(Snapshot(), once);
    Exec(QStringLiteral("Delete From Sys_UnitTran Where ID=8"));
    OlderStamp();
    EXPECT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_UnitTran Where ID=8")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_YHType Where ID=4")), 0);
}

// With no record yet, a missing row may be one the user deleted: only the group roots, lists and rights new
// to the account set come; the rest is recorded as given.
TEST_P(ShippedRowsUpgradeTest, WithoutARecordOnlyRowsNoUserCouldHaveDeletedCome) {
    for (const char* sql : {"Delete From Pub_CJGroup Where ID=0", "Delete From Pub_TypeDetail Where ObjID=2710",
                            "Delete From Pub_TypeList Where ID=2710", "Delete From Sys_Roles Where ID=921",
                            "Delete From Sys_Permission Where RoleID=100021", "Delete From Pub_TypeDetail Where ID=27101",
                            "Delete From Sys_UnitTran Where ID=8", "Delete From Pub_ParmSet Where Code In "
                            "('ShippedRowsKnown', 'ShippedDataStamp', 'AnlyRightsKnown')",
                            "Drop Index ix_JXC_IOCKCJB_BarCode"})
        Exec(QString::fromUtf8(sql));

    EXPECT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_CJGroup Where ID=0")).toString(), QStringLiteral("所有"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_TypeList Where ID=2710")).toString(), QStringLiteral("计费方式"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=2710 And Name In ('按天计费','按小时计费')")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Sys_Roles Where ID=921")).toString(), QStringLiteral("100021"));
    EXPECT_EQ(Scalar(QStringLiteral("Select PermString From Sys_Permission Where UserID=1 And RoleID=100021")).toString(),
              QStringLiteral("|21|2146|2147|2150|2156|"));
    EXPECT_TRUE(BarCodeIndex());
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ID=27101")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_UnitTran Where ID=8")), 0);
    EXPECT_TRUE(Record().contains(QStringLiteral("|Sys_UnitTran:8|")));

    // The next version finds the record: what was taken as deleted stays so.
    OlderStamp();
    EXPECT_TRUE(AccountSets::UpgradeAccountSet(db));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_UnitTran Where ID=8")), 0);
}

// An upgrade that fails on one row leaves the account set as it was, to be tried again at the next opening.
TEST_P(ShippedRowsUpgradeTest, AFailedUpgradeLeavesTheAccountSetAsItWas) {
    ASSERT_TRUE(AccountSets::UpgradeAccountSet(db));
    Exec(QStringLiteral("Delete From Pub_CJGroup Where ID=0"));
    Exec(QStringLiteral("Drop Index ix_JXC_IOCKCJB_BarCode"));
    // The administrator's row comes back under a name another user now holds: the unique name refuses it.
    Exec(QStringLiteral("Update Sys_Users Set ID=7 Where ID=1"));
    ShippedLater({QStringLiteral("Pub_CJGroup:0"), QStringLiteral("Sys_Users:1")});
    const QString record = Record();

    QFile log(ErrLogPath());
    const qint64 logged = log.exists() ? log.size() : 0;
    EXPECT_FALSE(AccountSets::UpgradeAccountSet(db));
    // The error log says so, naming the row that failed.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(logged);
    const QString said = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(said.contains(QStringLiteral("UpgradeAccountSet")) && said.contains(QStringLiteral("Sys_Users")))
        << said.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_CJGroup Where ID=0")), 0);
    EXPECT_FALSE(BarCodeIndex());
    EXPECT_EQ(Stamp(), QStringLiteral("older"));
    EXPECT_EQ(Record(), record);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_Users Where ID=1")), 0);
}

} // namespace
