/*
 * Shows the program's message, input, file, folder and colour boxes, or answers them from a script
 * without a window. Each box function first records what it was asked, then checks silent(): if
 * set, it takes the next scripted answer or a default, otherwise it runs the Qt dialog on the
 * owner window. The mode, the answers still to come, the log and the owner sit in one State shared
 * by all of them, which MsgBoxSeam changes.
 */
#include "platform/ui/MsgBox.h"
#include "platform/ui/MsgBoxAnswer.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "util/App.h"
#include "platform/ui/ColorNumber.h"

namespace {

struct State {
    bool loaded = false;
    bool nonInteractive = false;
    bool scripted = false;
    QStringList answers;
    QList<MsgBoxSeam::Shown> log;
    // Clears itself when the window is destroyed, so later boxes open without a parent instead of
    // on a dangling pointer.
    QPointer<QWidget> owner;
};

State& state() {
    static State s;
    // The environment is read once, on the first use of the state, so a later Script() replaces
    // its answers for good.
    if (!s.loaded) {
        s.loaded = true;
        const QByteArray env = qgetenv("LANXU_MSGBOX_ANSWERS");
        // A variable that is set but empty still switches to scripted mode, with no answers: every
        // box then takes its default. Hence the test for being set apart from the test for
        // content.
        if (qEnvironmentVariableIsSet("LANXU_MSGBOX_ANSWERS")) {
            s.scripted = true;
            if (!env.isEmpty()) s.answers = QString::fromUtf8(env).split(QLatin1Char(','));
        }
    }
    return s;
}

// A box's text breaks its lines with "\r\n", "\r" or "\n" alike: each is one break, shown and logged.
QString lineBreaks(QString text) {
    // The pair goes first; replacing single "\r" first would turn one "\r\n" into two breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString iconName(int buttons) {
    // The icon sits in bits 4 to 6 of the style: vbExclamation + vbYesNo is 52 (0x34), and masking
    // with 0x70 leaves 0x30, which is 48.
    switch (buttons & 0x70) {
    case vbCritical: return QStringLiteral("Critical");
    case vbQuestion: return QStringLiteral("Question");
    case vbExclamation: return QStringLiteral("Exclamation");
    case vbInformation: return QStringLiteral("Information");
    default: return QString();
    }
}

void record(const QString& kind, const QString& icon, const QString& title, const QString& text,
            const QString& filter = QString()) {
    // The log in memory keeps the text as given, with its filter; the file line below has escaped
    // text and no filter. A log file that can't be opened is passed over, so logging never stops a
    // box.
    state().log.append({kind, icon, title, text, filter});
    const QByteArray path = qgetenv("LANXU_MSGBOX_LOG");
    if (path.isEmpty()) return;
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly)) return;
    // One line per box: tabs separate the fields, so tabs and line breaks inside them are escaped.
    auto field = [](QString v) {
        return lineBreaks(v)
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
            .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    };
    const QString k = icon.isEmpty() ? kind : icon;
    f.write((k + QLatin1Char('\t') + field(title) + QLatin1Char('\t') + field(text) + QLatin1Char('\n')).toUtf8());
}

bool silent() {
    State& s = state();
    return s.scripted || s.nonInteractive;
}

// Next scripted answer, if any.
bool takeAnswer(QString* answer) {
    State& s = state();
    // With no answer left *answer stays untouched, and the caller falls back to its default.
    if (s.answers.isEmpty()) return false;
    *answer = s.answers.takeFirst().trimmed();
    return true;
}

