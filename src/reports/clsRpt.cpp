/*
 * Holds report templates as a tree in which a node owns its children through shared pointers and
 * points back to its parent with a plain pointer. Init fills it from a folder on disk and InitEx
 * from database rows; both recurse with a path of the ancestors, so that a loop in the data ends.
 * items_ is the source of order and keys, and the removing methods go through removeAt, which
 * clears Parent and marks list_ for rebuilding. Item and Remove take collection keys, while
 * FindItem and IsExistEx compare the entry's own Key.
 */
#include "reports/clsRpt.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/vb.h"

// Others may still hold an entry after its parent is gone; without this its Parent would point at
// freed memory.
clsRpt::~clsRpt() {
    for (auto& [key, entry] : items_)
        if (entry->Parent == this) entry->Parent = nullptr;
}

// Enumeration needs the bare entries, so they are copied out of items_ on the first use after a
// change. That rebuild ends the validity of iterators taken before it.
const std::vector<clsRptPtr>& clsRpt::entries() const {
    if (listStale_) {
        list_.clear();
        for (const auto& [key, entry] : items_) list_.push_back(entry);
        listStale_ = false;
    }
    return list_;
}

int clsRpt::indexOfKey(const QString& key) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].first == key) return int(i);
    return -1;
}

void clsRpt::removeAt(int at) {
    clsRptPtr entry = items_[size_t(at)].second;
    // An entry added to another collection in the meantime has that one as its Parent, which must
    // stay.
    if (entry->Parent == this) entry->Parent = nullptr;
    items_.erase(items_.begin() + at);
    listStale_ = true;
}

void clsRpt::Add(const clsRptPtr& cRpt) {
    if (!cRpt) return;
    // Same file name at this level only: a folder's entries never make room for their parent's.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].second->FileName == cRpt->FileName) {
            removeAt(int(i));
            break;
        }
    // Looked up after the removal above, since that shifts the positions behind it.
    const int same = indexOfKey(cRpt->Key);
    if (same >= 0) removeAt(same);
    items_.emplace_back(cRpt->Key, cRpt);
    cRpt->Parent = this;
    listStale_ = true;
}

clsRptPtr clsRpt::AddNew(const clsRptPtr& cRpt, long iBefore, long iAfter) {
    if (!cRpt || IsExist(cRpt->Key)) return nullptr;
    // The stored key gets a "K" that the entry's Key lacks: an entry with Key "A" is reached by
    // Item("AK").
    const QString key = cRpt->Key + u'K';
    if (indexOfKey(key) >= 0) return nullptr;
    const long n = Count();
    size_t at = items_.size();
    // With five entries, iBefore = 2 inserts at index 1 and iAfter = 2 at index 2; iBefore wins
    // when both are in range.
    if (iBefore >= 1 && iBefore <= n) at = size_t(iBefore - 1);
    else if (iAfter >= 1 && iAfter <= n) at = size_t(iAfter);
    items_.insert(items_.begin() + long(at), {key, cRpt});
    listStale_ = true;
    return cRpt;
}

void clsRpt::Clear() {
    while (!items_.empty()) removeAt(int(items_.size()) - 1);
}

clsRptPtr clsRpt::Item(long vntIndexKey) const {
    if (vntIndexKey < 1 || vntIndexKey > Count()) Err::Raise(9, QStringLiteral("Subscript out of range"));
    return items_[size_t(vntIndexKey - 1)].second;
}

clsRptPtr clsRpt::Item(const QString& vntIndexKey) const {
    const int at = indexOfKey(vntIndexKey);
    if (at < 0) Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
    return items_[size_t(at)].second;
}

clsRptPtr clsRpt::FindItem(const QString& vntIndexKey) const {
    for (const auto& [key, entry] : items_) {
        if (entry->Key == vntIndexKey) return entry;
        if (entry->IsFolder)
            if (clsRptPtr found = entry->FindItem(vntIndexKey)) return found;
    }
    return nullptr;
}

void clsRpt::Remove(long vntIndexKey) {
    if (vntIndexKey < 1 || vntIndexKey > Count()) Err::Raise(9, QStringLiteral("Subscript out of range"));
    removeAt(int(vntIndexKey - 1));
}

