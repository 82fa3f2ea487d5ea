/*
 * Reads and writes a little-endian data file: a 1024-byte header, the data with its named
 * sections, and a closing directory that maps names to positions. A writer calls OpenFileForWrite,
 * AddSect where a section begins, the Write methods, and finally CloseFile, which alone stores the
 * directory and the real header. A reader calls OpenFileForRead, jumps with GotoSect or
 * IndexBlock, and must read values in the order and types they were written, as the data carries
 * no type marks.
 */
#include "util/clsBinaryFile.h"

#include "util/Err.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>

namespace {

constexpr qint64 kBinHeaderSize = 1024;
constexpr char kBinMagic[] = "Telvan DATA";
// Scrambles the access texts; files of this program only, so the key is ours.
constexpr char kBinKey[] = "Lx7#qR2m!Z";

long binFileError(const QFile& f) {
    switch (f.error()) {
    case QFileDevice::OpenError:
        return QFileInfo::exists(f.fileName()) ? 75 : 53;
    case QFileDevice::PermissionsError:
        return 70;
    default:
        return 75;
    }
}

[[noreturn]] void binNotOpen() {
    Err::Raise(52, QStringLiteral("错误的文件名或号码"));
}

} // namespace

// Adds neither directory nor header: a file being written becomes readable only through CloseFile.
clsBinaryFile::~clsBinaryFile() {
    if (file_.isOpen()) file_.close();
}

// XOR undoes itself, so the same call scrambles and restores. The index wraps at 10, which leaves
// out the key's terminating zero: byte 10 uses key character 0 again.
QByteArray clsBinaryFile::Scramble(const QByteArray& bytes) {
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ kBinKey[i % 10]);
    return out;
}

bool clsBinaryFile::readRaw(char* data, qint64 n) {
    return file_.isOpen() && file_.read(data, n) == n;
}

// A failure is remembered in writeFailed_, so the Write methods need not report it; CloseFile
// does. Writing to a file opened for reading fails here too.
bool clsBinaryFile::writeRaw(const char* data, qint64 n) {
    const bool ok = file_.isOpen() && !loading_ && file_.write(data, n) == n;
    if (!ok) writeFailed_ = true;
    return ok;
}

QString clsBinaryFile::SectName(long iBlock) const {
    return iBlock >= 1 && iBlock <= SectCount() ? sects_[iBlock - 1].first : QString();
}

// Blocks count from 1 and stored positions do as well, hence both subtractions: position 1025 is
// file offset 1024.
bool clsBinaryFile::IndexBlock(long iBlock) {
    if (iBlock < 1 || iBlock > SectCount() || !file_.isOpen()) return false;
    return file_.seek(sects_[iBlock - 1].second - 1);
}

// Of sections with equal names the first is found. An unknown name returns false and leaves the
// position alone.
bool clsBinaryFile::GotoSect(const QVariant& sSectName) {
    if (!file_.isOpen()) binNotOpen();
    const QString name = sSectName.toString();
    for (const auto& s : sects_)
        if (s.first == name) return file_.seek(s.second - 1);
    return false;
}

// Position 0 means here; another value moves the file there first, and later writes go on from it.
// The limit counts UTF-8 bytes, because a directory entry has 11 for the name: three Chinese
// characters (9 bytes) fit, four (12) raise error 5.
void clsBinaryFile::AddSect(const QString& sSectName, long sSectPosi) {
    if (!file_.isOpen()) binNotOpen();
    if (sSectName.toUtf8().size() > 11) Err::Raise(5, QStringLiteral("节名称超过 11 个字节：") + sSectName);
    if (sSectPosi != 0) file_.seek(sSectPosi - 1);
    sects_.append({sSectName, qint32(file_.pos() + 1)});
}

