// A list of bar codes (card or serial numbers, one piece each) imported into the voucher's lines through
// the import window: ProcImpBarCodeList opens it for the line grid, GridImpMtlByBarCode is its call back.
// Codes already on the voucher, already received (receipts) or not in stock (issues) are refused into a
// log file that the desktop opens.
#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Find.h"
#include "grid/mdlGridEx.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "platform/db/RepeatedQuery.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "util/BulkMemory.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/vb.h"
#include "vouchers/OrderScanRules.h"
#include "vouchers/dlgOrder.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>
#include <QSet>

#include <cmath>
#include <optional>
#include <vector>

namespace {

struct ImpCursor {
    ImpCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ImpCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void dlgOrder::ProcImpBarCodeList() {
    try {
        SetProgressOn(QStringLiteral("开始导入卡号"));
        dlgImpData* d = OpenImpDataWindow();
        if (!d) d = new dlgImpData(MainWindow());
        d->InitEx(this, grdPage->grid(), mlngGridTypeC, mstrTableC, mcOrder ? mcOrder->ID : 0, QStringLiteral("BarCode"));
        // Modeless; while a modal window (this one, opened modally) is up, modal over it.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != d) {
            d->setWindowModality(Qt::ApplicationModal);
            mdlIOSeam::RunModal()(d);
        } else {
            d->show();
            d->raise();
        }
        SetProgressOff();
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("ProcImpBarCodeList"), QString(), e.Description);
        Err::Clear();
        SetProgressOff();
    }
}

