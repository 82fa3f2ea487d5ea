#pragma once
// "系统日志": the newest entries of the account set's system log between two dates, newest first. Deleting
// entries is for administrators; so is exporting.
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QString>

class GridModel;
class GridView;
class QAction;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QToolBar;

// The statement of LoadSysLog: the newest count entries later than start and up to end, the dates as
// "yyyy-MM-dd HH:mm:ss" between "#" (quotes on a server account set).
QString SysLogSql(long count, const QDateTime& start, const QDateTime& end, long dbType);
// The count typed into the box: its number rounded, 0 for a text that is no number.
long SysLogCount(const QString& text);
// Deleting, by toolbar or pop-up: operation 1 on 1073 and 1249, and 4 on 1073.
bool SysLogMayDelete();
// Exporting, by toolbar or pop-up: operation 1 on 1249 and 4 on 1073.
bool SysLogMayExport();
QString SysLogDeleteDeniedText();
QString SysLogExportDeniedText();

class dlgSysLog : public QDialog {
    Q_OBJECT
public:
    explicit dlgSysLog(QWidget* parent = nullptr);
    ~dlgSysLog() override;

    // The grid type of the layout (110 from the main window).
    void Init(long lGridType);

    QGroupBox* frameSql;
    QDateTimeEdit* dtpStart;
    QDateTimeEdit* dtpEnd;
    QComboBox* cmbRsCount;
    GridView* grdPage;
    QToolBar* tbrTop;
    GridModel* grid() const;

    void Form_Load();
    void Form_Unload();
    void LoadSysLog();
    void tbrTop_ButtonClick(const QString& key);
    // The pop-up menu's commands: 1 delete, 2 export, 3 show or hide columns.
    void CmdBars_Execute(long id);
    void ShowPopupMenu();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deleteRows();
    void exportRows();

    long gridType_ = 110;
    QString table_ = QStringLiteral("Sys_Log");
    bool loaded_ = false;
};

// Opens the viewer modeless over owner, as the main window's and the browser's command 1031 do.
void ShowSysLog(QWidget* owner, long gridType = 110);
