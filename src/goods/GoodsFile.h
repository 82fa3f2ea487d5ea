#pragma once
// Goods files (.mtl): SQLite copies of the template Data/wqMtl.mtl carrying a catalogue's groups, goods
// and bill-of-materials lines. Rows travel column by column by name; IDs and codes travel as they are.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class clsDbAdo;

struct GoodsFileResult {
    bool Ok = false;
    QString Table; // the table whose rows did not all go (empty when the file did not open)
    QString Err;
    QStringList CostKept; // goods with stock or lines whose cost stayed their ledger's, not the file's
    QStringList HeldMissing; // goods with stock or lines the file lacks: the import refused, nothing changed
};

// The template every new goods file is copied from.
QString GoodsFileTemplate();
// The file opened as goods files open; null when it does not open (a missing file included).
std::unique_ptr<clsDbAdo> OpenGoodsFile(const QString& path);

// Export: a path without a file gets the template first; the file's three tables are emptied and filled
// from db in one transaction, so a failure leaves the file as it was.
GoodsFileResult SaveGoodsFile(clsDbAdo* db, const QString& path, const QString& groupTable = QStringLiteral("Pub_CJGroup"),
                              const QString& goodsTable = QStringLiteral("Pub_CJB"));

// Import: the file's three tables are read first (nothing changes when one cannot be read); then, in one
// transaction, db's groups and goods are replaced by the file's and its BOM lines are added (a parent and
// component pair already there is not added again; a line whose ID is taken gets a new one). A goods with
// stock or lines may not go, as it may not be deleted: a file that lacks one imports nothing and names it
// (HeldMissing). Such a goods keeps its ledger's cost (CheckGoodsLedgerFields); a cost below zero refuses the file; the unit
// changes of such goods ("code: old→new") go to confirmUnits first, and without it, or on its false, nothing
// is imported.
GoodsFileResult ImportGoodsFile(clsDbAdo* db, const QString& path, const QString& groupTable = QStringLiteral("Pub_CJGroup"),
                                const QString& goodsTable = QStringLiteral("Pub_CJB"),
                                const std::function<bool(const QStringList& unitChanges)>& confirmUnits = {});
