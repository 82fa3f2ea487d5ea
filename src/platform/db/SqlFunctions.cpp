/*
 * Gives SQLite and PostgreSQL connections SQL functions that follow VB and Access rules. On
 * SQLite, RegisterSqliteFunctions adds C callbacks to one connection: the entries of a static
 * table run through Call, which turns SQLite's values into QVariants, runs the entry's body and
 * hands the outcome back through Result. Rounding, arithmetic, LIKE, concatenation and date
 * normalising have callbacks of their own that work on SQLite's values directly where they can.
 * For PostgreSQL the counterparts are SQL text, to be run in list order, and a separate statement
 * sets the session clock that getdate() reads.
 */
#include "platform/db/SqlFunctions.h"

#include <sqlite3.h>

#include <QDateTime>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/db/SqlDialect.h"

#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// ---- SQLite: each function is a VB helper over the values SQLite hands in ----

using Args = std::vector<QVariant>;
using Body = QVariant (*)(const Args&);

// One scalar function for SQLite. Call receives the entry's address as user data, so an entry must
// stay in place for as long as a connection can call it; the static table kSqlite provides that.
struct SqliteFn {
    const char* name;
    // The exact argument count: SQLite refuses a call with another count, so a body may index that
    // many arguments without checking. Two entries with the same name and different counts are
    // overloads, as with mid.
    int nArg;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need has to come in through the arguments.
    Body body;
    // Becomes SQLITE_DETERMINISTIC at registration, which lets SQLite compute a call with constant
    // arguments once per statement instead of once per row.
    bool deterministic; // false for the clock
    // Call makes the null test before the body runs, so a body with false here never has to deal
    // with null.
    bool nullIn;        // a null argument is passed in instead of giving null
};

// The value's own storage class decides the variant's type, and the bodies and VbArith depend on
// that: a date arrives as text, never as a QDateTime.
QVariant ValueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        // The length comes from SQLite in bytes, so text with a zero character inside is not cut
        // short there.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    // SQLITE_NULL ends here as an invalid QVariant. Call recognises it with isNull(), and Result
    // maps the same invalid variant back to SQL null.
    default:
        return QVariant();
    }
}

// Formats to 19 characters for four-digit years, such as 2024-03-05 07:08:09. The fixed width and
// the order from year down to second make text comparison in SQL agree with time order. DateOf
// tests for this length, so the two must change together.
const QString kIso = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Dates are stored as ISO text; other forms go through VB's conversion.
QDateTime DateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // The length is a cheap test before the parse: 2024-3-5 or a date without a time goes
        // straight to CDate.
        if (s.size() == 19) {
            const QDateTime d = QDateTime::fromString(s, kIso);
            if (d.isValid()) return d;
        }
    }
    // Reached by numbers, by other text forms and by 19-character text that is no valid date, so
    // the conversion's own rules decide those cases.
    return CDate(v);
}

// The date alone, for year(), month() and day(): ISO text is read straight from its digits. An analysis
// calls them once per line, and a whole date-time parse in local time per call was most of its time.
QDate DayOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        const qsizetype n = s.size();
        // Reads count digits starting at the given place, 2024 building up as 2, 20, 202, 2024. It
        // gives -1 at the first character that is no digit and makes no bounds check, so it may be
        // used only after the shape test has fixed the length.
        auto digits = [&](qsizetype at, qsizetype count) {
            int x = 0;
            for (qsizetype i = at; i < at + count; ++i) {
                const char16_t c = s[i].unicode();
                if (c < u'0' || c > u'9') return -1;
                x = x * 10 + int(c - u'0');
            }
            return x;
        };
        // The length is tested first, which makes the indexes up to 16 valid. With 10 characters
        // the test of the time separators is skipped, since those places do not exist.
        const bool shape = (n == 10 || n == 19) && s[4] == u'-' && s[7] == u'-' &&
                           (n == 10 || (s[10] == u' ' && s[13] == u':' && s[16] == u':'));
        if (shape) {
            // A month or day of -1 from digits makes the date invalid, so bad characters there
            // need no test of their own.
            const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
            // A wrong time also rules out the fast path: 2024-03-05 25:00:00 has a good date, but
            // has to be judged by DateOf like any other odd text, or the two paths would disagree.
            const bool time = n == 10 || QTime(digits(11, 2), digits(14, 2), digits(17, 2)).isValid();
            // The year needs its own test because QDate accepts negative years: a -1 from digits
            // would otherwise pass as a year before our era.
            if (digits(0, 4) >= 0 && d.isValid() && time) return d;
        }
    }
    // Anything not in the two plain ISO shapes takes the full conversion, so the fast path changes
    // the cost and not the accepted input.
    return DateOf(v).date();
}

QString TextOf(const QVariant& v) { return CStr(v); }
// Start places, lengths, digit counts and date parts reach the VB helpers through here: CLng
// converts first, then the value is narrowed to int.
int IntOf(const QVariant& v) { return int(CLng(v)); }

