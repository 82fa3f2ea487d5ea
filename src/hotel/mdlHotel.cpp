// A bill's totals and consumption lines, the minimum-charge line, time charging and the technicians.
#include "hotel/mdlHotel.h"

#include <QSet>

#include <cmath>
#include <vector>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtl_Stock.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel_Db.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlIndex_IDs.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

using namespace HotelDb;

namespace {

// SetJSFree looks for the exact text SetJSBusy wrote, so both must keep using these constants.
const QString kBusy = QStringLiteral("忙");
const QString kFree = QStringLiteral("闲");

// The bill's sums written into its row; the sums through price and list price. The row's discount and
// amount due follow them, so the row never keeps figures of lines it no longer has.
void calcHotel(clsDbAdo* db, const QString& billCode, double& sumPrice, double& sumHK) {
    // Both results are cleared first, so a caller reads 0 and not an old figure when the query
    // gives no row.
    sumPrice = sumHK = 0;
    RecordsetPtr rs = Query(db, QStringLiteral("Select Sum(SumP)  as SumPrice,Sum(Amount*OriginPrice) As SumHK From v_HotelXF "
                                               "Where BillCode=?"),
                            {billCode});
    if (rs->Eof()) return;
    sumPrice = Number(rs->Fields(QStringLiteral("SumPrice")));
    sumHK = Number(rs->Fields(QStringLiteral("SumHK")));
    RecordsetPtr paid = Query(db, QStringLiteral("Select YJMoney, QDMoney, DJQMoney From Hotel_BKKD Where BillCode=?"), {billCode});
    // The three amounts are taken off the price sum to give SSMoney. With list prices of 300,
    // prices of 260 and 100 in these columns together, YHMoney becomes 40 and SSMoney 160. A bill
    // without a row takes off 0, and the update below then touches nothing.
    const double less = paid->Eof() ? 0 : Number(paid->Fields(0)) + Number(paid->Fields(1)) + Number(paid->Fields(2));
    paid->Close();
    Exec(db, QStringLiteral("Update Hotel_BKKD Set TotalSumHK=?, TotalPrice=?, YHMoney=?, SSMoney=? Where BillCode=?"),
         {sumHK, sumPrice, Round(std::fabs(sumHK - sumPrice), 2), Round(sumPrice - less, 2), billCode});
}

// The lines of a save, each written by the same bound insert (the data layer translates it once): a
// line's values are those its column mapping puts into a new row of the table (a column it leaves is
// written empty), the columns those of the first line. The recordset's own insert would read every row
// back.
class LineRows {
public:
    LineRows(clsDbAdo* db, Recordset& empty) : db_(db), rs_(empty) {}
    void Add(clsMtl& line) {
        // The recordset serves only as a scratch row: Serial fills it, its values are copied out,
        // and CancelUpdate drops it before the bound insert runs. Without the cancel the row would
        // stay pending in the recordset.
        rs_.AddNew();
        line.Serial(false, &rs_);
        // The first line decides the columns and the statement is kept for the rest. If its
        // mapping filled just ID and BillCode, the text would be "Insert Into Hotel_XFMX
        // (ID,BillCode) Values (?,?)", and later lines bind their values in that same order.
        if (cols_.empty()) {
            QStringList names;
            for (int i = 0; i < rs_.FieldCount(); ++i)
                if (rs_.Fields(i).isValid()) {
                    cols_.push_back(i);
                    names << rs_.Field(i).Name;
                }
            sql_ = QStringLiteral("Insert Into Hotel_XFMX (") + names.join(u',') + QStringLiteral(") Values (") +
                   QStringList(qsizetype(cols_.size()), QStringLiteral("?")).join(u',') + u')';
        }
        QVariantList params;
        params.reserve(qsizetype(cols_.size()));
        for (int i : cols_) params << rs_.Fields(i);
        rs_.CancelUpdate();
        Exec(db_, sql_, params);
    }

private:
    clsDbAdo* db_;
    Recordset& rs_;
    std::vector<int> cols_;
    QString sql_;
};

// A line's values that a save changes, put back when the save fails.
struct LineBefore {
    std::shared_ptr<clsMtl> line;
    long id, orderNo, printFlag;
    QString billCode, billMan, ckName;
};

// Two places are asked in turn. A non-blank RelBillCode on the bill's own row wins; otherwise a
// row in Hotel_SFB under the bill's code makes the bill its own settlement, so billCode itself is
// returned.
QString settlementOf(clsDbAdo* db, const QString& billCode) {
    if (billCode.isEmpty()) return QString();
    RecordsetPtr rs = Query(db, QStringLiteral("Select RelBillCode From Hotel_BKKD Where BillCode=?"), {billCode});
    for (; !rs->Eof(); rs->MoveNext())
        if (const QString rel = rs->FieldText(0).trimmed(); !rel.isEmpty()) return rel;
    // Coalesce keeps rows whose OrderCaption is null: comparing null with <> would be neither true
    // nor false and would drop them from the count. Rows captioned 费用开支 do not make a bill
    // settled.
    rs = Query(db, QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode=? And Coalesce(OrderCaption,'')<>?"),
               {billCode, QStringLiteral("费用开支")});
    return !rs->Eof() && Number(rs->Fields(0)) > 0 ? billCode : QString();
}

// What the guest paid stays what the bill says: a settled bill's lines, totals and deposit are changed only
// by the checkout that settles it again (it names its settlement).
void refuseSettled(clsDbAdo* db, const QString& billCode, const QString& settling = QString()) {
    // A named settlement passes without a query. Otherwise the raise leaves the calling procedure
    // before its write, and a transaction open there is rolled back as its Tx is destroyed.
    if (!settling.isEmpty()) return;
    if (const QString s = settlementOf(db, billCode); !s.isEmpty()) Err::Raise(5, HotelSettledText(s));
}

} // namespace

