#include "records/mdlDraw.h"

#include <QFileInfo>
#include <QListWidget>

#include "grid/mdlGridEx.h"
#include "platform/db/Recordset.h"
#include "shell/NotBuilt.h"
#include "util/vb.h"

void LoadListViewPic(QListWidget* list, Recordset* rs) {
    if (!list) return;
    list->clear();
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString path = CStr(rs->Fields(QStringLiteral("FilePath")));
        QString text = CStr(rs->Fields(QStringLiteral("FileName")));
        if (text.isEmpty()) text = QFileInfo(path).completeBaseName();
        auto* item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, CStr(rs->Fields(QStringLiteral("ID"))) + QLatin1Char('K') + list->property("Tag").toString());
        item->setData(Qt::UserRole + 1, path);
    }
}

void ListViewRenamePic(QListWidget*, clsDbAdo*, const QString&) { ShowNotBuilt(QStringLiteral("更名")); }
void ListViewOpenFile(QListWidget*, clsDbAdo*, const QString&) { ShowNotBuilt(QStringLiteral("查看")); }
void SavePicFiles(QLabel*, clsDbAdo*, const QString&, const QString&, const QString&, long) {
    ShowNotBuilt(QStringLiteral("打开"));
}

void LoadHttpPic(QTextBrowser*, GridModel* grid, Recordset* rs) {
    if (rs && grid) LoadGridByRs(grid, rs, true);
}
