#pragma once
// "公司(单位)资料": the company facts of the account set (Sys_Info) in a grid, for the administrator. Changes
// are kept at once: an ended edit, an added or deleted parameter, a moved row.
#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class GridModel;
class GridView;
class QAction;
class QToolBar;

class dlgSysInfo : public QDialog {
    Q_OBJECT
public:
    explicit dlgSysInfo(QWidget* parent = nullptr);
    ~dlgSysInfo() override;

    // Runs the code-and-name dialog of "增加"; tests and the probe answer it here.
    static std::function<int(QDialog*)>& RunModal();

    void Init(long lGridType);
    void SetMsgID(long lMsgID);

    GridView* grdPage;
    QToolBar* tbrTop;
    GridModel* grid() const;
    QAction* Button(const QString& key) const;

    // False when the user is refused (the dialog is unloaded then and must not be shown).
    bool Form_Load();
    void Form_Unload();
    bool Unloaded() const { return unloaded_; }
    bool ReadOnly() const;
    void LoadSysInfo();

    void tbrTop_ButtonClick(const QString& key);
    void CmdBars_Execute(long id);
    void ShowPopupMenu(long kind);
    void grdPage_BeforeEdit(int row, int col, bool& cancel);
    void grdPage_ValidateEdit(int row, int col, bool& cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False after the rights test refused (operation 2 add, 4 delete).
    bool ProcDelCLInfo(long oper);
    void addParm();
    void deleteParm();
    long rowId(int row) const;
    QString cell(int row, const QString& key) const;
    void fillRow(int row, long id, const QString& code, const QString& name, bool isOrg, const QString& cont);

    QHash<QString, QAction*> buttons_;
    long gridType_ = 0;
    long msgId_ = 0;
    bool loaded_ = false;
    bool unloaded_ = false;
};
