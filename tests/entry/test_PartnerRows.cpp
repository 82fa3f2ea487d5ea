// A partner is one partner by its ID whatever it is called: every road that writes a vendor's row (its
// form, the probe's entry window, 供应商管理's 批量修改, an import) keeps the form's rules and takes
// its vouchers and what it owes along, and reconcile stays clean after each step.
#include "entry/EntryFixture.h"

#include <QTest>
#include <QToolBar>

#include "browser/Browser.h"
#include "browser/frmDocument.h"
#include "grid/GridSeams.h"
#include "grid/dlgInput.h"
#include "io/ImpRecords.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"

namespace {

class PartnerRowsTest : public EntryProbeTest {
protected:
    void SetUp() override {
        EntryProbeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DBVer = 15;
        Exec(QStringLiteral("Insert Into Pub_Vender (ID, GroupID, Code, Name) Values (61, 0, 'GYS2', '供应商乙')"));
        Exec(QStringLiteral("Insert Into Pub_Vender (ID, GroupID, Code, Name) Values (62, 0, 'GYS3', '供应商丙')"));
        // A receipt of 33.25 and a payment of 10, as the voucher window stores them.
        store(31, "CG1", 33.25, "GYS2", "供应商乙");
        store(71, "FK1", 10, "GYS2", "供应商乙");
        // A removed vendor's receipt keeps its ID and code (an account set from before such deletes were refused).
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, ObjID, OrderType, Code, CustomerCode, Vender, InOutType, TotalPrice, FlagE) "
                            "Values (90, 99, 31, 'CG9', 'GYS9', '供应商旧', 1, 5, 0)"));
    }
    void TearDown() override {
        GridSeams::RunModal = [](QDialog* d) { return d->exec(); };
        if (doc) doc->close();
        doc.reset();
        EntryProbeTest::TearDown();
    }
    std::unique_ptr<frmDocument> doc;

    static void store(long kind, const char* code, double money, const char* partnerCode, const char* partner) {
        clsOrder o;
        o.SetOrderType(kind);
        o.Code = QString::fromLatin1(code);
        o.BillDate = QStringLiteral("2026-12-18");
        o.InOutType = kind == 31 ? 1 : 0;
        o.TotalPrice = money;
        o.CustomerCode = QString::fromLatin1(partnerCode);
        o.Vender = QString::fromUtf8(partner);
        ASSERT_TRUE(AddOrder(o));
        UpdateCrmInfoByOrder(o);
    }
    // The vendor's two vouchers show its code and name, what it owes is still 23.25, and reconcile is clean
    // (the removed vendor's receipt is named as gone, as before any step).
    void Follows(const char* code, const char* name, const std::string& at) {
        const QString c = QString::fromLatin1(code), n = QString::fromUtf8(name);
        EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Code From Pub_Vender Where ID=61"))), c) << at;
        EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From Pub_Vender Where ID=61"))), n) << at;
        for (const char* t : {"JXC_IOCK Where Code='CG1'", "JXC_SFB Where Code='FK1'"}) {
            EXPECT_EQ(CStr(Scalar(QStringLiteral("Select CustomerCode From ") + QLatin1String(t))), c) << at << " " << t;
            EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Vender From ") + QLatin1String(t))), n) << at << " " << t;
        }
        EXPECT_DOUBLE_EQ(Val(Scalar(QStringLiteral("Select TotalWSFMoney From Pub_Vender Where ID=61"))), 23.25) << at;
        QStringList lines;
        ASSERT_TRUE(ReconcilePartnerTotals(lines) && ReconcilePartnerNames(lines)) << at;
        EXPECT_EQ(lines, QStringList{QStringLiteral("partner gone\tJXC_IOCK\tCG9\tGYS9\t供应商旧")}) << at;
    }
    QString VendorName() { return CStr(Scalar(QStringLiteral("Select Name From Pub_Vender Where ID=61"))); }
    // The vendor's form opened as its list opens it, the name typed and OK clicked.
    void SaveForm(long mode, long id, const QStringList& sets) {
        Open(mode, id, 0, 1101, QStringLiteral("Pub_Vender"));
        for (const QString& s : sets) Set(s.section(u'=', 0, 0), s.section(u'=', 1));
        MsgBoxSeam::ClearLog();
        QWidget* ok = w->tbrTop->widgetForAction(w->Button(QStringLiteral("OK")));
        ASSERT_TRUE(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    // 供应商管理's 批量修改 of the rows of those IDs, the box answered with the column and value.
    void BatchEdit(const QStringList& ids, const QString& field, const QString& value) {
        if (!doc) {
            doc.reset(MakeDocument(1));
            doc->setAttribute(Qt::WA_DeleteOnClose, false);
            doc->show();
        }
        Browser* b = doc->browser;
        b->LoadData(QStringLiteral("1=1"), 0);
        GridModel* g = b->PageGrid();
        g->SetSelectionMode(gselListBox);
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetIsSelected(r, ids.contains(g->TextMatrix(r, idCol)));
        GridSeams::RunModal = [field, value](QDialog* d) {
            auto* box = static_cast<dlgInput*>(d);
            box->cmbField->setCurrentIndex(box->cmbField->findText(field + u'|', Qt::MatchStartsWith));
            box->cmbEdit->setEditText(value);
            box->cmdOK_Click();
            return 0;
        };
        MsgBoxSeam::ClearLog();
        b->WinCmdMsg(-2);
    }
    // An import of vendors: the file's rows under the columns given.
    void Import(const QStringList& cols, const QStringList& row) {
        GridModel g;
        g.SetCols(int(cols.size()) + 1);
        g.SetRows(3);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        for (int c = 0; c < cols.size(); ++c) g.SetColKey(c + 1, cols[c]);
        g.SetTextMatrix(2, 0, QStringLiteral("1"));
        for (int c = 0; c < row.size(); ++c) g.SetTextMatrix(2, c + 1, row[c]);
        ImpRecordsInput in;
        in.grdTbl = &g;
        in.table = QStringLiteral("Pub_Vender");
        ImpRecords imp(std::move(in));
        imp.Pump = [](int) {};
        MsgBoxSeam::ClearLog();
        imp.ProcInsDataEx();
    }
    QString Told() {
        QStringList t;
        for (const auto& s : MsgBoxSeam::Log()) t << s.text;
        return t.join(u'\n');
    }
};
DB_ENGINES(PartnerRowsTest);

TEST_P(PartnerRowsTest, APartnerIsOnePartnerByItsIDOnEveryRoadThatWritesIt) {
    Follows("GYS2", "供应商乙", "stored");

    // Its form: renamed, the vouchers and the totals follow.
    SaveForm(3, 61, {QStringLiteral("Name=供应商乙新")});
    Follows("GYS2", "供应商乙新", "form");
    // The form's own rule: no empty name.
    SaveForm(3, 61, {QStringLiteral("Name=")});
    EXPECT_TRUE(Told().contains(QStringLiteral("不能为空"))) << Told().toStdString();
    w->mblnChanged = false;
    Follows("GYS2", "供应商乙新", "form, empty name");
    // A new vendor typed by hand with the code of a removed one's vouchers would take them over.
    SaveForm(2, 0, {QStringLiteral("Code=GYS9"), QStringLiteral("Name=供应商旧")});
    EXPECT_TRUE(Told().contains(QStringLiteral("供应商编码[GYS9]已被其他供应商[供应商旧]的单据使用"))) << Told().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_Vender Where Code='GYS9'")).toInt(), 0);
    w->mblnChanged = false;
    w.reset();
    Follows("GYS2", "供应商乙新", "form, a removed vendor's code");

    // The probe's entry window.
    QProcess p;
    p.setProcessEnvironment(ProbeEnv());
    p.start(BinDir() + QStringLiteral("/probe"),
            Target() + QStringList{QStringLiteral("entry"), QStringLiteral("1101"), QStringLiteral("3"), QStringLiteral("61"), QStringLiteral("--set"),
                                   QStringLiteral("Name=供应商乙二"), QStringLiteral("--press"), QStringLiteral("OK")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Follows("GYS2", "供应商乙二", "probe");

    // 批量修改: an empty name is refused as the form refuses it, for every selected row; a name is taken.
    BatchEdit({QStringLiteral("61"), QStringLiteral("62")}, QStringLiteral("Name"), QString());
    EXPECT_TRUE(Told().contains(QStringLiteral("名称不能为空"))) << Told().toStdString();
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select Name From Pub_Vender Where ID=62"))), QStringLiteral("供应商丙"));
    Follows("GYS2", "供应商乙二", "batch edit, empty name");
    BatchEdit({QStringLiteral("61")}, QStringLiteral("Name"), QStringLiteral("供应商乙三"));
    Follows("GYS2", "供应商乙三", "batch edit");
    // Nor a code that another vendor's vouchers carry.
    BatchEdit({QStringLiteral("61")}, QStringLiteral("Code"), QStringLiteral("GYS9"));
    EXPECT_TRUE(Told().contains(QStringLiteral("GYS9"))) << Told().toStdString();
    Follows("GYS2", "供应商乙三", "batch edit, a removed vendor's code");

    // An import: a new vendor under a removed one's code, or without a name, is refused and nothing is kept.
    Import({QStringLiteral("Code"), QStringLiteral("Name")}, {QStringLiteral("GYS9"), QStringLiteral("供应商新")});
    EXPECT_TRUE(Told().contains(QStringLiteral("供应商编码[GYS9]已被其他供应商"))) << Told().toStdString();
    Import({QStringLiteral("Code"), QStringLiteral("Name")}, {QStringLiteral("GYS7"), QStringLiteral(" ")});
    EXPECT_TRUE(Told().contains(QStringLiteral("名称不能为空"))) << Told().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Pub_Vender")).toInt(), 2);
    Follows("GYS2", "供应商乙三", "import");
}

} // namespace
