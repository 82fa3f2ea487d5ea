/*
 * Writes sectioned files with one clsBinaryFile, reads them back with another, and checks or
 * damages the raw bytes in between. The checks fix the layout: a header of 1024 bytes with the
 * section count at offset 64 and the directory position at 68, then the section data, 16 bytes of
 * 0xFF, and a directory of 16 bytes per section. The stored directory position counts from 1.
 * Values are read in the order they were written, and the header texts are stored when the writer
 * closes.
 */
#include "util/Err.h"
#include "util/clsBinaryFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A file that can't be opened gives no bytes, so the checks on size or content report it.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Replaces the whole file. The QFile closes on return, so the bytes are on disk before a reader
// opens the path.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace

TEST(clsBinaryFile, SectionsAndValuesComeBackInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    QImage pic(3, 2, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    {
        clsBinaryFile w;
        ASSERT_EQ(w.OpenFileForWrite(path), 0);
        EXPECT_FALSE(w.IsLoading());
        w.AddSect(QStringLiteral("A"));
        w.WriteLong(-7);
        w.WriteString(QStringLiteral("甲"));
        w.AddSect(QStringLiteral("B"));
        w.WriteLong(8);
        w.WriteString(QStringLiteral("乙text"));
        w.WriteBool(true);
        w.WriteDouble(2.5);
        w.WriteString(QString());
        // The length is given because the first byte is zero, which would end a plain literal at
        // once.
        w.WriteBinary(QByteArray("\x00\x01\xFF", 3));
        w.WritePicture(pic);
        w.AddSect(QStringLiteral("B")); // a second B: the first wins
        // Set after the sections on purpose: the header fields are taken at CloseFile, so they may
        // change until then.
        w.FileType = QStringLiteral("资产卡");
        w.VerMajor = 2;
        w.VerMinor = 13;
        w.PwdAccessAll = QStringLiteral("secret密码");
        w.PwdReadOnly = QString();
        w.CloseFile();
        EXPECT_EQ(w.FileName(), "");
    }
    const QByteArray bytes = fileBytes(path);
    EXPECT_TRUE(bytes.startsWith(QByteArray("Telvan DATA\0\0\0\0\0", 16)));
    // A section with a repeated name still counts and has its own directory entry.
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 64), 3);
    const qint32 dirPos = qFromLittleEndian<qint32>(bytes.constData() + 68);
    EXPECT_EQ(bytes.mid(dirPos - 1 - 16, 16), QByteArray(16, '\xFF'));
    EXPECT_EQ(bytes.size(), dirPos - 1 + 3 * 16);
    // The first password text starts at 192 with a length byte. Its 12 UTF-8 bytes follow, so
    // offset 205 is the length byte of the second text, which is 0.
    EXPECT_EQ(quint8(bytes[192 + 1 + QByteArray("secret密码").size()]), 0); // the empty read-only text
    EXPECT_FALSE(bytes.contains("secret"));                                 // scrambled

    clsBinaryFile r;
    ASSERT_EQ(r.OpenFileForRead(path), 0);
    EXPECT_TRUE(r.IsLoading());
    EXPECT_EQ(r.FileType, "资产卡");
    EXPECT_EQ(r.VerMajor, 2);
    EXPECT_EQ(r.VerMinor, 13);
    EXPECT_EQ(r.PwdAccessAll, "secret密码");
    EXPECT_EQ(r.PwdReadOnly, "");
    EXPECT_EQ(r.SectCount(), 3);
    EXPECT_EQ(r.SectName(1), "A");
    // Section numbers run from 1 to SectCount(); 0 and 4 lie outside and give an empty name
    // instead of an error.
    EXPECT_EQ(r.SectName(0), "");
    EXPECT_EQ(r.SectName(4), "");
    // Section names are compared with their case.
    EXPECT_FALSE(r.GotoSect(QStringLiteral("b")));
    ASSERT_TRUE(r.GotoSect(QStringLiteral("B")));
    EXPECT_EQ(r.ReadLong(), 8);
    EXPECT_EQ(r.ReadString(), "乙text");
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadDouble(), 2.5);
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_EQ(r.ReadBinary(), QByteArray("\x00\x01\xFF", 3));
    // Images of different formats compare as unequal, so the picture read is brought to the format
    // of the one written.
    EXPECT_EQ(r.ReadPicture().convertToFormat(QImage::Format_ARGB32), pic);
    // Goes back to an earlier section after B has been read, so sections can be visited in any
    // order.
    ASSERT_TRUE(r.IndexBlock(1));
    EXPECT_EQ(r.ReadLong(), -7);
    EXPECT_EQ(r.ReadString(), "甲");
    EXPECT_FALSE(r.IndexBlock(4));
    r.CloseFile();
    // With no file open, the search raises an error; a plain false is kept for a name that isn't
    // there.
    EXPECT_THROW(r.GotoSect(QStringLiteral("A")), VbError);
}

