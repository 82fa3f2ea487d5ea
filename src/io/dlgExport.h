// The export options dialog: file kind, target folder from a remembered history and file name, asked
// before a list is exported. The settings it keeps belong to the layers above; they reach it through
// dlgExportHost.
#pragma once

#include <QDialog>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

struct dlgExportHost {
    std::function<QVariant(const QString& name, const QVariant& dft)> getSetting;
    std::function<void(const QString& name, const QVariant& value)> saveSetting;
    std::function<void(const QWidget* window, QComboBox* combo)> loadHistory;
    std::function<void(const QWidget* window, const QComboBox* combo)> saveHistory;
    std::function<QString()> defaultFolder; // the export folder
    // Puts a folder at the top of the history (or finds it there) and gives its index.
    std::function<int(QComboBox* combo, const QString& folder)> addToHistory;
};

class dlgExport : public QDialog {
    Q_OBJECT
public:
    explicit dlgExport(dlgExportHost host, QWidget* parent = nullptr);

    long mRet = 0;
    long mlngExportType = 0;
    QString mstrFileName;
    QString mstrPath;
    long mlImpExpType = 0;
    long mlRangType = 0;
    long mlngUseRptTemp = 0;

    void Init(long lType, QWidget* frmDoc, const QString& strCaption = QString());
    // The file an export with the accepted choice writes: folder, base name of the typed name and the
    // kind's extension (.xlsx, .mdb, .csv).
    QString Target() const;
    static void TidyFolderHistory(QComboBox* combo, const QString& first);
    static QString TargetOf(const QString& folder, const QString& fileName, long exportType);
    // Forgets what the last accepted export left in the dialog, as a Cancel does.
    static void Unload();

    void lstType_Click();
    void chkUseRptTemp_Click();
    void cmbBrowFilePath_Click();
    void cmdBrowFolder_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblType;
    QListWidget* lstType;
    QLabel* Label4;
    QLineEdit* lblNote;
    QCheckBox* chkUseRptTemp;
    QCheckBox* chkExcelType;
    QLabel* lblFileName;
    QLineEdit* txtFileName;
    QToolButton* cmbBrowFile;
    QLabel* lblFilePath;
    QComboBox* cmbFilePath;
    QToolButton* cmbBrowFilePath;
    QPushButton* cmdBrowFolder;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void reject() override; // the close box and Escape are Cancel

private:
    dlgExportHost host_;
    QString caption_;
    QWidget* frmDoc_ = nullptr;
};
