/*
 * Ties together three things for the pictures of a record: rows in a database table, files in one
 * picture folder, and the items of a list widget that show them. Each item carries a key made from
 * the row's ID and the list's Tag, and the functions that work on a selected picture take the ID
 * back out of that key. Adding, renaming and deleting change the row first and the list only when
 * that succeeded. Thumbnails are shared by all lists through one map, and a null db argument
 * stands for the open account set's connection.
 */
#include "records/mdlDraw.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "util/App.h"
#include "platform/os/Shell.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

const QString kDrawWho = QStringLiteral("mdlDraw");
const QString kPicFilter = QStringLiteral("所有图片文件|*.jpg;*.bmp;*.png;*.ico;*.jpeg;*.gif;|所有文件(*.*)|*.*");

// The thumbnails drawn in this run, by image key: a picture is drawn once however often it is listed.
QHash<QString, QIcon>& drawThumbs() {
    static QHash<QString, QIcon> thumbs;
    return thumbs;
}
int& drawCount() {
    static int n = 0;
    return n;
}

// A picture stretched to 128 x 128; one that cannot be read gets a blank thumbnail.
QIcon drawThumb(const QString& path) {
    // Counted before the file is read, so a blank thumbnail counts too. LoadListViewPic keeps that
    // one under its key as well and does not try the file again.
    ++drawCount();
    QImage img(path);
    if (img.isNull()) {
        img = QImage(128, 128, QImage::Format_RGB32);
        img.fill(Qt::white);
    } else {
        img = img.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return QIcon(QPixmap::fromImage(img));
}

// For ID 57 and the Tag Equip the key is 57KEquip, and without a list 57K. Lists with different
// Tags therefore do not share a thumbnail when their rows have the same ID.
QString drawKey(const QVariant& id, const QListWidget* list) {
    return CStr(id) + QLatin1Char('K') + (list ? list->property("Tag").toString() : QString());
}

// Counts on Val reading the leading digits and stopping at the K, so digits in the Tag do not
// matter: 57KEquip gives 57.
long drawKeyID(const QString& key) { return long(Val(key)); }

clsDbAdo* drawDb(clsDbAdo* db) { return db ? db : gDbData.get(); }

QString drawPhotoDir() { return QDir::cleanPath(DftPathPhoto); }

// A free name in the picture folder for a copy of file: the file's own name, or name_1.ext, name_2.ext ...
QString drawFreeTarget(const QFileInfo& file) {
    const QString dir = drawPhotoDir();
    QString target = dir + QLatin1Char('/') + file.fileName();
    // With a.jpg and a_1.jpg in the folder the result is a_2.jpg. completeBaseName cuts only the
    // last extension, so a.b.jpg becomes a.b_1.jpg.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = dir + QLatin1Char('/') + file.completeBaseName() + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') +
                 file.suffix();
    return target;
}

// The file's bytes for the content column on the server edition; an empty or unreadable file is told
// and leaves the column as it was.
void drawAddContent(clsDbAdo* db, const QString& path, const QString& contField, QStringList& fields,
                    QVariantList& values) {
    if (db->DBType != 1 || contField.isEmpty()) return;
    QFile f(path);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // fields and values are paired by position, so both grow or neither does. After the message
    // the caller still writes its row, without the content.
    if (bytes.isEmpty()) {
        MsgBox(path + QStringLiteral(" 无内容或不存在 !"), vbOKOnly, App::Title());
        return;
    }
    fields << contField;
    values << bytes;
}

// The thumbnail must be in drawThumbs before this call, or the item gets an empty icon. Passing
// list to the constructor appends the item and makes the list its owner.
QListWidgetItem* drawAddItem(QListWidget* list, const QString& key, const QString& text, const QString& path) {
    auto* item = new QListWidgetItem(drawThumbs().value(key), text, list);
    item->setData(PicKeyRole, key);
    item->setData(PicTagRole, path);
    return item;
}

// Needs a current item, which the callers check first. An item without a path falls back to the
// row's FilePath, and the result stays empty when that gives none.
QString drawSelectedPath(QListWidget* list, clsDbAdo* db, const QString& table, long id) {
    QString path = list->currentItem()->data(PicTagRole).toString();
    if (path.isEmpty() && db) {
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select FilePath From ") + table + QStringLiteral(" Where ID=") + QString::number(id));
        if (rs && !rs->Eof()) path = CStr(rs->Fields(0));
    }
    return path;
}

} // namespace

