#pragma once
// What the voucher window's scan frame decides without a window: the parts of a scanned text, the
// separator of a code and its quantity, the pieces an anti-counterfeit code stands for, and the name of
// a bar-code import's log file.
#include <QDateTime>
#include <QString>
#include <QStringList>

// The parts of the bar-code box, split at every line end (CR LF, LF or CR); empty parts stay (a closing
// line break gives one), and the empty text gives one empty part.
QStringList OrderScanParts(const QString& text);
// The separator of a code and its quantity: a comma for "逗号", the Tab character for anything else
// ("Tab键" and a stored value the list does not hold).
QChar OrderScanSeparator(const QString& choice);
// One part as code and quantity: without the separator the part and 1; else the text before the first
// separator, and the text after it as a whole number in the program's number form. False when that
// text is no number (an empty one too).
bool OrderScanSplit(const QString& part, QChar sep, QString& code, double& amount);

// Pieces of an anti-counterfeit code under scheme 0 by its length: 8 48, 9 96, 10 and 11 12, else 0.
int OrderAntiPieces0(int length);
// Under scheme 1 (lengths 8, 10, 12; else 0): 8 counts 20 for a "9…" code on a receipt and an "8…" one
// elsewhere, else 48; 10 counts 36 for "11…"/"21…", 24 for "12…"/"22…", else 12; 12 counts 1 for a
// piece, a carton ("…00") 5 when it starts with "9", else 12.
int OrderAntiPieces1(const QString& code, bool receipt);

// The log file of a bar-code list import started at that time: "yy-MM-dd_hhmmss.txt".
QString OrderImportLogName(const QDateTime& at);
