/*
 * Drives a single dlgOrder against a test database with nobody at the screen. SetUp points the
 * settings at a temporary Config.ini, loads the grid layouts and switches message boxes to a log
 * that tests can read, then StoreIOCK writes header and line rows and Open shows a window over one
 * of them. SoftID, PermDict, PermUserID and UserCKList belong to the process, so they are reset on
 * both sides of a test. A derived fixture that wants its own values must set them after calling
 * this SetUp.
 */
#pragma once
// The voucher window offscreen on an account set of either engine: stored vouchers of the stock family
// and the window opened on one as the browser opens it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/ServiceGlobals.h"
#include "services/LookupFixture.h"
#include "services/clsOrder.h"
#include "settings/mdlReg.h"
#include "util/App.h"
#include "vouchers/dlgOrder.h"

class OrderWindowTest : public LookupTest {
protected:
    QTemporaryDir cfg;
    // Takes its value from cfg while it is constructed, so it has to stay declared after cfg.
    ScopedEnv cfgEnv{"LANXU_CONFIG", cfg.path()};
    std::unique_ptr<dlgOrder> w;

    void SetUp() override {
        LookupTest::SetUp();
        // A skip or fatal failure in the base only ends the base function, so each derived SetUp
        // has to test for it again before touching the database.
        if (IsSkipped() || HasFatalFailure()) return;
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        InitGridDispFromDB();
        MsgBoxSeam::SetNonInteractive(true);
        MsgBoxSeam::ClearLog();
        SoftID = 5;
        // Rights another suite logged in with stay in the process: each test starts with none, as alone.
        PermDict.clear();
        PermUserID = 0;
        UserCKList.clear();
    }
    void TearDown() override {
        // The window goes before the globals and the base's database are taken down, because
        // closing it may still use them.
        if (w && w->Loaded() && !w->Unloaded()) w->close();
        w.reset();
        SoftID = 5;
        PermDict.clear();
        PermUserID = 0;
        UserCKList.clear();
        LookupTest::TearDown();
    }
    void sysExec(const QString& sql) { ASSERT_TRUE(sys->ExecSQL(sql)) << sql.toStdString() << sys->ErrText().toStdString(); }
    // A stored voucher of the stock family with its lines (Code, Amount, Price, IOType, IsZZCX).
    void StoreIOCK(long id, long type, const QString& code, const QString& extra,
                   std::initializer_list<std::tuple<const char*, double, double, int, int>> lines) {
        // The extra text is spliced in as it stands: it must begin with a comma and supply the
        // eleven values from Vender to ZZCXType.
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, OrderType, Code, Vender, Customer, InCK, OutCK, BillMan, BillDate, "
                            "TotalPrice, CheckFlag, FlagE, FlagF, ZZCXType) Values (") +
             QString::number(id) + u',' + QString::number(type) + QStringLiteral(", '") + code + u'\'' + extra + u')');
        int n = 0;
        for (const auto& [goods, amount, price, io, zz] : lines) {
            // Line ids are id * 100 + n, so voucher 7 gets 701, 702 and so on; more than 99 lines
            // would run into voucher 8.
            ++n;
            Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, OrderNo, BillCode, Code, CLCode, Name, CLName, Unit, Amount, "
                                "Price, CJPrice, IOType, IsZZCX) Values (") +
                 QString::number(id * 100 + n) + u',' + QString::number(n) + QStringLiteral(", '") + code +
                 QStringLiteral("', '") + QString::fromUtf8(goods) + QStringLiteral("', '") + QString::fromUtf8(goods) +
                 QStringLiteral("', '件") + QString::number(n) + QStringLiteral("', '件") + QString::number(n) +
                 QStringLiteral("', '个', ") + QString::number(amount) + u',' + QString::number(price) + u',' +
                 QString::number(price) + u',' + QString::number(io) + u',' + QString::number(zz) + u')');
        }
    }
    // An empty code passes a null order to Init. Each call replaces w, so a reference from an
    // earlier Open is dead afterwards.
    dlgOrder& Open(const QString& code, long type, long modal = 0, long seeMode = 0) {
        std::shared_ptr<clsOrder> o;
        if (!code.isEmpty()) {
            o = std::make_shared<clsOrder>();
            o->Code = code;
            o->SetOrderType(type);
            o->OperType = 3;
        }
        w = std::make_unique<dlgOrder>();
        w->Init(o, type, modal, 0, QStringLiteral("请确认"));
        w->SetSeeMode(seeMode);
        w->LoadAndShow();
        return *w;
    }
    QString Field(const QString& name) {
        ControlItem* item = w->mCtrlItems ? w->mCtrlItems->GetItem(name) : nullptr;
        return item ? item->Text() : QStringLiteral("<none>");
    }
    int Lines() { return w->grdPage->grid()->Rows() - w->grdPage->grid()->FixedRows(); }
};

