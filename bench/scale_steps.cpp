// The road a user takes on a large SQLite account set, as the windows run it: 100 000 asset cards (30
// categories, 50 departments) and 10 000 vouchers of 10 lines over 1 000 goods. The asset list opens, two
// months are booked, the three depreciation analyses and 资产清单 are queried and previewed in the report
// window, the list's own columns are exported, the goods ledger read. Each step prints its time against its
// limit (1 s, or 5 s for the work that shows its progress; a step over 1 s without a moving bar is over), how
// long after the step's start its bar showed, how often it moved and the longest it stood still (and where),
// and the process's memory, at its end and at its
// peak, against 500 MB. Not a ratio: the limits are what a user waits, so the times hold only on an idle
// machine; the bar's moves and the memory do not depend on the load. The peak mark is set back before each
// step, so the maximum `/usr/bin/time` reports is only that of the last step.
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "assets/mdlRpt.h"
#include "browser/Browser.h"
#include "browser/frmDocument.h"
#include "grid/mdlGridEx.h"
#include "io/dlgExport.h"
#include "io/mdlIO.h"
#include "platform/db/RecordsetFetch.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/os/StartMemory.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "reports/frmPreview.h"
#include "reports/frmReport.h"
#include "reports/mdlRpt_Frame.h"
#include "reports/mdlRpt_Ledger.h"
#include "services/mdlSystem.h"
#include "support/BenchInstallation.h"
#include "support/BenchVerdict.h"

