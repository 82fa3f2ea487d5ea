#include "records/EntryWindow.h"

#include "shell/NotBuilt.h"

namespace {
EntryWindowFactory& EntryFactory() {
    static EntryWindowFactory factory;
    return factory;
}
} // namespace

void SetEntryWindowFactory(EntryWindowFactory factory) { EntryFactory() = std::move(factory); }

std::unique_ptr<IEntryWindow> NewEntryWindow() {
    std::unique_ptr<IEntryWindow> w;
    if (EntryFactory()) w = EntryFactory()();
    if (!w) ShowNotBuilt(QStringLiteral("记录录入"));
    return w;
}
