/*
 * Opens the database of an entry on first use and finds entries of a list by position or key. The
 * list keeps keys_ and entries_ in step: Add appends to both and Remove deletes from both, so one
 * index serves the two. Item and Remove get that index from indexOf, which raises an error instead
 * of returning a miss.
 */
#include "accounts/clsDbList.h"

#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/mdlFile.h"

std::shared_ptr<clsDbAdo> clsDbList::DbTool() {
    if (db_) return db_;
    return Trap(WhoOf(this), "DbTool", std::shared_ptr<clsDbAdo>(), [&] {
        auto db = std::make_shared<clsDbAdo>();
        db->DBType = 0;
        db->DBSource = Connect;
        db->DBPwd.clear();
        db->OpenDB();
        // Kept only once OpenDB has returned: if it raises, db_ stays null and the next call
        // starts over.
        db_ = db;
        return db_;
    });
}

QString clsDbList::FileName() const {
    // Name may carry a folder written either way; its base name drops the last extension.
    QString base = Name.mid(std::max(Name.lastIndexOf(QLatin1Char('/')), Name.lastIndexOf(QLatin1Char('\\'))) + 1);
    // Only the last extension goes: "x\y.2.db" gives the base "y.2.db", then "y.2", and the file
    // "y.2.cfg".
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) base.truncate(dot);
    return JoinPath(Province, base + QStringLiteral(".cfg"));
}

void clsDbLists::Add(Entry cDbList) {
    if (!cDbList) Err::Raise(91, QStringLiteral("Object variable not set"));
    const QString key = QStringLiteral("K") + QString::number(cDbList->ID);
    if (keys_.contains(key, Qt::CaseInsensitive))
        Err::Raise(457, QStringLiteral("This key is already associated with an element of this collection"));
    keys_.append(key);
    entries_.append(std::move(cDbList));
}

int clsDbLists::indexOf(const QVariant& vntIndexKey) const {
    // A string is taken as a key even when it holds digits: "3" looks for the key "3", while the
    // number 3 means the third entry, index 2.
    if (vntIndexKey.typeId() == QMetaType::QString) {
        const QString key = vntIndexKey.toString();
        for (int i = 0; i < keys_.size(); ++i)
            if (keys_[i].compare(key, Qt::CaseInsensitive) == 0) return i;
    } else {
        bool ok = false;
        const int pos = vntIndexKey.toInt(&ok);
        if (ok && pos >= 1 && pos <= entries_.size()) return pos - 1;
    }
    Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
}

clsDbLists::Entry clsDbLists::Item(const QVariant& vntIndexKey) const { return entries_[indexOf(vntIndexKey)]; }

void clsDbLists::Remove(const QVariant& vntIndexKey) {
    const int i = indexOf(vntIndexKey);
    keys_.removeAt(i);
    entries_.removeAt(i);
}