// The variant's type picks the SQLite type, so a body controls what SQL sees by the type it wraps
// in its QVariant.
void Result(sqlite3_context* ctx, const QVariant& r) {
    switch (r.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_result_null(ctx);
        break;
    // True comes back as 1, not as VB's -1, in line with SQLite's own comparisons.
    case QMetaType::Bool:
        sqlite3_result_int(ctx, r.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        sqlite3_result_int64(ctx, r.toLongLong());
        break;
    // A double holds whole numbers exactly up to 2^53, about 9.007e15, so the bound of 9.0e15
    // keeps the cast to an integer exact. Larger values, fractions and infinities stay floating
    // point, and SQLite turns a NaN into null.
    case QMetaType::Double: {
        const double d = r.toDouble();
        // Whole numbers come back as integers, so that Val('12abc') reads 12, not 12.0.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) sqlite3_result_int64(ctx, qint64(d));
        else sqlite3_result_double(ctx, d);
        break;
    }
    // Dates leave in the stored text form, so the result of dateadd can be compared with a date
    // column or passed to year(), which then takes its fast path. Milliseconds are dropped.
    case QMetaType::QDateTime: {
        const QByteArray s = r.toDateTime().toString(kIso).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; s is destroyed at
        // the end of this block.
        sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    // Text and any type without a case of its own are returned as the variant's text form.
    default: {
        const QByteArray s = r.toString().toUtf8();
        sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    }
}

// The callback shared by the table's functions. It finds its entry through the user data set at
// registration, converts the arguments from left to right and stops at the first null unless the
// entry takes nulls.
void Call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* fn = static_cast<const SqliteFn*>(sqlite3_user_data(ctx));
    Args args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        args.push_back(ValueOf(argv[i]));
        // Among the entries only val sets nullIn; for the others one null argument makes the whole
        // call null, as in VB expressions over null fields.
        if (!fn->nullIn && args.back().isNull()) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    // SQLite is C code and no exception may travel through its frames, so failures of the helpers
    // are turned into statement errors here.
    try {
        Result(ctx, fn->body(args));
    } catch (const VbError& e) {
        // The statement fails with VB's message, as the original's query did.
        Err::Clear();
        // The function's name goes in front of the description, so a failing statement with
        // several calls shows which one refused its input. SQLite copies the message, so msg may
        // die with this block.
        const QByteArray msg = QStringLiteral("%1: %2").arg(QString::fromUtf8(fn->name), e.Description).toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    } catch (const std::exception& e) {
        // The length -1 tells SQLite to read up to the terminating zero.
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Round of a number, without the trip through QVariant: statements round every figure of every row.
void RoundNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const int t = sqlite3_value_type(argv[0]);
    // With one argument argv[1] does not exist, so the count is tested before the type here and
    // before the value on the next line.
    const bool digitsWhole = argc == 1 || sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
    const sqlite3_int64 digits = argc == 1 ? 0 : sqlite3_value_int64(argv[1]);
    // Null, text and blob input and digit counts outside 0 to 15 take the general path. That works
    // because vb_round is registered with its table entry as user data, just as Call expects. For
    // example, vb_round('12.5') goes to Call, while vb_round(12.5, 1) is finished here.
    if ((t != SQLITE_INTEGER && t != SQLITE_FLOAT) || !digitsWhole || digits < 0 || digits > 15)
        return Call(ctx, argc, argv);
    // An integer is widened to double so that both number types share one Round call and give the
    // same result as CDbl in the table's bodies.
    const double x = t == SQLITE_INTEGER ? double(sqlite3_value_int64(argv[0])) : sqlite3_value_double(argv[0]);
    const double r = Round(x, int(digits));
    // As Result gives it: a whole number comes back as an integer.
    if (std::isfinite(r) && r == std::floor(r) && std::fabs(r) < 9.0e15) return sqlite3_result_int64(ctx, sqlite3_int64(r));
    // The rule for whole numbers has to stay the same as in Result, or the type of a rounded value
    // would depend on which path computed it.
    sqlite3_result_double(ctx, r);
}

// Each row gives name, argument count, body, deterministic and nullIn. The vb_ names leave
// SQLite's own date, time, round and instr in place instead of replacing them. The two vb_round
// rows serve RoundNumber's fallback, since registration sends that name to RoundNumber first.
const SqliteFn kSqlite[] = {
    {"now", 0, [](const Args&) { return QVariant(Now()); }, false, false},
    {"getdate", 0, [](const Args&) { return QVariant(Now()); }, false, false},
    {"vb_date", 0, [](const Args&) { return QVariant(QDateTime(Today(), QTime(0, 0))); }, false, false},
    {"vb_time", 0, [](const Args&) { return QVariant(Now().time().toString(QStringLiteral("HH:mm:ss"))); }, false,
     false},
    {"dateadd", 3,
     [](const Args& a) { return QVariant(DateAdd(TextOf(a[0]), CDbl(a[1]), DateOf(a[2]))); }, true,
     false},
    {"datediff", 3,
     [](const Args& a) {
         // The cast fixes the variant's type as LongLong, which Result hands back as an SQL
         // integer.
         return QVariant(qlonglong(DateDiff(TextOf(a[0]), DateOf(a[1]), DateOf(a[2]))));
     },
     true, false},
    {"datepart", 2, [](const Args& a) { return QVariant(DatePart(TextOf(a[0]), DateOf(a[1]))); }, true,
     false},
    {"dateserial", 3,
     [](const Args& a) { return QVariant(DateSerial(IntOf(a[0]), IntOf(a[1]), IntOf(a[2]))); }, true, false},
    {"year", 1, [](const Args& a) { return QVariant(DayOf(a[0]).year()); }, true, false},
    {"month", 1, [](const Args& a) { return QVariant(DayOf(a[0]).month()); }, true, false},
    {"day", 1, [](const Args& a) { return QVariant(DayOf(a[0]).day()); }, true, false},
    {"hour", 1, [](const Args& a) { return QVariant(Hour(DateOf(a[0]))); }, true, false},
    {"minute", 1, [](const Args& a) { return QVariant(Minute(DateOf(a[0]))); }, true, false},
    {"second", 1, [](const Args& a) { return QVariant(Second(DateOf(a[0]))); }, true, false},
    {"weekday", 1, [](const Args& a) { return QVariant(Weekday(DateOf(a[0]))); }, true, false},
    {"weekday", 2, [](const Args& a) { return QVariant(Weekday(DateOf(a[0]), IntOf(a[1]))); }, true, false},
    {"val", 1, [](const Args& a) { return QVariant(Val(a[0])); }, true, true},
    {"vb_format", 1, [](const Args& a) { return QVariant(Format(a[0])); }, true, false},
    {"vb_format", 2, [](const Args& a) { return QVariant(Format(a[0], TextOf(a[1]))); }, true, false},
    {"mid", 2, [](const Args& a) { return QVariant(Mid(TextOf(a[0]), IntOf(a[1]))); }, true, false},
    {"mid", 3, [](const Args& a) { return QVariant(Mid(TextOf(a[0]), IntOf(a[1]), IntOf(a[2]))); }, true, false},
    {"vb_instr", 2, [](const Args& a) { return QVariant(InStr(TextOf(a[0]), TextOf(a[1]), vbTextCompare)); }, true,
     false},
    {"vb_instr", 3,
     [](const Args& a) { return QVariant(InStr(IntOf(a[0]), TextOf(a[1]), TextOf(a[2]), vbTextCompare)); }, true,
     false},
    {"vb_left", 2, [](const Args& a) { return QVariant(Left(TextOf(a[0]), IntOf(a[1]))); }, true, false},
    {"vb_right", 2, [](const Args& a) { return QVariant(Right(TextOf(a[0]), IntOf(a[1]))); }, true, false},
    {"vb_round", 1, [](const Args& a) { return QVariant(Round(CDbl(a[0]))); }, true, false},
    {"vb_round", 2, [](const Args& a) { return QVariant(Round(CDbl(a[0]), IntOf(a[1]))); }, true, false},
    {"vb_int", 1, [](const Args& a) { return QVariant(Int(CDbl(a[0]))); }, true, false},
    {"fix", 1, [](const Args& a) { return QVariant(Fix(CDbl(a[0]))); }, true, false},
    {"cstr", 1, [](const Args& a) { return QVariant(TextOf(a[0])); }, true, false},
    {"clng", 1, [](const Args& a) { return QVariant(qlonglong(CLng(a[0]))); }, true, false},
    {"cint", 1, [](const Args& a) { return QVariant(CInt(a[0])); }, true, false},
    {"cdbl", 1, [](const Args& a) { return QVariant(CDbl(a[0])); }, true, false},
    {"cdate", 1, [](const Args& a) { return QVariant(DateOf(a[0])); }, true, false},
};

// Tests the shape and not the date: dashes at places 4 and 7 and a digit at the start of each
// part. 2024-03-05 and 2024-03-05 07:08:09 pass, 2024/03/05 does not, and 2024-13-99 passes and is
// left to DateOf to judge.
bool LooksLikeDate(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return false;
    const QString s = v.toString();
    // The length comes first, so the places up to 8 exist when they are read.
    return s.size() >= 10 && s[4] == '-' && s[7] == '-' && s[0].isDigit() && s[5].isDigit() && s[8].isDigit();
}

// Access's + and - where the operand types are known only per row: a date and a number of days give a
// date, two dates their distance in days, two texts (for +) their concatenation, else numbers.
QVariant VbArith(const QVariant& a, const QVariant& b, bool sub) {
    // Dates have to be recognised before anything else: they arrive as text, and two of them would
    // otherwise be joined by the text rule further down.
    const bool da = LooksLikeDate(a), db = LooksLikeDate(b);
    if (da && db) {
        // Both dates become day numbers with the time as a fraction, so noon adds 0.5.
        const double x = ToOADate(DateOf(a)), y = ToOADate(DateOf(b));
        // 2024-03-05 minus 2024-03-01 gives the number 4. The sum of two dates is the date at the
        // sum of their day numbers.
        return sub ? QVariant(x - y) : QVariant(FromOADate(x + y));
    }
    // The other operand counts days: 2024-02-28 plus 2 gives 2024-03-01 because 2024 has a 29
    // February, and minus 0.5 goes back twelve hours.
    if (da) return QVariant(FromOADate(ToOADate(DateOf(a)) + (sub ? -CDbl(b) : CDbl(b))));
    // Addition works in either order, so 2 plus a date is a date as well. A number minus a date
    // has no such meaning and goes on to the numeric rule.
    if (db && !sub) return QVariant(FromOADate(ToOADate(DateOf(b)) + CDbl(a)));
    // '12' + '3' gives '123', since both are text. With one number among them, as in '12' + 3, the
    // numeric rule below gives 15.
    if (!sub && a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QVariant(a.toString() + b.toString());
    // Text operands are converted by CDbl; when that raises a VbError, Arith turns it into the
    // statement's error.
    return QVariant(sub ? CDbl(a) - CDbl(b) : CDbl(a) + CDbl(b));
}

// The common body of vb_add and vb_sub. It tries the cheap cases first, in the order null, two
// integers, two numbers, and builds QVariants only when text or a blob takes part.
void Arith(sqlite3_context* ctx, sqlite3_value** argv, bool sub) {
    const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) { // the common case stays cheap
        const sqlite3_int64 x = sqlite3_value_int64(argv[0]), y = sqlite3_value_int64(argv[1]);
        sqlite3_int64 r = 0;
        // The builtins return true on overflow. The result is then not used and control falls to
        // the floating-point branch, so 9223372036854775807 + 1 gives about 9.22e18 instead of
        // wrapping to a negative number.
        if (!(sub ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r)))
            return sqlite3_result_int64(ctx, r);
    }
    if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT)) {
        // SQLite widens an integer operand to double here, so mixed operands need no separate
        // case.
        const double x = sqlite3_value_double(argv[0]), y = sqlite3_value_double(argv[1]);
        return sqlite3_result_double(ctx, sub ? x - y : x + y);
    }
    try {
        const QVariant r = VbArith(ValueOf(argv[0]), ValueOf(argv[1]), sub);
        // A number is returned as floating point without passing through Result, which would turn
        // 4.0 into the integer 4. A later division in the SQL therefore keeps its fraction.
        if (r.typeId() == QMetaType::Double) return sqlite3_result_double(ctx, r.toDouble());
        Result(ctx, r);
    } catch (const VbError& e) {
        // The failure is reported through SQLite from here on, so the VB error state is reset and
        // does not stay set for later code.
        Err::Clear();
        const QByteArray msg = e.Description.toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    }
}

