/*
 * Gives dialogs and tool windows their common parts: button rows, toolbar buttons, an unload step,
 * the wait cursor, Chinese texts for Qt's own boxes and the stepping down of a topmost window. The
 * helpers work independently of each other. What lasts between calls is the count of wait cursors
 * and a note of the application that already has the translators.
 */
#include "platform/ui/DialogParts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTranslator>
#include <QWindow>

OkCancelRow MakeOkCancelRow(QWidget* dialog, const QString& okText, const QString& cancelText, const char* okName,
                            const char* cancelName) {
    OkCancelRow r;
    r.ok = new QPushButton(okText, dialog);
    r.ok->setObjectName(QString::fromLatin1(okName));
    r.ok->setDefault(true);
    r.cancel = new QPushButton(cancelText, dialog);
    r.cancel->setObjectName(QString::fromLatin1(cancelName));
    r.cancel->setAutoDefault(false);
    // The layout has no parent yet; the caller must add it to the dialog's layout, which then
    // takes it over.
    r.layout = new QHBoxLayout;
    r.layout->addStretch();
    r.layout->addWidget(r.ok);
    r.layout->addWidget(r.cancel);
    return r;
}

void UnloadOnFinish(QDialog* dialog, std::function<void()> unload) {
    // The dialog is also the receiver, so the connection ends with it. A dialog that is reused
    // runs the unload each time it finishes.
    QObject::connect(dialog, &QDialog::finished, dialog, [unload = std::move(unload)] { unload(); });
}

namespace {
// Counts constructions and is not lowered when a cursor ends, so a test can still read it after
// the step.
int busyShown = 0;
} // namespace

int BusyCursorSeam::Shown() { return busyShown; }
void BusyCursorSeam::Clear() { busyShown = 0; }

BusyCursor::BusyCursor() {
    ++busyShown;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
// Qt stacks override cursors and this takes off one, so with nested objects the wait cursor stays
// until the outermost is gone.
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
        // The lookup is by lower case, but the object name and the click keep the key as written:
        // "Save" is found under "save" and reported as "Save". With a repeated key both buttons
        // stay on the bar and the map holds the later one.
        buttons.insert(key.toLower(), a);
        // The function is copied into the connection, so the caller's own may go out of scope.
        QObject::connect(a, &QAction::triggered, bar, [click, key] { click(key); });
    }
    return buttons;
}

namespace {

// Answers Qt's own button words; every other text stays as Qt has it.
class StandardButtonTexts : public QTranslator {
public:
    explicit StandardButtonTexts(QObject* parent) : QTranslator(parent) {}
    // No translation file is loaded, so the base class would report itself as empty although the
    // texts are in the code.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        // A null string means no answer, and Qt goes on to the translator installed before this
        // one.
        if (!context || !sourceText) return QString();
        // Only the contexts of Qt's standard buttons are answered, so the same word elsewhere
        // keeps its own translation.
        if (qstrcmp(context, "QPlatformTheme") != 0 && qstrcmp(context, "QGnomeTheme") != 0 &&
            qstrcmp(context, "QDialogButtonBox") != 0 && qstrcmp(context, "QMessageBox") != 0)
            return QString();
        static const QHash<QString, QString> words{
            {QStringLiteral("OK"), QStringLiteral("确定")},           {QStringLiteral("Cancel"), QStringLiteral("取消")},
            {QStringLiteral("Yes"), QStringLiteral("是(&Y)")},         {QStringLiteral("No"), QStringLiteral("否(&N)")},
            {QStringLiteral("Yes to All"), QStringLiteral("全部是")}, {QStringLiteral("No to All"), QStringLiteral("全部否")},
            {QStringLiteral("Abort"), QStringLiteral("中止")},        {QStringLiteral("Retry"), QStringLiteral("重试")},
            {QStringLiteral("Ignore"), QStringLiteral("忽略")},       {QStringLiteral("Close"), QStringLiteral("关闭")},
            {QStringLiteral("Save"), QStringLiteral("保存")},         {QStringLiteral("Save All"), QStringLiteral("全部保存")},
            {QStringLiteral("Open"), QStringLiteral("打开")},         {QStringLiteral("Discard"), QStringLiteral("放弃")},
            {QStringLiteral("Don't Save"), QStringLiteral("不保存")}, {QStringLiteral("Apply"), QStringLiteral("应用")},
            {QStringLiteral("Reset"), QStringLiteral("重置")},        {QStringLiteral("Help"), QStringLiteral("帮助")},
            {QStringLiteral("Restore Defaults"), QStringLiteral("恢复默认")},
        };
        // "&Yes", "N&o to All": the words without their accelerator marks.
        QString word = QString::fromUtf8(sourceText);
        word.remove(QLatin1Char('&'));
        // An unknown word gives a null string and so also passes on to Qt's translations.
        return words.value(word);
    }
};

} // namespace

void InstallStandardButtonTexts() {
    QCoreApplication* app = QCoreApplication::instance();
    // The pointer clears itself when the application is destroyed, so a later application object
    // gets its own translators.
    static QPointer<QCoreApplication> installedOn;
    if (!app || installedOn == app) return;
    installedOn = app;
    // Qt's own windows (the file dialog, the calendar, a text box's menu) in the program's language: its
    // translations, then the button words over them (the translator installed last answers first).
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* qt = new QTranslator(app);
    // If Qt's translation file does not load, the button words below are still installed.
    if (qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QCoreApplication::installTranslator(new StandardButtonTexts(app));
}

void StayAboveUnlessBlocked(QWidget* w, const QEvent* e) {
    // The flag changes on the native window only. The widget's flags keep the wish to stay on top,
    // which is read back when the block ends: a window without that flag is not raised by it.
    // Before the native window exists there is nothing to change.
    if ((e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowUnblocked) && w->windowHandle())
        w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, e->type() == QEvent::WindowUnblocked &&
                                                                 w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}
