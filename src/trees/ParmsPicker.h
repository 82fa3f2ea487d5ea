#pragma once
// The goods picker's logic without controls: its remembered options, the goods list of a group, the
// three property tabs of one goods (stock per warehouse, prices, bill of materials) and its answers.
// The window popParms lays the controls over it; tests drive it directly.
#include <QString>

class GridModel;
class clsDbAdo;

class ParmsPicker {
public:
    enum Kind { KindText = 0, KindList = 1, KindGoods = 2, KindIdList = 3 };
    enum Tab { TabStock = 0, TabPrice = 1, TabBom = 2 };

    long Kind = KindGoods;
    long CurGroupID = 0;   // the group the list shows; 1 once all goods were loaded
    long CurTab = TabStock;
    long ShowProp = 1;     // the property tabs shown
    long ShowCK = 0;       // only goods with a stock limit
    long GridHeight = 1500; // twips of the property-tab row
    long ModalResult = 0;  // 1 accepted, 2 cancelled
    QString ResultText;

    // The options under "popParms" + ShowProp, ShowCK, GridHeight, TabPropCurTab; the BOM tab is never
    // the current one while bills of materials are hidden.
    void LoadOptions();
    // Saves them; the height only when the row was higher than 15 twips, which it then also keeps.
    void SaveOptions(long propRowTwips);

    // A click on group groupId: true when the list is to be reloaded with sql (the current group then
    // changes). selectedChildren is the number of children of the tree's selected node.
    bool ChooseGroup(long groupId, int selectedChildren, QString& sql);
    // Fills the list; false when the query failed or gave no row.
    static bool LoadMtlList(GridModel* grid, const QString& sql);

    // The goods' rows of one tab into its grid; the stock tab adds the missing stock rows of the
    // warehouses the user may see.
    void LoadProp(long tab, GridModel* grid, const QString& code) const;
    static void LoadStock(GridModel* grid, const QString& code);

    // The answers; Accept on a goods list without a data row gives false and changes nothing.
    bool AcceptGoods(const GridModel* list);
    void AcceptText(const QString& text);
    void AcceptItemData(long itemData);
    void Answer(const QString& text); // "" the cell cleared, "Find" the caller's search
    void Cancel();
};
