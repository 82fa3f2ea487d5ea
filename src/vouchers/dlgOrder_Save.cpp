// Saving the voucher shown, and the commands new, edit, delete and void. A save, a delete and a void are
// each one transaction (the store routines join it): header, lines, stock, referenced vouchers, partner
// totals and a follow-up issue stored together or not at all.
#include <QApplication>
#include <QSet>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <cstdint>
#include <vector>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/mdlControl.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Recordset.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/clsOrder.h"
#include "services/mdlJxc.h"
#include "services/mdlJxc_Anti.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"
#include "vouchers/mdlJxc_Controls.h"
#include "vouchers/mdlJxc_Fee.h"
#include "vouchers/mdlJxc_Next.h"
#include "vouchers/mdlJxc_Rel.h"
#include "vouchers/mdlJxc_Save.h"
#include "vouchers/OrderLineRules.h"
#include "vouchers/OrderRemove.h"
#include "vouchers/OrderWindowRules.h"

namespace {

const QString kStoreFailed = QStringLiteral("无法完成此操作");

// A count records what was found and moves no stock: the saved count says which road takes the
// differences into the warehouse.
QString countSavedNote(long orderType) {
    if (orderType != 54) return QString();
    return QStringLiteral("\r库存盘点单只记录盘点结果，不改变库存。盘盈、盘亏请用【操作】中的“生成库存报溢单”、"
                          "“生成库存报损单”记入库存。");
}

// Row colour of a line outside its warehouse's stock limits.
constexpr quint32 kStockLimitColor = 250u + 139u * 256u + 181u * 65536u;

void raiseDb(clsDbAdo& db) { Err::Raise(-1, db.ErrText().isEmpty() ? QStringLiteral("statement failed") : db.ErrText()); }

clsDbAdo& orderDb() {
    if (!gDbData) Err::Raise(3704, QStringLiteral("no account set"));
    return *gDbData;
}

// Two users saving new vouchers of one header table at once take their numbers one after the other: on
// a server the save waits here for the other's; a file's write lock does the same from the save's start.
void lockOrderNumbers(clsDbAdo& db, const QString& table) {
    if (db.DBType != 1) return;
    std::uint32_t h = 2166136261u;
    for (QChar c : table.toLower()) h = (h ^ c.unicode()) * 16777619u;
    if (!db.ExecSQL(QStringLiteral("Select pg_advisory_xact_lock(") + QString::number(qint64(h)) + u')')) raiseDb(db);
}

} // namespace

// ---- checks ----

bool dlgOrder::CheckOrderHeader(clsOrder& cOrder) {
    if (mbImported) {
        CalcOrderFeePrice(QString());
        CalcOrderMtlPrice();
        mbImported = false;
    }
    cOrder.SetOrderType(mlngOrderType);
    cOrder.InOutType = mlngInOutType;
    if (txtCode->text().isEmpty()) {
        MsgBox(QStringLiteral("单据号为空无法保存，可能是因为网络不畅通导致！"), vbOKOnly);
        return false;
    }
    cOrder.Code = txtCode->text();
    if (cOrder.ID == 0) cOrder.BillDate = dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    cOrder.ObjID = mlngObjID;
    if (cOrder.Agio == 0) cOrder.Agio = 1;
    // The maker stays who made the voucher, whoever saves it again.
    if (cOrder.ID == 0 || cOrder.BillMan.isEmpty()) cOrder.BillMan = UserName;
    cOrder.Branch = DftDeptName;
    cOrder.OrderCaption = mstrCaption;
    if (cOrder.AuthStatus.isEmpty()) cOrder.AuthStatus = QStringLiteral("未提交/未通过");
    const bool ok = SerialOrderControlsSave(mCtrlItems.get(), &cOrder);
    // An assembly's lines and total are the value it moves, before the total is taken from them.
    if (mlngOrderType == 58 && ok) AssemblyAtCost(cOrder);
    // A goods voucher's amounts are its lines', whatever the header's locked fields read back: the
    // 优惠金额 they show is the discount the lines gave, not one to take off again.
    if (mlngPropType == 1 && !mbHotel) GoodsOrderTotals(grdPage->grid(), cOrder);
    else if (mCtrlItems && mCtrlItems->GetItem(QStringLiteral("RealSFMoney")))
        cOrder.RealSFMoney = cOrder.TotalPrice * (cOrder.Agio == 0 ? 1 : cOrder.Agio);
    // Stored as shown and printed: to the money decimals of the options.
    for (double* money : {&cOrder.TotalPrice, &cOrder.TotalSumHK, &cOrder.RealSFMoney})
        *money = Round(*money, int(MoneyLen));
    if (cOrder.TotalPrice == 0 && ok) {
        if (mlngOrderType == 71) {
            MsgBox(QStringLiteral("付款金额不能为零！"), vbExclamation);
            return false;
        }
        if (mlngOrderType == 81) {
            MsgBox(QStringLiteral("收款金额不能为零！"), vbExclamation);
            return false;
        }
    }
    return ok;
}

