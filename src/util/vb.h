#pragma once
// The VB-style helpers that the program's algorithms are written against, with VB's semantics.
//
// Values are QVariants (a null QVariant is VB's Null), texts QString, dates QDateTime in local time
// (a time alone sits on 1899-12-30, as in VB). Positions in texts are 1-based, as in VB.
//
// Failures raise as VB does, through Err::Raise (so a Trap logs them): 5 invalid argument, 6 overflow,
// 13 type mismatch, 94 invalid use of Null. Two deliberate differences: CStr(Null) gives "" (the
// program reads a field as text by appending it to "", which gives "" for Null), and Chr/Asc work on
// Unicode codes (VB's ChrW/AscW); ANSI byte codes go through iconv where they matter.
// Val, CStr, Nz, IIf, IsNumeric, IsDate and IsNull never raise.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// Compare modes, first day of week, first week of year.
inline constexpr int vbBinaryCompare = 0, vbTextCompare = 1;
inline constexpr int vbSunday = 1, vbMonday = 2, vbTuesday = 3, vbWednesday = 4, vbThursday = 5, vbFriday = 6,
                     vbSaturday = 7;
inline constexpr int vbFirstJan1 = 1, vbFirstFourDays = 2, vbFirstFullWeek = 3;

// ---- conversions ----

// The number at the start of the text: blanks, tabs and line feeds anywhere are ignored, "." is the
// decimal point, an exponent (E or D) and &H/&O prefixes are read; no number gives 0. "12abc" -> 12.
double Val(const QString& text);
// Val of the value's text form; Null gives 0.
double Val(const QVariant& value);
inline double Val(const char* text) { return Val(QString::fromUtf8(text)); }

// Text form: numbers with up to 15 significant digits ("1.5", "1E+20"), True/False, dates as
// "yyyy-mm-dd hh:nn:ss" (no time part at midnight, no date part on 1899-12-30); Null gives "".
QString CStr(const QVariant& value);
// The characters CStr writes for a number in plain notation with at most 15 significant digits (most
// amounts, prices and quantities), put into buf without making a string; 0 for any other number.
int PlainNumberChars(double x, char (&buf)[48]);
// Whole numbers, halves to the even number (CLng(2.5) = 2); text must be numeric. Long is 32-bit.
long CLng(const QVariant& value);
int CInt(const QVariant& value);
double CDbl(const QVariant& value);
// Numbers: not 0; texts "True"/"False" (any case) or numeric.
bool CBool(const QVariant& value);
// Dates, numbers (days since 1899-12-30) and texts that IsDate accepts.
QDateTime CDate(const QVariant& value);

// The value, or valueIfNull when it is Null.
QVariant Nz(const QVariant& value, const QVariant& valueIfNull = QVariant(QString()));
QVariant IIf(bool condition, const QVariant& truePart, const QVariant& falsePart);
// Numbers and booleans; texts such as " 12 ", "-1.5e3", "1,234.5", "&HFF" (not "", "12abc", ".").
bool IsNumeric(const QVariant& value);
// Whether the value is held as a number (not a text that reads as one).
bool IsNumberValue(const QVariant& value);
// Dates; texts such as "2024-1-31", "2024/01/31 08:30", "2024年1月31日", "8:30:15".
bool IsDate(const QVariant& value);
bool IsNull(const QVariant& value);

// VB's date serial: days since 1899-12-30, the time as the fraction.
double ToOADate(const QDateTime& date);
QDateTime FromOADate(double serial);

// ---- numbers ----

// Halves to the even number on the value's 15-digit decimal form: Round(2.5) = 2, Round(0.125, 2) = 0.12.
double Round(double number, int digits = 0);
// Towards zero, and downwards.
double Fix(double number);
double Int(double number);

// ---- format ----

// VB's Format. Numbers: 0 # . , % E+ literals, "quoted" and \-escaped text, sections pos;neg;zero;null,
// halves away from zero; named "General Number", "Currency", "Fixed", "Standard", "Percent",
// "Scientific", "Yes/No", "True/False", "On/Off". Dates: yyyy yy y q m mm mmm mmmm d dd ddd dddd ww w
// h hh n nn s ss AM/PM am/pm A/P a/p (m right after h means minutes); named "General Date", "Long Date",
// "Medium Date", "Short Date" (yyyy-mm-dd), "Long Time", "Medium Time", "Short Time". Texts that are
// numeric or dates are formatted as such; other texts come back unchanged; Null gives "".
QString Format(const QVariant& value, const QString& format = QString());

// ---- text ----

QString Left(const QString& text, int length);
QString Right(const QString& text, int length);
// From the 1-based start, length characters (all the rest when length < 0).
QString Mid(const QString& text, int start, int length = -1);
int Len(const QString& text);
// Bytes of the UTF-8 form (where the original counted ANSI bytes).
int LenB(const QString& text);
// Position of find in text from start (1-based), 0 when absent; an empty find gives start.
int InStr(int start, const QString& text, const QString& find, int compare = vbBinaryCompare);
int InStr(const QString& text, const QString& find, int compare = vbBinaryCompare);
// Last position of find at or before start (-1: the end).
int InStrRev(const QString& text, const QString& find, int start = -1, int compare = vbBinaryCompare);
// Split("") gives an empty list; an empty delimiter gives the whole text as the one item.
QStringList Split(const QString& text, const QString& delimiter = QStringLiteral(" "), int limit = -1,
                  int compare = vbBinaryCompare);
QString Join(const QStringList& items, const QString& delimiter = QStringLiteral(" "));
// As VB: the result starts at start (the text before it is dropped); count -1 replaces all.
QString Replace(const QString& text, const QString& find, const QString& replaceWith, int start = 1,
                int count = -1, int compare = vbBinaryCompare);
// Blanks (code 32) only, as VB.
QString Trim(const QString& text);
QString LTrim(const QString& text);
QString RTrim(const QString& text);
QString UCase(const QString& text);
QString LCase(const QString& text);
QString Space(int count);
// count copies of the first character of character.
QString String(int count, const QString& character);
QString String(int count, int charCode);
QString Chr(int charCode);
int Asc(const QString& text);
// -1, 0, 1 as VB's StrComp.
int StrComp(const QString& a, const QString& b, int compare = vbBinaryCompare);

// ---- dates ----

// Intervals: yyyy q m y d w ww h n s (any case). Months and years clamp to the month's last day.
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date);
// Boundaries crossed from date1 to date2 (DateDiff("yyyy", 2024-12-31, 2025-01-01) = 1).
long DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2,
              int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);
int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek = vbSunday,
             int firstWeekOfYear = vbFirstJan1);
// Months and days outside their range carry over (month 13, day 0 = last day of the month before);
// years 0..29 mean 2000..2029 and 30..99 mean 1930..1999.
QDateTime DateSerial(int year, int month, int day);
QDateTime TimeSerial(int hour, int minute, int second);
int Year(const QDateTime& date);
int Month(const QDateTime& date);
int Day(const QDateTime& date);
int Hour(const QDateTime& date);
int Minute(const QDateTime& date);
int Second(const QDateTime& date);
int Weekday(const QDateTime& date, int firstDayOfWeek = vbSunday);
