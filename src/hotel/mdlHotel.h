#pragma once
// The bill-level work of the hotel mode of the voucher window: a bill's totals from its consumption
// lines and a group's totals from its bills, the lines into and out of the bill grid, the minimum-charge
// line, stopping and restarting time charging, the technicians' turn, the voucher type of a hotel
// command, a unit looked up by code, and a member's totals.
//
// Values reach SQL bound; table and field names are checked as plain names first. A procedure that
// writes several rows does it in one transaction (the caller's when one is open): a failure leaves the
// database as it was, is logged under "mdlHotel" and the procedure's name, and gives False.
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class GridModel;
class clsDbAdo;
class clsHotel;
class clsMtl;

// The text of the minimum-charge line's name.
inline constexpr const char* kMinConsumeName = "最低消费补差价";

// ---- bill totals, consumption lines and technicians ----
// Sums the bill's lines (v_HotelXF) into its Hotel_BKKD row, with the discount they leave and what is due
// on it; with a record, also into its TotalPrice and TotalSumHK (0 when nothing could be summed). A
// settled bill is refused (HotelSettledText) unless the checkout settling it names its settlement.
bool CalcHotel(const QString& billCode, clsHotel* hotel, const QString& settling = QString());
// The settlement that holds the bill: the checkout that settled it (the bill row's RelBillCode, an
// on-account one too), or a direct bill's own settlement row; empty for a bill still open, or when it
// cannot be read. A settled bill's lines, totals, minimum-charge line and deposit are not written again:
// the settlement is changed only by settling it again.
QString HotelBillSettlement(const QString& billCode);
// What a bill window says of a settled bill it only shows, and what a procedure that would write one
// refuses with.
QString HotelSettledText(const QString& settlement);
// The one check of every write of a bill: raises (error 5, HotelSettledText) for a settled bill, unless
// settling names the settlement the calling checkout writes.
void RefuseSettledHotelBill(const QString& billCode, const QString& settling = QString());
// The grid's lines at list price (quantity times list price), as CalcHotel sums the stored ones.
double HotelListTotal(GridModel* grid);
// Whether a consumption line takes goods from a store: not a room, service or time-charged line, and
// not the minimum-charge top-up (which carries the unit's code).
bool IsHotelGoodsLine(const clsMtl& line);
// The stores and goods the bill's stored consumption takes stock from, each once, to be counted again
// after its lines change or go. Raises on failure (the caller's trap).
std::vector<std::pair<QString, std::shared_ptr<clsMtl>>> HotelStockLines(const QString& billCode);
// The totals of the open bills of the record's group (the record's own, its main unit's and the other
// members'), read in unitTable (the bill's unit table or its view: Hotel, YL_Hotel, CY_Table, YL_SP,
// v_Hotel, v_YL_SP); with recalc each bill is summed from its lines first. TotalPrice to 2 decimals,
// YJMoney and TotalSumHK as summed. The record keeps its figures when a step fails.
bool CalcHotels(clsHotel& hotel, bool recalc, const QString& unitTable);
// Appends the lines of the bill stored in table (Hotel_XFMX or v_HotelXF) to the grid, in their order,
// each row holding its line (marked saved); clear empties the grid first.
bool LoadPropMtlRs(GridModel* grid, const QString& table, const QString& billCode, bool clear);
// Writes or rewrites the bill's minimum-charge line: quantity 1 at MinConsume - TotalPrice.
bool AddMinConsumeLine(const clsHotel& hotel);
bool DelMinConsumeLine(const clsHotel& hotel);
// Rewrites all lines of the bill from the grid (a row without a line gets one read from its cells), then
// the bill's totals. New service lines make their technician busy (and, taken in rotation, last in
// turn); room lines occupy a free room; goods lines rebuild their goods' stock in the default store
// when one is set.
// On success every line is marked saved; on failure the bill keeps its old lines and the grid's lines
// their old values.
bool SaveXFMX(GridModel* grid, clsHotel* hotel);
// Stops (1) or restarts (0) time charging of the grid's current line after the user's confirmation;
// a service line's technician becomes free. True when the line was changed. A settled bill's line says
// HotelSettledText and is left.
bool ProcEditStopJS(GridModel* grid, clsHotel* hotel, long newState);
// Marks the technician busy; taken in rotation ("轮单") he also goes to the end of the turn from
// position (his OrderNo in YL_JS).
bool SetJSBusy(const QString& code, const QString& name, long position, const QString& mode);
bool SetJSFree(const QString& code);

// ---- hotel voucher types and unit look-up ----
// The voucher type of a hotel command in the current module (SoftID; the hotel's column when isHotel);
// 0 for a command that is none.
long GetHotelOrderType(long cmd, long isHotel);
// The first row whose field equals code, from a table or from a statement ending in a condition (any
// text holding "select"); null when there is none or the look-up failed (logged).
std::shared_ptr<clsHotel> GetHotelByCode(const QString& code, const QString& tableOrSql, const QString& field);
// Appends the units of the statement to the grid, each priced and holding its record.
bool LoadHotelInfo(GridModel* grid, clsDbAdo* db, const QString& sql);
// Shows only the lines of the bill (every line for an empty code), up to the first subtotal row.
bool UpdateGridShow(GridModel* grid, const QString& billCode);

// ---- member totals ----
// Recomputes the totals of the member whose card number (Code) is memberCode after a row of table
// ("mem_pay", "jxc_iock" or "hotel_sfb", any case) changed; nothing for another table or an unknown card.
// False when the recomputation failed (the reason in why).
bool UpdateMemberTotals(const QString& table, const QString& memberCode, QString* why = nullptr);
