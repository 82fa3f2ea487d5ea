// Import rows handed to a line grid as goods lines or column by column.
#include "grid/mdlGridEx_Mtl.h"

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlIndex_IDs.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The goods line of a catalogue code with the imported cells taken as typed: an empty cell leaves the
// catalogue's value, the price is the price shown (tax included), and a sum without a price gives it.
std::shared_ptr<clsMtl> importedLine(GridModel& src, int row, const QList<int>& cols, const QString& code,
                                     const ImportedLinePricer& pricer) {
    // The caller has already passed the code through IsExistMtlCode, so the record is used below
    // without a null check.
    std::shared_ptr<clsMtl> m = GetMtlByField(code, 1, QString(), QStringLiteral("Code"));
    // The three values are held back until all cells are read, because the columns may stand in
    // any order and a sum can come before the amount it has to be divided by.
    std::optional<double> amount, price, sum;
    for (int c : cols) {
        const QString key = src.ColKey(c);
        const QString text = src.TextMatrix(row, c).trimmed();
        if (text.isEmpty()) continue;
        // The keys named in the last condition are skipped, so identity and names stay those of
        // the catalogue. Whatever key is left goes to UpdateCellToMtl.
        if (key == QLatin1String("Amount")) amount = Val(text);
        else if (key == QLatin1String("Price")) price = Val(text);
        else if (key == QLatin1String("SumP")) sum = Val(text);
        else if (key != QLatin1String("ID") && key != QLatin1String("Code") && key != QLatin1String("CLCode") &&
                 key != QLatin1String("CLName") && key != QLatin1String("Name"))
            UpdateCellToMtl(*m, key, text);
    }
    // The amount is set before the price is worked out, since the division uses the line's amount:
    // the imported one, or the catalogue's when the cell was empty.
    if (amount) m->SetAmount(*amount);
    // With Amount 4, SumP 50 and an empty Price cell the price becomes 12.5. A Price cell wins
    // over the sum, and a zero amount leaves the price unset instead of dividing by it.
    if (!price && sum && m->Amount() != 0) price = *sum / m->Amount();
    // A pricer is called even when there is no price and then gets an empty optional. Without a
    // pricer a missing price leaves the catalogue's price alone.
    if (pricer) pricer(*m, price);
    else if (price) m->UpdatePrice(*price);
    return m;
}

} // namespace