// The store a bill's goods leave must be one of the account set's warehouses.
bool dlgOrder::consumptionStoreNamed() {
    const QString store = DftCK.trimmed();
    const QString where = QStringLiteral("请在【系统选项】-【操作设置】的消费设置中选择默认仓库，消费的商品从该仓库出库！");
    if (store.isEmpty()) {
        MsgBox(QStringLiteral("还没有选择消费的默认仓库。") + where, vbExclamation);
        return false;
    }
    RecordsetPtr rs = gDbData ? gDbData->OpenRsParams(QStringLiteral("Select Count(*) From JXC_CK Where Name=?"), {store}) : nullptr;
    if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
    if (!rs->Eof() && Val(CStr(rs->Fields(0))) > 0) return true;
    MsgBox(QStringLiteral("消费的默认仓库【") + store + QStringLiteral("】不存在。") + where, vbExclamation);
    return false;
}

bool dlgOrder::IsValidMtl() {
    SetProgressOn(QStringLiteral("开始检验数据！"));
    bool result = false, trapped = false;
    try {
        const long t = mlngOrderType;
        GridModel* g = grdPage->grid();
        const bool stockScope = (t >= 11 && t <= 59) || mlngMsgID == 1164;
        if (t == 56 || t == 58) {
            result = true;
        } else {
            // Every goods voucher: a line the writer would drop (goods without quantity, or a quantity or
            // price without goods) is refused here, or the header would be stored without it.
            bool refused = false, stockRefused = false;
            // The catalogue's codes among the lines', read a few hundred at a time; a failed read stops the check.
            QSet<QString> catalogue;
            if (t >= 11 && t <= 59) {
                QStringList codes;
                QSet<QString> listed;
                for (int row = g->FixedRows(); row < g->Rows(); ++row) {
                    std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
                    if (!m) {
                        m = std::make_shared<clsMtl>();
                        UpdateGridRowToMtl(g, row, *m);
                        SetRowMtl(*g, row, m);
                    }
                    if (m->Code.trimmed().isEmpty() || listed.contains(m->Code.toLower())) continue;
                    listed.insert(m->Code.toLower());
                    codes << m->Code;
                }
                for (qsizetype from = 0; from < codes.size(); from += 200) {
                    const QStringList part = codes.mid(from, 200);
                    const QVariantList params(part.cbegin(), part.cend());
                    const QString marks = QStringLiteral("?,").repeated(part.size()).chopped(1);
                    RecordsetPtr rs = gDbData ? gDbData->OpenRsParams(QStringLiteral("Select Code From Pub_CJB Where Code In (") + marks + u')',
                                                                      params)
                                              : nullptr;
                    if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QStringLiteral("no account set"));
                    for (; !rs->Eof(); rs->MoveNext()) catalogue.insert(rs->FieldText(0).toLower());
                }
            }
            auto knownGoods = [&](const QString& code) { return catalogue.contains(code.toLower()); };
            for (int row = g->Rows() - 1; row >= g->FixedRows() && !refused; --row) {
                std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
                if (!m) {
                    m = std::make_shared<clsMtl>();
                    UpdateGridRowToMtl(g, row, *m);
                    SetRowMtl(*g, row, m);
                }
                const bool noGoods = m->Code.isEmpty() && m->Name.isEmpty();
                // A line named but without a goods of the catalogue would be charged and move no stock.
                const bool unknownGoods = t >= 11 && t <= 59 && !noGoods && m->IsRoom != 1 && !knownGoods(m->Code);
                // A count's quantity is its difference to the book: 0 is a count that found the book.
                const bool countLine = t == 54;
                const QString valueFault = noGoods ? QString() : OrderLineValueFault(t, *m);
                if (!valueFault.isEmpty()) {
                    MsgBox(OrderLineRefusal(row - g->FixedRows() + 1, m->Code, valueFault), vbExclamation);
                    g->SetRow(row);
                    refused = true;
                } else if (unknownGoods) {
                    MsgBox(QStringLiteral("第") + QString::number(row - g->FixedRows() + 1) +
                               (m->Code.trimmed().isEmpty() ? QStringLiteral("行没有商品，请输入商品编码或者删除！")
                                                            : QStringLiteral("行商品编码[") + m->Code +
                                                                  QStringLiteral("]不存在，请重新输入！")),
                           vbExclamation);
                    g->SetRow(row);
                    refused = true;
                } else if (m->Amount() == 0 && !m->Code.isEmpty() && !countLine) {
                    MsgBox(QStringLiteral("商品[") + m->Code + QStringLiteral("]数量为0,请输入数量或者删除！"), vbExclamation);
                    g->SetRow(row);
                    refused = true;
                } else if (noGoods && (m->Amount() != 0 || m->Price() != 0 || m->CJPrice() != 0)) {
                    MsgBox(QStringLiteral("第") + QString::number(row - g->FixedRows() + 1) +
                               QStringLiteral("行没有商品，请输入商品编码或者删除！"),
                           vbExclamation);
                    g->SetRow(row);
                    refused = true;
                } else if (noGoods) {
                    g->RemoveItem(row);
                }
            }
            const int denom = std::max(1, g->Rows() - 1);
            // Each warehouse's figures for all the voucher's goods are read at its first line, not per line.
            StockChecks known;
            QStringList codes;
            if (stockScope && !refused)
                for (int row = g->FixedRows(); row < g->Rows(); ++row)
                    if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, row)) codes << m->Code;
            // A bill's stored consumption is in the stock already; the grid holds all of it again.
            const QString own = mbHotel && mcHotel && !mcHotel->BillCode.isEmpty() ? mcHotel->BillCode : mcOrder->Code;
            for (int row = g->FixedRows(); row < g->Rows() && !refused && !stockRefused && stockScope; ++row) {
                std::shared_ptr<clsMtl> m = GetRowMtl(*g, row);
                if (!m) continue;
                m->BillCode = own;
                auto check = [&](const QString& ck, long sign) {
                    if (stockRefused) return;
                    known.Read(ck, codes, own);
                    if (!IsValidMtlEx(ck, *m, sign, &known)) {
                        g->SetRow(row);
                        stockRefused = true;
                    }
                };
                if (t == 55) {
                    ControlItem* inCK = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("InCK")) : nullptr;
                    if (mcOrder->InOutType == -1) {
                        if (inCK) mcOrder->OutCK = inCK->Text();
                        check(mcOrder->OutCK, -1);
                    } else if (mcOrder->InOutType == 1) {
                        if (inCK) mcOrder->InCK = inCK->Text();
                        check(mcOrder->InCK, 1);
                    }
                } else if (t == 57) {
                    check(mcOrder->InCK, 1);
                    check(mcOrder->OutCK, -1);
                } else if (mlngMsgID == 1164 || t == 2103 || t == 2203 || t == 2403) {
                    // A bill's goods leave the default store, in every module; rooms and services hold no stock.
                    if (!m->IsSaved && IsHotelGoodsLine(*m)) {
                        if (!consumptionStoreNamed()) {
                            g->SetRow(row);
                            refused = true;
                            break;
                        }
                        check(DftCK, -1);
                    }
                } else if (mcOrder->InOutType == 1) {
                    check(mcOrder->InCK, 1);
                } else {
                    check(mcOrder->OutCK, -1);
                }
                if (m->KCFlag != 0) g->SetCellBackColor(row, g->FixedCols(), row, g->Cols() - 1, kStockLimitColor);
                SetProgressValue(int(row * 100 / denom));
            }
            // With the tip off the stock checks only warn; an error and a line the save would lose still stop it.
            result = !refused && (!stockRefused || AutoCKTip == 0);
        }
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("IsValidMtl"), QStringLiteral("cOrder"), e.Description);
        Err::Clear();
        trapped = true;
    }
    SetProgressOff(QString());
    return result && !trapped;
}

