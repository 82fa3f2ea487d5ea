// The voucher types of the hotel commands, units looked up by code, and the bill grid's view of one bill.
#include <cmath>

#include "app/AppGlobals.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "hotel/clsHotel.h"
#include "hotel/mdlHotel.h"
#include "hotel/mdlHotel_Db.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlJxc.h"
#include "util/Err.h"

using namespace HotelDb;

long GetHotelOrderType(long cmd, long isHotel) {
    // The last two digits of a command's type; the module gives the first two.
    long tail = 0;
    // A command missing from this list gives 0, so a new one needs a case here. The 9 for 1180
    // only gets it past the default, as its type is settled separately below.
    switch (cmd) {
    case 1162: tail = 2; break;
    case 1163: tail = 1; break;
    case 1164: tail = 3; break;
    case 1165: tail = 4; break;
    case 1166: tail = 5; break;
    case 1167: tail = 6; break;
    case 1168: tail = 7; break;
    case 1171: tail = 10; break;
    case 1173: tail = 8; break;
    case 1180: tail = 9; break;
    case 1194: tail = 13; break;
    default: return 0;
    }
    // Modules 21, 22 and 24 use their own number as the first two digits and the rest share 26.
    // Command 1165 gives 2104 for the hotel and 2604 in a module outside the three.
    const long soft = isHotel != 0 ? 21 : SoftID;
    const bool own = soft == 21 || soft == 22 || soft == 24;
    // The direct bill is the catering one in all three modules.
    if (cmd == 1180) return own ? 2209 : 2609;
    return (own ? soft : 26) * 100 + tail;
}

std::shared_ptr<clsHotel> GetHotelByCode(const QString& code, const QString& tableOrSql, const QString& field) {
    return Trap(kWho, "GetHotelByCode", std::shared_ptr<clsHotel>(), [&] {
        // The condition is appended with And, so a statement passed in must already have a Where
        // and no Order By after it. "Select * From v_Hotel Where State=1" with field Code becomes
        // "... Where State=1 And Code =?".
        const QString sql = tableOrSql.toLower().contains(QLatin1String("select"))
                                ? tableOrSql + QStringLiteral(" And ") + PlainName(field) + QStringLiteral(" =?")
                                : QStringLiteral("Select * From ") + PlainName(tableOrSql) + QStringLiteral(" Where ") +
                                      PlainName(field) + QStringLiteral(" =?");
        RecordsetPtr rs = Query(OpenDb(), sql, {code});
        if (rs->Eof()) return std::shared_ptr<clsHotel>();
        auto hotel = std::make_shared<clsHotel>();
        hotel->Serial(true, rs.get());
        return hotel;
    });
}

bool LoadHotelInfo(GridModel* grid, clsDbAdo* db, const QString& sql) {
    return Trap(kWho, "LoadHotelInfo", false, [&] {
        if (!grid || !db) Err::Raise(91, QStringLiteral("no grid or connection"));
        RecordsetPtr rs = Query(db, sql, {});
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = grid->Rows();
            grid->SetRows(row + 1);
            auto hotel = std::make_shared<clsHotel>();
            hotel->Serial(true, rs.get());
            // The price is worked out from the loaded record and must come before SerialGridRow,
            // which puts the record into the row.
            hotel->UpdatePrice();
            hotel->SerialGridRow(true, grid, row);
        }
        return true;
    });
}

bool UpdateGridShow(GridModel* grid, const QString& billCode) {
    return Trap(kWho, "UpdateGridShow", false, [&] {
        if (!grid) Err::Raise(91, QStringLiteral("no grid"));
        for (int row = grid->FixedRows(); row < grid->Rows() && !grid->IsSubtotal(row); ++row) {
            const std::shared_ptr<clsMtl> line = GetRowMtl(*grid, row);
            // A row without a line stops the pass with False; the rows above it have already been
            // shown or hidden and stay so.
            if (!line) Err::Raise(91, QStringLiteral("the row holds no line"));
            grid->SetRowHidden(row, !billCode.isEmpty() && line->BillCode != billCode);
        }
        return true;
    });
}

bool UpdateMemberTotals(const QString& table, const QString& memberCode, QString* why) {
    return Trap(kWho, "UpdateMemberTotals", false, [&] {
        RecordsetPtr member = Query(OpenDb(), QStringLiteral("Select * From Member Where Code=?"), {memberCode});
        // A card that no member holds has no totals to recompute, which counts as success.
        if (member->Eof()) return true;
        // Number returns a floating value, so the ID is rounded to the nearest whole number and
        // not cut off.
        const long id = long(std::nearbyint(Number(member->Fields(QStringLiteral("ID")))));
        // The voucher store keeps the one recomputation; it also refuses another table.
        return ::UpdateMemberTotals(table, id, memberCode, why);
    });
}
