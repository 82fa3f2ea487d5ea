#pragma once
// One column of a grid layout, as read from its GridDisp row.
#include <QString>

class clsGridCol {
public:
    QString Key;
    QString Name;
    QString Caption;
    long Width = 0;
    long DataType = 0;
    long Alignment = 0;
    QString Format;
    bool Hidden = false;
    long OrderNo = 0;
    long SqlNo = 0;
    long SQLFlag = 0;
    long FlagC = 0;
};
