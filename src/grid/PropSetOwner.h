#pragma once
// What the property-tab settings dialog asks of the window that opened it: rebuild its property tabs
// from TabPropInfo after the dialog saved them. The object browser implements it.
class PropSetOwner {
public:
    virtual ~PropSetOwner() = default;
    virtual void InitTabPropEx() = 0;
};
