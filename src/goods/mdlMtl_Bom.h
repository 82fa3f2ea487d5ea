#pragma once
// Bills of materials (SC_BOM): the circular-reference check before the goods window stores a bill, the
// expansion of a voucher's goods lines into their components, and the components of a header goods.
// A component line is the catalogue row of the component (Pub_CJB, joined on the code; components
// without one are left out) with the cost price as list price, the bill's quantity times the parent's,
// the bill row's remark in BarCode and a new-line ID (-1, -2 … within one call).
#include <QString>

#include <memory>
#include <vector>

class GridModel;
class clsMtl;

// True when no code of the grid's Code column reaches parentCode through the stored bills; otherwise
// the paths found are shown ("该物料清单存在循环引用问题！", one line per path, codes joined by "->").
bool IsValidBOM(GridModel* grid, const QString& parentCode);
// Walks the stored bill of code with the ancestors in path (joined by ","); each child found on the
// path adds "\r" + path + "," + code + "," + child to result. True when result is empty afterwards.
bool IsValidBOMCode(const QString& code, const QString& parentCode, const QString& path, QString& result);
// The component lines of parentCode for quantity of the parent; firstId is the ID of the first (counted
// down), and advanced past the last.
std::vector<std::shared_ptr<clsMtl>> BomComponentLines(const QString& parentCode, double quantity, long& nextId);
// Replaces every goods line that has a bill by its component lines, added at the end of the grid in
// the order of the rows and their bills; the parent rows are removed (a hidden row would still be saved).
// Rows without a bill stay as they are.
void ExpandBomInGrid(GridModel* grid);
// The grid's lines become the components of the header goods for its quantity; a goods without a bill
// leaves the grid as it was.
void GetBomMtlList(GridModel* grid, const clsMtl& header, long flag = 0);