// ---- storing ----

bool dlgOrder::SaveProp(clsOrder& cOrder, GridModel* grid) {
    if (mlngGridTypeC == 0) return true;
    clsDbAdo* dbp = gDbData.get();
    DbTransaction tx(dbp);
    try {
        clsDbAdo& db = orderDb();
        if (!tx.Open()) raiseDb(db);
        const long t = mlngOrderType;
        const QString table = mstrTableC;
        if (!IsPlainIdent(table)) Err::Raise(-1, QStringLiteral("no line table"));
        if (!db.ExecSQLParams(QStringLiteral("Delete From ") + table + QStringLiteral(" Where BillCode = ?"), {cOrder.Code}))
            raiseDb(db);
        long newID = 0;
        auto goods = [&] {
            if (!SaveOrderGoodsLines(cOrder, grid, newID)) Err::Raise(-1, QStringLiteral("SaveMtls"));
        };
        if (t <= 19) {
            goods();
        } else if (t >= 21 && t <= 59) {
            switch (t) {
            case 31:
            case 53:
                goods();
                if (AutoBuildLLD == 1 && !cOrder.InDepartMent.isEmpty()) {
                    // One direct issue per receipt: a later save builds none while one built from it exists.
                    RecordsetPtr rs = db.OpenRsParams(
                        QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=51 And OldCode=?"), {cOrder.Code});
                    if (!rs) raiseDb(db);
                    const bool built = !rs->Eof() && Val(rs->Fields(0)) > 0;
                    rs->Close();
                    if (!built &&
                        BuildNextOrder(cOrder, 51, grid, dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"))).isEmpty())
                        Err::Raise(-1, QStringLiteral("BuildNextOrder"));
                }
                break;
            case 54:
                if (!SavePDCJB(cOrder, grid, cOrder.InCK)) Err::Raise(-1, QStringLiteral("SavePDCJB"));
                break;
            case 58:
                // The assembled goods' line with the parts', or neither.
                if (!SerailMtl(cOrder, false)) Err::Raise(-1, QStringLiteral("SerailMtl"));
                if (!SaveMtls(cOrder, grid, cOrder.ZZCXType != 0 ? 1 : -1, cOrder.InCK, newID))
                    Err::Raise(-1, QStringLiteral("SaveMtls"));
                break;
            default: goods(); break;
            }
            if (mbCKChanged && mcOrderOld) {
                // The warehouses the voucher was stored under lose its effect.
                RebuildStockOfLines(*mcOrderOld, grid);
                if (!db.ExecSQL(QStringLiteral("Delete From JXC_CKCJB Where CKName='' or CKName is null ")))
                    raiseDb(db);
            }
            mcOrderOld = std::make_shared<clsOrder>(cOrder.Clone());
        } else if (t >= 4701 && t <= 4704) {
            goods();
        } else if (t == 5101) {
            if (!SaveCWDetail(cOrder.Code, grid, 5101, table)) Err::Raise(-1, QStringLiteral("SaveCWDetail"));
        } else if (t != 20 && t != 60) {
            if (!SaveFee(cOrder.Code, grid, mlngOrderType, table)) Err::Raise(-1, QStringLiteral("SaveFee"));
        }
        if (t == 7) {
            RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select Count(*) From ") + table +
                                                  QStringLiteral(" Where BillCode=? And (CusText5='' Or CusText5 Is Null)"),
                                              {cOrder.Code});
            if (!rs) raiseDb(db);
            const bool open = !rs->Eof() && Val(rs->Fields(0)) > 0;
            rs->Close();
            if (!db.ExecSQLParams(QStringLiteral("Update ") + mstrTable + QStringLiteral(" Set DDState=? Where Code =?"),
                                  {open ? QString() : QStringLiteral("已分"), cOrder.Code}))
                raiseDb(db);
        }
        UpdateCrmInfoByOrder(cOrder);
        if (mlngBarCodeMode == 1 && mlngShowTMInput == 1 && mlngPropType == 1) SaveDetail(grdDetail->grid(), cOrder);
        if (!tx.Commit()) raiseDb(db);
        return true;
    } catch (const VbError& e) {
        tx.Rollback();
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("SaveProp"), QStringLiteral("cOrder"), e.Description);
        Err::Clear();
        return false;
    }
}

namespace {

// The line records' IDs before a save, put back when the save is rolled back.
struct SavedLineIDs {
    std::vector<std::pair<std::shared_ptr<clsMtl>, long>> ids;
    explicit SavedLineIDs(GridModel* g) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, r)) ids.emplace_back(m, m->ID);
    }
    void Restore() {
        for (auto& [m, id] : ids) m->ID = id;
    }
};

} // namespace

