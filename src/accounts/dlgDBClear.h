#pragma once
// "数据清除": the administrator ticks items of the module's clearable data and empties their tables, after
// a question and the offer of a backup first.
#include <QDialog>
#include <QList>

#include "accounts/DBClear.h"

class QListWidget;
class QPushButton;
class clsDbAdo;

class dlgDBClear : public QDialog {
    Q_OBJECT
public:
    explicit dlgDBClear(QWidget* parent = nullptr);
    ~dlgDBClear() override;

    // The connection whose tables are emptied; the dictionary is not read.
    void Init(clsDbAdo* db, void* dicTable = nullptr);

    QListWidget* lstTable;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // False when the user is refused (the window is unloaded then and must not be shown).
    bool Form_Load();
    void Form_Unload();
    void cmdOK_Click();
    void cmdCancel_Click();
    const QList<DBClearItem>& Items() const { return items_; }

protected:

private:
    clsDbAdo* db_ = nullptr;
    QList<DBClearItem> items_;
    bool loaded_ = false;
};