QList<int> buttonsOf(int style) {
    // The button set is in the low three bits; values without a case, such as 6 and 7, get a lone
    // OK.
    switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int resultOf(const QString& word) {
    static const QHash<QString, int> words{{"ok", vbOK},       {"cancel", vbCancel}, {"abort", vbAbort},
                                           {"retry", vbRetry}, {"ignore", vbIgnore}, {"yes", vbYes},
                                           {"no", vbNo}};
    // An unknown word gives 0, which is no button's number, so MsgBox rejects it as not among its
    // choices.
    return words.value(word.toLower(), 0);
}

QString titleOr(const QString& title) { return title.isEmpty() ? App::Title() : title; }

} // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    const QString t = titleOr(title);
    record(QStringLiteral("msgbox"), iconName(buttons), t, prompt);
    const QList<int> choices = buttonsOf(buttons);
    // Bits 8 and 9 hold the default button: vbDefaultButton2 (256) gives index 1, vbDefaultButton3
    // (512) index 2. The clamp keeps the index inside the list: vbYesNo with vbDefaultButton3 has
    // two choices, so index 1, No.
    const int defIndex = qMin<int>((buttons & 0x300) >> 8, choices.size() - 1);
    // Widgets need a QApplication, so without one the box is answered as in a silent run.
    if (silent() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QString answer;
        if (takeAnswer(&answer)) {
            // The answer is used up even when the box has no such button: "OK" given to a Yes/No
            // box yields the default button, and the next box gets the next answer.
            const int r = resultOf(answer);
            if (choices.contains(r)) return r;
        }
        return choices.at(defIndex);
    }
    QMessageBox box(state().owner);
    box.setWindowTitle(t);
    box.setText(lineBreaks(prompt));
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    static const QHash<int, QMessageBox::StandardButton> std{
        {vbOK, QMessageBox::Ok},       {vbCancel, QMessageBox::Cancel}, {vbAbort, QMessageBox::Abort},
        {vbRetry, QMessageBox::Retry}, {vbIgnore, QMessageBox::Ignore}, {vbYes, QMessageBox::Yes},
        {vbNo, QMessageBox::No}};
    // Ties each Qt button to its VB number, used both ways: by number to find the default button,
    // by button to read the click.
    QHash<QAbstractButton*, int> map;
    for (int c : choices) map.insert(box.addButton(std.value(c)), c);
    box.setDefaultButton(static_cast<QPushButton*>(map.key(choices.at(defIndex))));
    box.exec();
    // If no button was clicked the result is Cancel where the box has it, else the last choice: No
    // for vbYesNo, Ignore for vbAbortRetryIgnore.
    return map.value(box.clickedButton(), choices.contains(vbCancel) ? vbCancel : choices.last());
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) {
    const QString t = titleOr(title);
    record(QStringLiteral("input"), QString(), t, prompt);
    bool accepted = true;
    QString result = defaultText;
    if (silent() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QString answer;
        if (takeAnswer(&answer)) {
            // "Cancel" refuses the box and "OK" accepts the default text, in any letter case; any
            // other answer is taken as the typed text.
            if (answer.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) accepted = false;
            else if (answer.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) result = answer;
        }
    } else {
        result = QInputDialog::getText(state().owner, t, prompt, QLineEdit::Normal, defaultText, &accepted);
    }
    if (ok) *ok = accepted;
    return accepted ? result : QString();
}

namespace {
// File-style boxes: a scripted answer is the path itself; "Cancel" or no answer gives nothing.
bool scriptedPath(const QString& kind, const QString& title, const QString& start, QString* path,
                  const QString& filter = QString()) {
    record(kind, QString(), title, start, filter);
    // False tells the caller to show the real dialog. True means the box is settled and *path is
    // the result, empty for a cancel.
    if (!(silent() || !qobject_cast<QApplication*>(QCoreApplication::instance()))) return false;
    QString answer;
    if (!takeAnswer(&answer) || answer.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) answer.clear();
    *path = answer;
    return true;
}
} // namespace

QString QtFileFilter(const QString& filter) {
    // Qt's own form passes as it is.
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts go in pairs of description and patterns; a last part without a partner is dropped.
    // "所有图片文件|*.jpg;*.png|所有文件(*.*)|*.*" becomes "所有图片文件 (*.jpg *.png);;所有文件 (*)". The pattern
    // "*.*" turns into "*" so that names without a dot match too.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i);
        // The description's own "(*.x)" is replaced by the pattern list the desktop dialog reads.
        const int paren = desc.lastIndexOf(QLatin1Char('('));
        // A bracket at position 0 is kept, since cutting there would leave the description empty.
        if (paren > 0 && desc.endsWith(QLatin1Char(')'))) desc = desc.left(paren);
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        out << desc + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

namespace {
// The desktop's file dialog, modal to the owner.
QStringList runFileDialog(QFileDialog::AcceptMode accept, QFileDialog::FileMode mode, const QString& title,
                          const QString& startPath, const QString& filter, const QString& defaultSuffix) {
    QFileDialog dlg(state().owner, title, startPath, QtFileFilter(filter));
    dlg.setAcceptMode(accept);
    dlg.setFileMode(mode);
    if (!defaultSuffix.isEmpty()) dlg.setDefaultSuffix(defaultSuffix);
    // Connected before exec so that the user's changes of type inside the dialog are followed;
    // until the first change the suffix set above holds.
    if (accept == QFileDialog::AcceptSave) SaveSuffixFollowsChosenType(dlg, defaultSuffix);
    if (dlg.exec() != QDialog::Accepted) return {};
    return dlg.selectedFiles();
}
} // namespace

void SaveSuffixFollowsChosenType(QFileDialog& dlg, const QString& defaultSuffix) {
    // A caller that wants no suffix gets none, whatever type is chosen.
    if (defaultSuffix.isEmpty()) return;
    // A type of one suffix ("PDF文件 (*.pdf)") gives its suffix; any other keeps the caller's.
    static const QRegularExpression one(QStringLiteral("\\(\\s*\\*\\.(\\w+)\\s*\\)\\s*$"));
    // The dialog is both sender and context, so the connection ends with it and the captured
    // reference is not used afterwards. "(*.jpg *.png)" does not match the pattern and brings back
    // defaultSuffix.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, defaultSuffix](const QString& chosen) {
        const QRegularExpressionMatch m = one.match(chosen);
        dlg.setDefaultSuffix(m.hasMatch() ? m.captured(1) : defaultSuffix);
    });
}

