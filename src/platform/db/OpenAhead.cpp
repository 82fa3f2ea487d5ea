#include "platform/db/OpenAhead.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/db/DbConn.h"
#include "platform/db/LiteWait.h"

namespace {

struct Ahead {
    QString file;
    std::thread thread;
    // Set by the thread; read once it was joined.
    std::shared_ptr<DbConn> conn;
    dev_t dev = 0;
    ino_t ino = 0;
};

// Touched by the main thread only; the opening thread sees its own Ahead.
std::unique_ptr<Ahead> gAhead;

bool fileId(const QString& file, dev_t* dev, ino_t* ino) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return false;
    *dev = st.st_dev;
    *ino = st.st_ino;
    return true;
}

void joinAhead() {
    if (gAhead && gAhead->thread.joinable()) gAhead->thread.join();
}

} // namespace

void StartOpenAhead(const QString& file) {
    DropOpenedAhead();
    static const bool joinAtExit = [] {
        // A program that ends during start-up must not leave the thread running into static destruction.
        std::atexit(DropOpenedAhead);
        return true;
    }();
    (void)joinAtExit;
    gAhead = std::make_unique<Ahead>();
    gAhead->file = file;
    Ahead* a = gAhead.get();
    a->thread = std::thread([a] {
        dev_t dev = 0;
        ino_t ino = 0;
        if (!fileId(a->file, &dev, &ino)) return;
        // A file the program may not write yet is left to the opening on the main thread, which may make it
        // writable first: opened here it would stay read-only.
        if (::access(QFile::encodeName(a->file).constData(), R_OK | W_OK) != 0) return;
        QString ignored;
        // Never waits on another program's lock: the main thread's own opening would wait a second time.
        std::shared_ptr<DbConn> conn = OpenLiteFile(a->file, &ignored, false);
        if (!conn) return;
        WaitOnLocks(conn->lite);
        a->dev = dev;
        a->ino = ino;
        a->conn = std::move(conn);
    });
}

std::shared_ptr<DbConn> TakeOpenedAhead(const QString& file) {
    if (!gAhead || gAhead->file != file) return nullptr;
    joinAhead();
    std::unique_ptr<Ahead> a = std::move(gAhead);
    dev_t dev = 0;
    ino_t ino = 0;
    // A file put in its place meanwhile (a restore, a new account set) is opened anew.
    if (!a->conn || !fileId(file, &dev, &ino) || dev != a->dev || ino != a->ino) return nullptr;
    return std::move(a->conn);
}

void DropOpenedAhead() {
    joinAhead();
    gAhead.reset();
}
