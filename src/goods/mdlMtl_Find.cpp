// Goods look-ups and the pricing of a new line.
#include "goods/mdlMtl_Find.h"

#include <QVariant>

#include <cmath>

#include "app/AppGlobals.h"
#include "goods/clsMtl.h"
#include "platform/db/clsDbAdo.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// Every look-up reads the open account set; without one, or with a statement that cannot run, there
// is no row.
RecordsetPtr findRows(const QString& sql, const QVariantList& params) {
    if (!gDbData) return {};
    RecordsetPtr rs = gDbData->OpenRsParams(sql, params);
    // An empty result becomes null too, so callers test one pointer and, when it is set, already
    // stand on the first row.
    if (rs && rs->Eof()) return {};
    return rs;
}

// Table and field names come from the callers' code; anything but a plain name finds nothing.
bool findNamesPlain(const QString& a, const QString& b = QStringLiteral("X")) {
    // Names cannot be bound as parameters and are joined into the SQL text, hence this test; the
    // default X is itself a plain name, so a call with one name depends on that name alone.
    return IsPlainIdent(a) && IsPlainIdent(b);
}

double findSum(const QString& sql, const QVariantList& params) {
    RecordsetPtr rs = findRows(sql, params);
    if (!rs) return 0;
    return Val(rs->FieldText(0));
}

// When the names are refused or no row is found, the record comes back as made, so callers must
// look at its fields and not for null.
std::shared_ptr<clsMtl> findLine(const QString& table, const QString& field, const QString& value) {
    auto mtl = std::make_shared<clsMtl>();
    ResumeNext([&] {
        if (!findNamesPlain(table, field)) return;
        RecordsetPtr rs = findRows(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + field +
                                       QStringLiteral(" = ?"),
                                   {value});
        if (!rs) return;
        mtl->Serial(true, rs.get());
        mtl->MoneyType = DftMoneyType;
    });
    return mtl;
}

} // namespace

QString TypedGoodsCode(const QString& typed) { return Trim(typed); }

bool IsExistMtlCode(const QString& code) {
    return bool(findRows(QStringLiteral("Select Name From Pub_CJB Where Code = ?"), {TypedGoodsCode(code)}));
}

long GetMtlAgioFlag(const QString& code) {
    RecordsetPtr rs = findRows(QStringLiteral("Select AgioFlag From Pub_CJB Where Code = ?"), {TypedGoodsCode(code)});
    if (!rs) return 0;
    const double v = Val(rs->FieldText(0));
    // Checked before the conversion, because turning a NaN or a double outside the range of long
    // into long is undefined in C++. nearbyint then rounds, in the default mode, halves to the
    // even number: 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return long(std::nearbyint(v));
}

std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString& value, long businessType, const QString& customer,
                                           const QString& field) {
    auto mtl = std::make_shared<clsMtl>();
    if (!findNamesPlain(field)) return mtl;
    RecordsetPtr rs;
    ResumeNext([&] {
        rs = findRows(QStringLiteral("Select * From v_PubCJB Where ") + field + QStringLiteral(" = ?"), {TypedGoodsCode(value)});
    });
    if (!rs) return mtl;
    clsMtl& m = *mtl;
    // Loading and pricing are trapped apart, so a failure in one still lets the following steps
    // run and the line comes back marked new with the default currency.
    ResumeNext([&] { m.Serial(true, rs.get()); });
    // Must come before pricing: GetLastCustomerPrice leaves out the voucher line with the record's
    // ID, and an ID loaded from the goods row could hide an unrelated sale.
    m.ID = -1;
    ResumeNext([&] { PriceMtlBySide(m, businessType, customer); });
    m.MoneyType = DftMoneyType;
    return mtl;
}

