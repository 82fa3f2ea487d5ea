#pragma once
// The report module's monthly depreciation run: one period row per year and month, one detail row per
// asset with the calculator's months used and month's depreciation at the period date, one depreciation
// cost row per detail row, and each asset's total of booked depreciation. A detail row's accumulated
// depreciation, net value and year's depreciation are the card's as of its month (what the card carried in
// and its booked months up to then); a run brings the later months' rows in line too. A month can be run
// again: the run replaces what an earlier run of that month wrote, all in one transaction.
#include <QDate>
#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/db/Recordset.h"
#include "platform/report/PreviewRequest.h"

class GridModel;
class QDialog;
class TreeView;
class clsDbAdo;

struct ZJRunResult {
    bool ok = false;
    long pid = 0;         // Equip_ZJB.ID of the period
    QString zjDate;       // the period date, yyyy-mm-dd
    long rows = 0;        // detail rows of the period
    long undepreciated = 0; // of those, cards of 不计提折旧 (a row, never an amount)
    long skipped = 0;     // assets the calculator could not compute, left out as booked and logged
    QStringList skippedAssets; // their codes and names
    long kept = 0;        // assets of an earlier run of the month that this run left as booked (scrapped ones)
    long changeKept = 0;  // of those, the ones booked before a change of their values
    QStringList droppedAssets; // codes and names of cards whose row of the month a run again removed
    QStringList spreadAssets;  // imported cards first booked by this run, what is left spread over the rest of the life
    long year = 0, month = 0;
    bool rerun = false;   // the month had been booked before and was replaced
    QString message;      // why nothing was booked (empty when cancelled)
};

// What a run that ended well booked, as the user is told: the month, the assets, a month run again and
// the assets left out.
QString ZJRunSummary(const ZJRunResult& r);

// Asks the year and month (dlgInputDate), then runs it on the open account set. The date text is not
// read. The condition is a WHERE fragment on EquipMent (with or without a leading "and", empty for all
// assets); the run leaves the full condition in it.
ZJRunResult AutoEquipZJF(const QString& strDate, QString& strCondition);
// The run of one year and month: a month outside 1-12 or a year outside 1900-9999 is refused before
// anything is written; a failing statement undoes the whole run, is logged and told to the user. A card
// scrapped in the month is booked for it; a re-run of a later month drops what that month booked for it.
ZJRunResult EquipZJFOfMonth(clsDbAdo& db, long lngYear, long lngMonth, QString& strCondition);
// The cards the run books, as a condition on EquipMent: under a flow for the card's kind a concluded card, or one
// that never entered the flow and was booked before it was set; without one every card but one waiting in a
// flow or sent back by it.
QString AssetCardBookable();
// The cards the depreciation analyses count: those the run books, and every card with a booked month.
QString AssetCardAnalysed();
// The first month before the given one that an asset the run would take has no booked row for (a card
// without booked months from the month after its start, unless it came with depreciation of its own);
// year 0 when the months before are booked, or for a period out of range.
struct ZJMonthGap {
    long year = 0, month = 0;
    QString asset; // its code and name
};
ZJMonthGap ZJFirstMissingMonth(clsDbAdo& db, long lngYear, long lngMonth, const QString& strCondition);
// SumZJVal of the asset: the sum of its booked months. False when the statement failed.
bool UpdateEquipSumZJF(long lngID, clsDbAdo* db = nullptr);

// The depreciation analysis of the report window: every depreciated asset (ZJType above 0) with its booked
// figures of the period, into the work table Equip_ZJF (the user's own copy on a server), then shown one line
// per asset (form 0), per using department (1) or per asset type (2) with a total row. strCondition is a WHERE
// fragment on EquipMent built from the filter rows, extended in place; lngHideBF 1 leaves disposed assets out.
// Opening (…1) is what a card carried in and booked before the period's first month, the period what was
// booked from its first to its last month, closing their sum; the months are booked months (never
// negative), the month's and the year's figures those booked for the last month (closing) and the month
// before the period (opening). Nothing is computed for months not booked: the figures are the card's own,
// as its detail rows show them, with the value, residual, life and method its last month of each end was booked
// with. Months a card carried in (after its start, before its first booked month) count with the booked ones,
// and what it carried in counts in the year's figure spread evenly over those months. One grouped pass over the booked rows, in one transaction.
// With no qualifying asset the grid is left with its fixed rows alone. One line per asset reads the register's
// columns that the grid names (and its ID) with the figures; wholeStatement, when given, receives the
// statement of the same rows with every column of the register (empty when the result has them all).
void AnlyEquipZJF(RecordsetPtr& rs, GridModel* grid, const QString& strBegin, const QString& strEnd,
                  QString& strCondition, long lngType, long lngHideBF, QString* wholeStatement = nullptr);

