#pragma once
// A new purchase receipt entered in a voucher window as the window holds it after picking: supplier,
// warehouse W1 and n goods lines (goods code(i), 1 to 10 pieces at 6.5 to 25.5).
#include <QString>

#include <functional>

class dlgOrder;

void EnterNewReceipt(dlgOrder& w, int n, const std::function<QString(int)>& code);