void dlgOrder::GridImpMtlByBarCode(GridModel* grdSrc) {
    mstrImpLogPath.clear();
    mbImpLogWritten = false;
    if (!grdSrc) return;
    std::optional<ImpCursor> cursor;
    try {
        GridModel* g = grdPage->grid();
        if (!mcMtl) mcMtl = std::make_shared<clsMtl>();
        mcMtl->Code = txtCLCode->text();
        if (mlngInOutType == 1 || mlngInOutType == 0) {
            const QString customer = mcOrder ? mcOrder->Customer : QString();
            std::shared_ptr<clsMtl> m;
            if (!txtCLCode->text().isEmpty())
                m = GetMtlFromDBByCode(txtCLCode->text(), mlngBusinessType, customer, QStringLiteral("Code"));
            if (!m || m->Code.isEmpty()) {
                MsgBox(QStringLiteral("请先选择商品，再扫描条码！"), vbExclamation);
                SetProgressOff();
                return;
            }
            mcMtl = m;
            mcMtl->SetAmount(Val(txtAmount->text()));
            HeaderToNewLine(*mcMtl);
        }
        const double price = Val(txtPrice->text());
        if (price != 0) PriceNewLine(*mcMtl, price);
        else mcMtl->UpdatePrice(price);

        const QList<int> rows = grdSrc->SelectedRowList();
        const qsizetype n = rows.size();
        if (n == 0) {
            SetProgressOff();
            return;
        }
        SetProgressOn(QStringLiteral("开始导入卡号"));
        cursor.emplace();
        const int srcCol = grdSrc->ColIndex(QStringLiteral("BarCode"));
        const int barCol = g->ColIndex(QStringLiteral("BarCode"));
        if (srcCol < 0 || barCol < 0) Err::Raise(381, QStringLiteral("Subscript out of range: BarCode"));
        // The voucher's bar codes, kept as the import adds to them: no row is looked for in the grid.
        QSet<QString> onVoucher;
        onVoucher.reserve(g->Rows() + n);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) onVoucher.insert(g->TextMatrix(r, barCol));
        // The checks of the whole run, compiled once.
        if (!gDbData) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
        if (!IsPlainIdent(mstrTableC)) Err::Raise(3078, QStringLiteral("no line table: ") + mstrTableC);
        const QString from = QStringLiteral(" From ") + mstrTableC + QStringLiteral(" Where BarCode = ?");
        std::optional<RepeatedQuery> received, stored, net;
        if (mlngInOutType == 1) received.emplace(*gDbData, QStringLiteral("Select Sum(Amount*IOType)") + from + QStringLiteral(" And IOType = 1"));
        if (mlngInOutType == -1) {
            stored.emplace(*gDbData, QStringLiteral("Select *") + from);
            net.emplace(*gDbData, QStringLiteral("Select Sum(Amount*IOType)") + from);
        }
        QString log;
        const QString crlf = QStringLiteral("\r\n");
        // The rows are checked first and the accepted ones written together: the grid grows once.
        // The accepted lines' records share one block, with the list of their source rows: thousands of
        // fresh records would each touch new memory.
        BulkAllocator<clsMtl> records(std::make_shared<BulkArena>(size_t(n) * (sizeof(clsMtl) + 64)));
        std::vector<int, BulkAllocator<int>> accepted{BulkAllocator<int>(records)};
        accepted.reserve(size_t(n));
        std::vector<std::shared_ptr<clsMtl>> lines;
        lines.reserve(size_t(n));
        std::shared_ptr<const clsMtl> typed; // the typed line, copied for each accepted code
        QVariantList code{QVariant()};
        QHash<QString, long> agioFlags;
        const double headerAgio = mcOrder && mcOrder->Agio != 0 ? mcOrder->Agio : 1;
        QString failure;
        int percent = -1;
        // The file's read lock is held across the checks, let go while window events run.
        std::optional<ReadBatch> batch;
        batch.emplace(*gDbData);
        try {
            for (qsizetype i = 0; i < n; ++i) {
                const int r = rows[i];
                std::shared_ptr<clsMtl> rec;
                const QString bc = grdSrc->TextMatrix(r, srcCol);
                if (bc.isEmpty()) {
                    log += QStringLiteral("行号[") + QString::number(r) + QStringLiteral("]条码为空！") + crlf;
                    continue;
                }
                // One list for the checks' value, refilled per code: no list is made for every query.
                code[0] = bc;
                if (onVoucher.contains(bc) || (received && Val(received->FirstText(code)) > 0)) {
                    log += QStringLiteral("已经扫描过该条码[") + bc + QStringLiteral("]，请勿重复扫描！") + crlf;
                    continue;
                }
                if (stored) {
                    RecordsetPtr rs = stored->Open(code);
                    if (!rs && !stored->ErrText().isEmpty()) Err::Raise(-2147217900, stored->ErrText());
                    if (!rs || rs->Eof()) {
                        log += QStringLiteral("条码") + bc + QStringLiteral("还未入库，请先做入库操作，再出库!") + crlf;
                        continue;
                    }
                    rec = std::allocate_shared<clsMtl>(records);
                    rec->Serial(true, rs.get());
                    rec->MoneyType = DftMoneyType;
                    // A copy of the receipt's line is a new line of this voucher, never the receipt's own row.
                    rec->ID = -1;
                    rec->IsSaved = false;
                    if (Val(net->FirstText(code)) < 1) {
                        log += QStringLiteral("条码") + bc + QStringLiteral("已经扫描出库或者还未扫描入库！") + crlf;
                        continue;
                    }
                }
                // A refused code costs no copy of the record; an issue's line is the stored one.
                if (!rec) {
                    if (!typed) typed = mcMtl->Clone();
                    rec = std::allocate_shared<clsMtl>(records, *typed);
                }
                // A copy of the typed line is priced as it was; a stored line takes the header's discount
                // by its goods' flag, read once per goods.
                if (stored) {
                    if (price != 0) rec->SetTypedCJPrice(rec->Cess == -100 ? price : price / (rec->Cess / 100 + 1));
                    const auto known = agioFlags.constFind(rec->Code);
                    const long flag = known != agioFlags.constEnd() ? *known : *agioFlags.insert(rec->Code, GetMtlAgioFlag(rec->Code));
                    if (mlngPropType == 1 && !mbHotel) HeaderAgioToLine(*rec, headerAgio, flag);
                }
                rec->BarCode = bc;
                onVoucher.insert(bc);
                accepted.push_back(r);
                lines.push_back(std::move(rec));
                const int now = int(std::lround(double(accepted.size()) * 100 / double(n)));
                if (now != percent) {
                    percent = now;
                    SetProgressValue(percent);
                    batch->Release();
                    QApplication::processEvents();
                    batch->Hold();
                }
            }
        } catch (const VbError& e) {
            failure = e.Description;
        }
        batch.reset();
        // Lines accepted before a failure stay.
        const bool redraw = g->Redraw();
        g->SetRedraw(false);
        for (const int r : accepted) grdSrc->SetTextMatrixWhole(r, 0, r);
        UpdateMtlsToGrid(g, lines, g->Rows(), true);
        g->SetRedraw(redraw);
        const long k = long(accepted.size());
        if (!failure.isEmpty()) Err::Raise(-2147217900, failure);
        if (k > 0) mbChanged = true;
        CalcOrderMtlPrice();
        GridSumToFooter(g, grdSum->grid());

        mstrImpLogPath = JoinPath(DftPathLog, OrderImportLogName(Now()));
        mbImpLogWritten = WriteTextFile(log, mstrImpLogPath, false);
        if (!log.isEmpty() && mbImpLogWritten) Shell::Open(mstrImpLogPath);
        cursor.reset();
        QString done = QStringLiteral("成功导入") + QString::number(k) + QStringLiteral("条记录!");
        // The refusals are in the log only: a log that could not be written must not pass unnoticed.
        if (!mbImpLogWritten) done += QStringLiteral("\n日志文件无法写入：") + mstrImpLogPath;
        MsgBox(done, vbInformation);
        SetProgressOff();
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("GridImpMtlByBarCode"), QString(), e.Description);
        Err::Clear();
        cursor.reset();
        SetProgressOff();
    }
}
