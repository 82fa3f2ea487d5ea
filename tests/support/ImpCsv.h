#pragma once
// A CSV file opened in the import window as a user opens it: the CSV kind, the file answered to the file
// dialog, all rows.
#include <QRadioButton>
#include <QString>

#include "io/dlgImpData.h"
#include "platform/ui/MsgBox.h"

inline void OpenCsvInImpWindow(dlgImpData* d, const QString& csv) {
    d->optDbType[2]->setChecked(true);
    d->optDbType_Click(2);
    MsgBoxSeam::Script({csv});
    d->cmdBrow_Click();
    d->optRang[0]->setChecked(true);
}