bool dlgOrder::ProcSaveOrder(bool bAddNew) {
    // A key binding reaching the save while a store step runs (the progress bar lets events through)
    // does not start a second one.
    if (mbStoring) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    try {
        if (mbHotel) return hotelSave();
        if (!mcOrder) return false;
        // The right is asked before any check shows a box: a user who may not save hears nothing else.
        if (CheckOperPerm(mlngMsgID, mcOrder->ID != 0 ? 3 : 2)) return false;
        if (mcOrder->ID != 0)
            if (const QString other = OrderOwnerRefusal(*mcOrder); !other.isEmpty()) {
                MsgBox(other, vbExclamation);
                return false;
            }
        if (mcOrder->CheckFlag == 1) {
            MsgBox(QStringLiteral("单据已经审核过，不能修改!"), vbInformation);
            return false;
        }
        GridModel* g = grdPage->grid();
        // A cell still open is saved as leaving it would take it; a refused text stays to be corrected.
        if (g->IsEditing() && !g->CommitEdit()) return false;
        // So is a tax rate or discount still in its field: its lines carry what the header shows.
        for (const char* key : {"Cess", "Agio"})
            if (ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(QString::fromLatin1(key)) : nullptr) {
                bool cancel = false;
                mCtrlItems_Validate(item, cancel);
            }
        if (!CheckOrderHeader(*mcOrder)) return false;
        auto noLines = [&] {
            const bool empty = mlngGridTypeC > 0 ? g->FixedRows() >= g->Rows() : OrderMovesABill(mlngOrderType);
            if (!empty) return false;
            MsgBox(QStringLiteral("单据没有数据，将无法保存！"), vbExclamation);
            return true;
        };
        if (noLines()) return false;
        if (mlngPropType == 1) {
            // The check drops rows without goods: only empty rows left is no voucher either.
            if (!IsValidMtl() || noLines()) return false;
        } else if (mlngPropType == 2) {
            // The line writer refuses it too; here the user is told before anything is stored.
            const int settled = g->ColIndex(QStringLiteral("BCSFMoney"));
            for (int row = g->FixedRows(); row < g->Rows() && settled >= 0; ++row)
                if (const QString fault = OrderFeeValueFault(mlngOrderType, Val(g->TextMatrix(row, settled))); !fault.isEmpty()) {
                    const int rel = g->ColIndex(QStringLiteral("RelBillCode"));
                    MsgBox(OrderLineRefusal(row - g->FixedRows() + 1, rel >= 0 ? g->TextMatrix(row, rel) : QString(), fault), vbExclamation);
                    g->SetRow(row);
                    return false;
                }
        } else if (mlngPropType == 4 && mlngOrderType == 5101) {
            if (GridSumCol(g, QStringLiteral("DebitMoney")) != GridSumCol(g, QStringLiteral("CreditMoney"))) {
                MsgBox(QStringLiteral("借贷不平衡，请重新输入借方或者贷方金额！"), vbExclamation);
                return false;
            }
        }
        if (mCtrlItems && !IsValidData(mCtrlItems.get())) return false;
        if (!ConfirmPartnerOverpay(*mcOrder, mcOrder->TotalPrice, mcOrder->ID != 0 ? mcOrder->Code : QString())) return false;

        bool result = false;
        // Stored or new goes by the record's ID, never by looking its number up.
        if (mcOrder->ID != 0) {
            ProcOrder(3, false);
            result = mbOperDone;
        } else {
            clsDbAdo& db = orderDb();
            SavedLineIDs lineIDs(g);
            const QString oldCode = mcOrder->Code;
            QString failure, statement;
            bool stored = false;
            mbStoring = true;
            {
                DbTransaction tx(&db);
                if (!tx.Open()) {
                    failure = db.ErrText();
                } else {
                    try {
                        lockOrderNumbers(db, mstrTable);
                        // A number another user stored meanwhile: the type's next free one.
                        if (IsExistOrder(*mcOrder)) {
                            QString date = mcOrder->BillDate;
                            const QString code = GetOrderCode(mlngOrderType, mstrPreCode, mstrFormat, date);
                            if (code.isEmpty() || code == mcOrder->Code) Err::Raise(-1, QStringLiteral("no free number"));
                            mcOrder->Code = code;
                        }
                        if (!AddOrder(*mcOrder)) {
                            failure = db.ErrText();
                        } else if (SaveProp(*mcOrder, g) && StampStoredRow(db, mstrTable, mcOrder->ID) && tx.Commit()) {
                            stored = true;
                        } else {
                            failure = db.ErrText();
                        }
                    } catch (const VbError& e) {
                        failure = e.Description;
                    }
                    if (!stored) statement = FailedStatement(db);
                }
            }
            mbStoring = false;
            if (!stored) {
                mcOrder->ID = 0;
                mcOrder->Code = oldCode;
                lineIDs.Restore();
                const QString why = DbFailureLogged(WhoOf(this), QStringLiteral("ProcSaveOrder"), failure, statement);
                const QString nothing = QStringLiteral("没有保存任何内容");
                // An outage's own words already say that nothing was stored.
                MsgBox(why.contains(nothing) ? QStringLiteral("保存失败：") + why : QStringLiteral("保存失败，") + nothing + u'！' + why,
                       vbExclamation);
                return false;
            }
            RereadStoredPrint();
            // The stored row holds the number from now on; one drawn again meanwhile is given back.
            ReleaseOrderCode(mlngOrderType, mcOrder->Code);
            if (oldCode != mcOrder->Code) ReleaseOrderCode(mlngOrderType, oldCode);
            txtCode->setText(mcOrder->Code);
            // The lines now carry the IDs they are stored under.
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, r)) m->IsSaved = true;
            // The amount still owed follows what was stored, not the empty voucher the window began with.
            ShowSFKLabel(*mcOrder);
            MsgBox(QStringLiteral("已经成功保存到数据库中!") + countSavedNote(mlngOrderType), vbInformation);
            mbChanged = false;
            result = true;
        }
        if (result) {
            const RefreshAfterStore refreshing;
            NotifyStored();
        }
        // A failed save leaves the voucher as it was: a new one would ask to save it again.
        if (bAddNew && result) ProcOrder(2, false);
        return result;
    } catch (const VbError& e) {
        mbStoring = false;
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("ProcSaveOrder"), QStringLiteral("cOrder"), e.Description);
        Err::Clear();
        // A save that stops says so: the user would otherwise take the voucher for stored.
        MsgBox(QStringLiteral("保存失败：") + e.Description, vbExclamation);
        return false;
    }
}