// vb_clone_table(source, target): an empty table named target with the source table's definition, so
// that a copy keeps its declared types and text columns that compare without case.
void CloneTable(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The lookup and the CREATE TABLE run on the connection that is executing the calling
    // statement, so they see its temporary state and take part in its transaction.
    sqlite3* db = sqlite3_context_db_handle(ctx);
    // Null becomes empty text. A null source then matches no table and ends in the error below.
    auto text = [](sqlite3_value* v) {
        const unsigned char* t = sqlite3_value_text(v);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    };
    const QString source = text(argv[0]), target = text(argv[1]);
    sqlite3_stmt* st = nullptr;
    QString ddl;
    // Names are compared without case, as SQLite itself treats table names, and the type test
    // leaves out views and indexes.
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", -1,
                           &st, nullptr) == SQLITE_OK) {
        const QByteArray name = source.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            ddl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    // Finalized before the new table is created, so this function leaves no read of the schema
    // open. A statement that failed to prepare is null, for which the call does nothing.
    sqlite3_finalize(st);
    // From the first parenthesis on, the stored definition holds the columns, constraints and
    // table options; the part before it carries the old name and is dropped. Indexes and triggers
    // have rows of their own in sqlite_master and are not copied.
    const int open = ddl.indexOf('(');
    // An empty ddl, from a missing table or a failed lookup, has no parenthesis and gives -1 here.
    if (open < 0) {
        const QByteArray msg = ("no such table: " + source).toUtf8();
        return sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    }
    // A quote inside the target name is doubled, so a"b is written as "a""b" and stays one
    // identifier.
    const QString create = QStringLiteral("CREATE TABLE \"%1\" ").arg(QString(target).replace('"', "\"\"")) + ddl.mid(open);
    char* err = nullptr;
    if (sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // SQLite copies the message during this call, so err can be freed right after it. The
        // fallback text covers a failure for which no message was allocated.
        sqlite3_result_error(ctx, err ? err : "vb_clone_table failed", -1);
        sqlite3_free(err);
        return;
    }
    // Returns 1 as the server's vb_clone_table does, so the same SELECT gives the same value on
    // both databases.
    sqlite3_result_int(ctx, 1);
}

// ---- Access's LIKE ----
// * or % any run of characters, ? or _ one, # one digit, [abc] [a-z] one of, [!abc] none of; compared
// without regard to case. SQLite hands every X LIKE Y [ESCAPE e] to like(Y, X[, e]), so a pattern
// built at run time (a column, a parameter, pieces joined with &) means what it meant in Access.
struct LikeItem {
    // Char is the default, so a literal item needs only ch. Any stands for a run of characters and
    // is handled by MatchLike; Matches always answers for exactly one character.
    enum Kind : uint8_t { Any, One, Digit, Char, Class } kind = Char;
    // Read for Class items only.
    bool negate = false;
    char16_t ch = 0;                               // Char: case-folded
    std::vector<std::pair<char16_t, char16_t>> ranges; // Class
    bool Matches(QChar c) const {
        switch (kind) {
        case One: return true;
        // Accepts the ASCII digits; digits of other scripts do not match #.
        case Digit: return c.unicode() >= '0' && c.unicode() <= '9';
        // ch was folded when the pattern was compiled, so folding c as well makes the comparison
        // independent of case.
        case Char: return c.toCaseFolded().unicode() == ch;
        case Class: {
            bool in = false;
            // Ranges are kept as written, without folding, so the character is tried in its given,
            // lower and upper forms. For [A-Z] and the folded text character b, the upper form B
            // falls into the range.
            for (const QChar x : {c, c.toLower(), c.toUpper()})
                for (const auto& [lo, hi] : ranges) in = in || (x.unicode() >= lo && x.unicode() <= hi);
            // The inversion comes after the three forms have been tried, so [!abc] refuses A as
            // well as a.
            return in != negate;
        }
        // Any is not matched character by character, so it never counts as a match here.
        default: return false;
        }
    }
};
using LikePattern = std::vector<LikeItem>;

