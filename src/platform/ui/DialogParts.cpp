#include "platform/ui/DialogParts.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>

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

QHash<QString, QAction*> AddToolButtons(QToolBar* bar, std::initializer_list<ToolButtonDef> defs,
                                        const std::function<void(const QString&)>& click) {
    QHash<QString, QAction*> buttons;
    for (const ToolButtonDef& d : defs) {
        const QString key = QString::fromLatin1(d.key);
        if (key.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(d.caption);
        a->setObjectName(key);
        if (!d.tip.isEmpty()) a->setToolTip(d.tip);
        buttons.insert(key.toLower(), a);
        QObject::connect(a, &QAction::triggered, bar, [click, key] { click(key); });
    }
    return buttons;
}
