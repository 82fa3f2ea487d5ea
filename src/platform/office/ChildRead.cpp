/*
 * Runs a task function in a forked child process and brings its answer back over a socket pair.
 * RunInChild takes the lock, starts a child when there is none, sends the task's address with its
 * arguments, then waits for a status, a length and the answer under one deadline. childServe is
 * the other end: it loops over requests until the socket closes. One child is shared by the whole
 * program and the lock is held for the full call, so calls from several threads queue up. ChildOut
 * and ChildIn pack and unpack the arguments and the answers.
 */
#include "platform/office/ChildRead.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace office {

namespace {

constexpr qint64 kChildMemory = qint64(1) << 30; // above what the program had mapped at the fork
// A child serves this many tasks, then a new one starts: what a library leaks stays small.
constexpr int kChildTasks = 256;

// MSG_NOSIGNAL makes a write to a dead child fail with an error; without it SIGPIPE would by
// default end the program.
bool childSendAll(int fd, const char* p, qint64 n) {
    while (n > 0) {
        const ssize_t w = ::send(fd, p, size_t(n), MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

// Reads n bytes, waiting at most until the deadline (none when timer is null).
bool childRecvAll(int fd, char* p, qint64 n, const QElapsedTimer* timer = nullptr, int timeoutMs = 0) {
    while (n > 0) {
        if (timer) {
            // The time left is worked out anew each round, so many small pieces or interrupted
            // waits cannot stretch the deadline.
            const qint64 left = timeoutMs - timer->elapsed();
            if (left <= 0) return false;
            pollfd pf{fd, POLLIN, 0};
            const int rc = ::poll(&pf, 1, int(left));
            if (rc < 0 && errno == EINTR) continue;
            if (rc <= 0) return false;
        }
        const ssize_t r = ::recv(fd, p, size_t(n), 0);
        if (r < 0 && errno == EINTR) continue;
        // Zero means the other end has closed, which is how a child's death shows here.
        if (r <= 0) return false;
        p += r;
        n -= r;
    }
    return true;
}

// The child's address space as it begins: the program's, copied.
qint64 childMappedBytes() {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return qint64(pages) * sysconf(_SC_PAGESIZE);
}

// The child: a request is the task, the length of its arguments and the arguments; the answer is a
// status byte, the length of the answer and the answer.
[[noreturn]] void childServe(int fd, qint64 limit) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) ::dup2(devnull, STDERR_FILENO);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    rlimit rl{rlim_t(limit), rlim_t(limit)};
    ::setrlimit(RLIMIT_AS, &rl);
    rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    for (;;) {
        quint64 head[2];
        // _exit skips the exit handlers and static destructors the child copied from the program.
        if (!childRecvAll(fd, reinterpret_cast<char*>(head), sizeof head)) ::_exit(0);
        QByteArray args(qsizetype(head[1]), '\0');
        if (!childRecvAll(fd, args.data(), args.size())) ::_exit(0);
        bool ok = false;
        ChildOut out;
        try {
            ChildIn in(args);
            // The address is valid here because a forked child has the program's code at the same
            // place.
            ok = reinterpret_cast<ChildTask>(head[0])(in, out);
        } catch (...) {
            ok = false;
        }
        const quint64 answer[2] = {ok ? 1u : 0u, quint64(out.Data().size())};
        if (!childSendAll(fd, reinterpret_cast<const char*>(answer), sizeof answer) ||
            !childSendAll(fd, out.Data().constData(), out.Data().size()))
            ::_exit(0);
    }
}

// pid and fd are set and cleared together; whoever touches them, or served, must hold lock.
struct ChildState {
    std::mutex lock;
    pid_t pid = -1;
    int fd = -1;
    int served = 0;

    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            // Collecting the killed child keeps it from staying behind as a zombie.
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (fd >= 0) ::close(fd);
        pid = -1;
        fd = -1;
        served = 0;
    }
    bool start() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
        // Measured before the fork: with 300 MiB mapped, the child may reach 1324 MiB.
        const qint64 limit = childMappedBytes() + kChildMemory;
        const pid_t p = ::fork();
        if (p < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
        // Each side closes the end it does not use; a leftover copy would keep the other side from
        // seeing the socket close.
        if (p == 0) {
            ::close(fds[0]);
            childServe(fds[1], limit);
        }
        ::close(fds[1]);
        pid = p;
        fd = fds[0];
        served = 0;
        return true;
    }
};

ChildState& childState() {
    static ChildState s;
    return s;
}

} // namespace

