#pragma once
// The goods catalogue window as the windows below it open it: the window lives above them, so it
// registers its opener here at start-up. The opener gets what the caller would give Init and the setters.
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class EntryPickOwner;
class clsMtl;

struct GoodsWindowCall {
    long Type = 0;                 // 0 the plain catalogue, 1 a picker
    QWidget* Parent = nullptr;     // the calling window (its objectName is the form name)
    EntryPickOwner* Owner = nullptr; // where picks go; null: nothing is handed over
    std::shared_ptr<clsMtl> Mtl;   // the goods the window is placed on
    bool HeaderGoods = false;      // SetEditTextBox: picks go to SetMtl
    long MsgID = 0;
    bool Modal = false;
};

void SetGoodsWindowOpener(std::function<void(const GoodsWindowCall&)> opener);
// False when no goods window is registered.
bool OpenGoodsWindow(const GoodsWindowCall& call);