// ---- a change of a card's values ----
// The values a card depreciates by, as a row of EquipMent holds them.
struct AssetDeprInputs {
    bool known = false; // read from a row
    double origin = 0, residual = 0, years = 0, rate = 0;
    QString method;
    QDate begin; // 启用日期; null when none
};
AssetDeprInputs AssetDeprInputsOf(Recordset& rs);
// After a card was saved over its former values: each depreciation value that changed (原值, 残值, 使用年限,
// 折旧方法) is recorded as a change row in Equip_ZCBG, and on a card with booked months the change takes
// effect after the last of them, or from a later month fromMonth (year × 12 + month − 1) the user chose: the
// booked months stay, the months between depreciate by the values before the change, and the rest of the
// life depreciates what is left (ZJChangeMonth, ZJChangeLj and the ZJOld… values of the card). Run inside
// the save's transaction; false with why when a statement failed or the change cannot count from there, or
// when the start (启用日期) of a card with booked months moved: those months were counted from it.
// told, when given, gets what a change of a card with booked months does, as its change rows say it.
bool RecordAssetValueChange(clsDbAdo& db, long id, const AssetDeprInputs& before, QString& why, long fromMonth = 0,
                            QString* told = nullptr);
// A batch edit of one card's column, made as the card's own save makes it: write() stores the new value. A
// cleared card, and the fields that 资产清理 and the run keep, are refused; the value, price and amount follow
// each other; the value (as stored, before write()) and the card after it are held to the card's rules
// (AssetCardRules); a change of what it depreciates by is recorded as the card's change is
// (RecordAssetValueChange, whose told it passes on). False with why, in the user's words, when the row may not
// take it.
bool AssetCardBatchEdit(clsDbAdo& db, long id, const QString& column, const QString& value, const std::function<bool()>& write,
                        QString& why, QString* told = nullptr);
// Why card id may not be cleared on delDate (empty when it may): the date must be a date of the card's
// range, not before its start, and not before the last month booked for it, which was booked as in use.
QString AssetDisposalRefusal(clsDbAdo& db, long id, const QString& delDate, const QString& beginDate);
// The card's last booked month (year × 12 + month − 1); -1 for none, -2 when the statement failed.
long AssetLastBookedMonth(clsDbAdo& db, long id);

// Account sets made from an older template get the depreciation tables and columns.
void CheckDeprTables(clsDbAdo& db);

// ---- the asset card's own rules, the same wherever a card comes from (the entry window, an import) ----
struct CardRefusal {
    QString field; // the field that breaks a rule; empty when the values may be kept
    QString text;  // why, as the user is told
    bool refused() const { return !field.isEmpty(); }
};

// The value rules: a quantity that is not 0, no negative price, value, residual value or residual rate, a
// method the calculator knows (or none), a residual value not above the value, a life of at least a
// month where the card depreciates, and its dates (出厂, 购置, 启用) within 1900 to 2099. valueOf gives a field's text, nothing for a field the card does not have.
CardRefusal AssetCardRefusal(const std::function<std::optional<QString>(const QString&)>& valueOf);
// The same rules over figures already read (a run asks them of every card): an absent one is a field the
// card does not have; a number is what Val gives of the field's text.
struct AssetCardFigures {
    std::optional<double> amount, price, origin, end, rate, years;
    std::optional<QString> method, buildDate, buyDate, beginDate;
};
CardRefusal AssetCardRefusal(const AssetCardFigures& figures);

// The fields an imported card computes as the card does: the amount is quantity × unit price, an empty
// value is the amount, the residual value and residual rate follow each other where one is missing, and the
// depreciation kind follows the method.
// The keys of values are lower-case field names.
void AssetCardComplete(QVariantHash& values);

