/*
 * Builds a voucher's counting lines in three dependent steps: an aggregate insert into the user's
 * result table, a read-back joined to the goods view, and the rebuilding of the grid. A failed
 * insert or read-back ends the work at that point. Each row read back first becomes an object in
 * memory, and the grid is written in a second pass over those objects. The registration at the end
 * puts the function behind a hook, so that callers need not know this module.
 */
#include "reports/mdlRpt_Stocktake.h"

#include <memory>
#include <vector>

#include "app/SystemSetup.h"
#include "goods/StocktakeFill.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "reports/mdlRpt_Frame.h"
#include "services/mdlSystem.h"
#include "util/vb.h"

void AnlyPDCKCJB(bool byWarehouse, RecordsetPtr& rs, GridModel* grid, const QString& filter, QString groupList, long, long) {
    RptRun run(QStringLiteral("AnlyPDCKCJB"), QStringLiteral("正在进行商品库存统计"), {457, 3265});
    if (!run.ok()) return;
    clsDbAdo& db = *run.db();
    run.Trap([&] {
        const QString table = MakeUserTable(QStringLiteral("Anly_CKCJB"), false, QString());
        // The read-back further down has no Where, so rows left from an earlier run would become
        // voucher lines as well. This has to come before the insert.
        DBAdoDelTable(&db, table);
        const QStringList keys = RptGroupFields(byWarehouse ? QStringLiteral("CKName,") + groupList : groupList);
        QStringList sel, grp;
        for (const QString& k : keys) {
            // A null key and an empty one must fall into one group: with Color null on one
            // movement and '' on another, both become '' and their quantities add up in one row.
            // The expression here and the one for Group By have to stay alike.
            sel << QStringLiteral("Coalesce(") + k + QStringLiteral(",'') AS ") + k;
            grp << QStringLiteral("Coalesce(") + k + QStringLiteral(",'')");
        }
        // Empty sums (user values no line carries) are stored as 0.
        if (!run.Exec(QStringLiteral("Insert Into ") + table + u'(' + keys.join(u',') +
                      QStringLiteral(",QMAmount,QMSumPrice,QMCusVal1,QMCusVal2,QMCusVal3) SELECT ") + sel.join(u',') +
                      QStringLiteral(",Coalesce(sum(Amount*IOType),0),Coalesce(sum(Amount*CostPrice*IOType),0),"
                                     "Coalesce(Sum(CusVal1*Amount*IOType),0),Coalesce(Sum(CusVal2*Amount*IOType),0),"
                                     "Coalesce(Sum(CusVal3*Amount*IOType),0) From v_cjkc Where 1=1") +
                      RptFilterAnd(filter) + (byWarehouse ? QString() : QStringLiteral(" And OrderType<>57")) +
                      QStringLiteral(" GROUP BY ") + grp.join(u',')))
            return;
        // The left join keeps a row whose CLCode has no match in v_Pub_CJB; its price and group
        // fields are then null.
        rs = run.Open(QStringLiteral("SELECT A.*,C.CostPrice,C.SalePrice, C.GroupName, C.GroupID FROM ") + table +
                      QStringLiteral(" AS A LEFT JOIN v_Pub_CJB AS C ON A.CLCode = C.Code Order By "
                                     "Case When C.GroupID Is Null Then 0 Else 1 End,C.GroupID,A.CLCode,A.CLName,A.Unit,"
                                     "A.Color,A.SizeEx"));
        // Without a grid the caller still gets the filled rs, and no lines are made.
        if (!rs || !grid) return;
        // Every line is made before the voucher's lines are touched.
        struct Line {
            std::shared_ptr<clsMtl> mtl;
            double stock;
        };
        std::vector<Line> lines;
        const int stockField = rs->FieldIndex(QStringLiteral("QMAmount"));
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            auto mtl = std::make_shared<clsMtl>();
            // Loading the record has to come first: the quantity, prices and ID set below replace
            // what it brought in, and CostPrice is read from it.
            mtl->Serial(true, rs.get());
            mtl->SetAmount(0);
            mtl->SetOriginPrice(mtl->CostPrice);
            mtl->SetCJPrice(mtl->OriginPrice());
            mtl->ID = -1;
            const double stock = stockField >= 0 ? Val(rs->Fields(stockField)) : 0;
            mtl->QMAmount = stock;
            mtl->PDAmount = stock;
            lines.push_back({std::move(mtl), stock});
        }
        // Cutting back to the fixed rows drops the old lines and keeps the headings. Whatever can
        // still fail belongs above this point.
        grid->SetRows(grid->FixedRows());
        const int stockCol = grid->ColIndex(QStringLiteral("QMAmount"));
        const int countCol = grid->ColIndex(QStringLiteral("PDAmount"));
        for (const Line& l : lines) {
            const int row = grid->AddItem();
            UpdateMtlToGrid(grid, l.mtl, row, true);
            if (stockCol > 0) grid->SetTextMatrixNumber(row, stockCol, l.stock);
            // The count repeats the text the stock cell now holds, so an untouched line shows the
            // same figure in both columns; with no stock column the plain number is written.
            if (countCol > 0) grid->SetTextMatrix(row, countCol, stockCol > 0 ? grid->TextMatrix(row, stockCol) : CStr(l.stock));
        }
    });
}

void RegisterStocktakeFill() {
    AnlyPDCKCJBEntry() = [](bool byWarehouse, RecordsetPtr& rs, GridModel* grid, const QString& filter, QString groupList,
                            long showSizeColor, long unitMerge) {
        AnlyPDCKCJB(byWarehouse, rs, grid, filter, std::move(groupList), showSizeColor, unitMerge);
    };
}
