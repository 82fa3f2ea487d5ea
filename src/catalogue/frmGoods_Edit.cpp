// Goods edits from the goods window carried into the records that copy the goods: the edit of the
// current goods and the synchronisation of names or units into voucher lines (goods/GoodsEdit).
#include <QApplication>

#include <algorithm>

#include "app/AppGlobals.h"
#include "catalogue/frmGoods.h"
#include "goods/GoodsBom.h"
#include "goods/GoodsEdit.h"
#include "goods/GoodsEdit.h"
#include "grid/mdlGridEx.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDoc.h"
#include "services/SysLog.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

// The code is read from the grid before the edit dialog opens, because afterwards the row may
// carry a new one. Whether the goods has movements is settled beforehand too: such an edit needs
// the user's consent and then the right tested by GoodsMovedRightRefusal, both before anything is
// changed.
void frmGoods::ProcEditMtl() {
    if (refused(3)) return;
    GridModel* g = grid();
    const int row = g->Row();
    if (row < g->FixedRows() || row >= g->Rows()) return;
    TrapVoid(WhoOf(this), "ProcEditMtl", [&] {
        clsDbAdo* db = WindowDb();
        const QString oldCode = g->TextMatrix(row, g->ColIndex(QStringLiteral("Code")));
        const bool moves = GoodsHasMovements(*db, oldCode);
        if (moves) {
            if (MsgBox(GoodsMovedQuestion(), vbOKCancel + vbQuestion) == vbCancel) return;
            if (const QString no = GoodsMovedRightRefusal(mlngMsgID); !no.isEmpty()) {
                MsgBox(no, vbExclamation);
                return;
            }
        }
        if (mCurGroupIndex == -1) mCurGroupIndex = 0;
        // A result other than 1 ends here, with nothing carried into the other records and no log
        // entry.
        if (ObjectAddEdit(3, mCurGroupIndex, g, 4, goodsTable_, QString(), nullptr, groupTable_, 0, db) != 1) return;
        std::shared_ptr<clsMtl> m = rowMtl(row, true);
        // The edited row is read back into m, while oldCode still holds the code from before. If
        // goods A1 with movements becomes A2, CarryGoodsEdit gets A1 beside an m with code A2, and
        // the log entry stands under A1 with the text 变更为 A2.
        UpdateGridRowToMtl(g, row, *m);
        QString err;
        if (!CarryGoodsEdit(*db, oldCode, *m, moves, &err)) Err::Raise(-1, err);
        if (moves) AddLogInfoEx(oldCode, QStringLiteral("商品资料"), QStringLiteral("变更为 ") + m->Code, 0);
    });
}

void frmGoods::UpdateMtlIO(const QString& field) {
    if (IsOperDenied(RightsID(), 6)) {
        MsgBox(QStringLiteral("需要有商品资料执行权限才能执行此操作，") + RightsRoadText(),
               vbExclamation);
        return;
    }
    const QString why = QStringLiteral("\r执行此操作将可以避免汇总时候出现同一个编码出现多个汇总的情况，确定执行此操作吗?");
    // Units are confirmed twice because making them uniform cannot be undone; any other field
    // takes the single question of the else branch.
    if (field == QLatin1String("Unit")) {
        if (MsgBox(QStringLiteral("执行此同步操作将会把当前选定的商品出入库记录中的单位同步为同一种类型的单位，如果有的商品涉及多单位出库，切勿执行此操作！") +
                       why,
                   vbOKCancel + vbQuestion) == vbCancel)
            return;
        if (MsgBox(QStringLiteral("因为执行此操作将是不可逆转的操作，涉及多单位出入库记录的将被同步成一个单位！请认真考虑是否执行此操作，确认要同步点击确定执行此操作，如果还没想好请先取消！"),
                   vbOKCancel + vbQuestion, QStringLiteral("再次确认是否同步单位")) == vbCancel)
            return;
    } else if (MsgBox(QStringLiteral("执行此同步操作将会把当前选定的商品出入库记录中的名称、型号规格等内容同步为当前商品的名称、型号规格！") + why,
                      vbOKCancel + vbQuestion) == vbCancel) {
        return;
    }
    GridModel* g = grid();
    // The raw pointers in goods stay valid only while keep holds the shared ones, so keep must
    // outlive the call to CarryGoodsToLines.
    std::vector<std::shared_ptr<clsMtl>> keep;
    std::vector<const clsMtl*> goods;
    for (int r : g->SelectedRowList()) {
        if (r < g->FixedRows() || r >= g->Rows()) continue;
        keep.push_back(rowMtl(r, false));
        goods.push_back(keep.back().get());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString err;
    // Without an open gDbData the call is skipped and ok is false, so the user gets the failure
    // message and the log an empty error text.
    const bool ok = gDbData && CarryGoodsToLines(*gDbData, field, goods, &err);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        WriteErrLog(WhoOf(this), QStringLiteral("UpdateMtlIO"), QString(), err);
        MsgBox(QStringLiteral("同步失败!"), vbExclamation);
        return;
    }
    MsgBox(QStringLiteral("同步完成!"), vbExclamation);
}

void frmGoods::ProcDelMtlInfo() {
    if (mlngMsgID != 0 && CheckOperPerm(mlngMsgID, 4)) return;
    TrapVoid(WhoOf(this), "ProcDelMtlInfo", [&] {
        GridModel* g = grid();
        QString caption;
        QList<int> rows;
        if (!ShowDelMsg(g, caption, rows)) return;
        QList<qlonglong> ids;
        for (int r : rows) ids << qlonglong(Val(g->TextMatrix(r, g->ColIndex(QStringLiteral("ID")))));
        QString err, refused;
        if (!DeleteGoods(*WindowDb(), ids, &err, &refused)) {
            // A failed delete has two forms: a refusal text is shown to the user as it is, while
            // an empty one means an error, which is raised.
            if (refused.isEmpty()) Err::Raise(-1, err);
            MsgBox(refused, vbExclamation);
            return;
        }
        // The rows go once the goods are gone, so a refused delete leaves the list as the database is.
        std::sort(rows.begin(), rows.end());
        // Rows go from the bottom up, since each removal shifts those below it. With rows 3 and 5,
        // removing 3 first would turn 5 into 4 and take the wrong row next.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) g->RemoveItem(*it);
    });
}
