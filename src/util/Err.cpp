/*
 * Keeps one pending error per thread and builds the exceptions and type names that go with it.
 * Raise stores the error and then throws it, so number and description stay readable after the
 * catch until Set or Clear replaces them.
 */
#include "util/Err.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace {
struct Pending {
    long number = 0;
    QString description;
};
// Per thread, so that a worker's failure never shows up in the interface thread's error log line.
Pending& pending() {
    thread_local Pending p;
    return p;
}
} // namespace

// what() hands out a pointer into text_, so the UTF-8 copy must live as long as the exception.
VbError::VbError(long number, QString description)
    : Number(number), Description(std::move(description)), text_(Description.toStdString()) {}

namespace Err {
long Number() { return pending().number; }
QString Description() { return pending().description; }
void Clear() { pending() = Pending{}; }
void Set(long number, const QString& description) { pending() = Pending{number, description}; }
void Raise(long number, const QString& description) {
    Set(number, description);
    throw VbError(number, description);
}
} // namespace Err

// A type ns::Foo gives "Foo."; if demangling fails, the raw type name is used.
QString WhoOfType(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    QString text = QString::fromLatin1(status == 0 && name ? name.get() : type.name());
    const int colon = text.lastIndexOf(QLatin1String("::"));
    if (colon >= 0) text = text.mid(colon + 2);
    return text + QLatin1Char('.');
}