void PriceMtlBySide(clsMtl& m, long businessType, const QString& customer) {
    if (businessType != 2) {
        m.SetOriginPrice(m.CostPrice);
        return;
    }
    switch (DftPriceType) {
    case 1:
        m.SalePrice = m.Price1;
        m.SetOriginPrice(m.SalePrice);
        break;
    case 2:
        m.SalePrice = m.Price2;
        m.SetOriginPrice(m.SalePrice);
        break;
    case 3:
        // The ordinary sale price is put in first as the fallback. With 12 here and a last price
        // of 10 both prices end at 10; without a customer or an earlier sale they stay at 12.
        m.SetOriginPrice(m.SalePrice);
        if (!customer.isEmpty()) GetLastCustomerPrice(customer, m);
        break;
    default:
        m.SetOriginPrice(m.SalePrice);
        break;
    }
}

void GetLastCustomerPrice(const QString& customer, clsMtl& mtl) {
    if (!gDbData) Err::Raise(91, QStringLiteral("Object variable not set"));
    // Lines of one bill date: the one stored last (highest ID) is the last sale.
    RecordsetPtr rs = gDbData->OpenRsParams(
        QStringLiteral("Select Price, CJPrice From v_cjio Where (OrderType=41 Or OrderType=44) And Customer = ? "
                       "And CLCode = ? And Unit = ? And ID <> ? Order By billdate Desc, ID Desc"),
        {customer, mtl.Code, mtl.Unit, qlonglong(mtl.ID)});
    // Null means the statement failed and is raised, unlike an empty result, which is ordinary for
    // a customer's first purchase and changes nothing.
    if (!rs) Err::Raise(-2147217900, gDbData->ErrText());
    if (rs->Eof()) return;
    const double price = Val(rs->FieldText(0));
    mtl.SalePrice = price;
    mtl.SetCJPrice(Val(rs->FieldText(1)));
    mtl.SetPrice(price);
    mtl.SetOriginPrice(mtl.SalePrice);
}

std::shared_ptr<clsMtl> GetMtlFromDBByBarCode(const QString& barCode, const QString& table) {
    return findLine(table, QStringLiteral("BarCode"), barCode);
}

std::shared_ptr<clsMtl> GetMtlByFieldEx(const QString& value, const QString& table, const QString& field) {
    return findLine(table, field, value);
}

QString GetMtlCodeByAntiCode(const QString& antiCode, QString& barCode, std::shared_ptr<clsMtl>& mtl) {
    QString code;
    ResumeNext([&] {
        RecordsetPtr rs = findRows(
            QStringLiteral("SELECT C.CusText1, C.CusText2, C.CusText3, C.CusText4, C.CusText5, C.ObjID, C.CLName, "
                           "A.BillCode, A.CLCode, A.BarCode, A.AntiCode, A.Amount FROM JXC_IOCKCJBAnti AS A "
                           "INNER JOIN JXC_IOCKCJB AS C ON (A.BillCode = C.BillCode And A.CLCode = C.CLCode) "
                           "WHERE C.IOType = 1 And A.AntiCode = ?"),
            {antiCode});
        if (!rs) return;
        if (!mtl) mtl = std::make_shared<clsMtl>();
        // Trapped on its own, so that a field that fails to load does not keep the two codes below
        // from being read.
        ResumeNext([&] { mtl->Serial(true, rs.get()); });
        barCode = rs->FieldText(rs->FieldIndex(QStringLiteral("BarCode")));
        code = rs->FieldText(rs->FieldIndex(QStringLiteral("CLCode")));
    });
    return code;
}

double GetBarCodeStockByIOType(const QString& barCode, const QString& table, long ioType) {
    if (!findNamesPlain(table)) return 0;
    // The filter leaves one sign in the sum: quantities 5 and 3 with ioType -1 give -8, not 8.
    return findSum(QStringLiteral("Select Sum(Amount*IOType) From ") + table +
                       QStringLiteral(" Where BarCode = ? And IOType = ?"),
                   {barCode, qlonglong(ioType)});
}

double GetSumAmountByBarCodeEx(const QString& barCode, const QString& table) {
    if (!findNamesPlain(table)) return 0;
    // Both directions are summed, so 10 booked with IOType 1 and 4 with -1 give 6.
    return findSum(QStringLiteral("Select Sum(Amount*IOType) From ") + table + QStringLiteral(" Where BarCode = ?"),
                   {barCode});
}