int PictureDrawCount() { return drawCount(); }

// ---- thumbnails ----

void LoadListViewPic(QListWidget* list, Recordset* rs) {
    if (!list) return;
    list->setUpdatesEnabled(false);
    // Cleared before rs is tested, so a null recordset leaves an empty list.
    list->clear();
    TrapVoid(kDrawWho, "LoadListViewPic", [&] {
        if (!rs) return;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString path = CStr(rs->Fields(QStringLiteral("FilePath")));
            QString text = CStr(rs->Fields(QStringLiteral("FileName")));
            if (text.isEmpty()) text = QFileInfo(path).completeBaseName();
            const QString key = drawKey(rs->Fields(QStringLiteral("ID")), list);
            if (!drawThumbs().contains(key)) drawThumbs().insert(key, drawThumb(path));
            drawAddItem(list, key, text, path);
        }
    });
    // Stands after TrapVoid so that the list is painted again even when a row has failed.
    list->setUpdatesEnabled(true);
}

void ListViewAddPic(QListWidget* list, clsDbAdo* db, const QString& table, const QString& contField,
                    const QString& objField, long objId, long groupId) {
    if (objId < 1) {
        MsgBox(QStringLiteral("无主项目或者主属性，无法增加图片"), vbOKOnly, App::Title());
        return;
    }
    const QStringList files = GetOpenFileNames(QStringLiteral("选用图片文件"), drawPhotoDir(), kPicFilter);
    for (const QString& f : files) {
        const long id = AddPic(f, list, db, table, contField, objField, objId);
        if (id == 0) break; // cancelled: the files after it are not added either
        // AddPic gives -1 for a file that failed; the loop then goes on with the next one, and
        // there is no row to put into the group.
        if (groupId > 0 && id > 0)
            drawDb(db)->ExecSQL(QStringLiteral("Update ") + table + QStringLiteral(" Set GroupID=") + QString::number(groupId) +
                                QStringLiteral(" Where ID=") + QString::number(id));
    }
}

// Asks for the name, copies the file, inserts the row and then adds thumbnail and item, in this
// order, so an item appears only for a stored row. The result is 0 when the user cancels, and
// ListViewAddPic stops on it.
long AddPic(const QString& path, QListWidget* list, clsDbAdo* db, const QString& table, const QString& contField,
            const QString& objField, long objId) {
    return Trap(kDrawWho, "AddPic", -1L, [&]() -> long {
        db = drawDb(db);
        if (!db) Err::Raise(91, QStringLiteral("no account set"));
        const QFileInfo chosen(path);
        if (!chosen.isFile()) Err::Raise(53, QStringLiteral("File not found: ") + path);
        // Cancel at the name adds nothing: asked before the file is copied.
        bool named = false;
        // named tells a cancelled box from an accepted empty text, which falls back to the file's
        // own base name.
        QString name = InputBox(QStringLiteral("请输入图片名称"), App::Title(), chosen.completeBaseName(), &named);
        if (!named) return 0L;
        if (name.isEmpty()) name = chosen.completeBaseName();
        QString target = drawPhotoDir() + QLatin1Char('/') + chosen.fileName();
        // A file directly in the picture folder is used where it lies; others, including those in
        // a subfolder, are copied. Both paths are cleaned first so that a doubled slash makes no
        // difference.
        if (QDir::cleanPath(target) != QDir::cleanPath(path)) {
            QDir().mkpath(drawPhotoDir());
            target = drawFreeTarget(chosen);
            if (!QFile::copy(path, target)) Err::Raise(75, QStringLiteral("Path/File access error: ") + target);
        }
        QStringList fields{QStringLiteral("FileName"), QStringLiteral("FilePath"), QStringLiteral("FileExt"),
                           QStringLiteral("FileLength")};
        QVariantList values{name, target, chosen.suffix(), qlonglong(chosen.size())};
        if (!objField.isEmpty()) {
            fields << objField;
            values << qlonglong(objId);
        }
        drawAddContent(db, path, contField, fields, values);
        const long id = InsertWithNewID(*db, table, fields, values);
        if (id == 0) Err::Raise(-1, db->ErrText());
        const QString key = drawKey(qlonglong(id), list);
        // Replaces an entry already under this key, and comes before drawAddItem, which takes its
        // icon from the map.
        drawThumbs().insert(key, drawThumb(target));
        if (list) drawAddItem(list, key, name, target);
        return id;
    }, path);
}

