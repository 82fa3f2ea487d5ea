#pragma once
// The list statement of the object browser and the condition of its query bar, composed from the
// configuration and the filters in force. Plain functions: the window runs what they give.
#include <QString>
#include <QStringList>

class BrowserConfig;

// LoadData's statement: head (simple or joined with the group table), condition (given, else the group
// list, else 1=1), the fixed condition, the user's permission condition, tree mode, order. A top count
// above 0 asks for the newest rows only. Access text on DBType 0, server text on 1; date literals in
// "#" are left to the translator, so a "#" inside quoted text stays as written. columns: the columns of the
// table (or view) to read, as it spells them; none reads every column.
QString ComposeListSql(const BrowserConfig& cfg, const QString& condition, long top, const QString& nodeIndexs,
                       const QStringList& columns = {});

// The part of ComposeListSql before " Where": "M" for the joined form, empty for the simple one.
QString ListAlias(const BrowserConfig& cfg);