QString HotelSettledText(const QString& settlement) {
    return QStringLiteral("该账单已经结账（结账单号：") + settlement + QStringLiteral("），只能查看；要修改请打开该结账单重新结账！");
}

QString HotelBillSettlement(const QString& billCode) {
    return Trap(kWho, "HotelBillSettlement", QString(), [&] { return settlementOf(OpenDb(), billCode); });
}

void RefuseSettledHotelBill(const QString& billCode, const QString& settling) {
    // There is no Trap here, so the error travels on to the caller, which needs a trap of its own
    // and must call this before it writes.
    refuseSettled(OpenDb(), billCode, settling);
}

bool CalcHotel(const QString& billCode, clsHotel* hotel, const QString& settling) {
    return Trap(kWho, "CalcHotel", false, [&] {
        clsDbAdo* db = OpenDb();
        double sumPrice = 0, sumHK = 0;
        Tx tx(db);
        // The check sits in the same transaction as the sums and comes before them, so a refused
        // bill has none of its totals touched.
        refuseSettled(db, billCode, settling);
        calcHotel(db, billCode, sumPrice, sumHK);
        tx.Commit();
        // The record is filled only after the commit, so it never shows totals that the database
        // did not keep.
        if (hotel) {
            hotel->TotalPrice = sumPrice;
            hotel->TotalSumHK = sumHK;
        }
        return true;
    });
}

double HotelListTotal(GridModel* grid) {
    double total = 0;
    // A null grid fails the loop condition at once and gives 0. Rows without a line are passed
    // over; lines of 2 at 50 and 1 at 30 give 130.
    for (int row = grid ? grid->FixedRows() : 0; grid && row < grid->Rows(); ++row)
        if (const std::shared_ptr<clsMtl> line = GetRowMtl(*grid, row)) total += line->Amount() * line->OriginPrice();
    return total;
}