void ListViewDelPic(QListWidget* list, clsDbAdo* db, const QString& table) {
    if (!list || !list->currentItem()) return;
    if (MsgBox(QStringLiteral("确实要删除选定的图片信息？"), vbQuestion + vbYesNo) != vbYes) return;
    const long id = drawKeyID(list->currentItem()->data(PicKeyRole).toString());
    // The item goes only when the delete succeeded, and the file in the picture folder stays.
    // takeItem hands the item over to the caller, so it has to be deleted here.
    if (drawDb(db)->ExecSQL(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID=") + QString::number(id), 600))
        delete list->takeItem(list->currentRow());
}

void ListViewRenamePic(QListWidget* list, clsDbAdo* db, const QString& table) {
    if (!list || !list->currentItem()) return;
    QListWidgetItem* item = list->currentItem();
    const QString name = InputBox(QStringLiteral("请输入图片名称"), App::Title(), item->text());
    if (name.isEmpty()) return;
    const long id = drawKeyID(item->data(PicKeyRole).toString());
    if (drawDb(db)->ExecSQL(QStringLiteral("Update  ") + table + QStringLiteral("  Set FileName =") + SqlQuote(name) +
                            QStringLiteral(" Where ID=") + QString::number(id), 600))
        item->setText(name);
}

void ListViewSetMainPic(QListWidget* list, clsDbAdo* db, const QString& table, long objId, const QString& ownerTable) {
    if (!list) return;
    if (!list->currentItem()) {
        MsgBox(list->count() == 0 ? QStringLiteral("该记录还没有照片，请先增加照片！")
                                  : QStringLiteral("请先选定要作为缺省照片的照片！"),
               vbExclamation);
        return;
    }
    db = drawDb(db);
    const QString path = drawSelectedPath(list, db, table, drawKeyID(list->currentItem()->data(PicKeyRole).toString()));
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("该照片没有文件，不能作为缺省照片！"), vbExclamation);
        return;
    }
    // Writes to row objId of ownerTable, not to the picture's own row in table. db is tested only
    // here because drawSelectedPath accepts a null one.
    if (!db || !db->ExecSQL(QStringLiteral("Update  ") + ownerTable + QStringLiteral("  Set ImgUrl =") + SqlQuote(path) +
                                QStringLiteral(" Where ID=") + QString::number(objId),
                            600))
        MsgBox(QStringLiteral("没有设置缺省照片：") + (db ? db->ErrText() : QString()), vbExclamation);
}

void ListViewOpenFile(QListWidget* list, clsDbAdo* db, const QString& table) {
    if (!list || !list->currentItem()) return;
    TrapVoid(kDrawWho, "ListViewOpenFile", [&] {
        db = drawDb(db);
        const long id = drawKeyID(list->currentItem()->data(PicKeyRole).toString());
        QString path = drawSelectedPath(list, db, table, id);
        // Only with DBType 1 is a missing file written back from the database; otherwise the path
        // goes to OpenShownFile as recorded.
        if (db && db->DBType == 1 && !QFileInfo::exists(path)) {
            BusyCursor wait;
            RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + QString::number(id),
                                         2, 3, 3, 300);
            if (!rs || rs->Eof()) Err::Raise(3021, QStringLiteral("No current record"));
            // The copy is written into the picture folder under the stored file's own name only.
            path = drawPhotoDir() + QLatin1Char('/') + QFileInfo(QDir::fromNativeSeparators(CStr(rs->Fields(QStringLiteral("FilePath"))))).fileName();
            // The file name can still be ".." when the stored path ends that way, and that would
            // point out of the folder.
            if (!IsPathInside(drawPhotoDir(), path)) Err::Raise(75, QStringLiteral("outside the picture folder: ") + path);
            QDir().mkpath(drawPhotoDir());
            // A file already there under this name is opened as it is. The bytes come from ContB,
            // so the table needs that column.
            if (!QFileInfo::exists(path)) SaveFieldToFile(*rs, QStringLiteral("ContB"), path);
        }
        OpenShownFile(path);
    });
}