// The depreciation kind (ZJType) of a method, as the card's list numbers them: 0 for none or an unknown one.
long AssetDeprKind(const QString& method);
// The fields an imported card computes (AssetCardComplete), its approval state and its maker: a new card is
// concluded, made by who imported it.
QStringList AssetCardComputedFields();
// The check of one imported card, made once per import: the computed fields, then the card's rules
// (AssetCardRules: required fields, numbers, lengths, dates, value rules), a category (never the root), and
// for a new card a 累计折旧 within its value less residual. It gives the field refused and why, or an empty
// field. whole is false when the row updates a card and holds only the file's fields (held as a stored card's).
std::function<std::pair<QString, QString>(QVariantHash& values, bool whole)> AssetCardImportCheck();
// An imported row that updates card id, as the card's own save changes it: given before the row is written,
// what it gives after the write records the change of what the card depreciates by (RecordAssetValueChange)
// and names the field and why when the card may not take it (a cleared card, a moved start of booked months).
std::function<std::pair<QString, QString>()> AssetCardMergeCheck(qint64 id);
// An imported row that added card id, as written: the card's rules (AssetCardWriteRefusal) name the field and
// why when it may not be stored so.
std::pair<QString, QString> AssetCardAddedCheck(qint64 id);

// ---- plan states, use states and inspection dates ----
// Plan tables are Equip_WXJH (maintenance) and Equip_JYJH (inspection). JHType 0 repeats by time, 1 by
// running hours, 2 once; JHState 0 ended, 1 active, 2 overdue, 3 today, 4 tomorrow, 5 within 30 days,
// 6 later, 7 running hours exceeded. The entry window runs these after a record is saved; none shows a
// message, failures go to the error log.

// "在修"/"在检" puts an intact asset under repair; any other state makes it intact.
void UpdateEquipMentState(const QString& strState, long lngObjID);
// Marks the asset's running records of the day with the code of its first- or second-level maintenance
// record (mode 0); mode 1 takes code and level from the asset's repair record of that day.
void UpdateEquipYXBY(long lngMode, long lngObjID, const QString& strCode, QString& strLevel, const QString& strDate);
// Copies the inspection plan's last and next date and its interval into the asset.
void UpdateEquipMentJYDate(long lngObjID, long lngPlanID);
// Recomputes one plan's state; rs, when given, stands on the plan's row and gets the new state too.
void UndateJHState(const QString& strTable, long lngPlanID, Recordset* rs = nullptr);
// Hours the asset ran since its latest repair (maintenance plans) or inspection (inspection plans).
double GetJHRunHours(const QString& strTable, long lngObjID);
// After a plan was carried out on strDate: a time-repeated plan moves on by its interval; then its state.
void UpdatJHAllByID(const QString& strTable, const QString& strDate, long lngPlanID);
// Puts every active date plan of the table into its date band, then recomputes the reminder marks.
void UpdateJHStateAll(const QString& strTable);

// ---- reminder marks of the analysis tree ----
// Keys "<AnlyList.ID>K" of the reminder analyses that had something to show when last checked.
QHash<QString, QString>& TipDict();
bool TipDictExists();
void CalcTipCount(long lngParentID, const QString& strGroup);
// Appends "[*]" to the caption of every node whose key is marked.
void ShowTipCount(TreeView* tree);

// ---- due lists of the report window ----
// Assets due for maintenance by the end of the notice period (strDate becomes that end), their next date
// (WXDateN) reckoned from the interval and the last or first date as the list reads them, not written.
void AnlyEquipWX(RecordsetPtr& rs, GridModel* grid, QString& strDate, long lngDays);
// Service records whose next service of one kind falls by the end of the notice period, with DQDate; a
// date before the installation counts from the installation (as read, not written).
void AnlyCrmWX(RecordsetPtr& rs, GridModel* grid, const QString& strDateField, const QString& strPeriodField,
               const QString& strDate, long lngDays);

// ---- income statistics and movement registers ----
// Run hours, income (Equip_Days) and cost (Equip_FY, depreciation included) of every asset for the range,
// both ends inclusive (an end at midnight takes in its whole day), gathered into the user's three copies of
// Anly_SBFYTJ; then the assets with a figure, their register rows with the range's figures as LJYZHours,
// InMoney and OutMoney (0 for an asset without rows in the range; the register itself is not written), with
// profit YKMoney and profit rate PerYK, and a total row.
// strFilter is a WHERE fragment of the report window, with or without a leading "and".
void AnlySBTJ(RecordsetPtr& rs, GridModel* grid, const QString& strBegin, const QString& strEnd, const QString& strFilter);
// The approved movements of one kind ("固定资产" from v_Equip_ZCOper, any other from v_Equip_ZCIOEx) with
// BillDate in the range, into the user's work table Anly_EquipIO with the running quantity Amount3 and
// value SumP3 in NameX, BillDate order: per item (NameX) for stock items, through the whole register for
// fixed assets. strFilter is trimmed in place.
void AnlyEquipIO(RecordsetPtr& rs, GridModel* grid, const QString& strBegin, const QString& strEnd,
                 const QString& strEquipType, QString& strFilter, long lngShowXJ, long lngShowZJ);

