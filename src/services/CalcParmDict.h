#pragma once
// A keyed list of clsCalcParm records that keeps the order in which they were added; keys compare
// case-sensitively. The in-memory lists of discount types, grades, columns and groups are of this kind.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/clsCalcParm.h"

class CalcParmDict {
public:
    bool Exists(const QString& key) const { return index_.contains(key); }
    // Adds under key; an existing key keeps its item.
    bool Add(const QString& key, const clsCalcParm& item) {
        if (index_.contains(key)) return false;
        index_.insert(key, int(items_.size()));
        keys_.append(key);
        items_.append(item);
        return true;
    }
    // The item under key, or null.
    const clsCalcParm* Item(const QString& key) const {
        const auto it = index_.constFind(key);
        return it == index_.constEnd() ? nullptr : &items_[*it];
    }
    int Count() const { return int(items_.size()); }
    void RemoveAll() {
        items_.clear();
        keys_.clear();
        index_.clear();
    }
    // Reorders the items, keeping equal ones in the order they came.
    template <class Less>
    void StableSort(Less less) {
        std::vector<int> order(items_.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(items_[a], items_[b]); });
        QList<clsCalcParm> items;
        QStringList keys;
        index_.clear();
        for (int i : order) {
            index_.insert(keys_[i], int(items.size()));
            items.append(items_[i]);
            keys.append(keys_[i]);
        }
        items_ = items;
        keys_ = keys;
    }
    const QList<clsCalcParm>& Items() const { return items_; }
    const QStringList& Keys() const { return keys_; }
    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

private:
    QList<clsCalcParm> items_;
    QStringList keys_;
    QHash<QString, int> index_;
};
