#pragma once
// Pictures and stored files of records: thumbnails of a record's pictures in a list, adding, renaming,
// deleting and opening them, the single photo of a record, opening the file of a file row, and the
// index page of a record's files on the file server.
#include <QString>

class GridModel;
class QLabel;
class QListWidget;
class QTextBrowser;
class Recordset;
class clsDbAdo;

// One item per picture row from the current row on: key "ID" + "K" + the list's tag, text FileName
// (the base name of FilePath when empty), tag FilePath, a 128 x 128 thumbnail.
void LoadListViewPic(QListWidget* list, Recordset* rs);
// Renames the selected picture after asking for the new name.
void ListViewRenamePic(QListWidget* list, clsDbAdo* db, const QString& table);
// Opens the selected picture's file with the desktop.
void ListViewOpenFile(QListWidget* list, clsDbAdo* db, const QString& table);
// Chooses one picture file as the single photo of record objId, kept in table (a picture table).
void SavePicFiles(QLabel* box, clsDbAdo* db, const QString& table, const QString& contField, const QString& objField,
                  long objId);
// The file rows of rs into the grid and their index page into the browser.
void LoadHttpPic(QTextBrowser* browser, GridModel* grid, Recordset* rs);
