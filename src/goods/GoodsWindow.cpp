/*
 * Keeps one opener callback for the whole process in a function-local static; setting another
 * replaces it, and opening without one returns false.
 */
#include "goods/GoodsWindow.h"

namespace {
std::function<void(const GoodsWindowCall&)>& goodsOpener() {
    static std::function<void(const GoodsWindowCall&)> opener;
    return opener;
}
} // namespace

void SetGoodsWindowOpener(std::function<void(const GoodsWindowCall&)> opener) { goodsOpener() = std::move(opener); }

bool OpenGoodsWindow(const GoodsWindowCall& call) {
    if (!goodsOpener()) return false;
    goodsOpener()(call);
    return true;
}