bool IsHotelGoodsLine(const clsMtl& line) {
    if (line.MtlType == 1 || line.MtlType == 2 || line.MtlType == 6 || line.IsRoom != 0) return false;
    // AddMinConsumeLine sets neither MtlType nor IsRoom on its line, so the name is what tells the
    // top-up from goods. Changing that name in one place only would send the unit's code into the
    // stock recount.
    return line.Name != QString::fromUtf8(kMinConsumeName);
}

bool CalcHotels(clsHotel& hotel, bool recalc, const QString& unitTable) {
    return Trap(kWho, "CalcHotels", false, [&] {
        const QString table = UnitTable(unitTable);
        clsDbAdo* db = OpenDb();
        const QVariant id = qint32(hotel.ID), parent = qint32(hotel.ParentID);
        // A main unit needs its own query: binding ParentID 0 in the first one would match every
        // unit that has no parent. For unit 12 under main unit 10 the first form finds 10, 12, the
        // other units under 10 and those under 12; for unit 10 itself the second finds 10 and its
        // members.
        RecordsetPtr units =
            hotel.ParentID != 0
                ? Query(db, QStringLiteral("Select * From ") + table +
                                QStringLiteral(" Where State=1 And (ParentID=? Or ParentID=? Or ID=? Or ID=?) Order By ObjID,OrderNo"),
                        {id, parent, id, parent})
                : Query(db, QStringLiteral("Select * From ") + table +
                                QStringLiteral(" Where State=1 And (ParentID=? Or ID=?) Order By ObjID,OrderNo"),
                        {id, id});
        double deposit = 0, total = 0, listTotal = 0;
        Tx tx(db);
        for (; !units->Eof(); units->MoveNext()) {
            const QString billCode = CStr(units->Fields(QStringLiteral("BillCode")));
            if (recalc) {
                double p = 0, hk = 0;
                // One settled bill in the group raises here and undoes the totals already
                // rewritten for the bills before it, since they share the transaction.
                refuseSettled(db, billCode);
                calcHotel(db, billCode, p, hk);
            }
            // The row is read after calcHotel has written it, so a recalculated bill adds its new
            // figures. A unit whose bill code has no row adds nothing.
            RecordsetPtr bill = Query(db, QStringLiteral("Select * From Hotel_BKKD Where BillCode=?"), {billCode});
            if (bill->Eof()) continue;
            deposit += Number(bill->Fields(QStringLiteral("YJMoney")));
            total += Number(bill->Fields(QStringLiteral("TotalPrice")));
            listTotal += Number(bill->Fields(QStringLiteral("TotalSumHK")));
        }
        tx.Commit();
        hotel.TotalPrice = Round(total, 2);
        hotel.YJMoney = deposit;
        hotel.TotalSumHK = listTotal;
        return true;
    });
}

bool LoadPropMtlRs(GridModel* grid, const QString& table, const QString& billCode, bool clear) {
    return Trap(kWho, "LoadPropMtlRs", false, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("no grid"));
        clsDbAdo* db = OpenDb();
        // A table name cannot be bound as a value, so it passes PlainName before it is joined into
        // the text.
        RecordsetPtr rs = Query(db, QStringLiteral("Select * From ") + PlainName(table) +
                                        QStringLiteral(" Where BillCode=? Order By OrderNo"),
                                {billCode});
        if (clear) grid->SetRows(grid->FixedRows());
        const bool view = table == QLatin1String("v_HotelXF");
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = grid->Rows();
            grid->SetRows(row + 1);
            auto line = std::make_shared<clsMtl>();
            line->Serial(true, rs.get());
            // The view flag is tested first, so XFDate and XFRemark are asked for only when the
            // rows come from v_HotelXF. The bill remark replaces the line's own only when a
            // consumption date is present.
            if (view && !IsNull(rs->Fields(QStringLiteral("XFDate"))) && !CStr(rs->Fields(QStringLiteral("XFDate"))).isEmpty())
                line->Remark = CStr(rs->Fields(QStringLiteral("XFRemark")));
            // This mark steers later calls: SaveXFMX does not engage the technician again for a
            // saved line, and ProcEditStopJS refuses a line without it.
            line->IsSaved = true;
            UpdateMtlToGrid(grid, line, row, true);
        }
        return true;
    });
}

