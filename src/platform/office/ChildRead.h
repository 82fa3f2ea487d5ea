// Reading a file with a library that is not ours (old .xls, Access files) in a child process: a damaged
// or hostile file may crash the library, loop or exhaust memory there, never in the program. The child
// is forked once and serves one task at a time; one that crashes, overruns its deadline or answers too
// much is killed, and the next task gets a new child. Tasks answer with a flat stream of records that
// the program reads back with every length checked.
#pragma once

#include <QByteArray>
#include <QString>

namespace office {

// What a task writes: whole numbers and texts, in an order both sides agree on.
class ChildOut {
public:
    void Int(qint64 v);
    void Text(const char* utf8, qint64 len);
    void Text(const QString& s);
    const QByteArray& Data() const { return buf_; }

private:
    QByteArray buf_;
};

// Reads back what ChildOut wrote; a read past the end or a length that does not fit sets the failure
// and gives empty values from then on.
class ChildIn {
public:
    explicit ChildIn(const QByteArray& data) : d_(data) {}
    qint64 Int();
    QString Text();
    QByteArray Bytes();
    bool AtEnd() const { return pos_ >= d_.size(); }
    bool Failed() const { return failed_; }

private:
    const QByteArray& d_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

// A task run in the child: reads its arguments, writes its answer; false fails the call.
using ChildTask = bool (*)(ChildIn& args, ChildOut& out);

// Runs task in the child with the arguments args (as ChildOut wrote them); its answer comes back in
// *out. False, with *error set, when the child crashed, the task failed, or it outran timeoutMs or
// answered more than maxBytes.
bool RunInChild(ChildTask task, const QByteArray& args, QByteArray* out, QString* error, int timeoutMs = 10000,
                qint64 maxBytes = qint64(512) << 20);

} // namespace office
