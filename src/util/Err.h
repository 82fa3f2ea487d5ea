#pragma once
// The pending error and the error trap.
//
// Procedures that the original ran under "On Error GoTo" use Trap(): the body runs; a VbError or any
// std::exception it throws becomes the pending error, WriteErrLog writes its line, and the procedure's
// empty result is returned. Errors 381 and 3265 (missing field or item) never reach a trap: the
// recordset API reads a missing field as null. Code that detects a failure without throwing calls
// WriteErrLog itself (with the fixed text as message) and returns its empty result.
//
//     bool clsDbAdo::ExecSQL(const QString& sql) {
//         return Trap(WhoOf(this), "ExecSQL", false, [&] { ...; return true; }, sql);
//     }
#include <QString>

#include <exception>
#include <string>
#include <typeinfo>

class VbError : public std::exception {
public:
    VbError(long number, QString description);
    long Number;
    QString Description;
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

namespace Err {
long Number();
QString Description();
void Clear();
void Set(long number, const QString& description);
// Sets the pending error and throws it, as VB's Err.Raise.
[[noreturn]] void Raise(long number, const QString& description);
} // namespace Err

// "who" of an object as the error log writes it: its class name and a dot ("frmMain.").
QString WhoOfType(const std::type_info& type);
template <class T>
QString WhoOf(const T* object) {
    return WhoOfType(typeid(*object));
}

// Defined in mdlFile.cpp; declared here so that Trap needs no further include.
void WriteErrLog(const QString& who, const QString& proc, const QString& extra, const QString& message);

template <class R, class F>
R Trap(const QString& who, const char* proc, R fallback, F&& body, const QString& extra = QString()) {
    try {
        return body();
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
    } catch (const std::exception& e) {
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Err::Set(-1, QStringLiteral("unknown error"));
    }
    WriteErrLog(who, QString::fromLatin1(proc), extra, QString());
    return fallback;
}

// For procedures without a result.
template <class F>
void TrapVoid(const QString& who, const char* proc, F&& body, const QString& extra = QString()) {
    Trap(who, proc, 0, [&] { body(); return 0; }, extra);
}