bool AddMinConsumeLine(const clsHotel& hotel) {
    return Trap(kWho, "AddMinConsumeLine", false, [&] {
        clsDbAdo* db = OpenDb();
        Tx tx(db);
        refuseSettled(db, hotel.BillCode);
        RecordsetPtr rs = Query(db, QStringLiteral("Select * From Hotel_XFMX Where CLCode=? And BillCode =? And CLName=?"),
                                {hotel.Code, hotel.BillCode, QString::fromUtf8(kMinConsumeName)});
        // An existing top-up row is overwritten in place, so repeated calls do not pile up lines;
        // it does receive a new ID below.
        if (rs->Eof()) rs->AddNew();
        clsMtl line;
        line.ID = GetMaxID(db, QStringLiteral("Hotel_XFMX"));
        line.Code = hotel.Code;
        line.Name = QString::fromUtf8(kMinConsumeName);
        line.BillCode = hotel.BillCode;
        line.BillMan = UserName;
        // With MinConsume 200 and TotalPrice 150 the line is written at 50. TotalPrice has to be
        // current and exclude an earlier top-up: with that 50 already counted, the difference
        // would be 0 and the stored line would be rewritten to 0. The bill's stored totals are not
        // summed again here.
        const double diff = hotel.MinConsume - hotel.TotalPrice;
        line.SetOriginPrice(diff);
        line.SetCJPrice(diff);
        line.SetPrice(diff);
        line.SetAmount(1);
        line.Serial(false, rs.get());
        if (!rs->Update()) Err::Raise(3021, rs->ErrText());
        tx.Commit();
        return true;
    });
}

bool DelMinConsumeLine(const clsHotel& hotel) {
    return Trap(kWho, "DelMinConsumeLine", false, [&] {
        clsDbAdo* db = OpenDb();
        refuseSettled(db, hotel.BillCode);
        // Finding nothing to delete is also a success. The totals in Hotel_BKKD stay as they were
        // until the bill is summed again.
        Exec(db, QStringLiteral("Delete From Hotel_XFMX Where CLCode=? And BillCode =? And IsRoom=0 And CLName=?"),
             {hotel.Code, hotel.BillCode, QString::fromUtf8(kMinConsumeName)});
        return true;
    });
}

std::vector<std::pair<QString, std::shared_ptr<clsMtl>>> HotelStockLines(const QString& billCode) {
    std::vector<std::pair<QString, std::shared_ptr<clsMtl>>> lines;
    RecordsetPtr rs = Query(OpenDb(),
                            QStringLiteral("Select Distinct CKName, CLCode From v_cjkc Where BillCode=? And OrderType=0"), {billCode});
    for (; !rs->Eof(); rs->MoveNext()) {
        auto m = std::make_shared<clsMtl>();
        // The line is a carrier for the goods code alone; its other fields keep their initial
        // values, so it is fit for a recount but not for display or saving.
        m->Code = rs->FieldText(1);
        lines.emplace_back(rs->FieldText(0), m);
    }
    return lines;
}