QString NoViewerText(const QString& path) {
    return QStringLiteral("没有找到能打开[") + QDir::toNativeSeparators(path) +
           QStringLiteral("]的程序，请先在系统中安装能查看这类文件的程序（如图片查看器）！");
}

bool OpenShownFile(const QString& path) {
    bool declined = false;
    if (Shell::Open(path, &declined)) return true;
    if (!declined && !path.isEmpty()) MsgBox(NoViewerText(path), vbExclamation);
    return false;
}

void SavePicFiles(QLabel* box, clsDbAdo* db, const QString& table, const QString& contField, const QString& objField,
                  long objId) {
    TrapVoid(kDrawWho, "SavePicFiles", [&] {
        db = drawDb(db);
        if (!db) Err::Raise(91, QStringLiteral("no account set"));
        // Only a picture table: its rows of the owner are replaced, so no other table may be handed over.
        RecordsetPtr shape = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
        // The condition 1=-1 is false for every row, so this reads just the table's columns,
        // before the user is asked for anything.
        if (!shape) Err::Raise(-1, db->ErrText());
        for (const QString& c : {QStringLiteral("FilePath"), QStringLiteral("FileName"), QStringLiteral("FileExt"), objField})
            if (shape->FieldIndex(c) < 0) Err::Raise(3265, table + QStringLiteral(" is not a picture table (") + c + QLatin1Char(')'));
        const QString path = GetOpenFileName(QStringLiteral("选用图片文件"), drawPhotoDir(), kPicFilter);
        if (path.isEmpty()) return;
        const QFileInfo chosen(path);
        QDir().mkpath(drawPhotoDir());
        // Unlike AddPic, this copies a file that is already in the picture folder too: a.jpg
        // chosen there becomes a_1.jpg if that name is free, and FileName is then a_1.
        const QString target = drawFreeTarget(chosen);
        if (!QFile::copy(path, target)) Err::Raise(75, QStringLiteral("Path/File access error: ") + target);
        QStringList fields{QStringLiteral("FilePath"), QStringLiteral("FileName"), QStringLiteral("FileExt"),
                           QStringLiteral("FileLength"), objField};
        QVariantList values{target, QFileInfo(target).completeBaseName(), chosen.suffix(), qlonglong(chosen.size()), qlonglong(objId)};
        if (shape->FieldIndex(contField) >= 0) drawAddContent(db, path, contField, fields, values);
        // The new row first, then the owner's earlier ones: a failure leaves the photo as it was.
        DbTransaction tx(db);
        // Opened only after the file is chosen and copied, so the transaction does not wait for
        // the user.
        if (!tx.Open()) Err::Raise(-1, db->ErrText());
        const long id = InsertWithNewID(*db, table, fields, values);
        if (id == 0) Err::Raise(-1, db->ErrText());
        // With new row 30 for owner 5, that owner's earlier rows 11 and 12 go and 30 stays.
        if (!db->ExecSQL(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ") + objField + QLatin1Char('=') +
                         QString::number(objId) + QStringLiteral(" And ID<>") + QString::number(id)))
            Err::Raise(-1, db->ErrText());
        if (!tx.Commit()) Err::Raise(-1, db->ErrText());
        if (box) {
            box->setPixmap(QPixmap::fromImage(QImage(path)));
            box->setProperty("Tag", path);
        }
    });
}

// NewOnly makes the opening itself fail when a file has appeared after the exists test.
bool SaveFieldToFile(Recordset& rs, const QString& field, const QString& path) {
    QFile f(path);
    // An existing file is never overwritten.
    if (QFileInfo::exists(path) || !f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    const QVariant v = rs.Fields(field);
    // Byte arrays are written as they are; any other value goes out as its text in UTF-8.
    const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : CStr(v).toUtf8();
    return f.write(bytes) == bytes.size();
}