// False for a bracket that is never closed (Access refuses the pattern).
bool CompileLike(const QString& p, QChar escape, LikePattern* out) {
    // One turn consumes one pattern element, which may be several characters long: an escape pair
    // or a bracket moves i forward itself.
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        LikeItem it;
        // Tested before the wildcards, so an escaped * or [ becomes a plain literal. A null QChar
        // means that no ESCAPE was given.
        if (!escape.isNull() && c == escape) {
            // An escape as the last character has nothing to apply to, and the pattern is refused.
            if (++i >= p.size()) return false;
            it.ch = p[i].toCaseFolded().unicode();
        } else if (c == u'*' || c == u'%') {
            // Neighbouring stars mean the same as one, so a**b compiles to the items of a*b and
            // the matcher has less to go back over.
            if (!out->empty() && out->back().kind == LikeItem::Any) continue;
            it.kind = LikeItem::Any;
        } else if (c == u'?' || c == u'_') {
            it.kind = LikeItem::One;
        } else if (c == u'#') {
            it.kind = LikeItem::Digit;
        } else if (c == u'[') {
            // The search starts two places on, so the first character in the bracket is always a
            // member: []] is a class holding ], while [] alone counts as never closed. It also
            // ensures that p[i + 1] exists.
            const qsizetype close = p.indexOf(u']', i + 2);
            if (close < 0) return false;
            it.kind = LikeItem::Class;
            qsizetype j = i + 1;
            // The ! negates only when a member follows it. In [!] it is the member itself.
            if (p[j] == u'!' && j + 1 < close) {
                it.negate = true;
                ++j;
            }
            for (; j < close; ++j) {
                // A range needs a character on each side within the bracket. [a-z] gives one pair
                // from a to z, while [a-] gives the two single members a and -.
                if (j + 2 < close && p[j + 1] == u'-') {
                    it.ranges.push_back({p[j].unicode(), p[j + 2].unicode()});
                    j += 2;
                } else {
                    // A single member is stored as a range with equal ends, so Matches has one
                    // test for both.
                    it.ranges.push_back({p[j].unicode(), p[j].unicode()});
                }
            }
            // Continues behind the closing bracket, since the loop's own step moves past it.
            i = close;
        } else {
            it.ch = c.toCaseFolded().unicode();
        }
        out->push_back(std::move(it));
    }
    return true;
}

// Matches greedily and goes back only to the latest star, which is enough because an earlier star
// gains nothing by taking more. For *ab against aab, the star first takes nothing, a matches and b
// fails on the second a; the star then takes one character, and a and b match the rest.
bool MatchLike(const LikePattern& p, const QString& s) {
    // star is the item index of the latest star, with SIZE_MAX for none yet; from is the text
    // place where the part after that star was last tried.
    size_t pi = 0, si = 0, star = SIZE_MAX, from = 0;
    const size_t n = size_t(s.size());
    while (si < n) {
        if (pi < p.size() && p[pi].kind == LikeItem::Any) {
            // The star starts with an empty run: the pattern moves on while the text stays.
            star = pi++;
            from = si;
        } else if (pi < p.size() && p[pi].Matches(s[qsizetype(si)])) {
            ++pi;
            ++si;
        } else if (star != SIZE_MAX) {
            // After a mismatch the star takes one character more, and the items behind it are
            // tried again from there.
            pi = star + 1;
            si = ++from;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == LikeItem::Any) ++pi;
    // The text is used up, so the match holds only if no item other than a star was left. Empty
    // text therefore matches an empty pattern or a lone star.
    return pi == p.size();
}

// SQLite converts a number to its text here, so 123 LIKE '12*' is true. Callers have to deal with
// null first, as both do.
QString ValueText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// The arguments come as pattern, text and optional escape, so argv[0] is the right-hand side of
// LIKE. A null in any of them gives null, which a WHERE clause does not count as true.
void AccessLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // The compiled pattern is kept with the statement while the pattern stays the same.
    auto* cached = argc == 2 ? static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0)) : nullptr;
    std::unique_ptr<LikePattern> fresh;
    if (!cached) {
        // Stays null without an ESCAPE argument, which CompileLike takes as no escape.
        QChar escape;
        if (argc == 3) {
            const QString e = ValueText(argv[2]);
            // The size counts UTF-16 units, so empty text and a character that needs two units are
            // refused as well.
            if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            escape = e[0];
        }
        fresh = std::make_unique<LikePattern>();
        if (!CompileLike(ValueText(argv[0]), escape, fresh.get()))
            return sqlite3_result_error(ctx, "LIKE: invalid pattern (a [ without ])", -1);
    }
    // The text is folded once for the whole match, to the same form as the pattern's literals.
    const bool match = MatchLike(cached ? *cached : *fresh, ValueText(argv[1]).toCaseFolded());
    // Stored after the match, because SQLite may delete the data as soon as it is handed over.
    // From then on SQLite owns the pattern and frees it with the deleter. The form with ESCAPE is
    // not cached, since its compiled pattern depends on the escape as well as on argument 0.
    if (fresh && argc == 2) sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<LikePattern*>(p); });
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// Access's &: null only when every piece is null; a null piece otherwise counts as empty text.
void AccessConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QByteArray out;
    // Tells null from empty text: null & '' gives empty text, while null & null gives null,
    // although out is empty in both cases.
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
        any = true;
        // Numbers are joined in SQLite's own text form. The bytes are UTF-8 and can be appended
        // without decoding.
        out.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
    }
    if (!any) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// The one stored form of a date written to a date column (the date triggers call it).
void IsoDateFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only text is examined; a number or null falls through and is stored as it came.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // With the forms ParseSqlDate reads, 3/5/2024 becomes 2024-03-05 00:00:00, and 13/5/2024
        // becomes 2024-05-13 00:00:00 because 13 cannot be a month.
        const QDateTime d = ParseSqlDate(ValueText(argv[0]));
        if (d.isValid()) {
            const QByteArray s = d.toString(kIso).toUtf8();
            return sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
    }
    // Text that is no date is returned unchanged, so a write to a date column neither fails nor
    // loses its value here.
    sqlite3_result_value(ctx, argv[0]);
}

// SQLite's callback has no room for the sub flag, so each operator gets a wrapper. The argument
// count can be ignored because both are registered for exactly two.
void Add(sqlite3_context* ctx, int, sqlite3_value** argv) { Arith(ctx, argv, false); }
void Sub(sqlite3_context* ctx, int, sqlite3_value** argv) { Arith(ctx, argv, true); }

} // namespace