bool SaveXFMX(GridModel* grid, clsHotel* hotel) {
    // Without a record there is no bill to write, and that counts as success.
    if (!hotel) return true;
    // The list lives outside the trapped block because the lines are marked or restored after the
    // trap has returned, when the outcome is known.
    std::vector<LineBefore> before;
    const bool saved = Trap(kWho, "SaveXFMX", false, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("no grid"));
        clsDbAdo* db = OpenDb();
        const QString billCode = hotel->BillCode;
        Tx tx(db);
        refuseSettled(db, billCode);
        // Goods the bill held before are counted again too: a line taken off gives its stock back.
        std::vector<std::pair<QString, std::shared_ptr<clsMtl>>> stockBefore = HotelStockLines(billCode);
        // This must come after HotelStockLines has read the stored consumption; afterwards the
        // goods of removed lines could no longer be found.
        Exec(db, QStringLiteral("Delete From Hotel_XFMX Where BillCode=?"), {billCode});
        // The condition is never true, so this brings the table's columns without any rows, as
        // LineRows needs.
        RecordsetPtr rs = Query(db, QStringLiteral("Select * From Hotel_XFMX Where 1=-1"), {});
        // The bill's rows are gone and the table is held until the end: the IDs follow one another.
        long nextId = GetMaxID(db, QStringLiteral("Hotel_XFMX"));
        LineRows rows(db, *rs);
        QSet<QString> stockCodes;
        std::vector<std::shared_ptr<clsMtl>> stockLines;
        for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
            std::shared_ptr<clsMtl> line = GetRowMtl(*grid, row);
            if (!line) {
                line = std::make_shared<clsMtl>();
                UpdateGridRowToMtl(grid, row, *line);
                SetRowMtl(*grid, row, line);
            }
            before.push_back({line, line->ID, line->OrderNo, line->PrintFlag, line->BillCode, line->BillMan, line->CKName});
            // A line stored earlier gets 1 and a new one 0. IsSaved itself stays unchanged during
            // the loop because the technician step below still depends on it.
            line->PrintFlag = line->IsSaved ? 1 : 0;
            line->ID = nextId++;
            line->BillCode = billCode;
            line->BillMan = UserName;
            line->CKName = DftCK;
            // LoadPropMtlRs sorts by OrderNo, so storing the grid row brings the lines back in the
            // order shown.
            line->OrderNo = row;
            rows.Add(*line);
            if (line->MtlType == 1) {
                // A saved line engaged its technician when it was first stored. Doing it again
                // would make a technician freed since then busy, or move him in the turn a second
                // time.
                if (line->IsSaved) continue;
                // The technician's place in the turn is his own row's, not the line's row number.
                RecordsetPtr js = Query(db, QStringLiteral("Select OrderNo From YL_JS Where Code=?"), {line->CodeEx});
                // SetJSBusy traps its own errors and only returns False, so the failure is raised
                // again here to roll back the whole save. A code without a row in YL_JS is passed
                // over.
                if (!js->Eof() && !SetJSBusy(line->CodeEx, line->Name, long(Number(js->Fields(0))), line->CusText1))
                    Err::Raise(3021, QStringLiteral("SetJSBusy"));
            } else if (line->MtlType == 2) {
                // The State=0 condition leaves a room that is already occupied as it is, including
                // one this bill took in an earlier save. Updating no row is not an error.
                Exec(db, QStringLiteral("Update YL_Hotel  Set State =1,BillCode=? Where Code =? And State =0"),
                     {billCode, line->Code});
            } else if (IsHotelGoodsLine(*line) && !stockCodes.contains(line->Code)) {
                // Stock is recounted from every stored line: once per goods after all are written.
                stockCodes.insert(line->Code);
                stockLines.push_back(line);
            }
        }
        // Without a store named there is no stock row to rebuild; the line check asks for one first. The goods
        // held now and those held before are recounted together, each warehouse and goods once.
        std::vector<std::pair<QString, clsMtl*>> recount;
        if (!DftCK.trimmed().isEmpty())
            for (const auto& line : stockLines) recount.emplace_back(DftCK, line.get());
        // The entries hold plain pointers into stockLines and stockBefore, so both must outlive
        // the recount. If the bill held goods A and B in one store and the grid now has only A, B
        // still gets in through this loop and its stock is put right.
        for (auto& [ck, line] : stockBefore) recount.emplace_back(ck, line.get());
        RebuildCKKCMany(recount);
        double p = 0, hk = 0;
        // The sums come after the inserts so that they cover the new lines. They go to the bill's
        // row only; the hotel record keeps its old totals until CalcHotel or CalcHotels fills it.
        calcHotel(db, billCode, p, hk);
        tx.Commit();
        return true;
    });
    if (saved) {
        for (const LineBefore& b : before) b.line->IsSaved = true;
    } else {
        // Only lines reached before the failure are in the list, each with its values from before
        // the loop changed them. Lines built from cells during this call stay attached to their
        // rows.
        for (const LineBefore& b : before) {
            b.line->ID = b.id;
            b.line->OrderNo = b.orderNo;
            b.line->PrintFlag = b.printFlag;
            b.line->BillCode = b.billCode;
            b.line->BillMan = b.billMan;
            b.line->CKName = b.ckName;
        }
    }
    return saved;
}

