// A binary container file: a 1024-byte header (magic, file type, version, two scrambled access texts),
// typed values one after another, and a directory of named sections at the end. Texts are UTF-8.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

class clsBinaryFile {
public:
    clsBinaryFile() = default;
    ~clsBinaryFile();
    clsBinaryFile(const clsBinaryFile&) = delete;
    clsBinaryFile& operator=(const clsBinaryFile&) = delete;

    QString FileType;
    long VerMajor = 0;
    long VerMinor = 0;
    QString PwdReadOnly;
    QString PwdAccessAll;

    long SectCount() const { return long(sects_.size()); }
    QString FileName() const { return fileName_; }
    bool IsOpening() const { return file_.isOpen(); }
    bool IsLoading() const { return loading_; }
    QString SectName(long iBlock) const;
    bool IndexBlock(long iBlock);
    // The file position (offset + 1) where section iBlock begins; 0 when there is no such section.
    long SectPosition(long iBlock) const {
        return iBlock >= 1 && iBlock <= SectCount() ? sects_[iBlock - 1].second : 0;
    }
    // Raises when no file is open.
    bool GotoSect(const QVariant& sSectName);
    // Raises when no file is open or the name is longer than 11 bytes.
    void AddSect(const QString& sSectName, long sSectPosi = 0);
    // 0, 1101 ("文件类型错误") for a file that is none of ours or is damaged, else a file error number.
    long OpenFileForRead(const QString& sFileName);
    long OpenFileForWrite(const QString& sFileName);
    // Writing: the end marker, directory and header. Raises (after closing) when the file type, an access
    // text or a write failed; the file then lacks its magic and is never taken for a good one.
    QVariant CloseFile();

    bool ReadBool();
    void WriteBool(bool blnValue);
    long ReadLong(); // raises when nothing can be read
    void WriteLong(long lngValue);
    double ReadDouble();
    void WriteDouble(double dblValue);
    QString ReadString();
    void WriteString(const QString& strValue);
    QByteArray ReadBinary();
    void WriteBinary(const QByteArray& binValue);
    QImage ReadPicture();
    void WritePicture(const QImage& Pic);

    static QByteArray Scramble(const QByteArray& bytes);

private:
    bool readRaw(char* data, qint64 n);
    bool writeRaw(const char* data, qint64 n);
    QByteArray readCounted(); // a count and its bytes; empty when the count exceeds the bytes left

    QFile file_;
    QString fileName_;
    bool loading_ = false;
    bool writeFailed_ = false;
    QList<QPair<QString, qint32>> sects_; // name, file position (offset + 1)
};
