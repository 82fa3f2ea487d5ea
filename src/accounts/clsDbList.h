#pragma once
// A list of databases: clsDbList, one entry with its descriptive fields and a connection opened on first
// use, and clsDbLists, the entries under the keys "K" + ID. Nothing in the program creates them yet.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class clsDbAdo;

class clsDbList {
public:
    long ID = 0;
    QString Name;
    QString Year;
    long RgnID = 0;
    QString Province;
    QString Connect;
    QString PriceUse;
    long ProfID = 0;
    QString ProfCode;
    QString ProfName;
    QString DftRateDe;
    QString DftRateQd;
    long QdkID = 0;

    // The database file Connect names, opened the first time it is asked for (the result of the
    // opening is not examined); null when it cannot be made.
    std::shared_ptr<clsDbAdo> DbTool();
    void SetDbTool(std::shared_ptr<clsDbAdo> vNewValue) { db_ = std::move(vNewValue); }
    // The entry's configuration file: Province, then the base name of Name with ".cfg".
    QString FileName() const;

private:
    std::shared_ptr<clsDbAdo> db_;
};

class clsDbLists {
public:
    using Entry = std::shared_ptr<clsDbList>;
    // A second entry with the same ID raises error 457 (duplicate key).
    void Add(Entry cDbList);
    void Clear() {
        keys_.clear();
        entries_.clear();
    }
    // A 1-based position or a key ("K12"); a missing one raises error 5.
    Entry Item(const QVariant& vntIndexKey) const;
    long Count() const { return long(entries_.size()); }
    void Remove(const QVariant& vntIndexKey);
    // The same entries, shared, in the same order.
    clsDbLists Clone() const { return *this; }

    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

private:
    int indexOf(const QVariant& vntIndexKey) const;
    QStringList keys_; // beside entries_, one each
    QList<Entry> entries_;
};
