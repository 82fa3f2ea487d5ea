// File and folder dialogs of module mdlFile.
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "platform/ui/MsgBox.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"

namespace {

// Builds the settings of file dialogs from a type word such as "xls", runs them, and turns the
// choice into a path. Two tables, one for saving and one for opening, give the filter, title and
// default-folder setting of a type word. SaveFileDlgSetup and OpenFileDlgSetup only compute a
// FileDlgSetup, and the Show functions pass that to the dialog and complete a name typed without a
// suffix. The function pointer and the map of last folders are shared state: until
// SetFileDlgFolderSource is called, no type has a default folder. Saving alone reads and writes
// the map.
QString (*fileDlgFolderOf)(const QString&) = nullptr;

// The folder last saved to, by the setting of the default folder.
QHash<QString, QString>& fileDlgLastFolders() {
    static QHash<QString, QString> last;
    return last;
}

struct FileDlgType {
    const char* words; // type words, "," between them
    const char* title; // open dialog only; empty: "打开"
    QString filter;
    const char* folder; // the setting of the default folder; empty: none
};

// Starts with "|" because it is appended to a finished "label|pattern" list: "X(*.grd)|*.grd"
// becomes two pairs, the second matching every file.
const QString kFileDlgAllFiles = QStringLiteral("|所有文件(*.*)|*.*");

const QList<FileDlgType>& fileDlgSaveTypes() {
    static const QList<FileDlgType> types{
        {"grd", "", QStringLiteral("设计样式文件(*.grd)|*.grd") + kFileDlgAllFiles, "DftPathWork"},
        {"mdb", "", QStringLiteral("Access数据库(*.mdb)|*.mdb") + kFileDlgAllFiles, "DftPathWork"},
        {"csv", "", QStringLiteral("电子表格文件(*.csv)|*.csv") + kFileDlgAllFiles, "DftPathOutput"},
        {"xls", "", QStringLiteral("电子表格文件(*.xlsx)|*.xlsx") + kFileDlgAllFiles, "DftPathOutput"},
        {"xls_pdf", "", QStringLiteral("电子表格文件(*.xlsx)|*.xlsx|PDF文件(*.pdf)|*.pdf") + kFileDlgAllFiles, "DftPathOutput"},
        {"rpt,tab", "", QStringLiteral("报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt") + kFileDlgAllFiles,
         "DftPathRpt"},
        {"bak", "", QStringLiteral("备份文件(*.bak)|*.bak") + kFileDlgAllFiles, "DftPathBackup"},
        {"bmp", "", QStringLiteral("位图文件(*.bmp)|*.bmp") + kFileDlgAllFiles, "DftPathBackup"},
        {"txt", "", QStringLiteral("文本文件(*.txt)|*.txt") + kFileDlgAllFiles, "DftPathBackup"},
        {"mtl", "", QStringLiteral("电子表格文件(*.mtl)|*.mtl") + kFileDlgAllFiles, "DftPathMtl"},
    };
    return types;
}

const QList<FileDlgType>& fileDlgOpenTypes() {
    // Must be defined before the table below, which copies it into two entries; these differ only
    // in that "picex" has no default folder.
    static const QString pictures =
        QStringLiteral("所有图片文件|*.jpg;*.bmp;*.png;*.ico;*.jpeg;*.gif;") + kFileDlgAllFiles;
    static const QList<FileDlgType> types{
        {"grd", "", QStringLiteral("设计样式文件(*.grd)|*.grd") + kFileDlgAllFiles, "DftPathWork"},
        {"bmp", "", QStringLiteral("位图文件(*.bmp)|*.bmp|图像(*.gif)|*.gif|JPEG图像(*.jpg)|*.jpg"),
         "DftPathWork"},
        {"mdb", "Access数据库", QStringLiteral("Access数据库(*.mdb)|*.mdb") + kFileDlgAllFiles,
         "DftPathWork"},
        {"xls", "电子表格文件", QStringLiteral("电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls") + kFileDlgAllFiles,
         "DftPathWork"},
        {"sys", "", QStringLiteral("系统文件(*.sys)|*.sys") + kFileDlgAllFiles, "DftPathWork"},
        {"mtl", "商品价格文件", QStringLiteral("电子表格文件(*.mtl)|*.mtl") + kFileDlgAllFiles, "DftPathMtl"},
        {"ini", "", QStringLiteral("INI文件(*.ini)|*.ini") + kFileDlgAllFiles, "DftPathWork"},
        {"txt", "文本文件", QStringLiteral("文本文件(*.txt)|*.txt") + kFileDlgAllFiles, "DftPathBackup"},
        {"rtf", "", QStringLiteral("RTF 格式(*.rtf)|*.rtf|TXT 格式(*.txt)|*.txt") + kFileDlgAllFiles,
         "DftPathWork"},
        {"doc", "",
         QStringLiteral("Word 文档(*.doc)|*.doc|RTF 格式(*.rtf)|*.rtf|TXT 格式(*.txt)|*.txt") +
             kFileDlgAllFiles,
         "DftPathWork"},
        {"xls_mdb", "", QStringLiteral("电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls|Access数据库(*.mdb)|*.mdb"),
         "DftPathWork"},
        {"rpt,tab,fmt", "", QStringLiteral("报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt") + kFileDlgAllFiles,
         "DftPathRpt"},
        {"bak", "选用备份文件", QStringLiteral("备份文件(*.bak)|*.bak") + kFileDlgAllFiles, "DftPathBackup"},
        {"jpg", "选用图片文件", QStringLiteral("图片文件(*.jpg)|*.jpg") + kFileDlgAllFiles, "DftPathPhoto"},
        {"pic", "选用图片文件", pictures, "DftPathPhoto"},
        {"picex", "选用图片文件", pictures, ""},
    };
    return types;
}

// Matches a whole word of the comma list, so "tab" finds "rpt,tab" but "xls" does not find
// "xls_pdf". Case counts, so callers lower the word first. The pointer leads into a static table
// and stays valid; an unknown word gives nullptr.
const FileDlgType* fileDlgType(const QList<FileDlgType>& types, const QString& word) {
    for (const FileDlgType& t : types)
        if (QString::fromLatin1(t.words).split(QLatin1Char(',')).contains(word)) return &t;
    return nullptr;
}

// Folder and file name of a path; a path ending in a separator is a folder alone.
void fileDlgSplit(const QString& path, QString* folder, QString* file) {
    // "C:\work\a.grd" gives folder "C:/work" and file "a.grd"; a bare "a.grd" leaves the folder
    // empty. An empty path leaves both outputs as they were.
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty()) return;
    if (p.endsWith(QLatin1Char('/'))) {
        p.chop(1);
        *folder = p.isEmpty() ? QStringLiteral("/") : p;
        return;
    }
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    *file = p.mid(slash + 1);
    *folder = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : p.left(slash);
}