QString GetOpenFileName(const QString& title, const QString& startPath, const QString& filter,
                        const QString& defaultSuffix) {
    QString p;
    if (scriptedPath(QStringLiteral("open"), title, startPath, &p, QtFileFilter(filter))) return p;
    // AnyFile also accepts a typed name that does not exist, unlike ExistingFiles in
    // GetOpenFileNames.
    const QStringList files =
        runFileDialog(QFileDialog::AcceptOpen, QFileDialog::AnyFile, title, startPath, filter, defaultSuffix);
    // A cancelled dialog gives an empty list, for which value(0) is an empty string.
    return files.value(0);
}

QStringList GetOpenFileNames(const QString& title, const QString& startPath, const QString& filter,
                             const QString& defaultSuffix) {
    QString p;
    // One scripted answer can name several files, separated by "|" because the comma already
    // separates answers in the environment variable. The empty case is handled apart, as splitting
    // an empty string gives a list with one empty name.
    if (scriptedPath(QStringLiteral("open"), title, startPath, &p, QtFileFilter(filter)))
        return p.isEmpty() ? QStringList() : p.split(QLatin1Char('|'));
    return runFileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, title, startPath, filter, defaultSuffix);
}

QString GetSaveFileName(const QString& title, const QString& startPath, const QString& filter,
                        const QString& defaultSuffix) {
    QString p;
    if (scriptedPath(QStringLiteral("save"), title, startPath, &p, QtFileFilter(filter))) return p;
    const QStringList files =
        runFileDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, title, startPath, filter, defaultSuffix);
    return files.value(0);
}

QString GetExistingDirectory(const QString& title, const QString& startFolder) {
    QString p;
    if (scriptedPath(QStringLiteral("folder"), title, startFolder, &p)) return p;
    return QFileDialog::getExistingDirectory(state().owner, title, startFolder);
}

QColor GetColor(const QColor& initial, const QString& title) {
    QString p;
    // A cleared answer makes an invalid QColor, the same result as a cancelled dialog. The start
    // colour is logged as its "#rrggbb" name.
    if (scriptedPath(QStringLiteral("color"), title, initial.name(), &p)) return QColor(p);
    return QColorDialog::getColor(initial, state().owner, title);
}

bool PickColor(quint32 initial, const QString& title, quint32* chosen) {
    // The palette belongs to a GUI application; without one a default QPalette serves to resolve
    // the number.
    const QPalette pal = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
    const QColor c = GetColor(ColorFromNumber(initial, pal), title);
    if (!c.isValid()) return false;
    if (chosen) *chosen = ColorToNumber(c);
    return true;
}

namespace MsgBoxSeam {
void Script(const QStringList& answers) {
    // Scripted mode stays on after the last answer is taken, so later boxes take defaults and open
    // no window.
    state().scripted = true;
    state().answers = answers;
}
QString TakeAnswer() {
    QString answer;
    takeAnswer(&answer);
    return answer;
}
// Trimmed as takeAnswer does, so a peeked answer equals the one taken next.
QString PeekAnswer() { return state().answers.isEmpty() ? QString() : state().answers.first().trimmed(); }
void AnswerNext(const QString& answer) {
    state().scripted = true;
    state().answers.prepend(answer);
}
// Switching this off brings windows back only if no answers were ever scripted.
void SetNonInteractive(bool on) { state().nonInteractive = on; }
// Also true when the seam is merely non-interactive.
bool IsScripted() { return silent(); }
QList<Shown> Log() { return state().log; }
// Empties the log in memory only; the log file keeps its lines.
void ClearLog() { state().log.clear(); }
void SetOwner(QWidget* owner) { state().owner = owner; }
} // namespace MsgBoxSeam
