#pragma once
// The input controls a layout-driven window creates at run time: made on the owner form (inside an
// optional frame), kept as wrappers keyed by name, found by field, and raising one set of events to the
// owner.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "input/ControlItem.h"

class QPlainTextEdit;
class QWidget;

// What the owner window listens to. Key and Cancel arguments are written back to the control: a
// KeyAscii of 0 swallows the key, a Cancel of true keeps the focus in the field.
class ControlItemsEvents {
public:
    virtual ~ControlItemsEvents() = default;
    virtual void CtrlItems_Change(ControlItem*) {}
    virtual void CtrlItems_Validate(ControlItem*, bool& /*Cancel*/) {}
    virtual void CtrlItems_Click(ControlItem*) {}
    virtual void CtrlItems_GotFocus(ControlItem*) {}
    virtual void CtrlItems_LostFocus(ControlItem*) {}
    virtual void CtrlItems_KeyDown(ControlItem*, int& /*KeyCode*/, int& /*Shift*/) {}
    virtual void CtrlItems_KeyUp(ControlItem*, int& /*KeyCode*/, int& /*Shift*/) {}
    virtual void CtrlItems_KeyPress(ControlItem*, int& /*KeyAscii*/) {}
    virtual void CtrlItems_UpClick(ControlItem*) {}
    virtual void CtrlItems_DownClick(ControlItem*) {}
};

class ControlItems : public QObject {
public:
    ControlItems();
    ~ControlItems() override;

    QPointer<QWidget> mForm;
    long RowHeight = 0;
    long ColWidth = 0, SpaceColWidth = 0, SpaceRowHeight = 0; // kept for the layout builder
    long Rows = 0;

    // ---- set-up ----
    void SetForm(QWidget* frm, QWidget* FrameP = nullptr);
    void SetListener(ControlItemsEvents* listener) { listener_ = listener; }
    // Takes the form's remark boxes txtRemark0 … txtRemark(lCount - 1) into slots 0 to 10 and hides them.
    void SetRemarkTextBox(QWidget* frmP, long lCount);
    QPlainTextEdit* txtRemark(long lIndex) const;
    QWidget* frameParent() const { return frame_; }
    long RemarkCount() const { return remarkCount_; }

    // ---- creation ----
    // Kinds: -1 label, 0 text box (IsMul: the next remark box), 1 combo, 2 date picker, 3 check box,
    // 4 button, 5 picture box, 6 up-down. Nothing when the control could not be made.
    QWidget* AddCtrl(int iCtrlType, const QString& sCode, const QString& sCaption = QString(), long lLeft = 0,
                     long lTop = 0, long lWidth = 0, long lHeight = 0, long IsMul = 0, long lDataType = 0,
                     long lNotNull = 0, long lCmbStyle = 0);
    ControlItem* Add(QWidget* ctrl, const QString& sKey, const QString& sFieldName, long lNotNull, long IsMul = 0,
                     const QVariant& lDateType = QVariant(), long lCmbStyle = 0);
    ControlItem* AddEx(QWidget* ctrl, const QString& sKey, const QString& sFieldName);
    QWidget* AddLable(const QString& sCode, const QString& strCaption, long lLeft, long lTop, long lWidth, long lHeight);
    QWidget* AddPictureBox(const QString& sCode, const QString& strCaption, long lLeft, long lTop, long lWidth,
                           long lHeight);
    QWidget* AddTextBox(const QString& strCode, const QString& strCaption, long lLeft, long lTop, long lWidth,
                        long lHeight, long IsMul = 0);
    QWidget* AddCommandButton(const QString& strCode, const QString& strCaption, long lLeft, long lTop, long lWidth,
                              long lHeight, long IsMul = 0);
    QWidget* AddUpDown(const QString& strCode, const QString& strCaption, long lLeft, long lTop, long lWidth,
                       long lHeight, long IsMul = 0);
    QWidget* AddComboBox(const QString& strCode, const QString& strCaption, long lLeft, long lTop, long lWidth,
                         long lHeight, const QVariant& lCmbStyle = QVariant());
    QWidget* AddCheckBox(const QString& strCode, const QString& strCaption, long lLeft, long lTop, long lWidth,
                         long lHeight);
    QWidget* AddDTP(const QString& strCode, const QString& strCaption, long lLeft, long lTop, long lWidth,
                    long lHeight, long lDataType = 0);

    // ---- look-up ----
    // 1-based position; nothing when there is none.
    ControlItem* Item(int position) const;
    ControlItem* Item(const QString& key) const; // without regard to case
    bool IsExist(const QString& sKey) const;     // case counts
    ControlItem* GetItem(const QString& sFieldName) const;
    ControlItem* GetLableItem(const QString& sFieldName) const;
    QWidget* GetItemCtrl(const QString& sFieldName) const;
    long Count() const { return long(items_.size()); }
    auto begin() const { return ItemIter{items_.begin()}; }
    auto end() const { return ItemIter{items_.end()}; }
    // Inputs and labels in the order they were made.
    QList<ControlItem*> CreationOrder() const;

    // ---- state ----
    bool EnalbleAll(bool bEnable);
    bool Enalble() const { return enabled_; }
    bool EnalbleByField(const QString& strFieldList, bool bEnable);
    bool LockAll(bool Block);
    void ClearText();
    void ClearCombox();

    // ---- layout ----
    bool SetContainer(QWidget* FrameP);
    bool MoveStep(long lStep);

    // ---- removal ----
    void Clear();
    void RemoveCtrl(int position);
    void RemoveCtrl(const QString& key);
    void Remove(int position);
    void Remove(const QString& key);

    // ---- raised by the wrappers ----
    void RaiseChange(ControlItem* item);
    void RaiseValidate(ControlItem* item, bool& cancel);
    void RaiseClick(ControlItem* item);
    void RaiseGotFocus(ControlItem* item);
    void RaiseLostFocus(ControlItem* item);
    void RaiseKeyDown(ControlItem* item, int& keyCode, int& shift);
    void RaiseKeyUp(ControlItem* item, int& keyCode, int& shift);
    void RaiseKeyPress(ControlItem* item, int& keyAscii);
    void RaiseUpClick(ControlItem* item);
    void RaiseDownClick(ControlItem* item);

private:
    using ItemList = std::vector<std::unique_ptr<ControlItem>>;
    struct ItemIter {
        ItemList::const_iterator it;
        ControlItem* operator*() const { return it->get(); }
        ItemIter& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const ItemIter& o) const { return it != o.it; }
    };

    QString frameName() const;
    // Makes a widget of the form (in the frame when one is set) under a name no other control of the
    // form has, letter case aside; raises 727 when the name is taken.
    template <class W>
    W* makeNamed(const QString& name, bool inFrame);
    QWidget* AddRemarkTextBox(const QString& sCode, long lLeft, long lTop, long lWidth, long lHeight);
    void removeFromForm(QWidget* ctrl);
    long indexOf(const ItemList& list, const QString& key) const;
    long indexOfArg(const QString& key) const;

    ItemList items_;
    ItemList labels_;
    QList<QPointer<ControlItem>> created_;
    QPointer<QWidget> frame_;
    QPointer<QPlainTextEdit> remarks_[11];
    long remarkCount_ = 0;
    bool enabled_ = true;
    ControlItemsEvents* listener_ = nullptr;
};