// Functions belong to a single connection, so this has to run for each one before a statement or a
// date trigger uses them. It returns false for a null handle or at the first failed registration;
// the functions added before that stay in place.
bool RegisterSqliteFunctions(sqlite3* db) {
    if (!db) return false;
    for (const SqliteFn& fn : kSqlite) {
        // SQLITE_INNOCUOUS keeps a function usable in triggers and views even when the connection
        // does not trust its schema, which matters because the date triggers call vb_isodate.
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (fn.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Picks out both vb_round entries by name; their fast callback still needs the table entry
        // as user data for its fallback.
        const bool round = std::strcmp(fn.name, "vb_round") == 0;
        // fn is a reference, so its address is that of the static table entry and not of a loop
        // copy. The const_cast only satisfies the void pointer parameter; Call reads the entry and
        // never writes to it.
        if (sqlite3_create_function_v2(db, fn.name, fn.nArg, flags, const_cast<SqliteFn*>(&fn), round ? RoundNumber : Call,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    // These callbacks do not read user data and get none. Registering like with two and three
    // arguments replaces SQLite's own LIKE for the connection, and vb_cat's count of -1 accepts
    // any number of pieces. vb_clone_table is not deterministic, because it creates a table, and
    // SQLITE_DIRECTONLY keeps triggers and views from calling it.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(db, "vb_add", 2, flags, nullptr, Add, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "vb_sub", 2, flags, nullptr, Sub, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 2, flags, nullptr, AccessLike, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "like", 3, flags, nullptr, AccessLike, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "vb_cat", -1, flags, nullptr, AccessConcat, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "vb_isodate", 1, flags, nullptr, IsoDateFn, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "vb_clone_table", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, CloneTable,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Gives the statement that fixes the server's clock for one session, or an empty string when
// LANXU_NOW is unset or not exactly in the kIso form; getdate() then uses the server's own time.
// The false in set_config makes the setting last for the session rather than the transaction, so
// each new connection needs it again.
QString PgClockStatement() {
    const QString fixed = qEnvironmentVariable("LANXU_NOW");
    const QDateTime d = QDateTime::fromString(fixed, kIso);
    // Re-formatted from a parsed date, so nothing from the environment reaches the text unchecked.
    return d.isValid() ? QStringLiteral("SELECT set_config('lanxu.now', '%1', false)").arg(d.toString(kIso))
                       : QString();
}

// Each entry is one complete statement. Order matters: vb_date reads getdate, dateadd uses
// vb_round_even, and the operators need their functions to exist. CREATE OR REPLACE and the
// pg_operator tests allow the list to be run again on the same database. As an example of the
// arithmetic, vb_round_even(2.5) is 2 * round(1.25) = 2 and vb_round_even(3.5) is 2 * round(1.75)
// = 4; weekday for a Sunday is (0 + 7 - 1 + 1) % 7 + 1 = 1, and with Monday as first day (0 + 7 -
// 2 + 1) % 7 + 1 = 7.
QStringList PgFunctionStatements() {
    // The same VB semantics as the SQLite functions above, written for the server. STRICT functions give
    // null for a null argument, as the SQLite ones do.
    static const QStringList statements{
        // ---- the clock: LANXU_NOW reaches the server through the session setting lanxu.now ----
        R"(CREATE OR REPLACE FUNCTION getdate() RETURNS timestamp LANGUAGE sql STABLE AS $$
SELECT coalesce(nullif(current_setting('lanxu.now', true), '')::timestamp, date_trunc('second', localtimestamp)) $$)",
        R"(CREATE OR REPLACE FUNCTION vb_date() RETURNS timestamp LANGUAGE sql STABLE AS $$
SELECT date_trunc('day', getdate()) $$)",
        R"(CREATE OR REPLACE FUNCTION vb_time() RETURNS text LANGUAGE sql STABLE AS $$
SELECT to_char(getdate(), 'HH24:MI:SS') $$)",

        // ---- a table made with another's definition (defaults, serial ID, keys), empty, as in a file ----
        R"(CREATE OR REPLACE FUNCTION vb_clone_table(s text, t text) RETURNS integer LANGUAGE plpgsql AS $$
BEGIN EXECUTE format('CREATE TABLE %I (LIKE %I INCLUDING ALL)', lower(t), lower(s)); RETURN 1; END $$)",

        // ---- intervals ----
        R"(CREATE OR REPLACE FUNCTION vb_interval(i text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE k text := lower(btrim(i));
BEGIN
  IF k IN ('yyyy', 'q', 'm', 'y', 'd', 'w', 'ww', 'h', 'n', 's') THEN RETURN k; END IF;
  RAISE EXCEPTION 'Invalid procedure call or argument: interval %', i USING ERRCODE = '22023';
END $$)",
        // VB rounds the count to the even whole number.
        R"(CREATE OR REPLACE FUNCTION vb_round_even(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN abs(n - trunc(n)) = 0.5 THEN 2 * round(n / 2) ELSE round(n) END $$)",
        // Months and years clamp to the month's last day (timestamp + interval does).
        R"(CREATE OR REPLACE FUNCTION dateadd(i text, n numeric, d timestamp) RETURNS timestamp LANGUAGE plpgsql
IMMUTABLE STRICT AS $$
DECLARE k int := vb_round_even(n);
BEGIN
  CASE vb_interval(i)
    WHEN 'yyyy' THEN RETURN d + make_interval(years => k);
    WHEN 'q' THEN RETURN d + make_interval(months => k * 3);
    WHEN 'm' THEN RETURN d + make_interval(months => k);
    WHEN 'ww' THEN RETURN d + make_interval(days => k * 7);
    WHEN 'h' THEN RETURN d + make_interval(hours => k);
    WHEN 'n' THEN RETURN d + make_interval(mins => k);
    WHEN 's' THEN RETURN d + make_interval(secs => k);
    ELSE RETURN d + make_interval(days => k);
  END CASE;
END $$)",
        R"(CREATE OR REPLACE FUNCTION dateadd(i text, n numeric, d text) RETURNS timestamp LANGUAGE sql STABLE STRICT AS $$
SELECT dateadd(i, n, d::timestamp) $$)",
        // Boundaries crossed from a to b; weeks ("ww") start on Sunday, "w" counts whole weeks.
        R"(CREATE OR REPLACE FUNCTION datediff(i text, a timestamp, b timestamp) RETURNS bigint LANGUAGE plpgsql
IMMUTABLE STRICT AS $$
BEGIN
  CASE vb_interval(i)
    WHEN 'yyyy' THEN RETURN extract(year FROM b) - extract(year FROM a);
    WHEN 'q' THEN RETURN (extract(year FROM b) * 4 + (extract(month FROM b)::int - 1) / 3)
                       - (extract(year FROM a) * 4 + (extract(month FROM a)::int - 1) / 3);
    WHEN 'm' THEN RETURN (extract(year FROM b) * 12 + extract(month FROM b))
                       - (extract(year FROM a) * 12 + extract(month FROM a));
    WHEN 'w' THEN RETURN (b::date - a::date) / 7;
    WHEN 'ww' THEN RETURN floor((b::date - date '1899-12-31') / 7.0) - floor((a::date - date '1899-12-31') / 7.0);
    WHEN 'h' THEN RETURN floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600);
    WHEN 'n' THEN RETURN floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60);
    WHEN 's' THEN RETURN floor(extract(epoch FROM b)) - floor(extract(epoch FROM a));
    ELSE RETURN b::date - a::date;
  END CASE;
END $$)",
        R"(CREATE OR REPLACE FUNCTION datediff(i text, a text, b timestamp) RETURNS bigint LANGUAGE sql STABLE STRICT AS $$
