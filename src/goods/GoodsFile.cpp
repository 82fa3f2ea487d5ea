/*
 * Moves a goods catalogue between a database and a goods file, in both directions through
 * copyRows, which matches columns by name. Saving empties the file's tables and refills them
 * inside a transaction on the file. Importing does its reading, ledger checks and unit question
 * first and begins its transaction on db only afterwards, so a refusal up to that point needs no
 * rollback. Groups and goods are replaced, while BOM lines are merged with those already there.
 * Both directions report through GoodsFileResult, where Ok turns true only on a successful commit.
 */
#include "goods/GoodsFile.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <functional>

#include "app/SystemSetup.h"
#include "goods/GoodsEdit.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

namespace {

// Appends the source's rows to the target table column by name; false at the first refused row.
bool copyRows(clsDbAdo* target, const QString& table, const RecordsetPtr& src, QString* err,
              const std::function<bool(Recordset&, QVariant* newId)>& keep = {}) {
    // The condition 1=0 matches no row, so this fetches just the columns and serves for adding
    // rows. The table name is joined in as text and must be a checked one; err must not be null.
    RecordsetPtr dst = target->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!dst) {
        *err = target->ErrText();
        return false;
    }
    // Pairs of source and target positions. If Unit is field 3 in the source and field 5 in the
    // target, the pair is (3, 5); a source column the target lacks is left out.
    QList<QPair<int, int>> cols;
    for (int i = 0; i < src->FieldCount(); ++i) {
        const int j = dst->FieldIndex(src->Field(i).Name);
        if (j >= 0) cols << qMakePair(i, j);
    }
    // Copying starts at the row where src stands, so a caller that has already walked it must
    // rewind it first.
    for (; !src->Eof(); src->MoveNext()) {
        QVariant newId;
        if (keep && !keep(*src, &newId)) continue;
        dst->AddNew();
        for (const auto& c : std::as_const(cols)) dst->SetField(c.second, src->Fields(c.first));
        // Set after the copied columns, so that it replaces the ID taken over from the source.
        if (newId.isValid()) dst->SetField(QStringLiteral("ID"), newId);
        if (!dst->Update()) {
            *err = dst->ErrText();
            // Rows added before the refused one are still there; the caller's rollback removes
            // them.
            return false;
        }
    }
    return true;
}

// The name goes into the SQL as it is, so callers pass a literal or one that passed IsPlainIdent.
RecordsetPtr openAll(clsDbAdo* db, const QString& table) {
    return db->OpenRs(QStringLiteral("Select * From ") + table);
}

} // namespace

QString GoodsFileTemplate() { return DataFolder() + QStringLiteral("wqMtl.mtl"); }

std::unique_ptr<clsDbAdo> OpenGoodsFile(const QString& path) {
    if (path.isEmpty() || !QFile::exists(path)) return nullptr;
    auto db = std::make_unique<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = path;
    db->DBPwd = DataFilePwd();
    // A database that opens but has no Pub_CJB is no goods file and is turned away like one that
    // does not open.
    if (!db->OpenDB() || !db->IsHasTable(QStringLiteral("Pub_CJB"))) return nullptr;
    return db;
}

