#pragma once
// What the field rules of generated forms ask of the window that built the fields, and the pickers they
// open. The windows and pickers live above this folder: a window answers through FieldOwner, and each
// picker is an entry its own part of the program connects at start-up; until then it answers "not built
// yet".
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ControlItem;
class ControlItems;
class QWidget;
class clsDbAdo;

// The window whose generated fields the rules fill. Only the record entry window answers the record
// questions; other windows keep the defaults.
class FieldOwner {
public:
    virtual ~FieldOwner() = default;
    // True for the record entry window: its record belongs to a picked contract, its files have a folder.
    virtual bool IsRecordEntry() const { return false; }
    virtual void SetObjID(long) {}
    // The folder of the record's files relative to the share (may use "\" between folders).
    virtual QString GetRelPath() const { return QString(); }
    // The path chosen for a file field (empty after a cancelled choice).
    virtual void SetChosenFile(const QString&) {}
    virtual long GetMsgID() const { return 0; }
};

// The window that built the collection's controls, as the rules see it; null when it has none.
FieldOwner* FieldOwnerOf(const ControlItems& ctrlItems);

// The category dialog as a chooser: one pick-list's entries as a grid or as a tree.
class ICategoryChooser {
public:
    virtual ~ICategoryChooser() = default;
    // treeKey: the list ID followed by "K"; showNav: whether the navigation tree shows.
    virtual void Init(const QString& treeKey, clsDbAdo* db, const QString& table, bool showNav) = 0;
    virtual void SetReadMode() = 0;
    virtual void SetGridShowTree(long tree) = 0;
    virtual long GetGridShowTree() const = 0;
    virtual void SetParentInfo(QWidget* owner, ControlItem* field) = 0;
    // Shows it modally; its ModalResult: 1 confirmed, 2 left.
    virtual long ShowModal() = 0;
    // The selected node of the entry tree ("Code|Name"); false when none is selected.
    virtual bool SelectedNode(QString& text) const = 0;
    // A cell of the entry grid's current row by column key.
    virtual QVariant GridValue(const QString& colKey) const = 0;
};

// The pickers behind field buttons. Each opens modally and hands its choice to the owner's
// SetControlText (or SetMtl for goods); an empty entry tells the user it is not built yet.
struct FieldPickerEntries {
    std::function<void(QWidget* owner, long mulInsert, const QString& caption)> ShowCustomerList;
    std::function<void(QWidget* owner, long mulInsert, const QString& caption)> ShowVenderList;
    std::function<void(QWidget* owner, long mulInsert)> ShowEmpList;
    std::function<void(QWidget* owner)> ShowProjectList;
    std::function<void(QWidget* owner)> ShowZLList;
    std::function<void(QWidget* owner, ControlItems& items, ControlItem& item, long flag)> ShowTypeDetailPicker;
    std::function<void(QWidget* owner, long msgId, long groupId, const QString& table, long allowAll)> ShowTreePicker;
    // The goods window in picker mode for a header field (its choice goes to the owner's SetMtl).
    std::function<void(QWidget* owner)> ShowGoodsForField;
    // A new category dialog (null: not built yet).
    std::function<std::unique_ptr<ICategoryChooser>()> NewCategoryChooser;
    // Assets, with the list's extra condition; the grid type is the opener's.
    std::function<void(QWidget* owner, long mulInsert, long gridType, const QString& condition)> ShowEquipList;
    // Users (grouped lists while UseGroup is 1); the -Ex form for the record kinds' subjects.
    std::function<void(QWidget* owner, long mulInsert)> ShowUserList;
    std::function<void(QWidget* owner)> ShowUserListEx;
    // The records of a list definition (a DBTblList grid type).
    std::function<void(QWidget* owner, long gridType, long mulInsert)> ShowObjectListByGridType;
    // The records of a soft type (the object browser as a picker, one choice).
    std::function<void(QWidget* owner, long softType)> ShowSoftList;
};

// The process-wide entries; the parts that build the pickers fill them in.
FieldPickerEntries& FieldPickers();