SELECT datediff(i, a::timestamp, b) $$)",
        R"(CREATE OR REPLACE FUNCTION datediff(i text, a timestamp, b text) RETURNS bigint LANGUAGE sql STABLE STRICT AS $$
SELECT datediff(i, a, b::timestamp) $$)",
        R"(CREATE OR REPLACE FUNCTION datediff(i text, a text, b text) RETURNS bigint LANGUAGE sql STABLE STRICT AS $$
SELECT datediff(i, a::timestamp, b::timestamp) $$)",
        R"(CREATE OR REPLACE FUNCTION datepart(i text, d timestamp) RETURNS integer LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE jan1 date;
BEGIN
  CASE vb_interval(i)
    WHEN 'yyyy' THEN RETURN extract(year FROM d);
    WHEN 'q' THEN RETURN extract(quarter FROM d);
    WHEN 'm' THEN RETURN extract(month FROM d);
    WHEN 'y' THEN RETURN extract(doy FROM d);
    WHEN 'd' THEN RETURN extract(day FROM d);
    WHEN 'w' THEN RETURN extract(dow FROM d) + 1;
    WHEN 'ww' THEN
      jan1 := date_trunc('year', d)::date;
      RETURN (d::date - (jan1 - extract(dow FROM jan1)::int)) / 7 + 1;
    WHEN 'h' THEN RETURN extract(hour FROM d);
    WHEN 'n' THEN RETURN extract(minute FROM d);
    ELSE RETURN floor(extract(second FROM d));
  END CASE;
END $$)",
        R"(CREATE OR REPLACE FUNCTION datepart(i text, d text) RETURNS integer LANGUAGE sql STABLE STRICT AS $$
SELECT datepart(i, d::timestamp) $$)",
        // Months and days outside their range carry over; years 0..29 are 2000.., 30..99 are 1930..
        R"(CREATE OR REPLACE FUNCTION dateserial(y numeric, m numeric, d numeric) RETURNS timestamp LANGUAGE sql
IMMUTABLE STRICT AS $$
SELECT make_timestamp((CASE WHEN y >= 0 AND y < 30 THEN y + 2000 WHEN y >= 30 AND y < 100 THEN y + 1900 ELSE y END)::int,
                      1, 1, 0, 0, 0)
       + make_interval(months => (m - 1)::int) + make_interval(days => (d - 1)::int) $$)",
        R"(CREATE OR REPLACE FUNCTION year(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT extract(year FROM d)::int $$)",
        R"(CREATE OR REPLACE FUNCTION month(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT extract(month FROM d)::int $$)",
        R"(CREATE OR REPLACE FUNCTION day(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT extract(day FROM d)::int $$)",
        R"(CREATE OR REPLACE FUNCTION hour(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT extract(hour FROM d)::int $$)",
        R"(CREATE OR REPLACE FUNCTION minute(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT extract(minute FROM d)::int $$)",
        R"(CREATE OR REPLACE FUNCTION second(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT floor(extract(second FROM d))::int $$)",
        R"(CREATE OR REPLACE FUNCTION weekday(d timestamp, first integer DEFAULT 1) RETURNS integer LANGUAGE sql
IMMUTABLE STRICT AS $$
SELECT ((extract(dow FROM d)::int + 7 - (CASE WHEN first = 0 THEN 1 ELSE first END) + 1) % 7) + 1 $$)",
        R"(CREATE OR REPLACE FUNCTION year(d text) RETURNS integer LANGUAGE sql STABLE STRICT AS $$ SELECT year(d::timestamp) $$)",
        R"(CREATE OR REPLACE FUNCTION month(d text) RETURNS integer LANGUAGE sql STABLE STRICT AS $$ SELECT month(d::timestamp) $$)",
        R"(CREATE OR REPLACE FUNCTION day(d text) RETURNS integer LANGUAGE sql STABLE STRICT AS $$ SELECT day(d::timestamp) $$)",
        // timestamp ± a number of days, as the server and Access add to dates.
        R"(CREATE OR REPLACE FUNCTION vb_date_plus(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE
STRICT AS $$ SELECT d + n * interval '1 day' $$)",
        R"(CREATE OR REPLACE FUNCTION vb_date_minus(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE
STRICT AS $$ SELECT d - n * interval '1 day' $$)",
        R"(DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '+' AND oprleft = 'timestamp'::regtype
                 AND oprright = 'numeric'::regtype) THEN
    CREATE OPERATOR + (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = vb_date_plus);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '-' AND oprleft = 'timestamp'::regtype
                 AND oprright = 'numeric'::regtype) THEN
    CREATE OPERATOR - (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = vb_date_minus);
  END IF;
END $$)",
        // like on a number compares its text, as the server's implicit conversion did.
        R"(CREATE OR REPLACE FUNCTION vb_num_ilike(n numeric, p text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT n::text ILIKE p $$)",
        R"(CREATE OR REPLACE FUNCTION vb_num_not_ilike(n numeric, p text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT n::text NOT ILIKE p $$)",
        R"(DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '~~*' AND oprleft = 'numeric'::regtype
                 AND oprright = 'text'::regtype) THEN
    CREATE OPERATOR ~~* (LEFTARG = numeric, RIGHTARG = text, FUNCTION = vb_num_ilike);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '!~~*' AND oprleft = 'numeric'::regtype
                 AND oprright = 'text'::regtype) THEN
    CREATE OPERATOR !~~* (LEFTARG = numeric, RIGHTARG = text, FUNCTION = vb_num_not_ilike);
  END IF;
END $$)",

        // ---- numbers and texts ----
        // The number at the start of the text; blanks anywhere ignored; &H and &O read; none gives 0.
        R"(CREATE OR REPLACE FUNCTION val(t text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text := regexp_replace(coalesce(t, ''), '[ \t\n\r]', '', 'g'); m text[]; v double precision := 0; c text;
BEGIN
  IF s ~* '^&h[0-9a-f]' THEN
    FOREACH c IN ARRAY regexp_split_to_array((regexp_match(s, '^&[hH]([0-9a-fA-F]+)'))[1], '') LOOP
      v := v * 16 + position(lower(c) IN '0123456789abcdef') - 1;
    END LOOP;
    RETURN v;
  ELSIF s ~* '^&o[0-7]' THEN
    FOREACH c IN ARRAY regexp_split_to_array((regexp_match(s, '^&[oO]([0-7]+)'))[1], '') LOOP
      v := v * 8 + c::int;
    END LOOP;
    RETURN v;
  END IF;
  m := regexp_match(s, '^([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eEdD][+-]?[0-9]+)?)');
  IF m IS NULL THEN RETURN 0; END IF;
  RETURN translate(m[1], 'dD', 'ee')::double precision;
END $$)",
        R"(CREATE OR REPLACE FUNCTION val(n double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$
SELECT coalesce(n, 0) $$)",
        R"(CREATE OR REPLACE FUNCTION nz(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(t, '') $$)",
        R"(CREATE OR REPLACE FUNCTION nz(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(n, 0) $$)",
        R"(CREATE OR REPLACE FUNCTION mid(t text, s numeric, n numeric) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
  IF s < 1 OR n < 0 THEN RAISE EXCEPTION 'Invalid procedure call or argument: Mid' USING ERRCODE = '22023'; END IF;
  RETURN substr(t, s::int, n::int);
