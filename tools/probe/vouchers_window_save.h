#pragma once
// Actions of probe `order` that enter, save and command a voucher (vouchers_window_save.cpp).
#include <QString>
#include <QWidget>

#include <memory>

#include "vouchers/dlgOrder.h"

// True for an action this file takes (field=, date=, line=, button=, discard).
bool orderSaveIsAction(const QString& a);
// Takes the action; false when it is none of these.
bool orderSaveAction(dlgOrder& w, const QString& name, const QString& value);

// The list window of --owner: OK's hand-over printed as `call<TAB>LoadOrderToGridByRow<TAB>CODE<TAB>N`.
class ProbeOrderList : public QWidget, public OrderListWindow {
public:
    void LoadOrderToGridByRow(std::shared_ptr<clsOrder>& cOrder, long iMsgID) override;
};
