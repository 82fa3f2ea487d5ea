/*
 * Keeps one opener in a function-local static: registering again replaces it, and opening without
 * one returns false and does nothing.
 */
#include "shell/CategoryWindow.h"

namespace {
std::function<void(QWidget*)>& categoryOpener() {
    static std::function<void(QWidget*)> opener;
    return opener;
}
} // namespace

void SetCategoryWindowOpener(std::function<void(QWidget*)> opener) { categoryOpener() = std::move(opener); }

bool OpenCategoryWindow(QWidget* owner) {
    if (!categoryOpener()) return false;
    categoryOpener()(owner);
    return true;
}
