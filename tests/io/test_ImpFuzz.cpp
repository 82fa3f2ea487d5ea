// Damaged and hostile import files: mutations of small seed files (tests/io/files/), each loaded whole
// into the preview (every sheet). None may crash or hang the program; each fills the preview or is told
// in a message. The mutations come from a fixed seed, so a failure repeats; the case number and kind
// name the failing file, which is kept under the test's name in the temporary folder.
#include "io/ImpFiles.h"
#include "io/ImpPreview.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {

using Rng = std::mt19937;

int pick(Rng& rng, int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); }

// Bit flips, truncation, inserted bytes, a repeated slice; one to three of them.
QByteArray mutateBytes(QByteArray b, Rng& rng) {
    const int steps = 1 + pick(rng, 3);
    for (int s = 0; s < steps && !b.isEmpty(); ++s) {
        switch (pick(rng, 4)) {
        case 0:
            for (int i = 1 + pick(rng, 8); i > 0; --i) b[pick(rng, int(b.size()))] ^= char(1 << pick(rng, 8));
            break;
        case 1:
            b.truncate(pick(rng, int(b.size())));
            break;
        case 2: {
            QByteArray ins;
            for (int i = 1 + pick(rng, 16); i > 0; --i) ins += char(pick(rng, 256));
            b.insert(pick(rng, int(b.size()) + 1), ins);
            break;
        }
        default: {
            const int at = pick(rng, int(b.size()));
            const QByteArray slice = b.mid(at, 1 + pick(rng, 64));
            b.insert(at, slice.repeated(1 + pick(rng, 50)));
            break;
        }
        }
    }
    return b;
}

// XML that still parses as often as not: numbers made huge or negative, elements doubled or dropped.
QByteArray mutateXml(QByteArray x, Rng& rng) {
    static const char* numbers[] = {"0", "-1", "16385", "1048577", "2147483648", "99999999999999999999", "1E+308", "NaN"};
    const int steps = 1 + pick(rng, 3);
    for (int s = 0; s < steps && !x.isEmpty(); ++s) {
        const int at = pick(rng, int(x.size()));
        switch (pick(rng, 4)) {
        case 0: { // a run of digits replaced
            int i = at;
            while (i < x.size() && !(x[i] >= '0' && x[i] <= '9')) ++i;
            int j = i;
            while (j < x.size() && x[j] >= '0' && x[j] <= '9') ++j;
            if (i < x.size()) x.replace(i, j - i, numbers[pick(rng, 8)]);
            break;
        }
        case 1: { // an element repeated
            const int open = int(x.indexOf('<', at));
            const int close = open < 0 ? -1 : int(x.indexOf('>', open));
            if (close > open) x.insert(open, x.mid(open, close - open + 1).repeated(1 + pick(rng, 200)));
            break;
        }
        case 2: // a slice dropped
            x.remove(at, 1 + pick(rng, 40));
            break;
        default:
            x = mutateBytes(x, rng);
            break;
        }
    }
    return x;
}

ZipParts readZip(const QString& path) {
    ZipParts parts;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts.append({QString::fromUtf8(st.name), data});
    }
    zip_discard(z);
    return parts;
}

QByteArray seedBytes(const QString& name) {
    QFile f(ImpSeed(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct FuzzKind {
    const char* name;
    int optDbType;
    int count;
};

TEST(ImpFuzz, MutatedFilesNeitherCrashNorHang) {
    QTemporaryDir dir;
    const QList<QByteArray> csvSeeds{seedBytes(QStringLiteral("export.csv")), seedBytes(QStringLiteral("gbk.csv")),
                                     seedBytes(QStringLiteral("plain.csv"))};
    const QByteArray xlsx = seedBytes(QStringLiteral("book.xlsx"));
    const QByteArray xls = seedBytes(QStringLiteral("book.xls"));
    const ZipParts xlsxParts = readZip(ImpSeed(QStringLiteral("book.xlsx")));
    ASSERT_FALSE(xlsx.isEmpty());
    ASSERT_FALSE(xls.isEmpty());
    ASSERT_EQ(xlsxParts.size(), 8);
    // No tool writes an Access file to start from: those are pages of noise behind an Access header.
    const FuzzKind kinds[] = {{"csv", 2, 3000}, {"xlsx", 0, 2000}, {"xlsx-xml", 0, 2500}, {"xls", 0, 2500},
                              {"mdb", 1, 300}};
    Rng rng(67);
    int total = 0;
    qint64 slowest = 0;
    for (const FuzzKind& k : kinds) {
        const QString path = dir.filePath(QString::fromLatin1(k.name) + (k.optDbType == 2 ? ".csv" : ".bin"));
        QElapsedTimer kindClock;
        kindClock.start();
        int childLost = 0; // readers that crashed or hung in the child
        for (int n = 0; n < k.count; ++n) {
            const QString what = QStringLiteral("%1 #%2").arg(QString::fromLatin1(k.name)).arg(n);
            if (k.optDbType == 2) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(mutateBytes(csvSeeds[pick(rng, 3)], rng));
            } else if (QByteArray(k.name) == "xlsx-xml") {
                ZipParts parts = xlsxParts;
                const int i = pick(rng, int(parts.size()));
                parts[i].second = mutateXml(parts[i].second, rng);
                ASSERT_TRUE(WriteZip(path, parts, 1));
            } else if (k.optDbType == 1) {
                const int page = pick(rng, 2) ? 4096 : 2048;
                QByteArray b(page * (1 + pick(rng, 8)), '\0');
                for (char& ch : b) ch = char(pick(rng, 4) ? 0 : pick(rng, 256));
                b.replace(0, 19, QByteArray("\0\1\0\0Standard Jet DB", 19));
                b[0x14] = char(page == 4096 ? 1 : 0);
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(b);
            } else {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(mutateBytes(QByteArray(k.name) == "xls" ? xls : xlsx, rng));
            }
            MsgBoxSeam::ClearLog();
            QElapsedTimer clock;
            clock.start();
            ImpPreview p;
            p.optDbType = k.optDbType;
            p.txtFile = path;
            p.ProcOpenSource(0);
            bool filled = p.ImportEnabled;
            for (int s = 1; s < p.cmbSheet.size(); ++s) {
                p.cmbSheet_Click(s);
                filled = filled && p.ImportEnabled;
            }
            const qint64 took = clock.elapsed();
            slowest = std::max(slowest, took);
            // A hang, not a slow file on a busy machine: the reader's own child is killed at 10 s.
            EXPECT_LT(took, 5000) << what.toStdString();
            // An Access file without an ordinary table lists nothing and says nothing.
            EXPECT_TRUE(filled || !MsgBoxSeam::Log().isEmpty() || (k.optDbType == 1 && p.cmbSheet.isEmpty()))
                << what.toStdString();
            if (::testing::Test::HasFailure()) {
                QFile::copy(path, QStringLiteral("/tmp/impfuzz-%1-%2").arg(QString::fromLatin1(k.name)).arg(n));
                FAIL() << "kept as /tmp/impfuzz-" << k.name << "-" << n;
            }
            for (const auto& box : MsgBoxSeam::Log())
                if (box.text.contains(QStringLiteral("无法读取")) || box.text.contains(QStringLiteral("超时"))) ++childLost;
            ++total;
        }
        RecordProperty(std::string(k.name) + "_child_lost", childLost);
        RecordProperty(std::string(k.name) + "_ms", int(kindClock.elapsed()));
    }
    EXPECT_GE(total, 10000);
    RecordProperty("slowest_ms", int(slowest));
}

} // namespace
