#pragma once
// The printers of the user, from the platform's printing service.
//
// Making a printer "the default" changes the program's default only, for the rest of the run: the desktop's
// own default stays as the user set it. Whatever prints takes its printer from GetDftPrintName(), so a
// window that switches the default around a print job reaches the printer it chose.
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

class clsPrint {
public:
    // The installed printers' names and the desktop's default printer; tests pass their own.
    using NamesSource = std::function<QStringList()>;
    using DefaultSource = std::function<QString()>;
    clsPrint();
    clsPrint(NamesSource names, DefaultSource dft);
    clsPrint(const clsPrint&) = delete;
    clsPrint& operator=(const clsPrint&) = delete;

    // True when the named printer is installed and is now the default (or already was). While the jobs go
    // to the print folder (LANXU_PRINT_DIR) every named printer counts as installed: each job's PDF names
    // the printer it stood for.
    bool SetPrinterAsDefault(const QString& DeviceName);
    // The default printer's name; empty when there is none.
    QString GetDftPrintName();
    // Fills the list with the installed printers and selects the default one (none when it is not listed).
    void LoadCmbPrint(QComboBox* cmbBox);
    // Every installed printer's name followed by "|", and one more "|" after the last; empty with none.
    QString GetCmbListString();
    // Clears the list, adds every name that is not blank, unchanged, and selects the current default.
    void ParseComboxEx(QComboBox* cmbBox, const QStringList& names);
    // The program's own choice of default (empty: it follows the desktop's) and putting it back: a print
    // that switches printers for one job restores exactly this, also when the desktop has no default.
    QString ProgramDefault() const { return mProgramDefault; }
    void RestoreProgramDefault(const QString& programDefault);

private:
    NamesSource names_;
    DefaultSource dft_;
    QString mCurDftName; // the default read last or made last
    QString mRemDftName; // the default read last
    // The program's own choice; empty while it follows the desktop's. It ends with the run, so nothing
    // has to be put back when the instance goes.
    QString mProgramDefault;
};

// The shared instance, made at its first use.
clsPrint& PrintHelper();
