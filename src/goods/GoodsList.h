#pragma once
// The goods catalogue's statements: the goods list of a group, a condition or the warehouse goods, the
// quick-search condition of one query field, and the look-up that places the window on a goods item.
// Values from outside reach SQL quoted; a key or list that is not plain leaves its part out.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

struct GoodsListQuery {
    QString View = QStringLiteral("v_Pub_CJB");
    QString Condition;       // an SQL condition, "and …" joined to "Where 1=1"; empty: the group filter
    QString GroupFilter;     // comma list of group IDs; empty: all goods
    QString PermSql;         // the group-permission condition ("GroupID In (…,0)") or empty
    bool ShowCK = false;     // only goods with a stock limit in a (permitted) warehouse
    QString CKList;          // the user's warehouses, quoted and comma-separated, or empty
    int SelectedChildren = 0; // children of the selected tree node
    QString OrderBy;         // " Order By …"
};

// The statement; empty when the warehouse option without a group filter stands on a node of more than
// 20 child groups (nothing is loaded then).
QString GoodsListSql(const GoodsListQuery& q);

struct GoodsSearch {
    bool DateMode = true;
    QString Key;           // the query field's column key
    QDate Start, End;      // date mode
    bool ListShown = false; // value mode: the value list (else the free text box)
    QString Text;          // the list's or the box's text
    QVariant ItemData;     // the chosen list entry's data
    long DBType = 0;       // of the window database: 0 file, 1 server
};

// The condition of the search bar; empty when there is none.
QString GoodsSearchCondition(const GoodsSearch& s);

// The goods of code with its group's row (CodeF and the group's columns), for placing the window.
QString GoodsFindPosSql(const QString& goodsTable, const QString& groupTable, const QString& code);

class clsDbAdo;

// The goods of ids, in that order, take OrderNo 1, 2, … in goodsTable (a plain name), all or none.
bool SaveGoodsOrder(clsDbAdo& db, const QString& goodsTable, const QList<qlonglong>& ids, QString* err = nullptr);