// The arguments are checked before the disk is touched. A return before the transaction leaves
// Table empty, which tells the caller that no table was reached.
GoodsFileResult SaveGoodsFile(clsDbAdo* db, const QString& path, const QString& groupTable, const QString& goodsTable) {
    GoodsFileResult r;
    if (!db || path.isEmpty() || !IsPlainIdent(groupTable) || !IsPlainIdent(goodsTable)) return r;
    if (!QFile::exists(path)) {
        if (!QFile::copy(GoodsFileTemplate(), path)) return r;
        // QFile::copy hands on the template's permissions, so a read-only template would give a
        // file that cannot be written.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    std::unique_ptr<clsDbAdo> file = OpenGoodsFile(path);
    if (!file) return r;
    if (!file->BeginTrans()) {
        r.Err = file->ErrText();
        return r;
    }
    for (const QString& table : {groupTable, goodsTable, QStringLiteral("SC_BOM")}) {
        RecordsetPtr src = openAll(db, table);
        // The chain empties the file's table only once the source has been opened, and copies only
        // into an emptied table.
        const bool ok = src && file->ExecSQL(QStringLiteral("Delete From ") + table) &&
                        copyRows(file.get(), table, src, &r.Err);
        if (!ok) {
            // copyRows has already set Err if it was the step that failed. Otherwise a null src
            // means db refused the read, and an open one means the file refused the delete.
            if (r.Err.isEmpty()) r.Err = src ? file->ErrText() : db->ErrText();
            r.Table = table;
            file->RollbackTrans();
            return r;
        }
    }
    r.Ok = file->CommitTrans();
    if (!r.Ok) r.Err = file->ErrText();
    return r;
}

GoodsFileResult ImportGoodsFile(clsDbAdo* db, const QString& path, const QString& groupTable, const QString& goodsTable,
                                const std::function<bool(const QStringList& unitChanges)>& confirmUnits) {
    GoodsFileResult r;
    if (!db || !IsPlainIdent(groupTable) || !IsPlainIdent(goodsTable)) return r;
    std::unique_ptr<clsDbAdo> file = OpenGoodsFile(path);
    if (!file) return r;
    // Every table of the file is read before anything changes.
    RecordsetPtr groups = openAll(file.get(), groupTable);
    RecordsetPtr goods = openAll(file.get(), goodsTable);
    RecordsetPtr bom = openAll(file.get(), QStringLiteral("SC_BOM"));
    for (const auto& [rs, table] : {std::pair{groups, groupTable}, {goods, goodsTable}, {bom, QStringLiteral("SC_BOM")}})
        if (!rs) {
            r.Table = table;
            r.Err = file->ErrText();
            return r;
        }
    // What the ledger owns of the goods there, held against the file's rows before anything changes.
    QHash<QString, GoodsLedgerState> held;
    // Both maps are keyed by the lower-case code, so that codes differing in case meet; this one
    // keeps the stored spelling for the message.
    QHash<QString, QString> heldCode; // as stored
    {
        RecordsetPtr have = db->OpenRs(QStringLiteral("Select Code From ") + goodsTable);
        if (!have) {
            r.Table = goodsTable;
            r.Err = db->ErrText();
            return r;
        }
        for (; !have->Eof(); have->MoveNext()) {
            GoodsLedgerState state;
            const QString code = have->FieldText(0);
            if (!ReadGoodsLedgerState(*db, 0, code, state)) {
                r.Table = goodsTable;
                r.Err = db->ErrText();
                return r;
            }
            if (state.held) {
                // The same lower-case key is compared with Lower(Code) when the kept costs are
                // written back at the end.
                held.insert(code.toLower(), state);
                heldCode.insert(code.toLower(), code);
            }
        }
    }
    QStringList unitChanges;
    QSet<QString> inFile;
    for (goods->MoveFirst(); !goods->Eof(); goods->MoveNext()) {
        const QString code = CStr(goods->Fields(QStringLiteral("Code")));
        inFile.insert(code.toLower());
        // For a code that is not held, value() gives a default state with held false. The check
        // can then report neither a kept cost nor a unit change, but it still refuses a negative
        // cost.
        const GoodsLedgerState state = held.value(code.toLower());
        const GoodsLedgerVerdict v = CheckGoodsLedgerFields(state, goods->Fields(QStringLiteral("CostPrice")),
                                                            goods->Fields(QStringLiteral("Unit")));
        if (!v.why.isEmpty()) {
            r.Table = goodsTable;
            r.Err = QStringLiteral("商品[") + code + QStringLiteral("]") + v.why;
            return r;
        }
        if (v.costKept) r.CostKept << code;
        if (v.unitChanged)
            unitChanges << code + QStringLiteral(": ") + state.unit + QStringLiteral("→") + CStr(goods->Fields(QStringLiteral("Unit")));
    }
    // The checking loop left the recordset at its end. Without this rewind copyRows would find no
    // row and the emptied goods table would stay empty.
    if (goods->RecordCount() > 0) goods->MoveFirst();
    // Replacing the catalogue would delete them, leaving their stock and vouchers pointing at nothing.
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (!inFile.contains(it.key())) r.HeldMissing << heldCode.value(it.key());
    if (!r.HeldMissing.isEmpty()) {
        // A QHash has no fixed order, so the names are sorted to give the same message each time.
        r.HeldMissing.sort();
        // Nothing is imported, so no cost was kept either.
        r.CostKept.clear();
        r.Err = QStringLiteral("文件中没有这些已有库存或出入库记录的商品：") + r.HeldMissing.join(QStringLiteral("、"));
        return r;
    }
    // An empty std::function tests false, so a caller without a callback refuses the unit changes.
    // The question is asked before the transaction begins, which keeps no transaction open while a
    // user thinks.
    if (!unitChanges.isEmpty() && !(confirmUnits && confirmUnits(unitChanges))) {
        r.Table = goodsTable;
        r.Err = QStringLiteral("有出入库记录的商品不能改变单位：") + unitChanges.join(QStringLiteral("、"));
        return r;
    }
    // The BOM lines already there: their pairs and IDs.
    QSet<QString> pairs;
    QSet<qlonglong> ids;
    qlonglong maxId = 0;
    RecordsetPtr have = openAll(db, QStringLiteral("SC_BOM"));
    if (!have) {
        r.Table = QStringLiteral("SC_BOM");
        r.Err = db->ErrText();
        return r;
    }
    // The separator keeps pairs apart that would read alike when joined: A with BC and AB with C
    // would both give ABC.
    const auto pairOf = [](Recordset& rs) {
        return CStr(rs.Fields(QStringLiteral("ParentCode"))) + QChar(0x1f) + CStr(rs.Fields(QStringLiteral("Code")));
    };
    for (; !have->Eof(); have->MoveNext()) {
        pairs.insert(pairOf(*have));
        const qlonglong id = have->Fields(QStringLiteral("ID")).toLongLong();
        ids.insert(id);
        maxId = std::max(maxId, id);
    }
    if (!db->BeginTrans()) {
        r.Err = db->ErrText();
        return r;
    }
    // From here on a failure must leave through this function, which reads the error text before
    // rolling back and keeps a text copyRows has already set.
    const auto fail = [&](const QString& table) {
        r.Table = table;
        if (r.Err.isEmpty()) r.Err = db->ErrText();
        db->RollbackTrans();
        return r;
    };
    if (!db->ExecSQL(QStringLiteral("Delete From ") + groupTable) || !copyRows(db, groupTable, groups, &r.Err))
        return fail(groupTable);
    if (!db->ExecSQL(QStringLiteral("Delete From ") + goodsTable) || !copyRows(db, goodsTable, goods, &r.Err))
        return fail(goodsTable);
    // The file's cost of a goods the ledger holds is not taken.
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (!db->ExecSQLParams(QStringLiteral("Update ") + goodsTable + QStringLiteral(" Set CostPrice=? Where Lower(Code)=?"),
                               {it->cost, it.key()}))
            return fail(goodsTable);
    // New lines only; one whose ID is taken gets the next free one.
    const bool bomOk = copyRows(db, QStringLiteral("SC_BOM"), bom, &r.Err, [&](Recordset& rs, QVariant* newId) {
        // With IDs 1, 2 and 5 present, maxId is 5. A new line with ID 2 gets 6; a following one
        // with ID 6 finds it taken and gets 7; one with ID 9 keeps it and raises maxId to 9. When
        // the ID is free, newId stays invalid and the copied ID stands.
        const QString pair = pairOf(rs);
        if (pairs.contains(pair)) return false;
        // Remembering the pair also stops a second line with the same pair later in the file.
        pairs.insert(pair);
        qlonglong id = rs.Fields(QStringLiteral("ID")).toLongLong();
        if (ids.contains(id)) *newId = id = maxId + 1;
        ids.insert(id);
        maxId = std::max(maxId, id);
        return true;
    });
    if (!bomOk) return fail(QStringLiteral("SC_BOM"));
    r.Ok = db->CommitTrans();
    if (!r.Ok) r.Err = db->ErrText();
    return r;
}
