#pragma once
// The window that opened a picker: the picker hands the choice back through this interface (the
// original called a procedure of that name on whatever form opened it). An owner that has no use for
// a call keeps its empty default and receives nothing.
#include <QString>
#include <QVariant>

class clsMtl;

class PickOwner {
public:
    virtual ~PickOwner() = default;
    // One picked row: its code (may be empty), the text as shown and its ID.
    virtual void SetControlText(const QString& code, const QString& text, long id) = 0;
    // A technician (with its order number as third value) or a room.
    virtual void InsertMtlEx(const QString& /*code*/, const QString& /*name*/, const QVariant& /*third*/ = QVariant()) {}
    // A group chosen in a list's group tree: its ID, its text and the group table.
    virtual void SetSelGroup(long /*id*/, const QString& /*text*/, const QString& /*table*/) {}
    // A goods item picked in the goods catalogue, to become a line of the owner.
    virtual void InsertMtl(clsMtl* /*mtl*/, bool /*addRow*/) {}
};

class GridModel;
class clsMtl;

// A record entry window as the pickers it opens see it: besides a picked row, a picked group, a goods
// line for a text field (SetMtl) or for its line grid (InsertMtl, ReplaceMtl), and rows of a related list.
class EntryPickOwner : public PickOwner {
public:
    virtual void SetSelGroup(long id, const QString& text, const QString& table) = 0;
    virtual void SetMtl(clsMtl* mtl) = 0;
    virtual void InsertMtl(clsMtl* mtl, bool addRow) = 0;
    // The goods of the current line replaced by the picked one.
    virtual void ReplaceMtl(clsMtl* /*mtl*/) {}
    // A component for the bill of materials of a goods window that opened another one as its picker.
    virtual void InsertMtlBom(clsMtl* /*mtl*/) {}
    virtual bool InsertRelOrderInfo(GridModel* source) = 0;
    // The related-voucher picker's lines: the open lines of voucher code of type orderType (only the line
    // lineId of goods clCode when lineId is not 0), and the payment-application lines that settle voucher
    // code. An owner without lines of its own refuses them.
    virtual bool InsertMtlByRelOrder(const QString& /*code*/, long /*orderType*/, const QString& /*clCode*/ = QString(),
                                     long /*lineId*/ = 0) {
        return false;
    }
    virtual bool InsertFeeBySQD(const QString& /*code*/, long /*orderType*/) { return false; }
};
