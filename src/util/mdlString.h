#pragma once
// Text utilities and the password scrambler.
#include <QByteArray>
#include <QString>

// One character per character of text: the upper-case pinyin initial of a Chinese character of the
// first GB2312 level ("固定资产" -> "GDZC"), "Z" for the second level and above, a Latin letter
// unchanged, "*" for everything else.
QString GetPinyinInitials(const QString& text);
// text without any CR or LF.
QString StripCrLf(const QString& text);
// The next code: "A0099" -> "A0100", "B12X" -> "B013", no digit at all -> "1".
QString IncCodeNumber(const QString& text);
// Characters above 127 as the percent-encoded bytes of their UTF-8 form; the rest unchanged.
QString EncodeURLText(const QString& text);

// Reversible scrambling of a secret into letters and digits (two per byte of its GB18030 form, with a
// random variation: the same text scrambles differently each time). Empty gives empty; DecodePwd of a
// text that is no scrambled text gives empty.
QString EncodePwd(const QString& text);
QString DecodePwd(const QString& text);

// The text in the Chinese national encoding (GB18030, a superset of GB2312 and GBK) and back;
// invalid bytes decode as "?".
QByteArray ToGbBytes(const QString& text);
QString FromGbBytes(const QByteArray& bytes);

// Why a typed text is not a number its field takes: plain decimals only (no exponent, no grouping),
// whole for a whole-number field, within [minValue, maxValue]; empty when it is taken (an empty text
// too). The message follows the field's caption in brackets.
QString TypedNumberFault(const QString& text, bool whole, double minValue, double maxValue);
