#pragma once
// The colour and size dictionaries of the garment goods columns, built when an account set opens and
// kept until the next opening: groups keyed by their ID and "K", each with its entries (ID and "K") in
// OrderNo order, and the groups as a drop-down list text ("#ID;Name|…").
#include <QHash>
#include <QString>
#include <QStringList>

#include "services/CalcParmDict.h"

// A group dictionary: the group keys in OrderNo order, each with its entries.
struct ColorSizeDict {
    QStringList Keys;
    QHash<QString, CalcParmDict> Groups;
    void Clear() {
        Keys.clear();
        Groups.clear();
    }
    const CalcParmDict* Group(const QString& key) const {
        const auto it = Groups.constFind(key);
        return it == Groups.constEnd() ? nullptr : &*it;
    }
};

inline ColorSizeDict FZColorDic;
inline ColorSizeDict FZSizeDic;
inline QString FZColorList;
inline QString FZSizeList;

// kind "Color" or "Size": the groups of FZ_<kind>Group with their entries into dic, the list text into
// list. A failing statement is logged and ends the building; what was added stays.
void InitColorSizeDic(const QString& kind, ColorSizeDict& dic, QString& list);
// The entries of one group (FZ_<kind>Rel joined with FZ_<kind>), in OrderNo order.
void InitColorSizeDicChild(const QString& kind, long groupId, CalcParmDict& dic);
// Both kinds into the process-wide dictionaries, as opening an account set does.
void InitColorSizeDicts();
