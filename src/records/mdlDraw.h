#pragma once
// Pictures and stored files of records: thumbnails of a record's pictures in a list, adding, renaming,
// deleting and opening them, the single photo of a record, opening the file of a file row, and the
// index page of a record's files on the file server.
//
// Paths built from row data stay inside their folder (the picture folder, the server share) once "..",
// and links are resolved; files open through the desktop, which asks before anything that would run.
#include <QString>

#include "util/PathInside.h"

class GridModel;
class QLabel;
class QListWidget;
class QTextBrowser;
class Recordset;
class clsDbAdo;

// Item data of a picture in a list: its image key ("ID" + "K" + the list's "Tag" property) and its path.
enum PicRoles { PicKeyRole = 0x0100, PicTagRole = 0x0101 };

// One item per picture row from the current row on, text FileName (the base name of FilePath when
// empty), with a 128 x 128 thumbnail drawn once per image key for the run.
void LoadListViewPic(QListWidget* list, Recordset* rs);
// Asks for picture files and adds each to record objId (group groupId when above 0).
void ListViewAddPic(QListWidget* list, clsDbAdo* db, const QString& table, const QString& contField,
                    const QString& objField, long objId, long groupId);
// Copies one file into the picture folder (a free name: name_1.ext …), asks its name and adds its row;
// the new row's ID, or -1 after a failure (logged).
long AddPic(const QString& path, QListWidget* list, clsDbAdo* db, const QString& table, const QString& contField,
            const QString& objField, long objId);
void ListViewDelPic(QListWidget* list, clsDbAdo* db, const QString& table);
// Renames the selected picture after asking for the new name.
void ListViewRenamePic(QListWidget* list, clsDbAdo* db, const QString& table);
// The selected picture becomes the owner's main picture (ownerTable.ImgUrl).
void ListViewSetMainPic(QListWidget* list, clsDbAdo* db, const QString& table, long objId, const QString& ownerTable);
// Opens the selected picture's file with the desktop; on the server edition a missing file is first
// written back from the database into the picture folder.
void ListViewOpenFile(QListWidget* list, clsDbAdo* db, const QString& table);
// Opens a picture or attached file with the desktop's program for it; when the desktop has none the user is
// told so (a running program the user declined says nothing more). False when nothing was opened.
bool OpenShownFile(const QString& path);
// What OpenShownFile says when no program of the desktop opens the file.
QString NoViewerText(const QString& path);
// Chooses one picture file as the single photo of record objId in table, which must be a picture table;
// the new row replaces the owner's earlier rows in one transaction.
void SavePicFiles(QLabel* box, clsDbAdo* db, const QString& table, const QString& contField, const QString& objField,
                  long objId);
// The bytes of field into a new file at path; false when a file is there already or writing failed.
bool SaveFieldToFile(Recordset& rs, const QString& field, const QString& path);
// How many thumbnails were drawn in this run.
int PictureDrawCount();

// ---- stored files ----
// Opens the file of the grid's current row (columns ID, FilePath, RelPath, FileName, FileExt).
void OpenRowFile(GridModel* grid, const QString& defaultFolder, const QString& table = QString());
void OpenRsFile(Recordset& rs, const QString& table);
void OpenStoredFile(clsDbAdo* db, Recordset& rs);
// The file-server hooks: nothing is stored on a file server by this program.
long FtpAddFile(GridModel* grid, clsDbAdo* db, const QString& table, const QString& caption, const QString& objField,
                long objId, const QString& folder);
long FtpEditFile(GridModel* grid, clsDbAdo* db, const QString& table, const QString& caption, const QString& objField,
                 long objId, const QString& folder);
long FtpDelFile(GridModel* grid, clsDbAdo* db, const QString& table);

// ---- the file-server page ----
// The file rows of rs into the grid and their index page, written to the user's cache folder, into the
// browser. The page's text; empty when there was no recordset.
QString LoadHttpPic(QTextBrowser* browser, GridModel* grid, Recordset* rs);
// The page text for the rows of rs from the current row on.
QString HttpPicPage(Recordset& rs);
// Where the page is written.
QString HttpPicPagePath();
// The same page for pictures kept in the picture folder: each file where its row says it lies.
QString FolderPicPage(Recordset& rs);
// The folder's file rows of rs into the file grid and their page into the browser (shown, not written).
void LoadFolderPic(QTextBrowser* browser, GridModel* grid, Recordset* rs);
QString GetPicFolderName(const QString& name, const QString& prefix, const QString& caption, long mode);
void SkipCmd();