// ---- running-day statistics: month rows of Equip_TJD rolled up into Equip_TJS and Equip_TJY ----
// Adds the missing month rows of every asset for the month and rolls them up; returns the rows added.
long CalcEquipTJ(long lngYear, long lngMonth);
// One statistic ("whdays", "ckdays", "sydays", "yzhours", "ljyzhours", "xclydays") of one asset and month,
// stored (but "ljyzhours"), rolled up and returned.
double CalcEquipTJByID(const QString& strName, long lngObjID, long lngYear, long lngMonth, long lngExcludeID = 0);
void UpdateEquipTJDDays(long lngObjID, long lngYear, long lngSeason, long lngMonth, const QString& strName,
                        double dblXCGZDays = 0);
void UpdateEquipTJSY(long lngObjID, long lngYear, long lngSeason, long lngMonth, const QVariant& dblValue,
                     const QString& strColName);
// The movement type ("出库"/"入库") holding for the asset at the date; "入库" with no movement.
QString GetSBIOState(long lngObjID, const QString& strDate);
// 1-4 for months 1-12, 0 (empty) otherwise.
int GetQuarter(long lngMonth);

// ---- asset documents printed together under one serial code ----
// Prints the documents selected in the grid (in the order they were selected) through the template: print
// type 0 preview or print (direct 1 prints at once), 1 the template in design without data, 2 export to a
// spreadsheet. Refuses an empty selection, more than 8 rows and documents that do not belong together;
// the template and the export file are settled before anything is written. Unprinted documents get one new
// serial code (BuildEquipLSM); documents printed before print their whole batch from its ledger row.
void PrintPreviewGrid(long lngGridType, GridModel* grid, long lngMsgID, const QString& strRptFile, long lngPrintType,
                      long lngDirect);
// The batch's ledger row in Equip_LSM with its totals by source and issue kind over every group of the
// documents, and the serial code (the row's own database-given ID) stamped on the documents of strIDList
// in strTable; all in one transaction. Empty, with nothing written and the failure logged, when the
// documents sum to no row or a statement fails.
QString BuildEquipLSM(long lngGridType, GridModel* grid, const QString& strView, const QString& strTable,
                      const QString& strIDList);

// A stored value as a number, 0 when empty; numbers are taken as they are, without a round trip through text.
double RptFieldNumber(const QVariant& v);
// The select list of every column of a table or view but those named (any case), each prefixed with
// alias + "."; a list that reads figures of its own in place of stored ones reads the rest with it.
QString RptColumnsExcept(clsDbAdo& db, const QString& table, const QStringList& except, const QString& alias);

// ---- hotel analyses (mdlRpt_Hotel.cpp) ----
// Dates reach the statements as literals of the account set's dialect; the filter condition (a WHERE
// fragment, with or without a leading "and") is appended lower-cased as it is. The work tables are the
// user's own copies on a server.
// The day and month report: departures, amounts and occupancy per guest source (shown) and per room
// group (with the items "钟点房" and "加床费"), then the counters into a new figures dictionary.
// strCondition gets its prefixed form. An occupancy whose divisor is 0 stays empty (one log line).
void AnlyHotel(RecordsetPtr& rs, GridModel* grid, std::shared_ptr<QVariantMap>& figures, const QString& strStart,
               const QString& strEnd, QString& strCondition);
// Rankings: consumed items of departed stays (Anly_Hotel_PHB_I) and payment modes (Anly_Hotel_PHB_O, shown,
// with its "合计" row) of the period.
void AnlyHotelPHB(RecordsetPtr& rs, GridModel* grid, const QString& strStart, const QString& strEnd, const QString& strFilter);
// New rooms, continued stays and goods consumption of the period, bill by bill; no filter.
void AnlyHotelXFList(RecordsetPtr& rs, GridModel* grid, const QString& strStart, const QString& strEnd, bool showXJ,
                     bool showZJ);
// Each month of this year beside the same month of last year (Anly_Hotel_Year).
void AnlyHotelYear(RecordsetPtr& rs, GridModel* grid);

namespace mdlRptSeam {
// Shows the period dialog modally; tests and the probe answer it here.
std::function<int(QDialog*)>& RunModal();
// The preview window, filled at start-up by the layer that holds it.
std::function<void(const PreviewRequest&)>& GridPreview();
} // namespace mdlRptSeam
