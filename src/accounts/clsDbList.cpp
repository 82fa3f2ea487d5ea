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
        db_ = db;
        return db_;
    });
}

QString clsDbList::FileName() const {
    // Name may carry a folder written either way; its base name drops the last extension.
    QString base = Name.mid(std::max(Name.lastIndexOf(QLatin1Char('/')), Name.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) base.truncate(dot);
    return JoinPath(Province, base + QStringLiteral(".cfg"));
}

void clsDbLists::Add(Entry cDbList) {
    if (!cDbList) Err::Raise(91, QStringLiteral("Object variable not set"));
    const QString key = QStringLiteral("K") + QString::number(cDbList->ID);
    for (const Keyed& k : items_)
        if (k.key.compare(key, Qt::CaseInsensitive) == 0)
            Err::Raise(457, QStringLiteral("This key is already associated with an element of this collection"));
    items_.append({key, std::move(cDbList)});
}

int clsDbLists::indexOf(const QVariant& vntIndexKey) const {
    if (vntIndexKey.typeId() == QMetaType::QString) {
        const QString key = vntIndexKey.toString();
        for (int i = 0; i < items_.size(); ++i)
            if (items_[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
    } else {
        bool ok = false;
        const int pos = vntIndexKey.toInt(&ok);
        if (ok && pos >= 1 && pos <= items_.size()) return pos - 1;
    }
    Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
}

clsDbLists::Entry clsDbLists::Item(const QVariant& vntIndexKey) const { return items_[indexOf(vntIndexKey)].entry; }

void clsDbLists::Remove(const QVariant& vntIndexKey) { items_.removeAt(indexOf(vntIndexKey)); }