long clsBinaryFile::OpenFileForWrite(const QString& sFileName) {
    if (file_.isOpen()) CloseFile();
    fileName_ = sFileName;
    if (QFileInfo::exists(sFileName)) {
        // The last character gives way to "$", so "a.dat" is kept as "a.da$". The older backup
        // goes first because QFile::rename does not overwrite.
        const QString backup = sFileName.left(sFileName.size() - 1) + QLatin1Char('$');
        QFile::remove(backup);
        QFile::rename(sFileName, backup);
    }
    file_.setFileName(sFileName);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        fileName_.clear();
        return binFileError(file_);
    }
    loading_ = false;
    writeFailed_ = false;
    sects_.clear();
    // Zeros hold the header's place until CloseFile. A file abandoned before that lacks the magic
    // text, and OpenFileForRead refuses it.
    const QByteArray zeros(kBinHeaderSize, '\0');
    if (file_.write(zeros) != kBinHeaderSize) {
        const long e = binFileError(file_);
        file_.close();
        fileName_.clear();
        return e ? e : 75;
    }
    return 0;
}

long clsBinaryFile::OpenFileForRead(const QString& sFileName) {
    if (file_.isOpen()) CloseFile();
    fileName_ = sFileName;
    sects_.clear();
    file_.setFileName(sFileName);
    if (!file_.open(QIODevice::ReadOnly)) {
        fileName_.clear();
        return binFileError(file_);
    }
    // Sets the pending error without throwing; the caller sees 1101 as the return value.
    auto fail = [&] {
        file_.close();
        fileName_.clear();
        sects_.clear();
        Err::Set(1101, QStringLiteral("文件类型错误"));
        return 1101L;
    };
    const qint64 size = file_.size();
    const QByteArray head = file_.read(kBinHeaderSize);
    if (head.size() < kBinHeaderSize || !head.startsWith(kBinMagic)) return fail();
    // Header texts are one length byte followed by that many bytes.
    auto shortText = [&](qsizetype at) { return head.mid(at + 1, quint8(head[at])); };
    auto i32 = [&](qsizetype at) { return qFromLittleEndian<qint32>(head.constData() + at); };
    FileType = QString::fromUtf8(shortText(16));
    VerMajor = i32(32);
    VerMinor = i32(36);
    const QByteArray all = shortText(192);
    PwdAccessAll = QString::fromUtf8(Scramble(all));
    // The second text follows the first directly: with 5 bytes in the first, its length byte is at
    // 193 + 5 = 198.
    PwdReadOnly = QString::fromUtf8(Scramble(shortText(193 + all.size())));
    const qint32 count = i32(64);
    const qint32 dirPos = i32(68);
    // A damaged directory is refused before anything is read from it.
    if (count < 0 || dirPos < kBinHeaderSize + 1 || qint64(dirPos) - 1 + qint64(count) * 16 > size)
        return fail();
    if (!file_.seek(dirPos - 1)) return fail();
    const QByteArray dir = file_.read(qint64(count) * 16);
    if (dir.size() != qint64(count) * 16) return fail();
    for (qint32 i = 0; i < count; ++i) {
        const char* e = dir.constData() + i * 16;
        // The name field ends at byte 11 and the position starts at 12, so a larger length byte is
        // cut.
        const int n = std::min<int>(quint8(e[0]), 11);
        sects_.append({QString::fromUtf8(e + 1, n), qFromLittleEndian<qint32>(e + 12)});
    }
    file_.seek(kBinHeaderSize);
    loading_ = true;
    return 0;
}