QString fileDlgDefaultFolder(const FileDlgType* type) {
    // An empty result means no default folder: unknown type, a type without a setting, or no
    // source set.
    if (!type || !*type->folder || !fileDlgFolderOf) return QString();
    return fileDlgFolderOf(QString::fromLatin1(type->folder));
}

// The suffix of the spreadsheet type is the format written now.
QString fileDlgSuffix(const QString& word) {
    return word == QLatin1String("xls") ? QStringLiteral("xlsx") : word;
}

QString fileDlgStart(const FileDlgSetup& s) {
    if (s.file.isEmpty()) return s.folder;
    return s.folder.isEmpty() ? s.file : JoinPath(s.folder, s.file);
}

} // namespace

void SetFileDlgFolderSource(QString (*folderOf)(const QString& settingName)) {
    fileDlgFolderOf = folderOf;
}

// The folders live in memory only; after this the next save starts from the setting's default
// again.
void ForgetFileDlgFolders() { fileDlgLastFolders().clear(); }

FileDlgSetup SaveFileDlgSetup(const QString& path, const QString& typeWord, const QString& title) {
    FileDlgSetup s;
    const QString word = typeWord.toLower();
    fileDlgSplit(path, &s.folder, &s.file);
    const FileDlgType* type = fileDlgType(fileDlgSaveTypes(), word);
    if (type) s.filter = type->filter;
    const QString dft = fileDlgDefaultFolder(type);
    // A caller passing the default folder itself is treated like one passing none, so the last
    // folder saved to wins over it. Any other folder is kept. cleanPath makes "D:/work//x/.." and
    // "D:/work" compare equal.
    if (s.folder.isEmpty() || (!dft.isEmpty() && QDir::cleanPath(s.folder) == QDir::cleanPath(dft))) {
        s.folder = dft;
        // The key is the setting, not the type: after a csv is saved to D:/out, an xls save starts
        // there too, since both use DftPathOutput.
        if (type && *type->folder) s.folder = fileDlgLastFolders().value(QString::fromLatin1(type->folder), dft);
    }
    s.title = title.isEmpty() ? QStringLiteral("另存为...") : title;
    s.suffix = fileDlgSuffix(typeWord);
    // Tests the lowered word, so "XLS" also ends up as xlsx, which the case-sensitive
    // fileDlgSuffix above does not do.
    if (word == QLatin1String("xls") || word == QLatin1String("xls_pdf")) s.suffix = QStringLiteral("xlsx");
    return s;
}

