#pragma once
// The bill window offscreen on both engines at a fixed clock (2024-05-20 10:00): units, lines and members
// stored as a room board and the bill tables hold them, the window opened on a unit for a command, the
// input box answered in turn.
#include <QComboBox>

#include "OrderWindowFixture.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "grid/dlgInput.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "services/clsPerm.h"
#include "util/mdlString.h"

class HotelBillTest : public OrderWindowTest {
protected:
    std::shared_ptr<clsHotel> bill;
    QStringList typed; // answers of the input box in turn; "<cancel>" cancels it

    void SetUp() override {
        OrderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UserName = QStringLiteral("Ann");
        DftCK = QStringLiteral("总仓库"); // the store a bill's goods leave
        // The clerk may do everything of the hotel commands (opening adds, checkout executes, the others edit).
        clsPerm clerk;
        clerk.PermString = QStringLiteral("AAAAAAAAAA");
        for (long id : {1162, 1163, 1164, 1165, 1166, 1167, 1168, 1171, 1173, 1180, 1194}) PermDict.insert(PermKey(PermUserID, id), clerk);
        OrderRunModal() = [this](QDialog* d) {
            auto* box = qobject_cast<dlgInput*>(d);
            if (!box) return int(QDialog::Rejected);
            const QString answer = typed.isEmpty() ? QStringLiteral("<cancel>") : typed.takeFirst();
            if (answer == QLatin1String("<cancel>")) {
                box->cmdCancel_Click();
                return int(QDialog::Rejected);
            }
            if (box->cmbEdit->isVisibleTo(box)) box->cmbEdit->setCurrentIndex(box->cmbEdit->findText(answer));
            else box->txtEdit->setText(answer);
            box->cmdOK_Click();
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override {
        OrderRunModal() = [](QDialog* d) { return d->exec(); };
        DftCK.clear();
        OrderWindowTest::TearDown();
    }
    // A unit of the table: code, state, day/hour/deposit prices, hourly flag, its bill and minimum charge.
    void Unit(const char* table, long id, const char* code, long state, double day = 200, double hour = 30, double yj = 100,
              const char* billCode = "", long parent = 0, double minConsume = 0, long group = 1) {
        Exec(QStringLiteral("Insert Into %1 (ID, ObjID, ParentID, OrderNo, Code, Name, GroupName, State, BillCode, PriceDay, "
                            "PriceHour, PriceYJ, MinConsume) Values (%2, %3, %4, %2, '%5', '%5号', '标间', %6, '%7', %8, %9, %10, %11)")
                 .arg(QString::fromLatin1(table))
                 .arg(id)
                 .arg(group)
                 .arg(parent)
                 .arg(QString::fromUtf8(code))
                 .arg(state)
                 .arg(QString::fromUtf8(billCode))
                 .arg(day)
                 .arg(hour)
                 .arg(yj)
                 .arg(minConsume));
    }
    void Line(long id, const char* billCode, const char* code, double sum, const char* name = "啤酒") {
        Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, Amount, OriginPrice, "
                            "CJPrice, Agio, Price, SumP) Values (%1, '%2', %1, '%3', '%4', 0, 1, %5, %5, 1, %5, %5)")
                 .arg(id)
                 .arg(QString::fromUtf8(billCode), QString::fromUtf8(code), QString::fromUtf8(name))
                 .arg(sum));
    }
    void Member(long id, const char* code, const char* useFlag, double balance, const QString& pwd, double agio = 0.8) {
        ASSERT_TRUE(gDbData->ExecSQLParams(
            QStringLiteral("Insert Into Member (ID, GroupID, Code, Name, UseFlag, pwd, TotalJE, YHAgio, MemGrade, Phone, Sex) "
                           "Values (?, 0, ?, ?, ?, ?, ?, ?, '金卡', '555', '女')"),
            {qlonglong(id), QString::fromUtf8(code), QStringLiteral("会员") + QString::number(id), QString::fromUtf8(useFlag),
             pwd, balance, agio}))
            << gDbData->ErrText().toStdString();
    }
    // The unit as a room board hands it over, its bill read over it.
    std::shared_ptr<clsHotel> Board(const char* table, const char* code) {
        std::shared_ptr<clsHotel> h = GetHotelByCode(QString::fromUtf8(code), QString::fromLatin1(table), QStringLiteral("Code"));
        EXPECT_TRUE(h) << code;
        return h ? h : std::make_shared<clsHotel>();
    }
    dlgOrder& OpenBill(long cmd, std::shared_ptr<clsHotel> h, long soft) {
        SoftID = soft;
        bill = h;
        w = std::make_unique<dlgOrder>();
        w->InitEx(h, GetHotelOrderType(cmd, h->IsHotel), 1, 0, QString());
        w->SetMsgID(cmd);
        w->LoadAndShow();
        return *w;
    }
    clsHotel& Work() { return *w->mcHotel; }
    QString Cell(int n, const char* key) {
        GridModel* g = w->grdPage->grid();
        return g->TextMatrix(g->FixedRows() + n - 1, g->ColIndex(QString::fromLatin1(key)));
    }
    double Num(const QString& sql) { return Val(CStr(Scalar(sql))); }
    QStringList Texts() {
        QStringList out;
        for (const auto& s : MsgBoxSeam::Log()) out << s.text;
        return out;
    }
};
