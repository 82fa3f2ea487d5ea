#pragma once
// The window that opened a picker: the picker hands the choice back through this interface (the
// original called a procedure of that name on whatever form opened it).
#include <QString>

class PickOwner {
public:
    virtual ~PickOwner() = default;
    // One picked row: its code (may be empty), the text as shown and its ID.
    virtual void SetControlText(const QString& code, const QString& text, long id) = 0;
};
