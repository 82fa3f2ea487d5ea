// The import window's entries: one window, reused, set up for the caller's purpose.
#include "io/dlgImpData.h"
#include "io/mdlIO.h"

#include "app/StartupWindows.h"
#include "util/Err.h"

#include <QApplication>

// Asks the application for its top-level windows instead of keeping a pointer, so a window that
// was deleted cannot be returned. One that reports itself unloaded is passed over, and impWindow
// then makes a new one.
dlgImpData* OpenImpDataWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgImpData*>(w); d && !d->IsUnloaded()) return d;
    return nullptr;
}

namespace {

// Since the window may still be set up for an earlier caller, each entry runs one of the Init
// methods on it before impShow.
dlgImpData* impWindow() {
    if (dlgImpData* d = OpenImpDataWindow()) return d;
    return new dlgImpData(MainWindow());
}

// Modeless; modal with the same owner while a modal window is open.
void impShow(dlgImpData* d) {
    // When the import window is itself the active modal window, the modeless path below merely
    // raises it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != d) {
        // Qt applies a changed modality at the next show, so a window already visible as modeless
        // is hidden first.
        if (d->isVisible() && !d->isModal()) d->hide();
        d->setWindowModality(Qt::ApplicationModal);
        mdlIOSeam::RunModal()(d);
        return;
    }
    // Undoes the modality of an earlier modal use, and only while hidden, for the same reason.
    if (d->isModal() && !d->isVisible()) d->setWindowModality(Qt::NonModal);
    d->show();
    d->raise();
    d->activateWindow();
}

// The record imports: kind 0 a table's records, kind 2 a record's child rows.
void impRecords(const char* proc, long kind, QWidget* frm, long lngParentID, long lngGridType,
                const QString& strTableGroup, const QString& strTable, GridModel* Grid, const QString& strCaption) {
    TrapVoid(QStringLiteral("mdlIO"), proc, [&] {
        dlgImpData* d = impWindow();
        d->Init(frm, lngParentID, lngGridType, strTableGroup, strTable, Grid, strCaption, kind);
        impShow(d);
    });
}

} // namespace

void ProcImport(QWidget* frm, long lngParentID, long lngGridType, const QString& strTableGroup,
                const QString& strTable, GridModel* Grid, const QString& strCaption) {
    impRecords("ProcImport", 0, frm, lngParentID, lngGridType, strTableGroup, strTable, Grid, strCaption);
}

void ProcImportProp(QWidget* frm, long lngParentID, long lngGridType, const QString& strTableGroup,
                    const QString& strTable, GridModel* Grid, const QString& strCaption) {
    impRecords("ProcImportProp", 2, frm, lngParentID, lngGridType, strTableGroup, strTable, Grid, strCaption);
}

// The parent ID, the table group and the caption are accepted to match the other entries but not
// used.
void ProcImportTree(QWidget* frm, long, long lngGridType, const QString&, const QString& strTable, QObject* tree,
                    const QString&) {
    TrapVoid(QStringLiteral("mdlIO"), "ProcImportTree", [&] {
        dlgImpData* d = impWindow();
        d->InitTree(frm, tree, lngGridType, strTable);
        impShow(d);
    });
}

void GridImportMtl(QWidget* frm, GridModel* Grid, long lngGridType, const QString& strTable, long lObjID,
                   ImportedLinePricer pricer) {
    TrapVoid(QStringLiteral("mdlIO"), "GridImportMtl", [&] {
        dlgImpData* d = impWindow();
        d->InitEx(frm, Grid, lngGridType, strTable, lObjID, QString(), std::move(pricer));
        impShow(d);
    });
}
