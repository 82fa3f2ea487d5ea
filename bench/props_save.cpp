// SaveProp of a stock count with 10 000 lines on an SQLite account set, against inserting the same rows
// through the guarded new-ID insert, both in one transaction that is rolled back. Prints both times and
// their ratio (must stay at or below 3).
#include <benchmark/benchmark.h>

#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "entry/SubRecordPage.h"
#include "platform/db/SchemaDdl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "support/BenchTimes.h"

namespace {

// The same 10 000 generated lines go into Equip_PDD by two roads: as grid cells that a
// SubRecordPage saves, and as value lists passed to InsertWithNewID. Both take their fields from
// benchKeys and their texts from benchCell, and both work on the one database behind sharedDb.
// Each pass rolls its transaction back, so the next one starts from the same table and the order
// of the benchmarks does not matter.
constexpr int kLines = 10000;

// A host without header fields: it reports none, reads as empty and drops what is written to it,
// so the page has nothing but the grid to work from.
class BenchHost : public SubRecordHost {
public:
    bool HasField(const QString&) const override { return false; }
    QString FieldText(const QString&) const override { return QString(); }
    void SetFieldText(const QString&, const QString&) override {}
    QString Who() const override { return QStringLiteral("bench."); }
};

// The order matters: benchCell and GuardedInsert choose a value and its type by position in this
// list. A key put in the middle shifts the numbers both rely on.
const QStringList& benchKeys() {
    static const QStringList keys{"ObjID", "Code", "Name", "BarCode", "Amount", "AmountEx", "AmountDiff", "Price",
                                  "SumP",  "SumPrice", "Amount1", "Amount2", "SumP1", "SumP2", "UseState", "Memo"};
    return keys;
}

// Text of field k in a zero-based row. The amounts and prices fall to the default case and stay
// between 0 and 16: row 20, field 5 gives (20 + 5) % 17 = 8.
QString benchCell(int row, int k) {
    switch (k) {
    case 0: return QString::number(row + 1);
    case 1: return QStringLiteral("ZC%1").arg(row, 6, 10, QLatin1Char('0'));
    case 2: return QStringLiteral("资产%1").arg(row);
    case 3: return QStringLiteral("BC%1").arg(row);
    case 14: return QStringLiteral("完好");
    case 15: return QString();
    default: return QString::number((row + k) % 17);
    }
}

// The static directory is complete before sharedDb's pointer is, and statics are destroyed in
// reverse order, so at exit the database object goes before the folder holding its file.
std::shared_ptr<clsDbAdo> benchDb() {
    static QTemporaryDir dir;
    auto db = std::make_shared<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = dir.filePath(QStringLiteral("props.sys"));
    QString err;
    if (!db->CreateDB() || !ApplySchemaFolder(*db, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) {
        std::fprintf(stderr, "set-up failed: %s %s\n", qPrintable(db->ErrText()), qPrintable(err));
        return nullptr;
    }
    return db;
}

// The set-up is tried once per process. A failure is kept as a null pointer, and both benchmarks
// then skip with an error.
clsDbAdo* sharedDb() {
    static std::shared_ptr<clsDbAdo> db = benchDb();
    return db.get();
}

void SaveProp(benchmark::State& state) {
    clsDbAdo* db = sharedDb();
    if (!db) return state.SkipWithError("set-up failed");
    GridModel grid;
    grid.SetRows(1 + kLines);
    // Two columns more than there are keys: the fixed column 0 and the ID column 1. Field k
    // therefore sits in column k + 2, and line r in row r + 1 below the header. The ID cells get
    // no text.
    grid.SetCols(int(benchKeys().size()) + 2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetColKey(1, QStringLiteral("ID"));
    for (int k = 0; k < benchKeys().size(); ++k) grid.SetColKey(k + 2, benchKeys()[k]);
    for (int r = 0; r < kLines; ++r)
        for (int k = 0; k < benchKeys().size(); ++k) grid.SetTextMatrix(r + 1, k + 2, benchCell(r, k));
    BenchHost host;
    SubRecordPage page(&grid, &host);
    page.GridType = 5036;
    page.TableSub = QStringLiteral("Equip_PDD");
    page.Db = db;
    QString why;
    for (auto _ : state) {
        db->BeginTrans();
        // SkipWithError does not leave the loop body, so the rollback below still closes the
        // transaction after a failed save.
        if (!page.SaveProp(1, &why)) state.SkipWithError(qPrintable(why));
        db->RollbackTrans();
    }
}

void GuardedInsert(benchmark::State& state) {
    clsDbAdo* db = sharedDb();
    if (!db) return state.SkipWithError("set-up failed");
    QStringList fields = benchKeys();
    fields << QStringLiteral("PID");
    std::vector<QVariantList> rows(kLines);
    for (int r = 0; r < kLines; ++r) {
        for (int k = 0; k < benchKeys().size(); ++k) {
            const QString t = benchCell(r, k);
            // Fields 1 to 3 (Code, Name, BarCode) and 14 and 15 (UseState, Memo) are bound as
            // text, the others as numbers. The conversion is done here, outside the timed loop.
            rows[size_t(r)] << ((k >= 1 && k <= 3) || k >= 14 ? QVariant(t) : QVariant(t.toDouble()));
        }
        // PID was appended last to the field list, so its value comes last as well. It is the same
        // parent 1 that SaveProp is given.
        rows[size_t(r)] << 1;
    }
    for (auto _ : state) {
        db->BeginTrans();
        db->ExecSQL(QStringLiteral("Delete From Equip_PDD Where PID=1"));
        for (const QVariantList& v : rows)
            if (InsertWithNewID(*db, QStringLiteral("Equip_PDD"), fields, v) <= 0) state.SkipWithError("insert failed");
        db->RollbackTrans();
    }
}

BENCHMARK(SaveProp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GuardedInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double page = reporter.ms["SaveProp/iterations:3"], insert = reporter.ms["GuardedInsert/iterations:3"];
    BenchVerdict verdict = reporter.Verdict();
    verdict.Figure(QStringLiteral("SaveProp / guarded insert"), Ratio(page, insert), 3);
    benchmark::Shutdown();
    return verdict.Finish();
}
