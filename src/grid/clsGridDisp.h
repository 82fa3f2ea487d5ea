#pragma once
// The layout of one grid type: its columns in layout order and its grid-level settings, laid onto
// grids by LoadToGrid and UpdateGridDispEx.
#include <QString>

#include <memory>
#include <vector>

#include "grid/clsGridCol.h"

class clsDbAdo;
class GridModel;
class QListWidget;
class QTreeWidget;

class clsGridDisp {
public:
    bool CreatePage(long lGridType);
    bool CreatePageEx(clsDbAdo& db, long lGridType);

    void SetFixRows(long lFixRows) { fixRows_ = lFixRows; }
    long GetFixRows() const { return fixRows_; }
    void SetFuncList(const QString& sFunc) { funcList_ = sFunc; }
    QString GetFuncList() const { return funcList_; }
    void SetRowHeightMin(long lRowHeighMin) { rowHeightMin_ = lRowHeighMin == 0 ? 300 : lRowHeighMin; }
    void SetFixColWidth(long lFixColWidth) { fixColWidth_ = lFixColWidth == 0 ? 300 : lFixColWidth; }
    long GetFixColWidth() const { return fixColWidth_; }
    long GetRowHeightMin();
    void SetWordWrap(long lWordWrap) { wordWrap_ = lWordWrap; }
    long GetWordWrap() const { return wordWrap_; }

    void LoadToGrid(GridModel* GridIn, bool bCaption);
    void LoadToListBox(QListWidget* lstBox) const;
    // Column headers of a list view: one per column in layout order, with its key, caption and width.
    void LoadToListView(QTreeWidget* lstView) const;
    void UpdateGridDisp(GridModel* GridIn);
    void UpdateGridDispEx(GridModel* GridIn);

    QString SearchSqlString() const { return searchSql_; }
    void SetSearchSqlString(const QString& strSql) { searchSql_ = strSql; }

    // 1-based position or key (without regard to case); a missing one raises error 5.
    clsGridCol& Item(long index);
    clsGridCol& Item(const QString& key);
    long Count() const { return long(cols_.size()); }
    void Clear() { cols_.clear(); }

    // For-each over the columns in layout order.
    auto begin() { return cols_.begin(); }
    auto end() { return cols_.end(); }
    auto begin() const { return cols_.cbegin(); }
    auto end() const { return cols_.cend(); }

private:
    bool readColumns(clsDbAdo& db, long lGridType, const char* proc);
    void AddCol(const QString& Key, const QString& Caption, long Width, long DataType, long Alignment,
                const QString& Format, bool Hidden, long SqlNo, long SQLFlag);
    void applyColumn(GridModel* g, int col, const clsGridCol& c);
    void applyHeaderRows(GridModel* g);

    std::vector<std::shared_ptr<clsGridCol>> cols_;
    long fixRows_ = 0;
    long rowHeightMin_ = 0;
    long wordWrap_ = 0;
    long fixColWidth_ = 0;
    QString funcList_;
    QString searchSql_;
};
