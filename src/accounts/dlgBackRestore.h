#pragma once
// Backs the open account set up into a .bak file, or puts a backup back in its place.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class clsDbAdo;

class dlgBackRestore : public QDialog {
    Q_OBJECT
public:
    explicit dlgBackRestore(QWidget* parent = nullptr);

    // The account set's connection and the operation: 0 backup, otherwise restore.
    void Init(clsDbAdo* dbAdo, long lOperType);
    bool mblnSuccess = false;

    QRadioButton* optDbType[2];
    QComboBox* cmbDB;
    QLineEdit* txtFileName;
    QToolButton* cmbBrow;
    QLabel* lblFolder;
    QComboBox* cmbFilePath;
    QToolButton* cmbBrowFilePath;
    QPushButton* cmdBrowFolder;
    QPushButton* cmdBackup;
    QPushButton* cmdRestore;
    QPushButton* cmdClose;
    QLabel* lblMsg;

    void Form_Load();
    void Form_Unload();
    void LoadDBList();
    void cmbDB_Click();
    void cmbBrow_Click();
    void cmbBrowFilePath_Click();
    void cmdBackup_Click();
    void cmdRestore_Click();
    // The question a restore asks first: it replaces the data of name and ends the program.
    static QString RestoreQuestion(const QString& name);
    void cmdClose_Click();
    // The proposed backup file name of a database entry: its file name + yyyyMMddHHmmss + ".bak".
    static QString BackupFileName(const QString& entry);

protected:
    void showEvent(QShowEvent* event) override;

private:
    clsDbAdo* db_ = nullptr;
    long oper_ = 0;
    bool loaded_ = false;
};

// Opens the dialog over owner for the open account set (0 backup, 1 restore), modal when modal is not 0.
// A restore is swapped in only when it succeeded; asking first is the caller's business (ConfirmRestore).
// True when the modal dialog's backup or restore succeeded.
bool ShowBackRestore(QWidget* owner, long operType, long modal = 1);