END $$)",
        R"(CREATE OR REPLACE FUNCTION mid(t text, s numeric) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
  IF s < 1 THEN RAISE EXCEPTION 'Invalid procedure call or argument: Mid' USING ERRCODE = '22023'; END IF;
  RETURN substr(t, s::int);
END $$)",
        // 1-based, 0 when absent, without regard to case; an empty find gives the start.
        R"(CREATE OR REPLACE FUNCTION vb_instr(s numeric, t text, f text) RETURNS integer LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE p int;
BEGIN
  IF s < 1 THEN RAISE EXCEPTION 'Invalid procedure call or argument: InStr' USING ERRCODE = '22023'; END IF;
  IF t = '' OR s > length(t) THEN RETURN 0; END IF;
  IF f = '' THEN RETURN s; END IF;
  p := strpos(lower(substr(t, s::int)), lower(f));
  RETURN CASE WHEN p = 0 THEN 0 ELSE p + s::int - 1 END;
END $$)",
        R"(CREATE OR REPLACE FUNCTION vb_instr(t text, f text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT vb_instr(1, t, f) $$)",
        // The server's len: trailing blanks do not count.
        R"(CREATE OR REPLACE FUNCTION len(t text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT char_length(rtrim(t, ' ')) $$)",
        R"(CREATE OR REPLACE FUNCTION len(n numeric) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT char_length(n::text) $$)",
        // Rtrim(Year(…)) and the like: the server trimmed numbers as their text.
        R"(CREATE OR REPLACE FUNCTION rtrim(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n::text $$)",
        R"(CREATE OR REPLACE FUNCTION ltrim(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n::text $$)",
        R"(CREATE OR REPLACE FUNCTION btrim(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n::text $$)",
        // convert(varchar, date, style): the server's date styles.
        R"(CREATE OR REPLACE FUNCTION convert_text(d timestamp, style integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT to_char(d, CASE style
  WHEN 1 THEN 'MM/DD/YY' WHEN 101 THEN 'MM/DD/YYYY' WHEN 2 THEN 'YY.MM.DD' WHEN 102 THEN 'YYYY.MM.DD'
  WHEN 3 THEN 'DD/MM/YY' WHEN 103 THEN 'DD/MM/YYYY' WHEN 4 THEN 'DD.MM.YY' WHEN 104 THEN 'DD.MM.YYYY'
  WHEN 5 THEN 'DD-MM-YY' WHEN 105 THEN 'DD-MM-YYYY' WHEN 10 THEN 'MM-DD-YY' WHEN 110 THEN 'MM-DD-YYYY'
  WHEN 11 THEN 'YY/MM/DD' WHEN 111 THEN 'YYYY/MM/DD' WHEN 12 THEN 'YYMMDD' WHEN 112 THEN 'YYYYMMDD'
  WHEN 8 THEN 'HH24:MI:SS' WHEN 108 THEN 'HH24:MI:SS' WHEN 24 THEN 'HH24:MI:SS' WHEN 23 THEN 'YYYY-MM-DD'
  WHEN 21 THEN 'YYYY-MM-DD HH24:MI:SS.MS' WHEN 121 THEN 'YYYY-MM-DD HH24:MI:SS.MS'
  WHEN 126 THEN 'YYYY-MM-DD"T"HH24:MI:SS.MS'
  ELSE 'YYYY-MM-DD HH24:MI:SS' END) $$)",
        R"(CREATE OR REPLACE FUNCTION convert_text(t text, style integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT t $$)",
        R"(CREATE OR REPLACE FUNCTION convert_text(n numeric, style integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT n::text $$)",

        // ---- Format ----
        // Dates: yyyy yy y q m mm mmm mmmm d dd ddd dddd w ww h hh n nn s ss, AM/PM, A/P, "text", \c;
        // m right after an hour means minutes.
        R"(CREATE OR REPLACE FUNCTION vb_format(v timestamp, f text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  lf text; o text := ''; i int := 1; n int; c text; e int; h int;
  after_hour boolean := false; twelve boolean;
  months text[] := ARRAY['一月','二月','三月','四月','五月','六月','七月','八月','九月','十月','十一月','十二月'];
  days text[] := ARRAY['日','一','二','三','四','五','六'];
BEGIN
  f := CASE lower(btrim(f))
         WHEN 'short date' THEN 'yyyy-mm-dd' WHEN 'medium date' THEN 'yyyy-mm-dd' WHEN 'long date' THEN 'dddddd'
         WHEN 'long time' THEN 'hh:nn:ss' WHEN 'short time' THEN 'hh:nn' WHEN 'medium time' THEN 'hh:nn AMPM'
         ELSE f END;
  IF btrim(f) = '' OR lower(btrim(f)) = 'general date' THEN
    RETURN CASE WHEN v = date_trunc('day', v) THEN to_char(v, 'YYYY-MM-DD') ELSE to_char(v, 'YYYY-MM-DD HH24:MI:SS') END;
  END IF;
  lf := lower(f);
  twelve := strpos(lf, 'am/pm') > 0 OR strpos(lf, 'a/p') > 0 OR strpos(lf, 'ampm') > 0;
  WHILE i <= length(f) LOOP
    c := substr(lf, i, 1);
    IF c = '"' THEN
      e := strpos(substr(f, i + 1), '"');
      IF e = 0 THEN o := o || substr(f, i + 1); EXIT; END IF;
      o := o || substr(f, i + 1, e - 1);
      i := i + e + 1;
      CONTINUE;
    ELSIF c = '\' THEN
      o := o || substr(f, i + 1, 1);
      i := i + 2;
      CONTINUE;
    ELSIF substr(lf, i, 5) = 'am/pm' THEN
      o := o || CASE WHEN substr(f, i, 1) = 'A' THEN (CASE WHEN extract(hour FROM v) < 12 THEN 'AM' ELSE 'PM' END)
                     ELSE (CASE WHEN extract(hour FROM v) < 12 THEN 'am' ELSE 'pm' END) END;
      i := i + 5;
      CONTINUE;
    ELSIF substr(lf, i, 3) = 'a/p' THEN
      o := o || CASE WHEN substr(f, i, 1) = 'A' THEN (CASE WHEN extract(hour FROM v) < 12 THEN 'A' ELSE 'P' END)
                     ELSE (CASE WHEN extract(hour FROM v) < 12 THEN 'a' ELSE 'p' END) END;
      i := i + 3;
      CONTINUE;
    ELSIF substr(lf, i, 4) = 'ampm' THEN
      o := o || CASE WHEN extract(hour FROM v) < 12 THEN '上午' ELSE '下午' END;
      i := i + 4;
      CONTINUE;
    END IF;
    n := 0;
    WHILE substr(lf, i + n, 1) = c LOOP n := n + 1; END LOOP;
    IF c = 'y' THEN
      o := o || CASE WHEN n >= 3 THEN to_char(v, 'YYYY') WHEN n = 2 THEN to_char(v, 'YY') ELSE to_char(v, 'FMDDD') END;
      i := i + n; after_hour := false;
    ELSIF c = 'q' THEN
      o := o || to_char(v, 'Q'); i := i + 1;
    ELSIF c = 'm' THEN
      IF after_hour AND n <= 2 THEN o := o || CASE WHEN n = 2 THEN to_char(v, 'MI') ELSE to_char(v, 'FMMI') END;
      ELSIF n = 2 THEN o := o || to_char(v, 'MM');
      ELSIF n = 1 THEN o := o || to_char(v, 'FMMM');
      ELSE o := o || months[extract(month FROM v)::int];
      END IF;
      i := i + n; after_hour := false;
    ELSIF c = 'd' THEN
      o := o || CASE WHEN n = 1 THEN to_char(v, 'FMDD') WHEN n = 2 THEN to_char(v, 'DD')
                     WHEN n = 3 THEN '周' || days[extract(dow FROM v)::int + 1]
                     WHEN n = 4 THEN '星期' || days[extract(dow FROM v)::int + 1]
                     WHEN n = 5 THEN to_char(v, 'YYYY-MM-DD')
                     ELSE to_char(v, 'FMYYYY"年"FMMM"月"FMDD"日"') END;
      i := i + n; after_hour := false;
    ELSIF c = 'w' THEN
      o := o || CASE WHEN n >= 2 THEN datepart('ww', v)::text ELSE (extract(dow FROM v)::int + 1)::text END;
      i := i + least(n, 2);
    ELSIF c = 'h' THEN
      h := extract(hour FROM v);
      IF twelve THEN h := CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END; END IF;
      o := o || CASE WHEN n >= 2 THEN lpad(h::text, 2, '0') ELSE h::text END;
      i := i + n; after_hour := true;
    ELSIF c = 'n' THEN
      o := o || CASE WHEN n >= 2 THEN to_char(v, 'MI') ELSE to_char(v, 'FMMI') END;
      i := i + n; after_hour := false;
    ELSIF c = 's' THEN
      o := o || CASE WHEN n >= 2 THEN to_char(v, 'SS') ELSE to_char(v, 'FMSS') END;
      i := i + n; after_hour := false;
    ELSIF c = 't' AND n = 5 THEN
      o := o || to_char(v, 'HH24:MI:SS'); i := i + 5;
    ELSE
      o := o || substr(f, i, 1); i := i + 1;
    END IF;
  END LOOP;
  RETURN o;