void clsRpt::Remove(const QString& vntIndexKey) {
    const int at = indexOfKey(vntIndexKey);
    if (at < 0) Err::Raise(5, QStringLiteral("Invalid procedure call or argument"));
    removeAt(at);
}

bool clsRpt::RemoveByFileName(const QString& sFileName) {
    for (size_t i = 0; i < items_.size(); ++i) {
        const clsRptPtr& entry = items_[i].second;
        if (entry->FileName == sFileName) {
            removeAt(int(i));
            return true;
        }
        // A hit inside a folder ends the search, so one call removes at most one entry.
        if (entry->IsFolder && entry->RemoveByFileName(sFileName)) return true;
    }
    return false;
}

clsRptPtr clsRpt::GetRptByFileName(const QString& sFileName) const {
    for (const auto& [key, entry] : items_)
        if (entry->FileName == sFileName) return entry;
    return nullptr;
}

bool clsRpt::IsExist(const QString& sFileName) const { return GetRptByFileName(sFileName) != nullptr; }

bool clsRpt::IsExistEx(const QString& sKey) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return item.second->Key == sKey; });
}

// The caller sets the starting total, because the pages are added to whatever lTotalPageNumber
// holds.
long clsRpt::GetTotalPageNumberEx(long& lTotalPageNumber) const {
    for (const auto& [key, entry] : items_) {
        if (entry->IsFolder) entry->GetTotalPageNumberEx(lTotalPageNumber);
        else lTotalPageNumber += entry->PageNumber();
    }
    return 0;
}

QString clsRpt::GetFileName() const {
    return Parent ? Parent->GetFileName() + u'/' + FileName : FileName;
}

// ---- building ----

void clsRpt::Init(const QString& fldFind) {
    std::vector<QString> path;
    try {
        init(fldFind, path);
    } catch (...) {
        Err::Clear();
    }
}

void clsRpt::init(const QString& folder, std::vector<QString>& path) {
    const QDir dir(folder);
    // The canonical path is empty for a folder that does not exist, and it resolves links, so one
    // folder reached by two names compares equal.
    const QString here = QFileInfo(folder).canonicalFilePath();
    // A link back to a folder above would never end.
    if (here.isEmpty() || std::find(path.begin(), path.end(), here) != path.end()) return;
    path.push_back(here);
    const QStringList files =
        dir.entryList({QStringLiteral("*.tab")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        auto entry = std::make_shared<clsRpt>();
        entry->Key = name + u'K';
        entry->FileName = name;
        Add(entry);
    }
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto entry = std::make_shared<clsRpt>();
        entry->Key = name + u'K';
        entry->FileName = name;
        entry->IsFolder = true;
        Add(entry);
        entry->init(dir.filePath(name), path);
    }
    path.pop_back();
}

void clsRpt::InitEx(clsDbAdo& db, Recordset* rs) {
    std::vector<long> path;
    try {
        initEx(db, rs, path);
    } catch (...) {
        // What was added before the failure stays in the tree.
        Err::Clear();
    }
}

bool clsRpt::initEx(clsDbAdo& db, Recordset* rs, std::vector<long>& path) {
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const long id = long(Val(rs->Fields(QStringLiteral("ID"))));
        auto entry = std::make_shared<clsRpt>();
        entry->Key = QString::number(id) + u'K';
        entry->FileName = CStr(rs->Fields(QStringLiteral("FileName")));
        entry->RptType = long(Val(rs->Fields(QStringLiteral("RptType"))));
        entry->OrderNo = long(Val(rs->Fields(QStringLiteral("OrderNo"))));
        // A second row of this level with the same FileName replaces the earlier entry. A row
        // already on the path is still added, but stays without children.
        Add(entry);
        // A row that is its own ancestor would open itself without end.
        if (std::find(path.begin(), path.end(), id) != path.end()) continue;
        RecordsetPtr children = db.OpenRsParams(
            QStringLiteral("Select * From RptList Where ParentID=? Order By OrderNo"), {qlonglong(id)});
        // An unreadable level ends the whole fill: false passes up through the levels above, which
        // stop as well.
        if (!children) return false;
        if (children->RecordCount() > 0) {
            entry->IsFolder = true;
            path.push_back(id);
            const bool ok = entry->initEx(db, children.get(), path);
            path.pop_back();
            if (!ok) return false;
        }
    }
    return true;
}
