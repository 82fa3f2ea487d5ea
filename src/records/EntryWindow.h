#pragma once
// The record entry window as the record operations see it. The entry window lives above this folder,
// so it registers a factory at start-up; until it does, the operations answer "not built yet".
#include <QString>

#include <functional>
#include <memory>

#include "platform/db/Recordset.h"

class GridModel;
class QWidget;
class clsDbAdo;

class IEntryWindow {
public:
    virtual ~IEntryWindow() = default;
    // Mode (2 add, 8 add from an existing record, 3 edit, 5 approve, 1 view), record type, parent record,
    // calling grid (its row is brought up to date after a save; may be null), the record (null when none
    // could be read), parent description, parent record, group table, permission message ID. mRet is 2.
    virtual void Init(long lngOperType, long lngGridType, long lParentID, GridModel* Grid, RecordsetPtr rs,
                      const QString& strObjDetail, RecordsetPtr rsParent, const QString& strTableGroup,
                      long lMsgID) = 0;
    virtual void SetNeedAuth(long lNeedAuth) = 0;
    // The parent of a new child node in a tree list.
    virtual void SetPID(long lParentID) = 0;
    // The related record, e.g. the plan a repair record carries out.
    virtual void SetRelID(long lngRelID) = 0;
    // The database read and written in place of gDbData.
    virtual void SetDbAdo(clsDbAdo* db) = 0;
    virtual void SetShowSelObj(long lShowSelObj) = 0;
    // Shows the window modally, owned by owner (null: no owner), and returns mRet: 1 saved, 2 cancelled.
    virtual long ShowModal(QWidget* owner) = 0;
};

using EntryWindowFactory = std::function<std::unique_ptr<IEntryWindow>()>;

// Called once by start-up when the entry window exists; an empty factory takes it away again.
void SetEntryWindowFactory(EntryWindowFactory factory);
// A new entry window, or null after the "not built yet" message when no factory is registered.
std::unique_ptr<IEntryWindow> NewEntryWindow();

// A list window whose entry windows take its object-picker setting (the browser as MDI document).
class IEntryWindowOwner {
public:
    virtual ~IEntryWindowOwner() = default;
    virtual long GetShowSelObj() const = 0;
};

// The form a list grid lies on: the list window that owns entry windows, the document inside an MDI
// sub-window, or the grid's top-level window. Null without a grid or widget.
QWidget* GridForm(GridModel* grid);