namespace {

constexpr int kCards = 100000;
constexpr int kVouchers = 10000;
constexpr int kLinesPerVoucher = 10;
constexpr int kGoods = 1000;
constexpr double kMemoryLimitMb = 500;

double StatusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key(field);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
double RssMb() { return StatusMb("VmRSS:"); }

// The highest the process's memory reached since the last call: a step's peak, which its end may no
// longer show (the kernel sets the mark back to the present size on "5" in clear_refs).
double PeakMbSinceLast() {
    const double peak = StatusMb("VmHWM:");
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    return peak;
}

BenchVerdict verdict;

// The main window's bar as the steps drive it: how often it moved, and the longest it stood still while
// it was shown (from its start, between moves, and up to its end).
struct Bar {
    QElapsedTimer clock;
    qint64 since = -1; // when it was last shown or moved; -1: not shown
    int moves = 0;
    bool shown = false;
    double stillMs = 0;
    int value = 0, stillAt = 0; // where it stands, and where it stood still longest
    qint64 stepStart = 0;
    double firstMs = -1; // from the step's start to the bar's first showing
    void mark(bool on) {
        const qint64 now = clock.nsecsElapsed();
        if (on && firstMs < 0) firstMs = double(now - stepStart) / 1e6;
        if (since >= 0 && double(now - since) / 1e6 > stillMs) {
            stillMs = double(now - since) / 1e6;
            stillAt = value;
        }
        since = on ? now : -1;
        shown = shown || on;
    }
} bar;

void WatchBar() {
    bar.clock.start();
    StartupWindowEntries& e = StartupWindowSteps();
    e.SetProgressOn = [](const QString&) {
        bar.mark(true);
        bar.value = 0;
    };
    e.SetProgressValue = [](int percent) {
        if (bar.since < 0) return;
        ++bar.moves;
        bar.mark(true);
        bar.value = percent;
    };
    e.SetProgressOff = [](const QString&) { bar.mark(false); };
}

void Step(const char* name, double limitMs, const std::function<void()>& work) {
    limitMs *= LimitScale();
    PeakMbSinceLast();
    bar.moves = 0;
    bar.shown = false;
    bar.stillMs = 0;
    bar.stillAt = 0;
    bar.since = -1;
    bar.firstMs = -1;
    bar.stepStart = bar.clock.nsecsElapsed();
    QElapsedTimer t;
    t.start();
    work();
    // The window's loop runs again: what it does then (memory given back after a bar) is part of the step.
    QCoreApplication::processEvents();
    bar.mark(false);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const double mb = RssMb();
    const double peak = std::max(mb, PeakMbSinceLast());
    // Work that takes longer than a second shows a bar that never stands still for a second.
    const bool still = ms > 1000 && (!bar.shown || bar.moves == 0 || bar.stillMs > 1000);
    const bool over = ms > limitMs || peak > kMemoryLimitMb || still;
    if (over) verdict.Over(QString::fromUtf8(name));
    std::printf("%-44s %8.0f ms (limit %5.0f)  bar after %5.0f ms, %3d moves, still %5.0f ms at %2d %%  memory %5.0f MB, peak %5.0f "
                "(limit %.0f)%s\n",
                name, ms, limitMs, std::max(0.0, bar.firstMs), bar.moves, bar.stillMs, bar.stillAt, mb, peak, kMemoryLimitMb,
                over ? "  OVER" : "");
    std::fflush(stdout);
}

void Fill(clsDbAdo& db) {
    db.BeginTrans();
    for (int g = 1; g <= 30; ++g)
        db.ExecSQLParams(QStringLiteral("Insert Into equip_group (ID, ParentID, Code, Name, OrderNo) Values (?, 0, ?, ?, ?)"),
                         {g, QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0')), QStringLiteral("类别%1").arg(g), g});
    for (int i = 1; i <= kCards; ++i) {
        const double price = 100.5 + (i * 37) % 20000;
        const int amount = 1 + i % 7;
        db.ExecSQLParams(
            QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, XHType, Factory, UseDepartMent, BGMan, Address, "
                           "BuyDate, BeginDate, Unit, Amount, Price, SumP, OriginValue, EndValue, JRate, UseYears, ZJType, "
                           "ZJMethod, EquipType, UseState, DelFlag, Remark) "
                           "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '台', ?, ?, ?, ?, ?, 5, 10, 1, '平均年限法', ?, '在用', 0, ?)"),
            {i, 1 + i % 30, QStringLiteral("ZC%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("资产名称%1").arg(i),
             QStringLiteral("型号%1").arg(i % 50), QStringLiteral("厂家%1").arg(i % 40), QStringLiteral("部门%1").arg(i % 50),
             QStringLiteral("保管人%1").arg(i % 300), QStringLiteral("存放地点%1").arg(i % 80),
             QStringLiteral("20%1-%2-15 00:00:00").arg(15 + i % 10).arg(1 + i % 12, 2, 10, QLatin1Char('0')),
             QStringLiteral("20%1-%2-20 00:00:00").arg(15 + i % 10).arg(1 + i % 12, 2, 10, QLatin1Char('0')), amount, price,
             amount * price, amount * price, amount * price * 0.05, QStringLiteral("类型%1").arg(i % 12),
             QStringLiteral("备注%1").arg(i)});
    }
    db.ExecSQL(QStringLiteral("Delete From JXC_CK"));
    for (int w = 1; w <= 4; ++w)
        db.ExecSQLParams(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (?, ?, ?, ?)"),
                         {w, QString::number(w), QStringLiteral("仓库%1").arg(w), w});
    for (int g = 1; g <= kGoods; ++g)
        db.ExecSQLParams(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice) Values (?, ?, ?, '个', ?)"),
                         {g, QStringLiteral("SP%1").arg(g, 5, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(g), 5.0 + g % 50});
    static const int kinds[] = {31, 41, 31, 41, 33, 42};
    for (int v = 1; v <= kVouchers; ++v) {
        const int type = kinds[v % 6];
        const QString code = QStringLiteral("BV%1").arg(v, 6, 10, QLatin1Char('0'));
        db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, Customer, Vender) "
                                        "Values (?, ?, ?, ?, ?, ?, ?)"),
                         {v, code, type, QStringLiteral("单据%1").arg(type),
                          QStringLiteral("%1-%2-%3 00:00:00")
                              .arg(v % 2 ? 2023 : 2024)
                              .arg(1 + v % 12, 2, 10, QLatin1Char('0'))
                              .arg(1 + v % 28, 2, 10, QLatin1Char('0')),
                          QStringLiteral("客户%1").arg(v % 50), QStringLiteral("供应商%1").arg(v % 30)});
        for (int k = 0; k < kLinesPerVoucher; ++k) {
            const int id = (v - 1) * kLinesPerVoucher + k + 1;
            const int g = 1 + (v * 7 + k * 101) % kGoods;
            const int io = type == 31 || type == 42 ? 1 : -1;
            db.ExecSQLParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, CLCode, CLName, Unit, CKName, IOType, "
                                            "Amount, CostPrice, Price, SumP) Values (?, ?, ?, ?, ?, '个', ?, ?, ?, ?, ?, ?)"),
                             {id, k + 1, code, QStringLiteral("SP%1").arg(g, 5, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(g),
                              QStringLiteral("仓库%1").arg(1 + id % 4), io, 1 + id % 9, 2.5 + g % 4, 4.0 + g % 5,
                              (1 + id % 9) * (2.5 + g % 4)});
        }
    }
    db.CommitTrans();
    db.ExecSQL(QStringLiteral("ANALYZE"));
}