void ChildOut::Int(qint64 v) { buf_.append(reinterpret_cast<const char*>(&v), sizeof v); }

// The length goes first: "ab" takes 8 + 2 = 10 bytes.
void ChildOut::Text(const char* utf8, qint64 len) {
    Int(len);
    buf_.append(utf8, qsizetype(len));
}

void ChildOut::Text(const QString& s) {
    const QByteArray b = s.toUtf8();
    Text(b.constData(), b.size());
}

qint64 ChildIn::Int() {
    qint64 v = 0;
    if (failed_ || pos_ + qsizetype(sizeof v) > d_.size()) {
        failed_ = true;
        return 0;
    }
    std::memcpy(&v, d_.constData() + pos_, sizeof v);
    pos_ += sizeof v;
    return v;
}

QByteArray ChildIn::Bytes() {
    const qint64 n = Int();
    // Compared with what remains, since adding a huge n to pos_ could overflow.
    if (failed_ || n < 0 || n > d_.size() - pos_) {
        failed_ = true;
        return {};
    }
    const QByteArray b = d_.mid(pos_, qsizetype(n));
    pos_ += qsizetype(n);
    return b;
}

QString ChildIn::Text() { return QString::fromUtf8(Bytes()); }

bool RunInChild(ChildTask task, const QByteArray& args, QByteArray* out, QString* error, int timeoutMs,
                qint64 maxBytes) {
    out->clear();
    ChildState& c = childState();
    std::lock_guard<std::mutex> guard(c.lock);
    auto fail = [&](const QString& e) {
        // Killing the child also drops any unread answer, which the next call would otherwise take
        // for its own.
        c.stop();
        out->clear();
        if (error) *error = e;
        return false;
    };
    const QString cannot = QStringLiteral("无法启动读取进程");
    // Checked between tasks, so the 257th request goes to a new child.
    if (c.pid > 0 && c.served >= kChildTasks) c.stop();
    const quint64 head[2] = {quint64(reinterpret_cast<quintptr>(task)), quint64(args.size())};
    bool sent = false;
    // A child that ended since its last task is replaced once.
    for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
        if (c.pid <= 0 && !c.start()) return fail(cannot);
        sent = childSendAll(c.fd, reinterpret_cast<const char*>(head), sizeof head) &&
               childSendAll(c.fd, args.constData(), args.size());
        if (!sent) c.stop();
    }
    if (!sent) return fail(cannot);
    ++c.served;
    // One clock covers both reads: if the status takes 9 of 10 seconds, the answer has 1 left.
    QElapsedTimer clock;
    clock.start();
    quint64 answer[2] = {0, 0};
    if (!childRecvAll(c.fd, reinterpret_cast<char*>(answer), sizeof answer, &clock, timeoutMs)) {
        // A child that died answers nothing before the deadline; one still running outran it.
        return fail(clock.elapsed() < timeoutMs ? QStringLiteral("文件已损坏，无法读取") : QStringLiteral("读取文件超时"));
    }
    // Checked before the resize, so a wrong length cannot cause a huge allocation.
    if (answer[1] > quint64(maxBytes)) return fail(QStringLiteral("文件内容过大"));
    out->resize(qsizetype(answer[1]));
    if (!childRecvAll(c.fd, out->data(), out->size(), &clock, timeoutMs)) return fail(QStringLiteral("读取文件超时"));
    // The answer was read in full, so the child is still in step and is kept.
    if (answer[0] != 1) {
        out->clear();
        if (error) *error = QStringLiteral("文件已损坏，无法读取");
        return false;
    }
    return true;
}

} // namespace office