// The questions and refusals that concern the whole file come before the first destination row is
// added, so a user who answers No finds the destination grid unchanged. Later only single rows are
// passed over, and the closing message lists their codes.
void GridCopySrcToDst(GridModel* srcGrid, GridModel* dstGrid, long goodsMode, const QString& tableName, long objID,
                      long insertMode, long checkDup, const ImportedLinePricer& pricer) {
    TrapVoid(QStringLiteral("mdlGridEx"), "GridCopySrcToDst", [&] {
        if (!srcGrid || !dstGrid) Err::Raise(91, QStringLiteral("Object variable not set"));
        QList<int> shared;
        QStringList untaken;
        // Columns are paired by key, not by position. Destination column 0 does not count as a
        // match, and a source column without a partner is remembered by its caption in row 0, if
        // it has one.
        for (int c = srcGrid->FixedCols(); c < srcGrid->Cols(); ++c) {
            if (dstGrid->ColIndex(srcGrid->ColKey(c)) > 0) shared << c;
            else if (const QString caption = srcGrid->TextMatrix(0, c).trimmed(); !caption.isEmpty()) untaken << caption;
        }
        // The list is taken once before the loop, which deselects rows with unknown codes while it
        // runs.
        const QList<int> rows = srcGrid->SelectedRowList();
        if (rows.isEmpty()) return;
        // Temporary IDs run downwards from below the lowest one in the table: a lowest ID of 7
        // gives -1, -2 and so on, a lowest ID of -5 gives -6, -7. New lines thus do not collide
        // with unsaved ones already stored there.
        long nextID = -1;
        if (!tableName.isEmpty()) {
            if (!IsPlainIdent(tableName)) Err::Raise(-1, QStringLiteral("no table ") + tableName);
            const long low = GetMinID(gDbData.get(), tableName);
            nextID = low < 1 ? low - 1 : -1;
        }
        int codeCol = srcGrid->ColIndex(QStringLiteral("CLCode"));
        if (codeCol < 0) codeCol = srcGrid->ColIndex(QStringLiteral("Code"));
        // Lines without goods would be charged and move no stock: a file whose code column the grid does not
        // know brings nothing, and says which headings it did not take.
        if (codeCol <= 0 && (goodsMode != 0 || dstGrid->ColIndex(QStringLiteral("CLCode")) > 0)) {
            MsgBox(QStringLiteral("没有导入任何记录：文件中没有商品编码列！") +
                       (untaken.isEmpty() ? QString()
                                          : QStringLiteral("\r以下列无法识别：") + untaken.join(QStringLiteral("、"))),
                   vbExclamation);
            return;
        }
        // Goods lines take only some of the columns the grid shares: the others are named with those the
        // grid lacks, and the user chooses before anything is stored whether to go on without them.
        if (codeCol > 0) {
            // This list must match what the goods branch of the loop reads from the source row. A
            // key read there but missing here would be announced to the user as not imported.
            static const QStringList kGoodsTaken{QStringLiteral("CLCode"), QStringLiteral("Code"), QStringLiteral("Amount"),
                                                 QStringLiteral("Price"), QStringLiteral("Remark"), QStringLiteral("XQDate")};
            // importedLine passes over these two, because the names come from the catalogue
            // record.
            static const QStringList kLineUntaken{QStringLiteral("CLName"), QStringLiteral("Name")};
            for (int c : shared) {
                const QString key = srcGrid->ColKey(c), caption = srcGrid->TextMatrix(0, c).trimmed();
                const bool taken = goodsMode != 0 ? kGoodsTaken.contains(key, Qt::CaseInsensitive)
                                                  : !kLineUntaken.contains(key, Qt::CaseInsensitive);
                if (!taken && !caption.isEmpty()) untaken << caption;
            }
            if (!untaken.isEmpty() &&
                MsgBox(QStringLiteral("以下列无法识别，不会导入：") + untaken.join(QStringLiteral("、")) +
                           QStringLiteral("\r是否继续导入其他列？"),
                       vbQuestion | vbYesNo) != vbYes)
                return;
        }
        // A missing column gives no value and leaves the catalogue's field as it is. A column that
        // exists but is blank in this row gives an empty text, which is still applied.
        auto srcText = [&](int row, const char* key) {
            const int c = srcGrid->ColIndex(QString::fromLatin1(key));
            return c > 0 ? std::optional<QString>(srcGrid->TextMatrix(row, c)) : std::nullopt;
        };
        QStringList missing, duplicate;
        int count = 0;
        for (int row : rows) {
            QString code;
            if (codeCol > 0) {
                // Line breaks inside the cell are removed as well as the blanks around it, because
                // the code is compared as a whole.
                code = srcGrid->TextMatrix(row, codeCol).trimmed().remove(u'\r').remove(u'\n');
                if (!IsExistMtlCode(code)) {
                    srcGrid->SetIsSelected(row, false);
                    const int col = std::max(0, srcGrid->Col());
                    srcGrid->SetCellBackColor(row, col, row, col, 255);
                    missing << code;
                    continue;
                }
                const int dstCode = dstGrid->ColIndex(QStringLiteral("Code"));
                // The search covers the destination grid as it stands at this moment, including
                // rows added earlier in this run.
                if (checkDup != 0 && dstCode >= 0 && dstGrid->FindRow(code, dstGrid->FixedRows(), dstCode, false, true) >= 0) {
                    duplicate << code;
                    continue;
                }
            }
            // The row is added only after the code checks, so a refused source row leaves no empty
            // line behind.
            const int at = insertMode < 1 ? dstGrid->AddItem() : int(GridInsertRow(dstGrid, true));
            std::shared_ptr<clsMtl> m;
            if (goodsMode != 0) {
                m = GetMtlByField(code, 1, QString(), QStringLiteral("Code"));
                m->ID = -1;
                if (auto t = srcText(row, "Amount")) m->SetAmount(Val(*t));
                std::optional<double> price;
                if (auto t = srcText(row, "Price")) price = Val(*t);
                if (pricer) pricer(*m, price);
                else if (price) m->UpdatePrice(*price);
                if (auto t = srcText(row, "Remark")) m->Remark = *t;
                if (auto t = srcText(row, "XQDate")) m->XQDate = *t;
                UpdateMtlToGrid(dstGrid, m, at, true);
            } else {
                // The cells are copied as typed first. For a goods line the finished record is
                // then written over them, while without a code column the record is read back from
                // these cells.
                for (int c : shared) dstGrid->SetTextMatrix(at, dstGrid->ColIndex(srcGrid->ColKey(c)), srcGrid->TextMatrix(row, c));
                // The number is used up only by rows that are really taken. Without a table name
                // each row gets -1.
                const long id = tableName.isEmpty() ? -1 : nextID--;
                const int idCol = dstGrid->ColIndex(QStringLiteral("ID"));
                if (idCol < 0) Err::Raise(381, QStringLiteral("ID"));
                if (codeCol > 0) {
                    // A goods line as a picked one with the file's cells typed over it, so the row shows
                    // what its save stores (the grid's hidden name and price cells included).
                    m = importedLine(*srcGrid, row, shared, code, pricer);
                    m->ID = id;
                    UpdateMtlToGrid(dstGrid, m, at, true);
                } else {
                    m = std::make_shared<clsMtl>();
                    m->ID = id;
                    dstGrid->SetTextMatrix(at, idCol, QString::number(m->ID));
                    UpdateGridRowToMtl(dstGrid, at, *m);
                }
                if (!tableName.isEmpty()) m->ObjID = objID;
                // The ID cell is written last for both branches, so that cell and record agree
                // whatever the row update put there.
                dstGrid->SetTextMatrix(at, idCol, QString::number(m->ID));
            }
            SetRowMtl(*dstGrid, at, m);
            ++count;
        }
        QString text = QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("条记录!");
        if (!missing.isEmpty())
            text += QStringLiteral("\r以下编码 ") + missing.join(u',') + QStringLiteral(" 在系统中的基本商品资料不存在，无法导入!");
        if (!duplicate.isEmpty())
            text += QStringLiteral("\r以下编码 ") + duplicate.join(u',') + QStringLiteral(" 已经存在，不能重复导入!");
        MsgBox(text, vbInformation);
    });
}