// Finishes a written file in the order end mark, directory, header; a file opened for reading is
// just closed. Raises error 5 when a header text is too long or a write failed.
QVariant clsBinaryFile::CloseFile() {
    QString refused;
    if (file_.isOpen() && !loading_) {
        const QByteArray type = FileType.toUtf8();
        const QByteArray all = Scramble(PwdAccessAll.toUtf8());
        const QByteArray ro = Scramble(PwdReadOnly.toUtf8());
        if (type.size() > 15)
            refused = QStringLiteral("文件类型超过 15 个字节");
        else if (all.size() > 255 || ro.size() > 255)
            refused = QStringLiteral("访问密码超过 255 个字节");
        const QByteArray end(16, '\xFF');
        writeRaw(end.constData(), 16);
        // Taken after the 16-byte end mark, counted from 1 like the section positions.
        const qint32 dirPos = qint32(file_.pos() + 1);
        for (const auto& s : sects_) {
            char e[16] = {};
            const QByteArray n = s.first.toUtf8();
            e[0] = char(n.size());
            memcpy(e + 1, n.constData(), size_t(n.size()));
            qToLittleEndian<qint32>(s.second, e + 12);
            writeRaw(e, 16);
        }
        // The header goes in last and only if all went well, so a failed file keeps its zeros and
        // cannot be opened as complete.
        if (refused.isEmpty() && !writeFailed_) {
            char head[kBinHeaderSize] = {};
            memcpy(head, kBinMagic, 11);
            head[16] = char(type.size());
            memcpy(head + 17, type.constData(), size_t(type.size()));
            qToLittleEndian<qint32>(qint32(VerMajor), head + 32);
            qToLittleEndian<qint32>(qint32(VerMinor), head + 36);
            qToLittleEndian<qint32>(qint32(sects_.size()), head + 64);
            qToLittleEndian<qint32>(dirPos, head + 68);
            head[192] = char(all.size());
            memcpy(head + 193, all.constData(), size_t(all.size()));
            head[193 + all.size()] = char(ro.size());
            memcpy(head + 194 + all.size(), ro.constData(), size_t(ro.size()));
            file_.seek(0);
            writeRaw(head, kBinHeaderSize);
        }
        if (!file_.flush()) writeFailed_ = true;
        if (refused.isEmpty() && writeFailed_) refused = QStringLiteral("写入失败：") + file_.errorString();
    }
    fileName_.clear();
    if (file_.isOpen()) file_.close();
    sects_.clear();
    writeFailed_ = false;
    // Raised only after the file is closed and the state reset, so the object can open another
    // file even then.
    if (!refused.isEmpty()) Err::Raise(5, refused);
    return {};
}

// True is stored as -1 in two bytes, but any nonzero value reads as true; a short read gives
// false.
bool clsBinaryFile::ReadBool() {
    char b[2];
    return readRaw(b, 2) && qFromLittleEndian<qint16>(b) != 0;
}

void clsBinaryFile::WriteBool(bool blnValue) {
    char b[2];
    qToLittleEndian<qint16>(blnValue ? -1 : 0, b);
    writeRaw(b, 2);
}

// Unlike the other readers, this one raises at the end of the file (62) or when none is open (52).
long clsBinaryFile::ReadLong() {
    if (!file_.isOpen()) binNotOpen();
    char b[4];
    if (!readRaw(b, 4)) Err::Raise(62, QStringLiteral("输入超出文件尾"));
    return qFromLittleEndian<qint32>(b);
}

void clsBinaryFile::WriteLong(long lngValue) {
    char b[4];
    qToLittleEndian<qint32>(qint32(lngValue), b);
    writeRaw(b, 4);
}

double clsBinaryFile::ReadDouble() {
    char b[8];
    if (!readRaw(b, 8)) return 0;
    return qFromLittleEndian<double>(b);
}

void clsBinaryFile::WriteDouble(double dblValue) {
    char b[8];
    qToLittleEndian<double>(dblValue, b);
    writeRaw(b, 8);
}

// Reads a 4-byte length and then the bytes. A zero, negative or too large length gives an empty
// result, with the position left just after the length.
QByteArray clsBinaryFile::readCounted() {
    char b[4];
    if (!readRaw(b, 4)) return {};
    const qint32 n = qFromLittleEndian<qint32>(b);
    if (n <= 0 || n > file_.size() - file_.pos()) return {}; // a damaged count allocates nothing
    return file_.read(n);
}

QString clsBinaryFile::ReadString() {
    return QString::fromUtf8(readCounted());
}

void clsBinaryFile::WriteString(const QString& strValue) {
    WriteBinary(strValue.toUtf8());
}

QByteArray clsBinaryFile::ReadBinary() {
    return readCounted();
}

void clsBinaryFile::WriteBinary(const QByteArray& binValue) {
    WriteLong(long(binValue.size()));
    if (!binValue.isEmpty()) writeRaw(binValue.constData(), binValue.size());
}

QImage clsBinaryFile::ReadPicture() {
    QImage img;
    img.loadFromData(readCounted());
    return img;
}

// A null image is stored as length 0, which ReadPicture turns back into a null image.
void clsBinaryFile::WritePicture(const QImage& Pic) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!Pic.isNull()) Pic.save(&buf, "PNG");
    WriteBinary(bytes);
}
