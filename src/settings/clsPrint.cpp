/*
 * Works out which printer a print job should use, laying the program's own choice over the
 * desktop's default, and offers the installed printers as a list. The choice sits in
 * mProgramDefault. ParseComboxEx selects the cached mCurDftName, so LoadCmbPrint calls
 * GetDftPrintName first to refresh it.
 */
#include "settings/clsPrint.h"

#include <QComboBox>
#include <QPrinterInfo>

#include "settings/PrintSeam.h"

namespace {

QStringList systemNames() { return QPrinterInfo::availablePrinterNames(); }
QString systemDefault() { return QPrinterInfo::defaultPrinterName(); }

} // namespace

clsPrint::clsPrint() : clsPrint(systemNames, systemDefault) {}

clsPrint::clsPrint(NamesSource names, DefaultSource dft) : names_(std::move(names)), dft_(std::move(dft)) {}

QString clsPrint::GetDftPrintName() {
    mRemDftName = mProgramDefault.isEmpty() ? dft_() : mProgramDefault;
    mCurDftName = mRemDftName;
    return mRemDftName;
}

bool clsPrint::SetPrinterAsDefault(const QString& DeviceName) {
    if (DeviceName == mCurDftName) return true;
    if (DeviceName.isEmpty() || (!names_().contains(DeviceName) && PrintSeam::PrintDir().isEmpty())) return false;
    // Choosing the desktop's own default stores an empty choice, so later reads keep following the
    // desktop. With "A" as the desktop's default, choosing "A" stores "" and choosing "B" stores
    // "B".
    mProgramDefault = DeviceName == dft_() ? QString() : DeviceName;
    mCurDftName = DeviceName;
    return true;
}

void clsPrint::RestoreProgramDefault(const QString& programDefault) {
    mProgramDefault = programDefault;
    mCurDftName = programDefault.isEmpty() ? dft_() : programDefault;
}

void clsPrint::LoadCmbPrint(QComboBox* cmbBox) {
    const QStringList names = names_();
    GetDftPrintName();
    ParseComboxEx(cmbBox, names);
}

QString clsPrint::GetCmbListString() {
    const QStringList names = names_();
    // Without this an empty list would come out as "||".
    if (names.isEmpty()) return QString();
    return names.join(QLatin1Char('|')) + QStringLiteral("||");
}

void clsPrint::ParseComboxEx(QComboBox* cmbBox, const QStringList& names) {
    cmbBox->clear();
    for (const QString& name : names)
        if (!name.trimmed().isEmpty()) cmbBox->addItem(name);
    // findText gives -1 for a name that is not listed, and that index clears the selection.
    cmbBox->setCurrentIndex(cmbBox->findText(mCurDftName, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

clsPrint& PrintHelper() {
    static clsPrint shared;
    return shared;
}