FileDlgSetup OpenFileDlgSetup(const QString& path, const QString& typeWord, bool multiSelect,
                              const QString& rptFolder) {
    FileDlgSetup s;
    const QString word = typeWord.toLower();
    // The file name in the path is dropped: an open dialog starts in a folder with no name filled
    // in.
    QString ignored;
    fileDlgSplit(path, &s.folder, &ignored);
    const FileDlgType* type = fileDlgType(fileDlgOpenTypes(), word);
    s.title = type && *type->title ? QString::fromUtf8(type->title) : QStringLiteral("打开");
    if (type) s.filter = type->filter;
    if (s.folder.isEmpty()) s.folder = fileDlgDefaultFolder(type);
    const bool report =
        word == QLatin1String("rpt") || word == QLatin1String("tab") || word == QLatin1String("fmt");
    // For report types a given report folder wins even over the folder in the path.
    if (report && !rptFolder.isEmpty()) s.folder = rptFolder;
    s.suffix = fileDlgSuffix(word);
    s.multi = multiSelect;
    return s;
}

QString FileDlgQtFilter(const QString& filter) { return QtFileFilter(filter); }

QString ShowSaveFileDlg(const QString& path, const QString& typeWord, const QString& title) {
    const FileDlgSetup s = SaveFileDlgSetup(path, typeWord, title);
    QString chosen = GetSaveFileName(s.title, fileDlgStart(s), FileDlgQtFilter(s.filter), s.suffix);
    if (chosen.isEmpty()) return QString();
    // Done before the QFileInfo below is made, so that the read-only check sees the final name.
    // With csv, "D:/out/list" becomes "D:/out/list.csv", while "list.v2" counts as having a suffix
    // and stays.
    if (QFileInfo(chosen).suffix().isEmpty() && !s.suffix.isEmpty()) chosen += QLatin1Char('.') + s.suffix;
    const QFileInfo info(chosen);
    // The owner's write bit is the file's read-only mark: an administrator could write it anyway.
    const bool readOnly = info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
    // Answering no returns an empty string, as cancelling does, and leaves the remembered folder
    // alone. Answering yes changes nothing on disk here; the read-only mark is still set when the
    // caller gets the path.
    if (readOnly &&
        MsgBox(QStringLiteral("[") + chosen + QStringLiteral("]是一个只读文件,是否强行覆盖它?"),
               vbYesNo | vbQuestion) != vbYes)
        return QString();
    if (const FileDlgType* type = fileDlgType(fileDlgSaveTypes(), typeWord.toLower()); type && *type->folder)
        fileDlgLastFolders().insert(QString::fromLatin1(type->folder), info.absolutePath());
    return chosen;
}

QString ShowOpenFileDlg(const QString& path, const QString& typeWord, bool multiSelect,
                        const QString& rptFolder) {
    const FileDlgSetup s = OpenFileDlgSetup(path, typeWord, multiSelect, rptFolder);
    const QString filter = FileDlgQtFilter(s.filter);
    // A name typed without a suffix means the file with the type's suffix, unless it exists as typed.
    const auto withSuffix = [&](const QString& f) {
        // With txt, "D:/a/notes" becomes "D:/a/notes.txt" only if no "D:/a/notes" exists.
        if (f.isEmpty() || s.suffix.isEmpty() || !QFileInfo(f).suffix().isEmpty() || QFileInfo::exists(f))
            return f;
        return f + QLatin1Char('.') + s.suffix;
    };
    if (!multiSelect) return withSuffix(GetOpenFileName(s.title, s.folder, filter, s.suffix));
    const QStringList files = GetOpenFileNames(s.title, s.folder, filter, s.suffix);
    // One file comes back as a plain full path, even with multiSelect; value(0) of an empty list
    // is an empty string, so cancelling returns empty.
    if (files.size() < 2) return withSuffix(files.value(0));
    const QString folder = QFileInfo(files.first()).absolutePath();
    QString text = folder;
    // Two or more files give the folder, then each bare name, parted by null characters: "D:/a",
    // "x.txt", "y.txt". Callers must split on QChar(0); read as a C string, the result would end
    // after the folder.
    for (const QString& f : files)
        text += QChar(0) + QFileInfo(f).fileName();
    return text;
}

QString BrowseFolder(QWidget*, const QString& title) {
    return GetExistingDirectory(title, QString());
}

// The widget is ignored, as in BrowseFolder; here the start folder is given and the title left
// empty.
QString BrowseFolderEx(QWidget*, const QString& startFolder) {
    return GetExistingDirectory(QString(), startFolder);
}