bool ProcEditStopJS(GridModel* grid, clsHotel* hotel, long newState) {
    return Trap(kWho, "ProcEditStopJS", false, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("no grid"));
        const int row = grid->Row();
        if (row < grid->FixedRows()) return false;
        std::shared_ptr<clsMtl> line = GetRowMtl(*grid, row);
        if (!line) Err::Raise(91, QStringLiteral("the row holds no line"));
        // A line that carries no bill code yet is judged by the bill of the hotel record, when
        // there is one.
        if (const QString s = settlementOf(OpenDb(), line->BillCode.isEmpty() && hotel ? hotel->BillCode : line->BillCode);
            !s.isEmpty()) {
            MsgBox(HotelSettledText(s), vbExclamation);
            return false;
        }
        // The update below finds the stored row by the line's ID, which a line not yet saved does
        // not have in the table.
        if (!line->IsSaved) {
            MsgBox(QStringLiteral("还未保存，不能停止计费！"), vbExclamation);
            return false;
        }
        const QString ask = newState == 1 ? QStringLiteral("停止计时后，将不再自动计算消费时间，确定要停止吗？")
                                          : QStringLiteral("重新计时后，30秒后将会计算消费时间，确定要重新计时吗？");
        if (MsgBox(ask, vbOKCancel + vbQuestion) != vbOK) return false;
        if (line->MtlType != 1 && line->MtlType != 2 && line->MtlType != 6) return false;
        clsDbAdo* db = OpenDb();
        Tx tx(db);
        Exec(db, QStringLiteral("Update Hotel_XFMX Set StopJS=? Where ID=?"), {qint32(newState), qint32(line->ID)});
        if (line->MtlType == 1 && !SetJSFree(line->CodeEx)) Err::Raise(3021, QStringLiteral("SetJSFree"));
        tx.Commit();
        // The line in the grid changes only after the commit, so a failed update leaves it
        // agreeing with the database.
        line->StopJS = newState;
        MsgBox(QStringLiteral("信息修改成功!"), vbInformation);
        return true;
    });
}

bool SetJSBusy(const QString& code, const QString& /*name*/, long position, const QString& mode) {
    return Trap(kWho, "SetJSBusy", false, [&] {
        clsDbAdo* db = OpenDb();
        Tx tx(db);
        Exec(db, QStringLiteral("Update YL_JS Set JSState=? Where Code=?"), {kBusy, code});
        // The others close the gap before he gets the last number. With five technicians and
        // position 2, numbers 3, 4 and 5 become 2, 3 and 4, then he becomes 5. The other way
        // round, his 5 would be lowered to 4 as well and two would share a place. The row count
        // equals the last place only while the numbers run from 1 without gaps.
        if (mode == QStringLiteral("轮单")) {
            const long n = GetRsCount(QStringLiteral("YL_JS"));
            Exec(db, QStringLiteral("Update YL_JS Set OrderNo=OrderNo-1 Where OrderNo>? "), {qint32(position)});
            Exec(db, QStringLiteral("Update YL_JS Set OrderNo=? Where   Code=? "), {qint32(n), code});
        }
        tx.Commit();
        return true;
    });
}

bool SetJSFree(const QString& code) {
    return Trap(kWho, "SetJSFree", false, [&] {
        // Only a busy technician is set free; any other state is left alone, and the call still
        // returns True.
        Exec(OpenDb(), QStringLiteral("Update YL_JS  Set JSState =?  Where Code =? And JSState =? "), {kFree, code, kBusy});
        return true;
    });
}
