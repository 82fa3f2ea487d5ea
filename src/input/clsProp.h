#pragma once
// One property tab of a list window: the grid and table it shows, its child grid, toolbar and caption.
#include <QString>

class clsProp {
public:
    long ID = 0;
    long TabIndex = 0;
    QString TabCaption;
    long TabData = 0;
    bool TabVisible = false;
    long GridType = 0;
    bool HasToolBar = false;
    long GridChild = 0;
    QString TableName;
    QString ChildTableName;
    QString ViewName;
    long GridChildWidth = 0;
    long ControlType = 0;
    long OrderType = 0;
    QString SqlFieldList;

    // Tab collections are keyed "0K", "1K", …
    QString Key() const { return QString::number(TabIndex) + QLatin1Char('K'); }
};

class Recordset;
// A tab from the current row of TabPropM or TabPropInfo, at position tabIndex. A flag column that holds
// neither True/False nor a number raises error 13; a column the table lacks keeps its default.
clsProp PropFromTabRow(const Recordset& rs, long tabIndex);
// A tab from the current row of DBTblList: always visible, no tab data, child width or voucher type.
clsProp PropFromTblListRow(const Recordset& rs, long tabIndex);