TEST(clsBinaryFile, EmptyFileBackupAndForeignFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    writeBytes(path, "old");
    // An older backup is in the way on purpose. Opening for write must replace it with the present
    // file, so one earlier state is kept.
    writeBytes(dir.filePath(QStringLiteral("data.da$")), "older");
    clsBinaryFile w;
    ASSERT_EQ(w.OpenFileForWrite(path), 0);
    w.CloseFile();
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("data.da$"))), "old");
    const QByteArray bytes = fileBytes(path);
    EXPECT_EQ(bytes.size(), 1024 + 16);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 64), 0);
    // With no sections the directory position is 1041, one past the 1040 bytes of the file.
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 68), 1024 + 16 + 1);
    clsBinaryFile r;
    EXPECT_EQ(r.OpenFileForRead(path), 0);
    EXPECT_EQ(r.SectCount(), 0);
    r.CloseFile();

    // A file that exists but isn't of this format gives 1101, a missing one 53, VB's number for a
    // file not found.
    EXPECT_EQ(r.OpenFileForRead(dir.filePath(QStringLiteral("data.da$"))), 1101);
    EXPECT_FALSE(r.IsOpening());
    EXPECT_EQ(r.OpenFileForRead(dir.filePath(QStringLiteral("none.dat"))), 53);
}

TEST(clsBinaryFile, DamagedFilesAndOverlongTexts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.dat"));
    clsBinaryFile w;
    ASSERT_EQ(w.OpenFileForWrite(path), 0);
    w.AddSect(QStringLiteral("S"));
    w.WriteString(QStringLiteral("abc"));
    // Seven Chinese characters take 21 bytes in UTF-8, more than a whole directory entry. The
    // refusal leaves the writer usable, and section S is still stored.
    EXPECT_THROW(w.AddSect(QStringLiteral("十二个字节以上")), VbError);
    w.CloseFile();

    // A count far beyond the file reads as empty and allocates nothing.
    QByteArray bytes = fileBytes(path);
    // Offset 1024 is where the first section starts, so this overwrites the length in front of
    // "abc".
    qToLittleEndian<qint32>(0x7FFFFFF0, bytes.data() + 1024);
    writeBytes(path, bytes);
    clsBinaryFile r;
    ASSERT_EQ(r.OpenFileForRead(path), 0);
    ASSERT_TRUE(r.GotoSect(QStringLiteral("S")));
    EXPECT_EQ(r.ReadString(), "");
    r.CloseFile();
    // A section count beyond the file is refused.
    qToLittleEndian<qint32>(1000000, bytes.data() + 64);
    writeBytes(path, bytes);
    EXPECT_EQ(r.OpenFileForRead(path), 1101);

    // Texts longer than their fields are refused, and the file is never taken for a good one.
    ASSERT_EQ(w.OpenFileForWrite(path), 0);
    // Ten Chinese characters, 30 bytes in UTF-8. The assignment is accepted; the length is checked
    // at CloseFile.
    w.FileType = QStringLiteral("十六个字节以上的类型");
    EXPECT_THROW(w.CloseFile(), VbError);
    EXPECT_EQ(r.OpenFileForRead(path), 1101);
    ASSERT_EQ(w.OpenFileForWrite(path), 0);
    w.FileType.clear();
    // 255 is the largest length that one length byte can hold; 256 is refused below.
    w.PwdReadOnly = QString(255, QLatin1Char('x'));
    w.CloseFile();
    ASSERT_EQ(r.OpenFileForRead(path), 0);
    EXPECT_EQ(r.PwdReadOnly, QString(255, QLatin1Char('x')));
    r.CloseFile();
    ASSERT_EQ(w.OpenFileForWrite(path), 0);
    w.PwdReadOnly = QString(256, QLatin1Char('x'));
    EXPECT_THROW(w.CloseFile(), VbError);
}