END $$)",
        // Numbers: 0 # , . % and literal text, sections positive;negative;zero; halves away from zero.
        R"(CREATE OR REPLACE FUNCTION vb_format(v numeric, f text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  sec text; secs text[]; x numeric; i int := 1; c text; e int;
  pre text := ''; post text := ''; seen_digit boolean := false; in_frac boolean := false;
  int_zeros int := 0; grouping boolean := false; frac text := ''; pct boolean := false;
  pat text := ''; k int; r text; neg boolean;
BEGIN
  f := CASE lower(btrim(f)) WHEN 'fixed' THEN '0.00' WHEN 'standard' THEN '#,##0.00' WHEN 'percent' THEN '0.00%'
         WHEN 'currency' THEN '¥#,##0.00;¥-#,##0.00' ELSE f END;
  IF btrim(f) = '' OR lower(btrim(f)) = 'general number' THEN RETURN trim_scale(v)::text; END IF;
  IF f !~ '[0#]' THEN RETURN vb_format(timestamp '1899-12-30' + v * interval '1 day', f); END IF;
  secs := string_to_array(f, ';');
  sec := secs[1]; x := v; neg := v < 0;
  IF v = 0 AND coalesce(secs[3], '') <> '' THEN sec := secs[3];
  ELSIF v < 0 AND coalesce(secs[2], '') <> '' THEN sec := secs[2]; x := -v; neg := false;
  END IF;
  x := abs(x);
  WHILE i <= length(sec) LOOP
    c := substr(sec, i, 1);
    IF c = '"' THEN
      e := strpos(substr(sec, i + 1), '"');
      IF e = 0 THEN e := length(sec) - i + 1; END IF;
      IF seen_digit THEN post := post || substr(sec, i + 1, e - 1); ELSE pre := pre || substr(sec, i + 1, e - 1); END IF;
      i := i + e + 1; CONTINUE;
    ELSIF c = '\' THEN
      IF seen_digit THEN post := post || substr(sec, i + 1, 1); ELSE pre := pre || substr(sec, i + 1, 1); END IF;
      i := i + 2; CONTINUE;
    ELSIF c IN ('0', '#') THEN
      IF post <> '' THEN post := ''; END IF;
      seen_digit := true;
      IF in_frac THEN frac := frac || CASE WHEN c = '0' THEN '0' ELSE '9' END;
      ELSIF c = '0' THEN int_zeros := int_zeros + 1;
      END IF;
    ELSIF c = '.' AND NOT in_frac THEN
      in_frac := true; seen_digit := true;
    ELSIF c = ',' AND seen_digit AND NOT in_frac THEN
      grouping := true;
    ELSIF c = '%' THEN
      pct := true;
      IF seen_digit THEN post := post || '%'; ELSE pre := pre || '%'; END IF;
    ELSE
      IF seen_digit THEN post := post || c; ELSE pre := pre || c; END IF;
    END IF;
    i := i + 1;
  END LOOP;
  IF pct THEN x := x * 100; END IF;
  x := round(x, length(frac));
  FOR k IN 1..20 LOOP
    pat := CASE WHEN k <= int_zeros THEN '0' ELSE '9' END
           || CASE WHEN grouping AND k > 1 AND (k - 1) % 3 = 0 THEN ',' ELSE '' END || pat;
  END LOOP;
  IF frac <> '' THEN pat := pat || '.' || frac; END IF;
  r := btrim(to_char(x, 'FM' || pat));
  IF int_zeros = 0 AND r LIKE '0%' AND x < 1 THEN r := substr(r, 2); END IF;
  RETURN CASE WHEN neg AND x <> 0 THEN '-' ELSE '' END || pre || r || post;
END $$)",
        R"(CREATE OR REPLACE FUNCTION vb_format(v double precision, f text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT vb_format(v::numeric, f) $$)",
        // A text that is a date or a number is formatted as one; any other text keeps its form.
        R"(CREATE OR REPLACE FUNCTION vb_format(v text, f text) RETURNS text LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
  IF v ~ '^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$' THEN RETURN vb_format(v::numeric, f); END IF;
  IF v ~ '^\s*[0-9]{4}[-/.][0-9]{1,2}[-/.][0-9]{1,2}' OR v ~ '^\s*[0-9]{1,2}/[0-9]{1,2}/[0-9]{2,4}' THEN
    BEGIN
      RETURN vb_format(v::timestamp, f);
    EXCEPTION WHEN others THEN
      RETURN v;
    END;
  END IF;
  RETURN v;
END $$)",
    };
    // The list is built on the first call, and later calls return copies that share its data. When
    // adding to it, note that the overloads casting text to timestamp are STABLE and not
    // IMMUTABLE, because that cast depends on the session's DateStyle. val and nz are not STRICT,
    // since they have to turn null into 0 or empty text instead of passing it on.
    return statements;
}
