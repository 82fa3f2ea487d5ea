#pragma once
// What a hotel bill was paid. A bill is paid through its settlement (Hotel_SFB): the settlement's SSMoney is
// what was collected in all, each amount taken is a row of Hotel_SFPay, and the bills it settled share the
// same figure (the opened-on bill takes what the others leave). One function writes all three; the checkout,
// the payment of what was put on account and the direct bill call it. Raises (error 5) on a failed
// statement, inside the caller's transaction.
#include <QString>
#include <QStringList>

class clsDbAdo;

struct HotelPayment {
    QString settlement;  // the settlement's number
    QStringList bills;   // the bills it settles; empty: those whose RelBillCode is the settlement (or its own number)
    QString ownBill;     // the bill that takes what the others leave; empty: the first
    double collected = 0; // what the settlement collected in all, this payment included
    double paidNow = 0;   // what this payment settles (0: none is recorded)
    double handed = 0;    // what the guest handed over for it
    QString skMode;
    QString user;
    QString when; // date-time text
    bool replace = false; // the settlement's first checkout, saved again: its earlier payment rows go
};

// What the settlement's stored row leaves unpaid of total (the bills' total less deposit, signed and coupon
// amounts): total less the SSMoney it collected. Nothing stored: total.
double HotelStoredUnpaid(clsDbAdo* db, const QString& settlement, double total);
// Empty, or why a payment of a settlement that owes nothing (unpaid to the cent) is refused.
QString HotelPaidUpRefusal(double unpaid);
// Empty, or why an amount put on account is refused: below zero or above what is unpaid.
QString HotelOnAccountRefusal(double onAccount, double unpaid);
// Writes what the settlement was paid: its SSMoney, its bills' SSMoney and the payment's row.
void HotelRecordPaid(clsDbAdo* db, const HotelPayment& pay);
