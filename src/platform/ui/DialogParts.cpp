#include "platform/ui/DialogParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>

OkCancelRow MakeOkCancelRow(QWidget* dialog, const QString& okText, const QString& cancelText, const char* okName,
                            const char* cancelName) {
    OkCancelRow r;
    r.ok = new QPushButton(okText, dialog);
    r.ok->setObjectName(QString::fromLatin1(okName));
    r.ok->setDefault(true);
    r.cancel = new QPushButton(cancelText, dialog);
    r.cancel->setObjectName(QString::fromLatin1(cancelName));
    r.cancel->setAutoDefault(false);
    r.layout = new QHBoxLayout;
    r.layout->addStretch();
    r.layout->addWidget(r.ok);
    r.layout->addWidget(r.cancel);
    return r;
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }
