#pragma once
// What the preview window is handed by the windows below it (the entry window's printing, the asset
// documents printed together): the template in a mode (0 preview and print, 1 design), direct print (1
// prints and closes), the account set's data-access object, the head and detail records, the named values
// and an export file (the filled report is exported there instead of shown).
#include <QString>
#include <QVariantMap>

#include "platform/db/Recordset.h"

class GridModel;
class clsDbAdo;

struct PreviewRequest {
    long Mode = 0;
    long Direct = 0;
    QString Template;
    clsDbAdo* Db = nullptr;
    RecordsetPtr Main, Detail;
    QVariantMap Parms;
    QString ExportExcel;
    GridModel* Grid = nullptr; // the list a grid-copying template prints, alive while the preview shows
    long MsgID = 0; // the right whose 打印 the preview's print and export ask; 0 for none of a kind
};
