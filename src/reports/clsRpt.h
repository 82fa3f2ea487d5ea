#pragma once
// A tree of report template entries: each object is one entry (a template file or a folder) and the
// ordered, keyed collection of the entries below it. Built from the .tab files and subfolders of a
// folder or from the rows of RptList (account set); entries carry page counts that a tree totals.
// File names and keys compare as exact texts.
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class Recordset;
class clsDbAdo;
class clsRpt;
using clsRptPtr = std::shared_ptr<clsRpt>;

class clsRpt {
public:
    clsRpt() = default;
    ~clsRpt();
    clsRpt(const clsRpt&) = delete;
    clsRpt& operator=(const clsRpt&) = delete;

    QString Key;       // the entry's key in its parent's collection
    long ParentID = 0; // for the caller
    QString Path;      // for the caller
    QString FileName;  // a template's file name or a folder's name
    QString FilePathName; // for the caller
    bool IsCheck = false; // for the caller
    bool IsCal = false;   // for the caller
    bool IsFolder = false;
    clsRpt* Parent = nullptr; // the entry above, set by Add; cleared when it goes
    long OrderNo = 0;
    long RptType = 0;
    long Level = 0; // for the caller

    clsRpt* GetParent() const { return nullptr; }
    long GetRptKey() const { return 0; }
    // Entries from the rows of one level of RptList (rs at its first row), each with its key ID + "K";
    // a row with child rows (ParentID = its ID, read through db in OrderNo order) becomes a folder
    // filled the same way. A row met again below itself is not opened again. A failure ends it quietly.
    void InitEx(clsDbAdo& db, Recordset* rs);
    // Entries from the .tab files of a folder, then one folder entry per subfolder filled the same way,
    // each in name order, keyed by its name + "K". A failure ends it quietly.
    void Init(const QString& fldFind);
    // Adds the entry under its Key at the end, after removing the entry of this level with the same
    // FileName and the one with the same key; makes this object its Parent.
    void Add(const clsRptPtr& cRpt);
    // Adds the entry under its Key + "K" before position iBefore (1..Count), else after position iAfter
    // (1..Count), else at the end; null (nothing added) when an entry of this level has a FileName equal
    // to its Key, or the key is taken. Parent is not set.
    clsRptPtr AddNew(const clsRptPtr& cRpt, long iBefore, long iAfter);
    void ReName(const clsRptPtr&, const QString&) {}
    void Clear();
    // By position from 1 (error 9 outside) or by key (error 5 when missing); this level only.
    clsRptPtr Item(long vntIndexKey) const;
    clsRptPtr Item(const QString& vntIndexKey) const;
    // Depth first: the first entry whose Key equals the text, a folder's entries searched when the folder
    // itself does not match; null when none.
    clsRptPtr FindItem(const QString& vntIndexKey) const;
    long Count() const { return long(items_.size()); }
    void Remove(long vntIndexKey);
    void Remove(const QString& vntIndexKey);
    // The first entry with that FileName, in order, removed; each folder passed before it is searched
    // the same way. False when none was found.
    bool RemoveByFileName(const QString& sFileName);
    // This level only.
    clsRptPtr GetRptByFileName(const QString& sFileName) const;
    bool IsExist(const QString& sFileName) const;
    bool IsExistEx(const QString& sKey) const;
    // The entries of this level in order (NewEnum).
    auto begin() const { return entries().cbegin(); }
    auto end() const { return entries().cend(); }
    long GetTotalPageNumber() const { return 0; }
    // Adds the PageNumber of every entry below that is not a folder, at every depth, to lTotalPageNumber;
    // returns 0.
    long GetTotalPageNumberEx(long& lTotalPageNumber) const;
    // The path below the root: the parent's GetFileName + "/" + FileName; FileName without a parent.
    QString GetFileName() const;
    long PageNumber() const { return pageNumber_; }
    void SetPageNumber(long value) { pageNumber_ = value; }
    long StartPageNumber() const { return startPageNumber_; }
    void SetStartPageNumber(long value) { startPageNumber_ = value; }

private:
    const std::vector<clsRptPtr>& entries() const;
    int indexOfKey(const QString& key) const;
    void removeAt(int at);
    bool initEx(clsDbAdo& db, Recordset* rs, std::vector<long>& path);
    void init(const QString& folder, std::vector<QString>& path);

    std::vector<std::pair<QString, clsRptPtr>> items_; // collection key, entry
    mutable std::vector<clsRptPtr> list_;              // the entries alone, for enumeration
    mutable bool listStale_ = true;
    long pageNumber_ = 0, startPageNumber_ = 0;
};