void Query(frmReport* w) {
    for (QAction* a : w->tbrTop->actions())
        if (a->objectName().compare(QLatin1String("Find"), Qt::CaseInsensitive) == 0) w->tbrTop_ButtonClick(a);
}

bool Choose(frmReport* w, long id) {
    TreeView::Node* node = w->treeGroup->NodeByKey(QString::number(id) + u'K');
    if (!node) return false;
    w->treeGroup->SetSelected(node);
    w->treeGroup_NodeClick(node);
    return w->Anly.AnlyType == id;
}

void SetYear(frmReport* w, int year) {
    const size_t k = size_t(w->Anly.SqlConType);
    if (k > 6 || !w->dtpStart[k]) return;
    w->dtpStart[k]->setDateTime(QDateTime(QDate(year, 1, 1), QTime(0, 0)));
    w->dtpEnd[k]->setDateTime(QDateTime(QDate(year, 12, 31), QTime(0, 0)));
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    ShellSeam::SetDryRun(true);
    WatchBar();
    BenchInstallation inst;
    std::printf("building %d cards and %d vouchers of %d lines...\n", kCards, kVouchers, kLinesPerVoucher);
    std::fflush(stdout);
    Fill(*inst.acct);
    // The filled account set kept for a walk at the windows (docs/timings.md).
    if (const QString keep = qEnvironmentVariable("LANXU_SCALE_SAVE"); !keep.isEmpty()) {
        QFile::remove(keep);
        if (!QFile::copy(inst.acct->DBSource, keep)) std::printf("  (not kept as %s)\n", qPrintable(keep));
    }
    inst.LoginAdmin();
    SysVerNo = 15;
    ShowDebug = 0;
    SoftID = 5;
    DBVer = 16;
    RptStrIndex = QStringLiteral("5");
    TableGroup = QStringLiteral("equip_group");
    DftPathRpt = QStringLiteral(LANXU_SOURCE_DIR "/data/reports");
    UsePermGroup = 1;
    ReturnFreedMemory();
    std::printf("memory before the first window: %.0f MB\n", RssMb());

    std::unique_ptr<frmDocument> doc;
    Step("asset list: first page shown", 1000, [&] {
        doc.reset(MakeDocument(5));
        doc->show();
        // The root 所有: every card.
        doc->browser->mstrNodeIndexs.clear();
        doc->browser->LoadData(QString(), 0);
    });
    Step("asset list: the rest read while idle", 5000, [&] {
        Browser* br = doc->browser;
        while (br->mAdoRsPage && RsFetching(*br->mAdoRsPage)) QCoreApplication::processEvents();
    });

    // Two months booked, and the second run again, as the window's road does before its analyses.
    static const struct {
        int month;
        const char* name;
    } runs[] = {{5, "depreciation run of 2024-05"}, {6, "depreciation run of 2024-06"}, {6, "depreciation run of 2024-06 again"}};
    for (const auto& r : runs)
        Step(r.name, 5000, [&] {
            QString condition;
            if (!EquipZJFOfMonth(*gDbData, 2024, r.month, condition).ok) std::printf("  (the run failed)\n");
        });

    auto report = std::make_unique<frmReport>();
    report->Init(-1, QStringLiteral("AnlyList"), QStringLiteral("5"), true);
    report->SetParm(0);
    report->show();
    // The report window's own preview (打印), closed again: it belongs to the report window.
    const auto preview = [&] {
        report->ProcPrintPreview(0);
        QList<frmPreview*> shown;
        for (QWidget* w : report->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* p = dynamic_cast<frmPreview*>(w)) shown << p;
        if (shown.isEmpty()) {
            const QList<MsgBoxSeam::Shown> boxes = MsgBoxSeam::Log();
            std::printf("  (no preview%s%s)\n", boxes.isEmpty() ? "" : ": ", boxes.isEmpty() ? "" : qPrintable(boxes.last().text));
        }
        for (frmPreview* p : shown) {
            std::printf("  %d pages\n", p->ExcelRpt.PageCount());
            const QImage page = p->ExcelRpt.RenderPage(1, 96);
            delete p;
        }
    };
    static const struct {
        long id;
        const char* name;
        const char* previewName;
    } analyses[] = {{5026, "资产折旧明细表 of 2024", "资产折旧明细表: print preview"},
                    {5035, "部门折旧汇总表 of 2024", "部门折旧汇总表: print preview"},
                    {5074, "资产类型折旧汇总表 of 2024", "资产类型折旧汇总表: print preview"},
                    {5126, "资产清单", "资产清单: print preview"}};
    for (const auto& a : analyses) {
        if (a.id == 5126) {
            Step(a.name, 1000, [&] {
                if (!Choose(report.get(), a.id)) std::printf("  (no analysis %ld)\n", a.id);
            });
        } else {
            // A click runs the analysis at the window's period, 查询 over the year: two waits, each timed apart.
            // The click's run shows its progress and has 5 s; the year's has 2 s.
            Step((QByteArray(a.name).left(QByteArray(a.name).indexOf(" of ")) + ": chosen").constData(), 5000, [&] {
                if (!Choose(report.get(), a.id)) std::printf("  (no analysis %ld)\n", a.id);
            });
            Step(a.name, 2000, [&] {
                SetYear(report.get(), 2024);
                Query(report.get());
            });
        }
        Step(a.previewName, 5000, preview);
    }
    Step("report window closed, the list open", 1000, [&] {
        report.reset();
        QCoreApplication::processEvents();
        // What the main window does a second after a big window closed.
        ReturnFreedMemory();
    });

    QTemporaryDir out;
    DftPathOutput = out.path();
    // The list's export as its 导出 command runs it, the dialog answered with a file name.
    mdlIOSeam::RunModal() = [](QDialog* d) {
        auto* dlg = static_cast<dlgExport*>(d);
        dlg->lstType->setCurrentRow(0);
        dlg->txtFileName->setText(QStringLiteral("list"));
        dlg->cmdOK_Click();
        return dlg->result();
    };
    Step("asset list: .xlsx export of every row", 5000, [&] {
        doc->browser->WinCmdMsg(1075);
        if (!QFile::exists(out.filePath(QStringLiteral("list.xlsx")))) std::printf("  (not written)\n");
    });
    Step("goods ledger of 2024", 5000, [&] {
        GridModel grid;
        InitGridByType(&grid, 413, true);
        RecordsetPtr rs;
        const QString sql = AnlyCJBMX(false, rs, &grid, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"),
                                      RptGroupList(0, 0), QString(), 0, 0, 0);
        rs = gDbData->OpenRs(sql, 2, 3, 3, 300);
        if (!rs) return;
        rs->SetPageSize(600);
        LoadGridByRsSum(&grid, rs.get(), false, false, true, 0, 1, 600);
    });
    Step("closing every window", 1000, [&] {
        doc.reset();
        QCoreApplication::processEvents();
        ReturnFreedMemory();
    });
    return verdict.Finish();
}
