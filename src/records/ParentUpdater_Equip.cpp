// The parent updater's branches for the asset tables, and the asset expense split.
#include <QRegularExpression>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "records/ParentUpdater.h"
#include "services/mdlJxc.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

// Refreshes derived columns after an asset row is saved: the order number picks one branch, which
// issues SQL updates on the parent asset, the saved row or related tables. Most branches re-read
// the newest child row and copy its values upward, so the result follows the stored rows and not
// only the row just saved. Branches that end in break continue to the expense split, which acts
// only when the table is EQUIP_FYM; those that return skip it. The work shares the caller's
// UpdSession, and statement order matters because later updates read columns written by earlier
// ones.
void UpdateEquipBranch(UpdSession& s, int order, const ControlItems* ctrls, const QString& table, long parentId,
                       long recordId);

namespace {

// A null recordset gives an empty string, the same as an empty text, so callers that must tell "no
// row" apart test the recordset first.
QString eqField(const RecordsetPtr& rs, const char* field) {
    return rs ? UpdRowText(rs->Fields(QString::fromLatin1(field))) : QString();
}

// Approval rows of a transfer document: the newest decides the document's state.
void eqDbAuth(UpdSession& s, const QString& table, const QString& parent) {
    const QString now = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    RecordsetPtr rs = s.FirstRow(QStringLiteral("Select Top 1 * From ") + table + QStringLiteral(" Where ObjID=") + parent +
                                 QStringLiteral(" Order By FlowCurNo Desc"));
    // With no approval rows the transfer document keeps the state it already has.
    if (!rs) return;
    const long curNo = UpdId(rs->Fields(QStringLiteral("FlowCurNo")));
    s.Exec(QStringLiteral("Update Equip_DBM Set AuthResult=") + SqlQuote(eqField(rs, "AuthResult")) +
           QStringLiteral(", FlowState =") + SqlQuote(eqField(rs, "FlowState")) + QStringLiteral(",FlowCurStep =") +
           SqlQuote(eqField(rs, "FlowCurStep")) + QStringLiteral(" ,FlowCurNo =") + QString::number(curNo) +
           QStringLiteral(" Where ID=") + parent);
    // AuthDate and AuthMan are stamped with the current time and current user, not read from the
    // approval row; only AuthManList comes from that row.
    s.Exec(QStringLiteral("Update Equip_DBM Set AuthDate=") + SqlQuote(now) + QStringLiteral(", AuthMan=") + SqlQuote(UserName) +
           QStringLiteral(", AuthManList=") + SqlQuote(eqField(rs, "AuthManList")) + QStringLiteral("  Where ID=") + parent);
}

// Last repair and next repair due; the month arithmetic runs in the database.
void eqRepair(UpdSession& s, const QString& parent) {
    RecordsetPtr rs = s.FirstRow(QStringLiteral("Select Top 1 * From Equip_WX Where ObjID=") + parent +
                                 QStringLiteral(" order by WXDate desc"));
    if (rs) {
        const QString d = eqField(rs, "WXDate");
        // An empty repair date is written as the bare keyword Null, because the two updates below
        // choose their base date by testing EditDate for null. With no repair row at all, EditDate
        // stays as it was.
        s.Exec(QStringLiteral("Update EquipMent Set EditDate =") + (d.isEmpty() ? QStringLiteral("Null") : SqlQuote(d)) +
               QStringLiteral(" Where ID=") + parent);
    }
    // The interval argument differs by engine: a bare Month keyword on the server, the quoted 'm'
    // otherwise. The string is left open after the comma so each statement can add its own base
    // date and closing bracket.
    const QString add = UpdIsServer() ? QStringLiteral("DateAdd(Month,WXPeriod,") : QStringLiteral("DateAdd('m',WXPeriod,");
    // Exactly one of these two updates matches the asset. Without a last repair the period counts
    // from BeginDate, otherwise from EditDate: a repair on 15 January with WXPeriod 6 makes the
    // next one due on 15 July. Both must run after EditDate is refreshed.
    s.Exec(QStringLiteral("Update EquipMent Set WXDateN =") + add + QStringLiteral("BeginDate) Where EditDate is null And ID=") + parent);
    s.Exec(QStringLiteral("Update EquipMent Set WXDateN =") + add +
           QStringLiteral("EditDate) Where EditDate is not  null And ID=") + parent);
}

// Next upkeep of the saved record from the form, then of the asset from its latest record.
void eqUpkeep(UpdSession& s, const ControlItems* ctrls, const QString& parent, long recordId) {
    // Stays 0 when the asset is not found, which makes the next upkeep date equal to the date on
    // the form.
    long period = 0;
    RecordsetPtr asset = OpenRsByID(UpdId(parent), s.Db(), QStringLiteral("Equipment"));
    if (asset && !asset->Eof()) period = UpdId(asset->Fields(QStringLiteral("BYPeriod")));
    const QString byDate = UpdFormValue(ctrls, QStringLiteral("BYDate")).trimmed();
    // A blank or invalid form date leaves the saved record's BYDateN alone, but the asset is still
    // refreshed from its stored records below.
    if (!byDate.isEmpty() && IsDate(byDate)) {
        const QString next = DateAdd(QStringLiteral("m"), double(period), CDate(byDate)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        s.Exec(QStringLiteral("Update Equip_BY Set  BYDateN=") + SqlQuote(next) + QStringLiteral(" Where ID=") +
               QString::number(recordId) + u' ');
    }
    // Must follow the update above so that the new BYDateN takes part in the ordering. The latest
    // record here is the one with the furthest next date, not the one saved last.
    RecordsetPtr rs = s.FirstRow(QStringLiteral("Select Top 1 * From Equip_BY Where ObjID=") + parent +
                                 QStringLiteral(" order by BYDateN desc"));
    if (!rs) return;
    const QString d = eqField(rs, "BYDateN");
    s.Exec(QStringLiteral("Update EquipMent Set BYDateN =") + (d.isEmpty() ? QStringLiteral("Null") : SqlQuote(d)) +
           QStringLiteral(" Where ID=") + parent);
}

void eqUseState(UpdSession& s, const QString& parent) {
    RecordsetPtr rs = s.FirstRow(QStringLiteral("Select Top 1 * From Equip_IO Where ObjID=") + parent +
                                 QStringLiteral(" order by JCDate desc"));
    if (!rs) return;
    // Only an exact 出库 counts as out; any other type, including an empty one, puts the asset back
    // to 库存.
    const QString state = eqField(rs, "ZCIOType") == QStringLiteral("出库") ? QStringLiteral("出库") : QStringLiteral("库存");
    s.Exec(QStringLiteral("Update EquipMent Set UseState =") + SqlQuote(state) + QStringLiteral(" Where ID=") + parent);
}

void eqTransfer(UpdSession& s, const QString& parent) {
    // The newest transfer by DBDate wins, so saving an older one again does not move the asset
    // back.
    RecordsetPtr rs = s.FirstRow(QStringLiteral("Select Top 1 * From EQUIP_DBGL Where ObjID=") + parent +
                                 QStringLiteral(" order by DBDate desc"));
    if (!rs) return;
    // The New columns are copied even when empty, so a blank in the transfer replaces the asset's
    // current value.
    s.Exec(QStringLiteral("Update EquipMent Set UseDepartment =") + SqlQuote(eqField(rs, "NewDepartment")) +
           QStringLiteral(" ,BGMan=") + SqlQuote(eqField(rs, "NewBGMan")) + QStringLiteral(",Address=") +
           SqlQuote(eqField(rs, "NewAddress")) + QStringLiteral(" Where ID=") + parent);
    s.Exec(QStringLiteral("Update EquipMent Set UseTeam =") + SqlQuote(eqField(rs, "NewTeam")) + QStringLiteral(" ,ProjName=") +
           SqlQuote(eqField(rs, "NewProjName")) + QStringLiteral(" Where ID=") + parent);
}

// Ratios of a running-day row. A zero divisor leaves its column as it was on both engines (SQLite
// would store null where the server refuses).
void eqDays(UpdSession& s, const QString& table, const QString& record) {
    // Each ratio is its own statement because an SQL update reads the old values of its row: YHJC
    // needs the YHYX just stored, and JCJE needs the new JCRY. Keep this order.
    const QString head = QStringLiteral("Update ") + table + QStringLiteral(" Set   ");
    const QString where = QStringLiteral(" Where ID=") + record;
    // A null divisor fails the <>0 test too, so the column is then left unchanged as well.
    s.Exec(head + QStringLiteral("PerCQ = CQDays / ZDDays") + where + QStringLiteral(" And ZDDays<>0"));
    s.Exec(head + QStringLiteral("PerWH = (ZDDays - WXDays) / ZDDays") + where + QStringLiteral(" And ZDDays<>0"));
    s.Exec(head + QStringLiteral("YHYX = Amount / LJYZhours") + where + QStringLiteral(" And LJYZhours<>0"));
    s.Exec(head + QStringLiteral("YHJC = YHYX - YHED") + where);
    // With YHED 40, LJYZhours 200 and Amount 70 this gives 40 * 200 / 100 - 70 = 10; at a Price of
    // 7 the next line stores 70.
    s.Exec(head + QStringLiteral("JCRY =  YHED *LJYZhours/100 -Amount") + where);
    s.Exec(head + QStringLiteral("JCJE =  JCRY*Price") + where);
    s.Exec(head + QStringLiteral("YZMoney = LJYZHours*PriceED") + where);
}

// The ledger row names a table and its documents; only a known table with CWFlag and a list of whole
// numbers is touched.
void eqLedger(UpdSession& s, const QString& record) {
    RecordsetPtr rs = s.FirstRow(QStringLiteral("Select * From Equip_LSM Where ID=") + record);
    if (!rs) return;
    const QString list = eqField(rs, "ObjIDList").trimmed();
    const QString tbl = eqField(rs, "tblName").trimmed();
    // The table name and the id list are joined into the SQL as text, so their shape is checked
    // first. "12, 15" passes; an empty list, "12," and "12;15" do not, and the ledger row then
    // changes nothing.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression ids(QStringLiteral("^\\s*\\d+\\s*(,\\s*\\d+\\s*)*$"));
    if (!ident.match(tbl).hasMatch() || !ids.match(list).hasMatch() || !s.Db()->IsHasTable(tbl)) return;
    // The condition is never true, so no rows come back, but the recordset still carries the
    // column names needed to look for CWFlag.
    RecordsetPtr cols = s.Query(QStringLiteral("Select * From ") + tbl + QStringLiteral(" Where 1=-1"));
    if (!cols || cols->FieldIndex(QStringLiteral("CWFlag")) < 0) return;
    s.Exec(QStringLiteral("Update ") + tbl + QStringLiteral(" Set CWFlag=") + QString::number(UpdId(list)) +
           QStringLiteral(" Where ID In (") + list + u')');
}

// A hand-over renames the biller and the keeper everywhere; an empty old name hands nothing over.
void eqHandOver(UpdSession& s, const QString& record) {
    RecordsetPtr rs = s.FirstRow(QStringLiteral("Select * From Equip_ZCJJ Where ID=") + record);
    if (!rs) return;
    const QString oldBill = eqField(rs, "OldBillMan"), newBill = eqField(rs, "NewBillMan");
    const QString oldKeep = eqField(rs, "OldBGMan"), newKeep = eqField(rs, "NewBGMan");
    // One clause serves four tables, so each of them must have a BillMan column. An empty new name
    // is still written.
    const QString bill = QStringLiteral(" Set BillMan=") + SqlQuote(newBill) + QStringLiteral(" Where BillMan=") + SqlQuote(oldBill);
    if (!oldBill.isEmpty()) s.Exec(QStringLiteral("Update EquipMent") + bill);
    if (!oldKeep.isEmpty())
        s.Exec(QStringLiteral("Update EquipMent Set BGMan=") + SqlQuote(newKeep) + QStringLiteral(" Where BGMan=") +
               SqlQuote(oldKeep) + u' ');
    // Without this exit the shared clause would run with an empty old name and could match rows
    // that have no biller.
    if (oldBill.isEmpty()) return;
    s.Exec(QStringLiteral("Update Equip_ZCIO") + bill);
    s.Exec(QStringLiteral("Update Equip_ZCCZ") + bill);
    s.Exec(QStringLiteral("Update Equip_ZCBG") + bill);
}

} // namespace

void UpdateEquipBranch(UpdSession& s, int order, const ControlItems* ctrls, const QString& table, long parentId,
                       long recordId) {
    const QString parent = QString::number(parentId);
    const QString record = QString::number(recordId);
    switch (order) {
    case 23: eqDbAuth(s, table, parent); return;
    case 26: eqRepair(s, parent); break;
    case 27: break;
    // If either addend is null, SQL makes the sum null.
    case 28: s.Exec(QStringLiteral("Update EQUIP_SG  Set SGSumFY=TJFY+SGSHMoney Where ID =") + record); break;
    case 29: eqUpkeep(s, ctrls, parent, recordId); return;
    case 30: eqUseState(s, parent); return;
    case 31: eqTransfer(s, parent); return;
    case 32: eqDays(s, table, record); break;
    case 33: break;
    // Like 27 and 33, this order has no update of its own and goes straight to the expense split.
    case 34: break;
    case 42: eqLedger(s, record); return;
    case 43: eqHandOver(s, record); return;
    default: return;
    }
    EquipADDFYMX(s, table, recordId);
}

// Entry point for callers without a session. The table is tested here first so that no session is
// opened for other tables; the overload tests it again because the dispatcher calls it directly.
void EquipADDFYMX(const QString& table, long recordId) {
    if (table.toUpper() != QStringLiteral("EQUIP_FYM")) return;
    UpdSession s(QStringLiteral("EquipADDFYMX"));
    EquipADDFYMX(s, table, recordId);
}

void EquipADDFYMX(UpdSession& s, const QString& table, long recordId) {
    if (table.toUpper() != QStringLiteral("EQUIP_FYM")) return;
    const QString pid = QString::number(recordId);
    RecordsetPtr cnt = s.Query(QStringLiteral("Select Count(*) From Equip_FY Where PID=") + pid);
    const long n = cnt && !cnt->Eof() ? UpdId(cnt->Fields(0)) : 0;
    // No expense lines means nothing to share out, and this also keeps the divisor below from
    // being zero.
    if (n <= 0) return;
    const QString docSql = QStringLiteral("Select * From Equip_FYM Where ID=") + pid;
    RecordsetPtr doc = s.FirstRow(docSql);
    if (!doc) {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("EquipADDFYMX"), docSql, QStringLiteral("no expense document"));
        return;
    }
    // Each line gets an equal part of the document's total: 300 over 4 lines is 75 each. The part
    // is taken from the document, not from the lines, so running it again after a fifth line is
    // added gives 60 each. Amounts already on the lines are overwritten.
    auto share = [&](const char* col) { return UpdNumText(UpdNum(doc->Fields(QString::fromLatin1(col))) / double(n)); };
    const QString date = eqField(doc, "TJDate");
    const QString where = QStringLiteral(" Where PID =") + pid;
    s.Exec(QStringLiteral("Update Equip_FY Set  WXCLF=") + share("WXCLF") + QStringLiteral(", RYFY=") + share("RYFY") +
           QStringLiteral(", RGF1=") + share("RGF1") + QStringLiteral(", RGF2=") + share("RGF2") + QStringLiteral(",WXJJF=") +
           share("WXJJF") + where);
    s.Exec(QStringLiteral("Update Equip_FY Set  RHYF=") + share("RHYF") + where);
    s.Exec(QStringLiteral("Update Equip_FY Set  QGF=") + share("QGF") + where);
    s.Exec(QStringLiteral("Update Equip_FY Set FYLY='费用分摊'") + where);
    // An empty document date clears the date on the lines instead of leaving the old one.
    s.Exec(QStringLiteral("Update Equip_FY Set TJDate=") + (date.isEmpty() ? QStringLiteral("Null") : SqlQuote(date)) + where);
    s.Exec(QStringLiteral("Update Equip_FY Set IOType=-1") + where);
}