// ---- commands ----

void dlgOrder::ProcOrder(long lOper, bool bCheckHeader) {
    mbOperDone = false;
    if (mbStoring) return;
    if (CheckOperPerm(mlngMsgID, lOper == 9 ? 4 : lOper)) return;
    // Another user's voucher, as the right is: before any other word.
    if ((lOper == 3 || lOper == 4 || lOper == 9) && mcOrder && mcOrder->ID != 0)
        if (const QString other = OrderOwnerRefusal(*mcOrder); !other.isEmpty()) {
            MsgBox(other, vbExclamation);
            return;
        }
    try {
        const long t = mlngOrderType;
        GridModel* g = grdPage->grid();
        QString yy;
        switch (lOper) {
        case 2: {
            if (mcOrder && !mcOrder->Code.isEmpty() && mcOrder->ID == 0) return;
            if (mbChanged && MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), vbYesNo | vbQuestion) == vbYes &&
                !ProcSaveOrder(false))
                return;
            mcOrder = std::make_shared<clsOrder>();
            mcOrder->SetOrderType(mlngOrderType);
            mcOrder->OperType = 2;
            mlngOperType = 2;
            ClearFormControls(this);
            QString billDate;
            mcOrder->Code = GetOrderCode(mlngOrderType, mstrPreCode, mstrFormat, billDate);
            mcOrder->BillMan = UserName;
            mcOrder->Branch = DftDeptName;
            mcOrder->BillDate = Now().toString(QStringLiteral("yyyy-MM-dd"));
            mcOrder->InOutType = mlngInOutType;
            mcOrder->EmpMan = UserName;
            // A discount factor of 1 is none; a new voucher shows it so, as saving would store it.
            mcOrder->Agio = 1;
            // The tax rate a new voucher's header offers is the options' default; new lines take it.
            if (!mbHotel && mCtrlItems && mCtrlItems->GetItem(QStringLiteral("Cess"))) mcOrder->Cess = ::Cess;
            LoadUIFromOrder(mcOrder);
            lblFlag->setText(QStringLiteral("未审核"));
            g->SetRows(g->FixedRows());
            mbChanged = false;
            mbOperDone = true;
            return;
        }
        case 3: {
            if (!mcOrder) {
                MsgBox(QStringLiteral("还未选定单据修改，请先选择！"), vbExclamation);
                return;
            }
            mlngOperType = 3;
            mcOrder->OperType = 3;
            // A refusal keeps the user's changes: the voucher stays changed until saved or dropped.
            if (IsHasYY(*mcOrder, yy)) {
                MsgBox(QStringLiteral("该单据已被引用，无法修改或删除！\r") + yy, vbExclamation);
                return;
            }
            if (mcOrder->CheckFlag == 1) {
                MsgBox(QStringLiteral("该单据已被审核，无法修改或删除，请先反审！\r") + yy, vbExclamation);
                return;
            }
            if (mcOrder->FlagE > 0) {
                MsgBox(QStringLiteral("该单据已经执行，无法修改或删除，请先点击【操作】-【反执行】！\r") + yy, vbExclamation);
                return;
            }
            // Refused before anything is written, as the delete is: a header its lines no longer match
            // would be half a voucher.
            QString next;
            QStringList goods;
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                if (const std::shared_ptr<clsMtl> m = GetRowMtl(*g, r); m && !m->Code.isEmpty() && !goods.contains(m->Code))
                    goods << m->Code;
            if (IsHasNextOrder(*mcOrder, next, goods)) {
                MsgBox(QStringLiteral("该单据后面有相关的出入库单号，无法修改！\r") + next, vbExclamation);
                return;
            }
            if (bCheckHeader && !CheckOrderHeader(*mcOrder)) return;
            clsDbAdo& db = orderDb();
            SavedLineIDs lineIDs(g);
            bool stored = false, gone = false, changed = false;
            QString failure, statement;
            mbStoring = true;
            {
                DbTransaction tx(&db);
                try {
                    if (!tx.Open()) raiseDb(db);
                    // Another user's delete met first: nothing of the stored voucher is touched.
                    QString why;
                    switch (HoldStoredOrder(*mcOrder, &why, &statement)) {
                    case StoredOrder::Stored: break;
                    case StoredOrder::Gone: gone = true; Err::Raise(-1, why);
                    case StoredOrder::Failed: Err::Raise(-1, why);
                    }
                    // So is another user's save: what the window shows no longer is the stored voucher.
                    why = ChangedSinceRead(db, StoredRef(), mStoredPrint, QStringLiteral("该单据"));
                    if (!why.isEmpty()) {
                        changed = true;
                        Err::Raise(-1, why);
                    }
                    GridModel old;
                    const bool goodsStock = mlngPropType == 1 && t > 10;
                    const std::shared_ptr<clsOrder> before = mcOrderOld;
                    const clsOrder& storedHeader = before ? *before : *mcOrder;
                    if (goodsStock) {
                        // The stored lines' cost weight comes out before they are rewritten.
                        LoadStoredMtls(db, *mcOrder, old);
                        if (!UpdateStockByOrderAll(storedHeader, &old, StockPass::CostOut)) Err::Raise(-1, QStringLiteral("stock"));
                    }
                    if (!EditOrder(*mcOrder)) raiseDb(db);
                    if (!SaveProp(*mcOrder, g)) Err::Raise(-1, QStringLiteral("SaveProp"));
                    // Goods the grid no longer holds, and warehouses the voucher left, are counted again.
                    if (goodsStock) RebuildStockOfLinesLeft(storedHeader, &old, *mcOrder, g);
                    if (!StampStoredRow(db, mstrTable, mcOrder->ID)) raiseDb(db);
                    if (!tx.Commit()) raiseDb(db);
                    stored = true;
                } catch (const VbError& e) {
                    const bool told = gone || changed;
                    if (!told) statement = FailedStatement(db);
                    // A step's own word ("SaveProp") hides a lost server under it, which the box must name:
                    // else the outage notice follows as a second box.
                    failure = !told && TellsServerLink(db.ErrText()) ? db.ErrText() : e.Description;
                    tx.Rollback();
                }
            }
            mbStoring = false;
            if (stored) RereadStoredPrint();
            if (!stored) {
                lineIDs.Restore();
                if (changed) {
                    // The other user's save stays; the window shows it again only when asked to.
                    if (MsgBox(ChangedSinceReadQuestion(failure), vbYesNo | vbExclamation) == vbYes) ShowStoredOrder(mcOrder->Code);
                    return;
                }
                if (gone) {
                    WriteErrLog(WhoOf(this), QStringLiteral("ProcOrder"), statement + QStringLiteral(" (Code=") + mcOrder->Code + u')',
                                failure);
                    MsgBox(DeletedByOtherText() + QStringLiteral("，修改没有保存。\r窗口中的内容仍然保留。"), vbExclamation);
                    return;
                }
                MsgBox(kStoreFailed + QStringLiteral("\r") +
                           DbFailureLogged(WhoOf(this), QStringLiteral("ProcOrder"), failure, statement),
                       vbExclamation);
                return;
            }
            mbChanged = false;
            for (int r = g->FixedRows(); r < g->Rows(); ++r)
                if (std::shared_ptr<clsMtl> m = GetRowMtl(*g, r)) m->IsSaved = true;
            ShowSFKLabel(*mcOrder);
            MsgBox(QStringLiteral("保存或修改单据成功！") + countSavedNote(mlngOrderType), vbInformation);
            mbOperDone = true;
            return;
        }
        case 4:
        case 9: {
            const bool isVoid = lOper == 9;
            if (!mcOrder) {
                MsgBox(isVoid ? QStringLiteral("还未选定单据修改，请先选择！") : QStringLiteral("还未选定单据删除，请先选择！"),
                       vbExclamation);
                return;
            }
            if (!isVoid) mcOrder->OperType = 4;
            if (mcOrder->ID == 0) {
                MsgBox(isVoid ? QStringLiteral("单据还未增加到数据库，无法作废！") : QStringLiteral("单据还未增加到数据库，无法删除！"),
                       vbExclamation);
                return;
            }
            // Saved by another user since the window showed it: the window shows the voucher as stored, and
            // the question says who changed it and when.
            QString changedNote;
            if (gDbData) {
                if (const QString c = ChangedSinceRead(*gDbData, StoredRef(), mStoredPrint, QStringLiteral("该单据")); !c.isEmpty()) {
                    ShowStoredOrder(mcOrder->Code);
                    if (!mcOrder || mcOrder->ID == 0) return;
                    changedNote = c + QStringLiteral("，窗口中现在是保存的单据。\r\r");
                }
            }
            if (const QString refusal = OrderRemoveRefusal(*mcOrder, isVoid); !refusal.isEmpty()) {
                MsgBox(refusal, vbExclamation);
                return;
            }
            const QString question = changedNote + (isVoid ? QStringLiteral("单据作废后将无法恢复，确实要作废单据【编号=") + mcOrder->Code +
                                                  QStringLiteral("】的单据吗？")
                                            : QStringLiteral("确实要删除单据【编号=") + mcOrder->Code + QStringLiteral("】的单据吗？"));
            if (MsgBox(question, vbYesNo | vbQuestion) != vbYes) return;
            const long flagE = mcOrder->FlagE;
            if (isVoid) {
                mcOrder->OperType = 9;
                mcOrder->FlagE = -1;
                if (bCheckHeader) CheckOrderHeader(*mcOrder);
            }
            QString why;
            mbStoring = true;
            const bool done = RemoveStoredOrders({mcOrder.get()}, isVoid, why, t == 71 || t == 81 ? g : nullptr, [this](const clsOrder&) {
                return gDbData ? ChangedSinceRead(*gDbData, StoredRef(), mStoredPrint, QStringLiteral("该单据")) : QString();
            });
            mbStoring = false;
            if (!done) {
                mcOrder->FlagE = flagE;
                MsgBox(why.isEmpty() ? kStoreFailed : kStoreFailed + QStringLiteral("\r") + why, vbExclamation);
                return;
            }
            mbOperDone = true;
            mbChanged = false;
            {
                const RefreshAfterStore refreshing;
                NotifyStored();
            }
            if (isVoid) {
                lblFlag->setText(QStringLiteral("作废"));
                lblFlag->setStyleSheet(QStringLiteral("color: red"));
                lblFlag->show();
                ShowOrderState(true);
                return;
            }
            ClearFormControls(this);
            g->SetRows(g->FixedRows());
            GridSumToFooter(g, grdSum->grid());
            mcOrder.reset();
            FindOrder(2, true);
            return;
        }
        default: return;
        }
    } catch (const VbError& e) {
        mbStoring = false;
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("ProcOrder"), QStringLiteral("cOrder"), e.Description);
        Err::Clear();
    }
}
