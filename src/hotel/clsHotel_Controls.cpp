// The bill moved to and from the bill window's header controls and the rows of its line grid. Both
// go through one key table: per key, how the field is shown and taken in each of the two places.
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>

#include "hotel/clsHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// How a value is shown: not at all, its text, digits, the general number form, rounded to cents
// first, as is then the empty-combo rule, only when not empty, the discount with 1 for 0, or by key.
enum class Show { No, AsIs, Whole, Num, Cents, Combo, NotEmpty, AgioOne, Special };
// How a value is taken: not at all, the text, the leading number, it rounded, the whole text as a
// number (an error otherwise), it rounded, or by key.
enum class Take { No, AsIs, Lenient, LenientWhole, Strict, StrictWhole, Special };

// One key holds four separate choices, so a field can be shown in one place and never taken back
// there. The kind chosen must agree with the member type in field: Whole needs a long member, Num
// and Cents a double, AsIs a QString. A mismatch compiles, and std::get then throws
// std::bad_variant_access when the key is used.
struct KeyRule {
    Hotel::FieldPtr field; // unused for the computed amounts
    Show ctlShow;
    Take ctlTake;
    Show gridShow;
    Take gridTake;
};

// The table is built on the first call and shared by every record after that, as it holds member
// pointers and no values. Keys are lower case, so callers must lower a field name or column key
// before they look it up.
const QHash<QString, KeyRule>& keyRules() {
    using H = clsHotel;
    using S = Show;
    using K = Take;
    // The columns of a row are field, control show, control take, grid show, grid take. For
    // example, state is shown on a control but not read back from it, while a grid row both shows
    // it and takes it back as a rounded leading number; cuscount is the reverse, read from a
    // control but only shown in the grid.
    static const QHash<QString, KeyRule> r = {
        {"id", {&H::ID, S::No, K::StrictWhole, S::No, K::LenientWhole}},
        {"parentid", {&H::ParentID, S::No, K::No, S::No, K::LenientWhole}},
        {"ordertype", {&H::OrderType, S::No, K::No, S::No, K::LenientWhole}},
        {"objid", {&H::ObjID, S::No, K::No, S::No, K::LenientWhole}},
        {"parentcode", {&H::ParentCode, S::No, K::AsIs, S::No, K::AsIs}},
        {"billcode", {&H::BillCode, S::AsIs, K::No, S::AsIs, K::AsIs}},
        {"code", {&H::Code, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"name", {&H::Name, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"groupname", {&H::GroupName, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"address", {&H::Address, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"ratetype", {&H::RateType, S::No, K::No, S::Whole, K::StrictWhole}},
        {"state", {&H::State, S::Whole, K::No, S::Whole, K::LenientWhole}},
        {"flagf", {&H::FlagF, S::No, K::No, S::No, K::LenientWhole}},
        {"begindate", {&H::BeginDate, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"enddate", {&H::EndDate, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"remaintimes", {&H::RemainTimes, S::Special, K::Special, S::No, K::No}},
        {"ydlkdate", {&H::YDLKDate, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"yzdays", {&H::YZDays, S::Whole, K::Special, S::Whole, K::LenientWhole}},
        {"xzdays", {&H::XZDays, S::No, K::Special, S::No, K::No}},
        {"billdate", {&H::BillDate, S::AsIs, K::No, S::AsIs, K::AsIs}},
        {"billman", {&H::BillMan, S::AsIs, K::No, S::AsIs, K::AsIs}},
        {"empman", {&H::EmpMan, S::AsIs, K::AsIs, S::No, K::No}},
        {"remark", {&H::Remark, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"priceday", {&H::PriceDay, S::Num, K::No, S::Num, K::Lenient}},
        {"pricehalf", {&H::PriceHalf, S::Num, K::No, S::Num, K::Lenient}},
        {"pricehour", {&H::PriceHour, S::Num, K::No, S::Num, K::Lenient}},
        {"originprice", {&H::OriginPrice, S::No, K::No, S::Num, K::Lenient}},
        {"price", {&H::Price, S::Num, K::Lenient, S::Num, K::Lenient}},
        {"agio", {&H::Agio, S::Num, K::Lenient, S::AgioOne, K::No}},
        {"hourjf", {&H::HourJF, S::Whole, K::LenientWhole, S::Whole, K::LenientWhole}},
        {"canhourjf", {&H::CanHourJF, S::Whole, K::LenientWhole, S::Whole, K::LenientWhole}},
        {"amountbed", {&H::AmountBed, S::Whole, K::No, S::Whole, K::StrictWhole}},
        {"minconsume", {&H::MinConsume, S::Num, K::Strict, S::Num, K::Lenient}},
        {"maxmans", {&H::MaxMans, S::Num, K::Strict, S::Num, K::Lenient}},
        {"invoiceflag", {&H::InvoiceFlag, S::No, K::No, S::No, K::AsIs}},
        {"ordercaption", {&H::OrderCaption, S::No, K::No, S::No, K::AsIs}},
        {"customercode", {&H::CustomerCode, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"customer", {&H::Customer, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"corpname", {&H::CorpName, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"tel", {&H::Tel, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"sex", {&H::Sex, S::Combo, K::AsIs, S::AsIs, K::AsIs}},
        {"cusgrade", {&H::CusGrade, S::Combo, K::AsIs, S::AsIs, K::AsIs}},
        {"custype", {&H::CusType, S::Combo, K::AsIs, S::No, K::No}},
        {"cussource", {&H::CusSource, S::Combo, K::AsIs, S::AsIs, K::AsIs}},
        {"cusarea", {&H::CusArea, S::Combo, K::AsIs, S::No, K::No}},
        {"idclass", {&H::IDClass, S::Combo, K::AsIs, S::AsIs, K::AsIs}},
        {"idnumber", {&H::IDNumber, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"cusaddress", {&H::CusAddress, S::AsIs, K::AsIs, S::AsIs, K::No}},
        {"cuscount", {&H::CusCount, S::Whole, K::LenientWhole, S::Whole, K::No}},
        {"totalsumhk", {&H::TotalSumHK, S::Cents, K::Strict, S::Cents, K::Lenient}},
        {"totalprice", {&H::TotalPrice, S::Num, K::Lenient, S::Num, K::Lenient}},
        {"yhmoney", {&H::mYHMoney, S::Special, K::No, S::Special, K::No}},
        {"ssmoney", {&H::mSSMoney, S::Special, K::No, S::Special, K::No}},
        {"yjmoney", {&H::YJMoney, S::Num, K::Lenient, S::Num, K::Lenient}},
        {"djqmoney", {&H::DJQMoney, S::Num, K::Strict, S::Num, K::Lenient}},
        {"qdmoney", {&H::QDMoney, S::Num, K::Strict, S::Num, K::Lenient}},
        {"skmoney", {&H::SKMoney, S::Num, K::Strict, S::Num, K::Lenient}},
        {"bkzfmoney", {&H::BKZFMoney, S::Num, K::Lenient, S::Num, K::Lenient}},
        {"zlmoney", {&H::ZLMoney, S::Num, K::No, S::Num, K::No}},
        {"jsstate", {&H::JSState, S::No, K::No, S::AsIs, K::AsIs}},
        {"rzstate", {&H::RZState, S::No, K::No, S::No, K::AsIs}},
        {"skmode", {&H::SKMode, S::NotEmpty, K::AsIs, S::NotEmpty, K::AsIs}},
        {"fkmode", {&H::FKMode, S::AsIs, K::AsIs, S::AsIs, K::AsIs}},
        {"inck", {&H::InCK, S::AsIs, K::AsIs, S::No, K::No}},
        {"outck", {&H::OutCK, S::AsIs, K::AsIs, S::No, K::No}},
        {"inaccount", {&H::InAccount, S::AsIs, K::AsIs, S::No, K::No}},
        {"outaccount", {&H::OutAccount, S::AsIs, K::AsIs, S::No, K::No}},
        {"autocancel", {&H::AutoCancel, S::Whole, K::StrictWhole, S::No, K::No}},
        {"indepartment", {&H::InDepartMent, S::AsIs, K::AsIs, S::No, K::No}},
        {"outdepartment", {&H::OutDepartMent, S::AsIs, K::AsIs, S::No, K::No}},
        {"custom1", {&H::Custom1, S::AsIs, K::AsIs, S::No, K::No}},
        {"custom2", {&H::Custom2, S::AsIs, K::AsIs, S::No, K::No}},
        {"custom3", {&H::Custom3, S::AsIs, K::AsIs, S::No, K::No}},
        {"custom4", {&H::Custom4, S::AsIs, K::AsIs, S::No, K::No}},
        {"custom5", {&H::Custom5, S::AsIs, K::AsIs, S::No, K::No}},
    };
    return r;
}

// Null means the key has no rule, and both directions then pass over the control or column without
// an error. The pointer stays valid because the table is const and lives as long as the program.
const KeyRule* ruleOf(const QString& key) {
    const auto& r = keyRules();
    const auto it = r.constFind(key);
    return it == r.constEnd() ? nullptr : &*it;
}

// Rounds first and tests the range afterwards, so 2147483647.4 becomes 2147483647 and passes,
// while 2147483648 raises error 6.
long checkedWhole(double d) {
    const double r = Round(d);
    // The test is written as a negated "in range" so that NaN, which fails both comparisons, is
    // refused too. It has to come before the cast, because converting an out-of-range double to
    // long is undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Err::Raise(6, QStringLiteral("溢出"));
    return long(r);
}

// The whole text as the user's locale writes a number; anything else is a type mismatch.
double strictNumber(const QString& text) { return CDbl(QVariant(text)); }

// The text a key shows, or a null QString when the key shows nothing.
QString shownText(clsHotel& h, const QString& key, const KeyRule& r, Show how) {
    // The record is taken by non-const reference because SSMoney, called below, is not a const
    // method.
    switch (how) {
    case Show::No:
        return QString();
    case Show::AsIs:
    case Show::Combo:
    case Show::NotEmpty:
        return h.*std::get<QString clsHotel::*>(r.field);
    case Show::Whole:
        return QString::number(h.*std::get<long clsHotel::*>(r.field));
    case Show::Num:
        return Hotel::NumberText(h.*std::get<double clsHotel::*>(r.field));
    case Show::Cents:
        // Rounding comes before the text is made, so an amount of 12.3456 shows as 12.35, where
        // Num would show all its decimals.
        return Hotel::NumberText(Round(h.*std::get<double clsHotel::*>(r.field), 2));
    case Show::AgioOne:
        // Only the shown text turns 0 into 1; the Agio of the record stays 0. The grid does not
        // take agio back, so the substitute cannot reach the record from there.
        return Hotel::NumberText(h.Agio == 0 ? 1 : h.Agio);
    case Show::Special:
        // These two amounts are worked out at the moment of showing, so the members their rules
        // point at are not read here. A further key marked Special needs its own branch, else it
        // gives a null text.
        if (key == QLatin1String("yhmoney")) return Hotel::NumberText(h.YHMoney());
        if (key == QLatin1String("ssmoney")) return Hotel::NumberText(h.SSMoney());
        return QString();
    }
    return QString();
}

// Takes a text into the key's field the way given; Special is left to the caller.
void takeText(clsHotel& h, const KeyRule& r, Take how, const QString& text) {
    // The new value is worked out completely before it is assigned, so a text that raises an error
    // leaves the field as it was.
    switch (how) {
    case Take::No:
    case Take::Special:
        return;
    case Take::AsIs:
        h.*std::get<QString clsHotel::*>(r.field) = text;
        return;
    case Take::Lenient:
        // A text that merely starts with a number is accepted: "12.5x" gives 12.5. The Strict
        // forms below raise an error for the same text.
        h.*std::get<double clsHotel::*>(r.field) = Val(text);
        return;
    case Take::LenientWhole:
        h.*std::get<long clsHotel::*>(r.field) = checkedWhole(Val(text));
        return;
    case Take::Strict:
        h.*std::get<double clsHotel::*>(r.field) = strictNumber(text);
        return;
    case Take::StrictWhole:
        h.*std::get<long clsHotel::*>(r.field) = checkedWhole(strictNumber(text));
        return;
    }
}

// Load and save must leave out the same control types, so both go through this one test. It also
// runs before the caption is noted in badField, so a control passed over is never named as the
// failing one.
bool passedOver(const ControlItem* item) {
    return item->ControlType == -1 || item->ControlType == 4 || item->ControlType == 6;
}

// The hours a data-code-0 hold time shows: hour boundaries crossed from BeginDate to RemainTimes.
long heldHours(const clsHotel& h) {
    // Boundaries are counted, not elapsed time: from 10:50 to 12:10 the hour changes at 11:00 and
    // 12:00, which gives 2 although only 80 minutes lie between.
    return DateDiff(QStringLiteral("h"), CDate(QVariant(h.BeginDate)), CDate(QVariant(h.RemainTimes)));
}

// The list of a combo must be filled before the record's text is set, because filling it also
// selects the first entry, which would otherwise replace the value just shown. This is done before
// the rule lookup, so a combo whose field has no rule still gets its list.
void loadItem(clsHotel& h, ControlItem* item) {
    if (item->ControlType == 1 && item->cmbBox && !item->IsLoadList) {
        LoadCmbList(item->cmbBox, item->FieldName, true, 0);
        if (item->cmbBox->count() > 0) {
            item->cmbBox->setCurrentIndex(0);
            // The mark is set only when the list came back with entries, so an empty list is asked
            // for again at the next load.
            item->IsLoadList = true;
        }
    }
    const QString key = item->FieldName.toLower();
    const KeyRule* r = ruleOf(key);
    if (!r) return;
    if (key == QLatin1String("remaintimes")) {
        // The hold time is shown as a date-time for DateType 2 and as a count of hours for
        // DateType 0. With another DateType the control is left untouched.
        if (item->DateType == 2) item->SetText(h.RemainTimes);
        else if (item->DateType == 0) item->SetText(QString::number(heldHours(h)));
        return;
    }
    if (r->ctlShow == Show::No) return;
    // An empty value leaves the control as it stands, for instance on the first list entry
    // selected above, instead of blanking it.
    if (r->ctlShow == Show::NotEmpty && h.*std::get<QString clsHotel::*>(r->field) == QString()) return;
    item->SetText(shownText(h, key, *r, r->ctlShow));
    // The text is read back after it was set: if the combo is still empty, the first entry is
    // chosen. The record itself stays empty until the controls are saved, when saveItem takes that
    // entry into the field.
    if (r->ctlShow == Show::Combo && item->ControlType == 1 && item->cmbBox && item->Text().isEmpty() &&
        item->cmbBox->count() > 0)
        item->cmbBox->setCurrentIndex(0);
}

// Controls are saved one by one in list order, and some of them also write the field of another.
// YZDays and XZDays both set YDLKDate, so among yzdays, xzdays and ydlkdate the control that comes
// last decides the expected departure.
void saveItem(clsHotel& h, ControlItem* item) {
    const QString key = item->FieldName.toLower();
    const KeyRule* r = ruleOf(key);
    if (!r) return;
    QString text = item->Text();
    // A date picker gives its own short form at midnight; the record holds one date-time form.
    if (item->ControlType == 2 && IsDate(QVariant(text))) text = Hotel::DateTimeText(CDate(QVariant(text)));
    // The same DateType choice as in loadItem, so that a text is read the way it was shown; with
    // another DateType RemainTimes keeps its value.
    if (key == QLatin1String("remaintimes")) {
        if (item->DateType == 2) {
            h.RemainTimes = text;
        } else if (item->DateType == 0) {
            // The whole text must be a number here. An error leaves RemainTimes unchanged and ends
            // the copy in SerialControls.
            const long hours = checkedWhole(strictNumber(text));
            // Saving back the hours a load showed keeps the hold time: cutting it to the hour would move it.
            if (IsDate(h.BeginDate) && IsDate(h.RemainTimes) && heldHours(h) == hours) return;
            // Reached when the hours were changed or a date was not valid. With a start of 10:50,
            // entering 3 gives 13:50. A hold until 12:10 shows as 2, and saving that 2 back has
            // already returned above, since it would otherwise move the hold to 12:50.
            h.RemainTimes =
                Hotel::DateTimeText(DateAdd(QStringLiteral("h"), hours, CDate(QVariant(h.BeginDate))));
        }
        return;
    }
    if (key == QLatin1String("yzdays")) {
        h.YZDays = checkedWhole(Val(text));
        // From the stay's start, so that saving a bill again keeps its expected departure.
        const QDateTime from = h.BeginDate.isEmpty() ? Now() : CDate(QVariant(h.BeginDate));
        // A stay begun on the 1st at 14:00 with 3 days gives the 4th at 14:00. BeginDate is read
        // as the record holds it now, so a begin date control has to come earlier in the list for
        // its new value to count.
        h.YDLKDate = Hotel::DateTimeText(DateAdd(QStringLiteral("d"), h.YZDays, from));
        return;
    }
    if (key == QLatin1String("xzdays")) {
        h.XZDays = checkedWhole(Val(text));
        // These days count from the present moment and not from BeginDate, so the same number
        // saved later gives a later departure.
        h.YDLKDate = Hotel::DateTimeText(DateAdd(QStringLiteral("d"), h.XZDays, Now()));
        return;
    }
    takeText(h, *r, r->ctlTake, text);
}

} // namespace

bool clsHotel::SerialControls(bool bLoad, ControlItems* mCtrlItems, QString* badField) {
    if (!mCtrlItems) return true;
    try {
        // Items are numbered from 1, while the remark boxes further down are numbered from 0.
        for (long n = 1; n <= mCtrlItems->Count(); ++n) {
            ControlItem* item = mCtrlItems->Item(int(n));
            if (!item || passedOver(item)) continue;
            // The name is noted before the copy is tried, so when an item throws, badField already
            // names it. After a successful run it holds the last item tried, so it means something
            // only together with a false result.
            if (badField) {
                const QString caption = item->Label ? item->Label->text().trimmed() : QString();
                *badField = caption.isEmpty() ? item->FieldName : caption;
            }
            if (bLoad) loadItem(*this, item);
            else saveItem(*this, item);
        }
        // Remark boxes are kept apart from the items and are recognised by their Tag. They come
        // after the items, so a failing item means the remark is not copied.
        for (long i = 0; i < mCtrlItems->RemarkCount(); ++i) {
            QPlainTextEdit* box = mCtrlItems->txtRemark(i);
            if (!box || box->property("Tag").toString().toLower() != QLatin1String("remark")) continue;
            if (bLoad) box->setPlainText(Remark);
            else Remark = box->toPlainText();
        }
        return true;
    } catch (const VbError& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("SerialControls"), QString(), e.Description);
    } catch (const std::exception& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("SerialControls"), QString(), QString::fromLocal8Bit(e.what()));
    }
    // Nothing is rolled back: fields or controls copied before the failure keep their new values.
    return false;
}

// Unlike SerialControls, this catches nothing. An error in the middle of a row reaches the caller
// with the columns to the left already copied.
void clsHotel::SerialGridRow(bool bLoad, GridModel* Grid, long lRow) {
    if (!Grid) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
    if (lRow < 0 || lRow >= Grid->Rows()) Err::Raise(381, QStringLiteral("下标越界"));
    // Fixed columns are skipped in both directions, whatever their key is.
    for (int c = Grid->FixedCols(); c < Grid->Cols(); ++c) {
        const QString key = Grid->ColKey(c).toLower();
        const KeyRule* r = ruleOf(key);
        if (!r) continue;
        if (bLoad) {
            if (r->gridShow == Show::No) continue;
            // The cell keeps its old text when the field is empty, so reloading a row does not
            // clear a cell of this kind.
            if (r->gridShow == Show::NotEmpty && (this->*std::get<QString clsHotel::*>(r->field)).isEmpty()) continue;
            Grid->SetTextMatrix(int(lRow), c, shownText(*this, key, *r, r->gridShow));
        } else {
            takeText(*this, *r, r->gridTake, Grid->TextMatrix(int(lRow), c));
        }
    }
    if (!bLoad) return;
    // weak_from_this gives null for a record no shared_ptr owns, where shared_from_this would
    // throw std::bad_weak_ptr. By the time the error is raised the cells are already written.
    std::shared_ptr<clsHotel> self = weak_from_this().lock();
    if (!self) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
    // The row shares the record and does not copy it. Later changes to the record are seen through
    // the row data at once, but the cells change only when the row is loaded again.
    Grid->SetRowData(int(lRow), QVariant::fromValue(self));
}

// The result shares ownership with the row, so changing it changes the record the row holds, and
// it outlives the removal of the row.
std::shared_ptr<clsHotel> GetRowHotel(const GridModel& grid, int row) {
    if (row < 0 || row >= grid.Rows()) return nullptr;
    const QVariant v = grid.RowData(row);
    // The type must match exactly; row data of another type gives null just as an empty row does.
    return v.metaType() == QMetaType::fromType<std::shared_ptr<clsHotel>>() ? v.value<std::shared_ptr<clsHotel>>()
                                                                           : nullptr;
}
