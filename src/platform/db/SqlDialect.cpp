/*
 * Translates SQL text from Access to SQLite or from SQL Server to PostgreSQL, and reads the date
 * spellings such texts use. A Translator lexes the text, nests the tokens by parentheses, numbers
 * the parameters, lets Level rewrite the tree from the innermost group outwards, and writes it
 * back with Emit. A Dialect supplies the function table, and its two flags steer the other
 * rewrites. Where a rewrite meets a form it cannot handle, it leaves the nodes as they stand. The
 * passes of a level run in a fixed order, because later ones look for what earlier ones leave
 * behind.
 */
#include "platform/db/SqlDialect.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <unordered_map>
#include <vector>

// The statement is split into tokens and parenthesised groups, rewritten level by level (inner groups
// first) and written out again. Literals and quoted names are tokens of their own, so nothing inside
// them is ever taken for SQL.
namespace {

// ---- the dialect differences ----

enum class Fn {
    Rename,    // same arguments, another name
    IIf,       // IIf(c, a, b) -> CASE WHEN c THEN a ELSE b END (lazy, like the original)
    Nz,        // Nz(x, y) -> coalesce(x, y); Nz(x) -> the engine's one-argument form
    IsNull,    // IsNull(x) -> (x IS NULL); isnull(x, y) -> coalesce(x, y)
    CharIndex, // charindex(find, text[, start]) -> vb_instr([start, ]text, find)
    Interval,  // DateAdd/DateDiff/DatePart: the interval becomes a VB interval text
    Convert,   // convert(type, x[, style])
    Cast,      // cast(x AS type): type names of the engine
    NoArgs,    // now(), date(), time(): renamed only when called without arguments
};

// A Rename, NoArgs or CharIndex rule needs a target, since Call builds the new name straight from
// it. The rules that build an expression of their own carry nullptr.
struct FnRule {
    Fn kind;
    const char* target; // the engine's function name, where the rule names one
};

// The two flags are opposites in both tables below. The code relies on that: it tests access where
// SQLite is meant as the target, and its absence where SQL Server is meant as the source. A third
// pairing would need each of those tests looked at again.
struct Dialect {
    bool access;         // source text is Access: "text" strings, & concatenation, Mod, / always divides exactly
    bool pg;             // target is PostgreSQL: lower-case quoted names, ILIKE, typed date literals, $n parameters
    const char* nzOneArg; // Nz(x) with one argument
    // Keys must be in lower case, because Calls looks them up by Node::key. A function without an
    // entry keeps its name and its arguments.
    std::unordered_map<QString, FnRule> functions;
};

// The table is built on first use and handed out by reference. Translator stores only that
// reference, so the table has to outlive it, which a static does.
const Dialect& AccessToSqlite() {
    static const Dialect d{
        true, false, "coalesce(%1, '')",
        {
            {"iif", {Fn::IIf, nullptr}},
            {"nz", {Fn::Nz, nullptr}},
            {"isnull", {Fn::IsNull, nullptr}},
            {"dateadd", {Fn::Interval, "dateadd"}},
            {"datediff", {Fn::Interval, "datediff"}},
            {"datepart", {Fn::Interval, "datepart"}},
            {"cast", {Fn::Cast, nullptr}},
            {"now", {Fn::NoArgs, "now"}},
            {"date", {Fn::NoArgs, "vb_date"}},
            {"time", {Fn::NoArgs, "vb_time"}},
            // SQLite has these names as keywords or as built-ins of another meaning.
            {"left", {Fn::Rename, "vb_left"}},
            {"right", {Fn::Rename, "vb_right"}},
            {"format", {Fn::Rename, "vb_format"}},
            {"instr", {Fn::Rename, "vb_instr"}},
            {"round", {Fn::Rename, "vb_round"}},
            {"int", {Fn::Rename, "vb_int"}},
            {"ucase", {Fn::Rename, "upper"}},
            {"lcase", {Fn::Rename, "lower"}},
            {"len", {Fn::Rename, "length"}},
        }};
    return d;
}

// Besides SQL Server's functions this table knows Access names such as iif, nz, now and ucase, so
// a server text that uses them is translated too. Names like left, right, len and round have no
// entry and pass through unchanged.
const Dialect& SqlServerToPg() {
    static const Dialect d{
        false, true, "nz(%1)",
        {
            {"iif", {Fn::IIf, nullptr}},
            {"nz", {Fn::Nz, nullptr}},
            {"isnull", {Fn::IsNull, nullptr}},
            {"charindex", {Fn::CharIndex, "vb_instr"}},
            {"dateadd", {Fn::Interval, "dateadd"}},
            {"datediff", {Fn::Interval, "datediff"}},
            {"datepart", {Fn::Interval, "datepart"}},
            {"convert", {Fn::Convert, nullptr}},
            {"cast", {Fn::Cast, nullptr}},
            {"now", {Fn::NoArgs, "getdate"}},
            {"date", {Fn::NoArgs, "vb_date"}},
            {"time", {Fn::NoArgs, "vb_time"}},
            {"format", {Fn::Rename, "vb_format"}},
            {"instr", {Fn::Rename, "vb_instr"}},
            {"ucase", {Fn::Rename, "upper"}},
            {"lcase", {Fn::Rename, "lower"}},
        }};
    return d;
}

// SQL Server's interval keywords and VB's interval texts, as the VB text the functions take.
QString VbInterval(const QString& name, bool sqlServer, bool forDiff) {
    // The name is trimmed and lower-cased before the lookup, so Month, mm and m all give m, while
    // minute, mi and n give n, which is VB's letter for minutes.
    static const std::unordered_map<QString, QString> map{
        {"year", "yyyy"}, {"yy", "yyyy"}, {"yyyy", "yyyy"}, {"quarter", "q"}, {"qq", "q"}, {"q", "q"},
        {"month", "m"},   {"mm", "m"},    {"m", "m"},       {"dayofyear", "y"}, {"dy", "y"}, {"y", "y"},
        {"day", "d"},     {"dd", "d"},    {"d", "d"},       {"week", "ww"},    {"wk", "ww"}, {"ww", "ww"},
        {"weekday", "w"}, {"dw", "w"},    {"w", "w"},       {"hour", "h"},     {"hh", "h"}, {"h", "h"},
        {"minute", "n"},  {"mi", "n"},    {"n", "n"},       {"second", "s"},   {"ss", "s"}, {"s", "s"},
    };
    const auto it = map.find(name.trimmed().toLower());
    // A null text tells Call that the first argument is no known interval, for instance a column
    // name; the function is then left as written.
    if (it == map.end()) return QString();
    // SQL Server counts days for these in datediff; VB's 'w' would count whole weeks.
    if (sqlServer && forDiff && (it->second == "w" || it->second == "y")) return QStringLiteral("d");
    return it->second;
}

// The same source type is written differently in the two places. nvarchar(20) becomes nvarchar(20)
// COLLATE NOCASE in a SQLite column but TEXT in a SQLite cast; for PostgreSQL it is citext in a
// column and varchar(20) in a cast.
enum class TypeUse { Column, Cast };

// Expects the name in lower case. CallType also asks here about casts that have already been
// rewritten, so the engines' own names, such as text and varchar, have to be in the list as well
// as the source's.
bool IsTextType(const QString& t) {
    static const QStringList names{"char",  "nchar",  "varchar", "nvarchar", "text",     "ntext",
                                   "memo",  "string", "longtext", "character", "longchar", "citext"};
    return names.contains(t);
}

// A declared type of the source as the engine writes it; size is "(n)" / "(p, s)" or empty.
QString EngineType(const Dialect& d, const QString& type, const QString& size, TypeUse use) {
    const QString t = type.toLower();
    if (!d.pg) {
        if (use == TypeUse::Column) {
            // NOCASE makes comparisons on the column ignore case, as Access does. ColumnDef takes
            // the clause off again when the column brings a Collate of its own.
            if (IsTextType(t)) return type + size + QStringLiteral(" COLLATE NOCASE");
            if (t == "counter" || t == "autoincrement") return QStringLiteral("integer");
            if (t == "yesno" || t == "logical") return QStringLiteral("bit");
            if (t == "longbinary" || t == "oleobject") return QStringLiteral("blob");
            return type + size;
        }
        // Dates are cast to TEXT because Emit writes date literals as texts for SQLite, and both
        // sides of a comparison have to be of one kind. The substring tests catch whole families:
        // datetime2 and smalldatetime by "date", smallint and bigint by "int". The size is dropped
        // except for a type that none of these tests knows.
        if (IsTextType(t) || t.contains("date") || t == "time" || t == "timestamp") return QStringLiteral("TEXT");
        if (t.contains("int") || t == "bit" || t == "long" || t == "counter") return QStringLiteral("INTEGER");
        if (t == "decimal" || t == "numeric" || t == "money" || t == "currency") return QStringLiteral("NUMERIC");
        if (t == "float" || t == "real" || t == "double" || t == "single") return QStringLiteral("REAL");
        return type + size;
    }
    if (IsTextType(t)) {
        // citext compares without regard to case, as the source's text columns are expected to. It
        // takes no length, so the declared size is dropped.
        if (use == TypeUse::Column) return QStringLiteral("citext");
        if (t == "text" || t == "ntext" || t == "memo" || t == "longtext") return QStringLiteral("text");
        // SQL Server cuts a varchar without a length to 30 characters in a cast, whereas
        // PostgreSQL's bare varchar has no limit. Writing the length out keeps the result the
        // same: cast(x As varchar) becomes varchar(30).
        return QStringLiteral("varchar") + (size.isEmpty() ? QStringLiteral("(30)") : size);
    }
    // bit and the yes/no types become smallint and not boolean, because Tokens turns True and
    // False into 1 and 0, and PostgreSQL does not compare a boolean with an integer. A type found
    // in this map loses its size; decimal and numeric must keep theirs, so they are handled apart.
    static const std::unordered_map<QString, QString> pg{
        {"int", "integer"},          {"integer", "integer"},       {"long", "integer"},
        {"int4", "integer"},         {"counter", "integer"},       {"autoincrement", "integer"},
        {"smallint", "smallint"},    {"short", "smallint"},        {"tinyint", "smallint"},
        {"byte", "smallint"},        {"bigint", "bigint"},         {"bit", "smallint"},
        {"yesno", "smallint"},       {"logical", "smallint"},      {"boolean", "smallint"},
        {"float", "double precision"}, {"double", "double precision"}, {"float8", "double precision"},
        {"real", "real"},            {"single", "real"},           {"money", "numeric(19,4)"},
        {"currency", "numeric(19,4)"}, {"smallmoney", "numeric(10,4)"}, {"datetime", "timestamp"},
        {"smalldatetime", "timestamp"}, {"datetime2", "timestamp"},  {"date", "timestamp"},
        {"timestamp", "timestamp"},  {"image", "bytea"},           {"varbinary", "bytea"},
        {"binary", "bytea"},         {"longbinary", "bytea"},      {"oleobject", "bytea"},
        {"uniqueidentifier", "uuid"},
    };
    if (t == "decimal" || t == "numeric" || t == "dec") return QStringLiteral("numeric") + size;
    const auto it = pg.find(t);
    // A type unknown to the map goes through as written, size included, and the server decides
    // whether it exists.
    return it == pg.end() ? type + size : it->second;
}

// ---- tokens and groups ----

enum class K { Space, Comment, Word, Number, String, Name, Date, Op, Param, Raw, Group };

// One element of the tree. A Group holds its content by value, so copying a node copies everything
// beneath it, and changing the copy leaves the source alone.
struct Node {
    K kind = K::Raw;
    QString text;           // as written; for String its value, for Name the bare name
    // Tok fills this once and nothing refreshes it. To change a word, put a new Tok in its place;
    // editing only text would leave IsWord matching the old word.
    QString key;            // Word: in lower case, for matching
    QDateTime date;         // Date
    std::vector<Node> kids; // Group: what stands between the parentheses
    bool closed = true;     // Group: its ")" was there
};
using Nodes = std::vector<Node>;

Node Tok(K kind, QString text) {
    Node n;
    n.kind = kind;
    n.text = std::move(text);
    if (kind == K::Word) n.key = n.text.toLower();
    return n;
}
// Emit copies this text out unchanged, and none of the tests for words, operators or operands
// matches it. It must therefore already be in the engine's own syntax.
Node Raw(const QString& text) { return Tok(K::Raw, text); }
Node Group(Nodes kids) {
    Node n;
    n.kind = K::Group;
    n.kids = std::move(kids);
    return n;
}

// Any character above 0x7f counts, so names in other scripts are words without quoting. '@' and
// '$' count too, which keeps a name such as @id in one token.
bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '@' ||
           u == '$' || u > 0x7f;
}
// Includes blanks outside ASCII, such as the ideographic space. Lex has to test for blanks before
// words, because IsWordChar would accept those characters as well.
bool IsBlank(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || (c.unicode() > 0x7f && c.isSpace()); }

std::optional<QDateTime> ParseDateLiteral(const QString& body) {
    const QDateTime d = ParseSqlDate(body);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Blanks and comments stay in the result as tokens, so passages that no rewrite touches keep their
// layout. The order of the branches matters: comments are tried before operators, digits before
// words, and Access's double-quoted strings before the branch that reads double quotes as a name.
Nodes Lex(const QString& s, bool access) {
    Nodes out;
    const int n = s.size();
    out.reserve(n / 3 + 4);
    int i = 0;
    auto quoted = [&](QChar close, int from) -> std::pair<int, QString> {
        // Returns the index after the closing quote (-1 when missing) and the value with doubled quotes undone.
        QString value;
        // Starts behind the opening quote. For 'it''s' the pair in the middle adds a single quote
        // to the value and the scan goes on; the last quote ends it with the value it's and the
        // index just behind the literal. With ']' as the closing character, [a]]b] gives a]b in
        // the same way.
        int j = from;
        while (j < n) {
            if (s[j] == close) {
                if (j + 1 < n && s[j + 1] == close) {
                    value += close;
                    j += 2;
                    continue;
                }
                return {j + 1, value};
            }
            value += s[j++];
        }
        return {-1, value};
    };
    while (i < n) {
        const QChar c = s[i];
        if (IsBlank(c)) {
            int j = i;
            while (j < n && IsBlank(s[j])) ++j;
            out.push_back(Tok(K::Space, s.mid(i, j - i)));
            i = j;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            // The line break is left out of the comment and becomes a Space token of its own. If
            // it were lost, the text that follows would be written inside the comment.
            int j = s.indexOf('\n', i);
            if (j < 0) j = n;
            out.push_back(Tok(K::Comment, s.mid(i, j - i)));
            i = j;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            int j = s.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.push_back(Tok(K::Comment, s.mid(i, j - i)));
            i = j;
        } else if (c == '\'' || (c == '"' && access)) {
            const auto [end, value] = quoted(c, i + 1);
            if (end < 0) { // unterminated: left as written so that the engine reports it
                out.push_back(Raw(s.mid(i)));
                break;
            }
            // The value is kept without its quotes, and Emit puts them back in the engine's form:
            // "O'Brien" from Access comes out as 'O''Brien'.
            out.push_back(Tok(K::String, value));
            i = end;
        } else if (c == '"' || c == '[') {
            const auto [end, value] = quoted(c == '[' ? QChar(']') : QChar('"'), i + 1);
            if (end < 0) {
                out.push_back(Raw(s.mid(i)));
                break;
            }
            out.push_back(Tok(K::Name, value));
            i = end;
        } else if (c == '#') {
            // A '#' may open an Access date or begin a name. In "From #a Join #b" the text between
            // the two marks is neither a date nor made of date characters, so the '#' becomes an
            // operator and the name follows as a word. The limit of 40 characters keeps two
            // distant marks from being taken as a pair.
            const int j = s.indexOf('#', i + 1);
            std::optional<QDateTime> date;
            if (j > i && j - i < 40) date = ParseDateLiteral(s.mid(i + 1, j - i - 1));
            static const QRegularExpression dateLike(QStringLiteral(R"(^[\d\s/:.\-年月日TAPMapm]+$)"));
            if (date) {
                Node d = Tok(K::Date, s.mid(i, j - i + 1));
                d.date = *date;
                out.push_back(d);
                i = j + 1;
            } else if (j > i + 1 && j - i < 40 && dateLike.match(s.mid(i + 1, j - i - 1)).hasMatch()) {
                // No such day (#2024-02-30#): kept whole for the engine to refuse, never read as arithmetic.
                out.push_back(Raw(s.mid(i, j - i + 1)));
                i = j + 1;
            } else {
                out.push_back(Tok(K::Op, QStringLiteral("#")));
                ++i;
            }
        } else if (c.isDigit() || (c == '.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit()) ++j;
            if (j < n && s[j] == '.') {
                ++j;
                while (j < n && s[j].isDigit()) ++j;
            }
            // The e belongs to the number only when a digit, or a sign and a digit, follows. 1e5
            // is one token, whereas in "1else" the number ends after the 1 and the keyword
            // survives.
            if (j + 1 < n && (s[j] == 'e' || s[j] == 'E') &&
                (s[j + 1].isDigit() || ((s[j + 1] == '+' || s[j + 1] == '-') && j + 2 < n && s[j + 2].isDigit()))) {
                j += 2;
                while (j < n && s[j].isDigit()) ++j;
            }
            out.push_back(Tok(K::Number, s.mid(i, j - i)));
            i = j;
        } else if (IsWordChar(c)) {
            int j = i;
            while (j < n && IsWordChar(s[j])) ++j;
            // N'text' is a Unicode literal on the server; every text is Unicode here.
            if (!access && j == i + 1 && (c == 'N' || c == 'n') && j < n && s[j] == '\'') {
                // Just the prefix is skipped; the next turn of the loop finds the quote and reads
                // an ordinary string.
                ++i;
                continue;
            }
            out.push_back(Tok(K::Word, s.mid(i, j - i)));
            i = j;
        } else if (c == '?') {
            out.push_back(Tok(K::Param, QStringLiteral("?")));
            ++i;
        } else {
            // At the end of the text d is a null character, which matches none of the pairs. Pairs
            // such as <> and || have to be single tokens because IsOp compares the whole text, and
            // TypeOf looks for || that way.
            const QChar d = i + 1 < n ? s[i + 1] : QChar();
            const bool two = (c == '<' && (d == '>' || d == '=')) || ((c == '>' || c == '!') && d == '=') ||
                             (c == '|' && d == '|') || (c == ':' && d == ':');
            if (two) {
                out.push_back(Tok(K::Op, s.mid(i, 2)));
                i += 2;
            } else {
                out.push_back(Tok(K::Op, QString(c)));
                ++i;
            }
        }
    }
    return out;
}

// Each "(" opens a new list on the stack, and its ")" folds that list into a Group in the list
// below. A ")" with nothing open stays an ordinary operator. Within one list a comma or keyword is
// therefore at that level, and the code that splits at commas or searches for From need not count
// parentheses.
Nodes BuildTree(Nodes flat) {
    std::vector<Nodes> stack(1);
    for (Node& t : flat) {
        if (t.kind == K::Op && t.text == "(") {
            stack.emplace_back();
        } else if (t.kind == K::Op && t.text == ")" && stack.size() > 1) {
            Node g = Group(std::move(stack.back()));
            stack.pop_back();
            stack.back().push_back(std::move(g));
        } else {
            stack.back().push_back(std::move(t));
        }
    }
    // Groups still open at the end are folded from the inside out and marked, so that Emit writes
    // no ")" for them. "(a, (b" comes out as "(a, (b", and the engine reports the imbalance
    // itself.
    while (stack.size() > 1) {
        Node g = Group(std::move(stack.back()));
        g.closed = false;
        stack.pop_back();
        stack.back().push_back(std::move(g));
    }
    return std::move(stack.front());
}

// The fixed snippets the rewrites insert, lexed once per thread.
Nodes Parse(const QString& s) {
    // One cache per thread needs no lock. The nodes are returned as a copy, so callers may append
    // to them or move from them without spoiling the stored snippet.
    thread_local std::unordered_map<QString, Nodes> cache;
    auto it = cache.find(s);
    // Snippets are read with Access's rules off: texts need single quotes, and double quotes would
    // make a name.
    if (it == cache.end()) it = cache.emplace(s, BuildTree(Lex(s, false))).first;
    return it->second;
}

// ---- helpers over one level ----

bool Skippable(const Node& n) { return n.kind == K::Space || n.kind == K::Comment; }
bool IsWord(const Node& n, const char* w) {
    return n.kind == K::Word && n.key == QLatin1String(w);
}
bool IsOp(const Node& n, const char* op) { return n.kind == K::Op && n.text == QLatin1String(op); }

// Gives the index of the next node that is neither blank nor comment, counting i itself, or
// v.size() when there is none. Callers have to compare the result with the size before they index
// with it.
size_t NextSig(const Nodes& v, size_t i) {
    while (i < v.size() && Skippable(v[i])) ++i;
    return i;
}

void Append(Nodes& to, const Nodes& from) { to.insert(to.end(), from.begin(), from.end()); }

Nodes Trimmed(const Nodes& v) {
    size_t b = 0, e = v.size();
    while (b < e && Skippable(v[b])) ++b;
    while (e > b && Skippable(v[e - 1])) --e;
    return Nodes(v.begin() + b, v.begin() + e);
}

// Commas inside nested calls lie in their own groups, so just this level's commas split. "()"
// gives no arguments at all, while "(a,)" gives two, the second one empty; Call relies on these
// counts to choose a form.
std::vector<Nodes> SplitArgs(const Nodes& kids) {
    std::vector<Nodes> args(1);
    for (const Node& k : kids) {
        if (IsOp(k, ",")) args.emplace_back();
        else args.back().push_back(k);
    }
    for (Nodes& a : args) a = Trimmed(a);
    if (args.size() == 1 && args[0].empty()) args.clear();
    return args;
}

Nodes JoinArgs(const std::vector<Nodes>& args) {
    Nodes out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) Append(out, Parse(", "));
        Append(out, args[i]);
    }
    return out;
}

// Empty unless exactly one node remains after trimming. A nested group also gives an empty text,
// because its content is in kids.
QString SingleText(const Nodes& v) {
    const Nodes t = Trimmed(v);
    return t.size() == 1 ? t[0].text : QString();
}

// Words that end an operand: clauses, logic, joins. A word followed by "(" is a call unless it is one of
// the first kind.
const QSet<QString>& Keywords() {
    static const QSet<QString> k{
        "select", "from",   "where",   "and",     "or",      "not",    "as",      "on",        "join",
        "inner",  "left",   "right",   "outer",   "full",    "cross",  "union",   "all",       "distinct",
        "top",    "order",  "group",   "by",      "having",  "into",   "values",  "set",       "update",
        "delete", "insert", "create",  "table",   "view",    "drop",   "alter",   "add",       "column",
        "in",     "is",     "like",    "ilike",   "between", "case",   "when",    "then",      "else",
        "end",    "exists", "asc",     "desc",    "limit",   "offset", "default", "primary",   "key",
        "constraint", "references", "unique", "check", "index", "with", "escape", "collate", "percent",
        "except", "intersect", "over",  "using",   "returning", "mod"};
    return k;
}
bool IsKeyword(const Node& n) { return n.kind == K::Word && Keywords().contains(n.key); }
// Differs from Keywords in words that can be both: left and right are join words there but are
// missing here, so Left(a, 1) still counts as a call. A word that is added to Keywords and may
// stand before a parenthesis without being a function belongs here too.
bool NeverCall(const Node& n) {
    static const QSet<QString> k{"in",    "exists", "as",   "on",     "into",  "from",  "where", "values",
                               "select", "and",   "or",   "not",    "when",  "then",  "else",  "join",
                               "using", "over",   "table", "view",  "like",  "ilike", "is",    "between",
                               "union", "by",     "set",  "key",    "index", "references", "check",
                               "default", "primary", "unique", "top", "case", "end", "percent", "all"};
    return n.kind == K::Word && k.contains(n.key);
}

// ---- the translator ----

class Translator {
public:
    explicit Translator(const Dialect& d) : d_(d) {}

    // Parameters are numbered in source order before any rewrite, because rewrites swap, drop or
    // repeat nodes. charindex(?, ?) becomes vb_instr($2, $1), so the caller can bind its values in
    // the order in which it wrote the question marks.
    QString Run(const QString& sql) {
        Nodes tree = BuildTree(Lex(sql, d_.access));
        int param = 0;
        NumberParams(tree, param);
        Level(tree);
        QString out;
        out.reserve(sql.size() + 32);
        Emit(tree, out);
        return out;
    }

private:
    const Dialect& d_;
    int depth_ = 0; // parentheses around the level being rewritten

    static void NumberParams(Nodes& v, int& n) {
        // Groups are visited where they stand, so the numbers follow the text from left to right
        // across all levels.
        for (Node& k : v) {
            if (k.kind == K::Param) k.text = QString::number(++n);
            else if (k.kind == K::Group) NumberParams(k.kids, n);
        }
    }

    // Inner groups are finished before their own level is looked at, so an outer rewrite finds
    // calls inside its arguments already in the engine's form. Tokens and Calls come before
    // Expressions, whose guess at a type looks at the literals and function names they leave.
    void Level(Nodes& v) {
        for (Node& n : v)
            if (n.kind == K::Group) {
                // Top asks whether the depth is above zero to learn that its Select is a
                // sub-query.
                ++depth_;
                Level(n.kids);
                --depth_;
            }
        // Has to run before Statements: "T a With (NoLock)" is no longer a plain name with an
        // alias, and ParseItem would refuse the whole table list.
        if (d_.pg) DropTableHints(v);
        Tokens(v);
        Calls(v);
        Statements(v);
        Expressions(v);
    }

    // True/False as the 1/0 that yes/no columns hold; Access's LIKE wildcards; ILIKE on the server.
    void Tokens(Nodes& v) {
        for (size_t i = 0; i < v.size(); ++i) {
            // ClassLike may erase nodes, after which this reference no longer holds. It returns
            // false only with the list untouched, so n can still be used in that case.
            Node& n = v[i];
            if (n.kind != K::Word) continue;
            // IsWord matches unquoted words, so a column written [True] is a Name and keeps its
            // name.
            if (IsWord(n, "true")) n = Tok(K::Number, "1");
            else if (IsWord(n, "false")) n = Tok(K::Number, "0");
            // Access's wildcards (* ? # [..]) are read by the SQLite connection's own like().
            else if (IsWord(n, "like") && d_.pg && !ClassLike(v, i))
                n = Tok(K::Word, n.text.at(0).isUpper() ? QStringLiteral("ILIKE") : QStringLiteral("ilike"));
        }
    }

    // The server's table hints (With (NoLock) …) have no meaning on PostgreSQL, which never blocks readers.
    static void DropTableHints(Nodes& v) {
        static const QSet<QString> hints{"nolock", "readuncommitted", "rowlock", "updlock", "holdlock", "readpast",
                                         "tablock", "tablockx", "paglock", "xlock", "nowait", "readcommitted",
                                         "repeatableread", "serializable"};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!IsWord(v[i], "with")) continue;
            const size_t g = NextSig(v, i + 1);
            if (g >= v.size() || v[g].kind != K::Group) continue;
            // Stays false for an empty group and becomes false at the first entry that is no known
            // hint. With (NoLock, Index(i)) is therefore kept whole, never cut down to a part.
            bool only = false;
            for (const Node& k : v[g].kids) {
                if (Skippable(k) || IsOp(k, ",")) continue;
                only = k.kind == K::Word && hints.contains(k.key);
                if (!only) break;
            }
            if (!only) continue;
            // The blanks before With go too, while those after the group stay: "T a With (NoLock)
            // Where" becomes "T a Where".
            size_t from = i;
            while (from > 0 && v[from - 1].kind == K::Space) --from;
            v.erase(v.begin() + from, v.begin() + g + 1);
            i = from;
        }
    }

    // The server's like with a bracket class ([a-c], [^0-9]), which PostgreSQL's like reads as text: the
    // same pattern as a regular expression, without regard to case. Only a literal pattern is rewritten;
    // i may move back over a Not.
    static bool ClassLike(Nodes& v, size_t& i) {
        // An Escape clause can turn %, _ or [ into plain characters, so such a pattern is left to
        // the ordinary like.
        const size_t p = NextSig(v, i + 1);
        if (p >= v.size() || v[p].kind != K::String || !v[p].text.contains(u'[')) return false;
        const size_t after = NextSig(v, p + 1);
        if (after < v.size() && IsWord(v[after], "escape")) return false;
        // Like has to match the whole text, while a regular expression is content with a part of
        // it; hence the ^ here and the $ at the end. '[a-c]%' becomes '^[a-c].*$'. A '[' without a
        // non-empty class behind it is escaped like other special characters.
        QString re = QStringLiteral("^");
        const QString& t = v[p].text;
        for (qsizetype k = 0; k < t.size(); ++k) {
            const QChar c = t[k];
            if (c == u'%') re += QStringLiteral(".*");
            else if (c == u'_') re += u'.';
            else if (c == u'[' && t.indexOf(u']', k + 1) > k + 1) {
                const qsizetype close = t.indexOf(u']', k + 1);
                re += u'[' + QString(t.mid(k + 1, close - k - 1)).replace(u'\\', QStringLiteral("\\\\")) + u']';
                k = close;
            } else if (QStringLiteral("\\.^$|?*+()[]{}").contains(c)) re += u'\\' + QString(c);
            else re += c;
        }
        v[p].text = re + u'$';
        size_t q = i;
        while (q > 0 && Skippable(v[q - 1])) --q;
        if (q > 0 && IsWord(v[q - 1], "not")) {
            // "x Not Like '[^0-9]%'" becomes "x !~* '^[^0-9].*$'". The operator is put in the
            // place of Like first; then the nodes from Not up to it are erased and i follows it
            // back, so the caller's loop goes on from the right node.
            v[i] = Tok(K::Op, QStringLiteral("!~*"));
            v.erase(v.begin() + q - 1, v.begin() + i);
            i = q - 1;
        } else {
            v[i] = Tok(K::Op, QStringLiteral("~*"));
        }
        return true;
    }

    // ---- function calls ----

    void Calls(Nodes& v) {
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].kind != K::Word || NeverCall(v[i])) continue;
            const size_t g = NextSig(v, i + 1);
            if (g >= v.size() || v[g].kind != K::Group) continue;
            if (i > 0) { // "Insert Into T (a, b)" names a table, not a call
                size_t p = i;
                while (p > 0 && Skippable(v[p - 1])) --p;
                if (p > 0 && (IsWord(v[p - 1], "into") || IsWord(v[p - 1], "table"))) continue;
            }
            const auto rule = d_.functions.find(v[i].key);
            if (rule == d_.functions.end()) continue;
            // Call returns new nodes and changes nothing here, so an empty result means that the
            // call stays exactly as it was written.
            std::optional<Nodes> repl = Call(rule->second, v[i].text, v[g]);
            if (!repl) continue;
            v.erase(v.begin() + i, v.begin() + g + 1);
            v.insert(v.begin() + i, repl->begin(), repl->end());
            // Steps over what was inserted. Those arguments have been through their own level
            // already, and a new name must not be matched against the table again.
            i += repl->size() - 1;
        }
    }

    static Nodes CallOf(const QString& name, const std::vector<Nodes>& args) {
        return {Tok(K::Word, name), Group(JoinArgs(args))};
    }

    // Chooses the form by the number of arguments. A count that the rule does not foresee returns
    // nullopt; date(x), for instance, is not renamed, since the NoArgs rule is meant for the call
    // with empty parentheses.
    std::optional<Nodes> Call(const FnRule& rule, const QString& name, const Node& group) {
        std::vector<Nodes> args = SplitArgs(group.kids);
        switch (rule.kind) {
        case Fn::Rename:
            return Nodes{Tok(K::Word, rule.target), group};
        case Fn::NoArgs:
            if (!args.empty()) return std::nullopt;
            return CallOf(rule.target, args);
        case Fn::IIf: {
            if (args.size() != 3) return std::nullopt;
            Nodes k = Parse("CASE WHEN ");
            Append(k, args[0]);
            Append(k, Parse(" THEN "));
            Append(k, args[1]);
            Append(k, Parse(" ELSE "));
            Append(k, args[2]);
            Append(k, Parse(" END"));
            // The parentheses make the whole CASE one operand, so it can stand in a sum or
            // concatenation: IIf(a > 1, 'x', 'y') & b has to join b to the result and not to the
            // 'y'.
            return Nodes{Group(k)};
        }
        case Fn::Nz:
            if (args.size() == 2) return CallOf("coalesce", args);
            if (args.size() != 1) return std::nullopt;
            {
                const QString form = QString::fromLatin1(d_.nzOneArg);
                const int at = form.indexOf("%1");
                Nodes k = Parse(form.left(at));
                Append(k, args[0]);
                Append(k, Parse(form.mid(at + 2)));
                return k;
            }
        case Fn::IsNull:
            if (args.size() == 2) return CallOf("coalesce", args);
            if (args.size() != 1) return std::nullopt;
            {
                Nodes k = args[0];
                Append(k, Parse(" IS NULL"));
                return Nodes{Group(k)};
            }
        case Fn::CharIndex:
            // The two functions take text and search text in opposite order: charindex('a', t)
            // becomes vb_instr(t, 'a'), and charindex('a', t, 3) becomes vb_instr(3, t, 'a').
            if (args.size() == 2) return CallOf(rule.target, {args[1], args[0]});
            if (args.size() == 3) return CallOf(rule.target, {args[2], args[1], args[0]});
            return std::nullopt;
        case Fn::Interval: {
            // Only the interval changes; the call keeps its spelling and spacing.
            Node g = group;
            const size_t a = NextSig(g.kids, 0);
            const size_t comma = NextSig(g.kids, a + 1);
            // The interval must be a single node directly followed by a comma. An expression in
            // its place, such as a sum, cannot be mapped here and leaves the call as written.
            if (a >= g.kids.size() || comma >= g.kids.size() || !IsOp(g.kids[comma], ",")) return std::nullopt;
            if (g.kids[a].kind != K::Word && g.kids[a].kind != K::String) return std::nullopt;
            const bool diff = name.compare(QLatin1String("datediff"), Qt::CaseInsensitive) == 0;
            // month as a bare word and "m" as a text both end up as the text 'm', the form the
            // engine's function takes.
            const QString vb = VbInterval(g.kids[a].text, !d_.access, diff);
            if (vb.isEmpty()) { // a column or a text the function will refuse: as written
                if (g.kids[a].kind == K::Word) return std::nullopt;
                return Nodes{Tok(K::Word, name), g};
            }
            g.kids[a] = Tok(K::String, vb);
            return Nodes{Tok(K::Word, name), g};
        }
        case Fn::Convert:
            return Convert(args);
        case Fn::Cast:
            return Cast(name, group);
        }
        return std::nullopt;
    }

    // A type written as its nodes (a word or a quoted name, then perhaps "(n)"): name and size text.
    static std::pair<QString, QString> DeclType(const Nodes& t) {
        // The first word or name is the type and a group after it the size; further words are
        // ignored. "decimal ( 10,2 )" gives decimal and "(10, 2)", whatever blanks the source had.
        QString name, size;
        for (const Node& n : t) {
            if (Skippable(n)) continue;
            if (name.isEmpty() && (n.kind == K::Word || n.kind == K::Name)) name = n.text;
            else if (n.kind == K::Group) {
                QString inner;
                for (const Node& k : n.kids)
                    if (!Skippable(k)) inner += k.text + (IsOp(k, ",") ? QStringLiteral(" ") : QString());
                size = '(' + inner + ')';
            }
        }
        return {name, size};
    }

    std::optional<Nodes> Convert(const std::vector<Nodes>& args) {
        if (args.size() < 2 || args.size() > 3) return std::nullopt;
        const auto [type, size] = DeclType(args[0]);
        if (type.isEmpty()) return std::nullopt;
        Nodes value = args[1];
        // The style matters only when the target is text, where it picks the format.
        // convert(varchar(10), d, 120) becomes CAST(convert_text(d, 120) AS varchar(10)), the cast
        // still cutting the result to its length.
        if (IsTextType(type.toLower()) && args.size() == 3) value = CallOf("convert_text", {args[1], args[2]});
        Nodes inner = value;
        Append(inner, Parse(" AS " + EngineType(d_, type, size, TypeUse::Cast)));
        return Nodes{Tok(K::Word, "CAST"), Group(inner)};
    }

    std::optional<Nodes> Cast(const QString& name, const Node& group) {
        Nodes kids = group.kids;
        for (size_t i = 0; i < kids.size(); ++i) {
            if (!IsWord(kids[i], "as")) continue;
            const Nodes typeNodes(kids.begin() + i + 1, kids.end());
            const auto [type, size] = DeclType(typeNodes);
            if (type.isEmpty()) return std::nullopt;
            // Just the type behind As is replaced, and the value before it keeps its nodes. The
            // blank after As goes with the old type, which is why the new one starts with a blank.
            // The group's closed mark is carried over below, so unbalanced input stays as it was.
            kids.erase(kids.begin() + i + 1, kids.end());
            Append(kids, Parse(" " + EngineType(d_, type, size, TypeUse::Cast)));
            Node g = Group(kids);
            g.closed = group.closed;
            return Nodes{Tok(K::Word, name), g};
        }
        return std::nullopt;
    }

    // ---- statements: Top, Select … Into, Delete *, table definitions ----

    void Statements(Nodes& v) {
        // Every Select of this level gets its Top rewritten, later members of a union included.
        // This comes before the statement starts are collected, because it changes the length of
        // the list.
        for (size_t i = 0; i < v.size(); ++i)
            if (IsWord(v[i], "select")) Top(v, i);
        std::vector<size_t> starts{NextSig(v, 0)};
        for (size_t i = 0; i < v.size(); ++i)
            if (IsOp(v[i], ";")) starts.push_back(NextSig(v, i + 1));
        // Goes from the last statement to the first. A rewrite changes the length of its own
        // statement, so the starts before it stay valid while those behind it are no longer
        // needed.
        for (size_t k = starts.size(); k-- > 0;) {
            const size_t s = starts[k];
            if (s >= v.size()) continue;
            if (IsWord(v[s], "select")) SelectInto(v, s);
            else if (IsWord(v[s], "delete")) {
                DeleteStar(v, s);
                if (d_.pg) DeleteJoined(v, s);
            }
            else if (IsWord(v[s], "update")) UpdateFrom(v, s);
            else if (IsWord(v[s], "create") || IsWord(v[s], "alter")) TableDef(v, s);
        }
    }

    // Ends at ";" or at a set operator, or gives v.size(). compound is set when a set operator was
    // the reason and is never reset, so the caller has to pass it in as false.
    static size_t StatementEnd(const Nodes& v, size_t from, bool* compound = nullptr) {
        for (size_t j = from; j < v.size(); ++j) {
            if (IsOp(v[j], ";")) return j;
            if (IsWord(v[j], "union") || IsWord(v[j], "intersect") || IsWord(v[j], "except")) {
                if (compound) *compound = true;
                return j;
            }
        }
        return v.size();
    }

    // Select [Distinct] Top n … -> Select [Distinct] … LIMIT n, at the level of that Select.
    void Top(Nodes& v, size_t sel) {
        size_t t = NextSig(v, sel + 1);
        const bool distinct = t < v.size() && IsWord(v[t], "distinct");
        if (t < v.size() && (IsWord(v[t], "distinct") || IsWord(v[t], "all"))) t = NextSig(v, t + 1);
        if (t >= v.size() || !IsWord(v[t], "top")) return;
        const size_t c = NextSig(v, t + 1);
        if (c >= v.size()) return;
        QString count;
        if (v[c].kind == K::Number) count = v[c].text;
        else if (v[c].kind == K::Group) count = SingleText(v[c].kids);
        bool whole = false;
        // Top (n + 1) has more than one node and gives no count, and a fraction is no row count;
        // in both cases the Top stays in the text.
        if (count.isEmpty() || count.contains('.')) return;
        size_t last = c;
        const size_t p = NextSig(v, c + 1);
        if (p < v.size() && IsWord(v[p], "percent")) {
            if (count.toLongLong() < 100) return; // no engine form for a share of the rows
            // Top 100 Percent takes every row, so the words are removed and no limit is put in
            // their place.
            whole = true;
            last = p;
        }
        bool ties = false; // the server's Top n With Ties
        if (const size_t w = NextSig(v, last + 1); d_.pg && !whole && w < v.size() && IsWord(v[w], "with")) {
            const size_t tt = NextSig(v, w + 1);
            if (tt < v.size() && IsWord(v[tt], "ties")) {
                ties = true;
                last = tt;
            }
        }
        size_t after = last + 1;
        while (after < v.size() && Skippable(v[after]) && v[after].kind == K::Space) ++after;
        // Top and its count go together with the blanks behind them. Everything erased lies after
        // sel, so sel still points at Select; other positions have to be looked up anew, as end is
        // below.
        v.erase(v.begin() + t, v.begin() + after);
        if (whole) return;
        bool compound = false;
        const size_t end = StatementEnd(v, sel + 1, &compound);
        // StatementEnd sees only a set operator that follows. For the last member the node before
        // its Select tells: in "… Union All Select Top 5 …" the scan passes All and meets Union.
        for (size_t p = sel; p > 0 && !compound;) { // a later member of a union
            --p;
            if (Skippable(v[p]) || IsWord(v[p], "all")) continue;
            compound = IsWord(v[p], "union") || IsWord(v[p], "intersect") || IsWord(v[p], "except");
            break;
        }
        // The limit goes in front of trailing blanks, so "Select … ;" keeps its blank before the
        // semicolon.
        size_t ins = end;
        while (ins > sel && v[ins - 1].kind == K::Space) --ins;
        Nodes limit = Parse(ties ? " FETCH FIRST " + count + " ROWS WITH TIES" : " LIMIT " + count);
        if (d_.access) {
            // Without an Order By there are no ties and SplitTop gives nothing, so the plain LIMIT
            // n made above is used. With one, the number of rows depends on the data, and either
            // the whole Select is rebuilt around rank() or the limit becomes a counting sub-query.
            if (std::optional<TopParts> parts = SplitTop(v, sel, ins)) {
                if ((depth_ > 0 || distinct) && !parts->star && !compound) { // a sub-query may name the outer query's columns
                    const Nodes ranked = RankedRows(*parts, count, distinct);
                    v.erase(v.begin() + sel, v.begin() + ins);
                    v.insert(v.begin() + sel, ranked.begin(), ranked.end());
                    return;
                }
                // TiesLimit counts rows before Distinct has removed any, so its number would not
                // fit a distinct list; such a list keeps the plain count.
                if (!distinct) limit = TiesLimit(*parts, count);
            }
        }
        v.insert(v.begin() + ins, limit.begin(), limit.end());
        if (compound) { // a member of a union keeps its own limit inside a sub-query
            Nodes member(v.begin() + sel, v.begin() + ins + limit.size());
            Nodes wrap = Parse("SELECT * FROM ");
            wrap.push_back(Group(member));
            Append(wrap, Parse(" AS top_" + count));
            v.erase(v.begin() + sel, v.begin() + ins + limit.size());
            v.insert(v.begin() + sel, wrap.begin(), wrap.end());
        }
    }

    // ---- Access's Top n returns the rows that tie with the n-th in the order ----

    struct TopParts {
        std::vector<Nodes> items; // the select list
        Nodes rest;               // From … up to Order By, without the From
        Nodes order;              // the order terms, select-list names and positions replaced by what they name
        std::vector<Nodes> orderTerms; // the order terms as written (with Asc/Desc)
        // Set when an item is * or T.*. Its columns are not known here, so RankedRows cannot name
        // them in its outer Select.
        bool star = false;
    };

    // An item's name in the select list: "x As n" -> n, "T.x" -> x, "x" -> x; empty for an expression.
    static QString ItemName(const Nodes& item, Nodes* expr = nullptr) {
        // expr receives the item without its "As n", or the whole item when it has no As; SplitTop
        // compares the two sizes to tell these cases apart. An item such as a.b.x or Count(*)
        // yields an empty name.
        std::vector<size_t> sig;
        for (size_t i = 0; i < item.size(); ++i)
            if (!Skippable(item[i])) sig.push_back(i);
        if (expr) *expr = item;
        if (sig.empty()) return QString();
        const Node& last = item[sig.back()];
        const bool name = last.kind == K::Word || last.kind == K::Name;
        if (sig.size() >= 3 && name && IsWord(item[sig[sig.size() - 2]], "as")) {
            if (expr) *expr = Trimmed(Nodes(item.begin(), item.begin() + sig[sig.size() - 2]));
            return last.text;
        }
        if (name && (sig.size() == 1 || (sig.size() == 3 && IsOp(item[sig[1]], ".")))) return last.text;
        return QString();
    }

    // The parts are copies that the level's own rewrite never reaches: each is rewritten here.
    std::optional<TopParts> SplitTop(const Nodes& v, size_t sel, size_t end) {
        // The From, Order and commas found here belong to this Select, since those of sub-queries
        // lie in groups. The last Order By before end is the one taken.
        size_t from = sel + 1;
        while (from < end && !IsWord(v[from], "from")) ++from;
        size_t order = end;
        for (size_t j = from; j < end; ++j)
            if (IsWord(v[j], "order") && NextSig(v, j + 1) < end && IsWord(v[NextSig(v, j + 1)], "by")) order = j;
        if (from >= end || order >= end) return std::nullopt; // no order: no ties
        TopParts p;
        size_t first = NextSig(v, sel + 1);
        if (first < from && (IsWord(v[first], "distinct") || IsWord(v[first], "all"))) ++first;
        for (Nodes& item : SplitAt(v, first, from)) {
            item = Trimmed(item);
            if (!item.empty() && IsOp(item.back(), "*")) p.star = true;
            p.items.push_back(item);
        }
        p.rest = Trimmed(Nodes(v.begin() + from + 1, v.begin() + order));
        Expressions(p.rest);
        const size_t by = NextSig(v, order + 1);
        std::vector<Nodes> terms = SplitAt(v, by + 1, end);
        for (size_t k = 0; k < terms.size(); ++k) {
            Nodes term = Trimmed(terms[k]);
            p.orderTerms.push_back(term);
            Nodes dir;
            if (!term.empty() && (IsWord(term.back(), "asc") || IsWord(term.back(), "desc"))) {
                dir = {Raw(QStringLiteral(" ")), term.back()};
                term = Trimmed(Nodes(term.begin(), term.end() - 1));
            }
            if (term.size() == 1 && term[0].kind == K::Number) { // Order By 2
                // Inside rank() Over (Order By 2) the 2 would be a constant and no position, so it
                // is replaced by the expression of the second item. Order By 0 wraps round to a
                // huge index, fails the test below and stays as it is.
                const size_t at = size_t(term[0].text.toInt()) - 1;
                if (at < p.items.size()) ItemName(p.items[at], &term);
            } else if (term.size() == 1 && (term[0].kind == K::Word || term[0].kind == K::Name)) {
                for (const Nodes& item : p.items) { // a name the select list gives
                    Nodes expr;
                    const QString name = ItemName(item, &expr);
                    if (expr.size() != item.size() && name.compare(term[0].text, Qt::CaseInsensitive) == 0) term = expr;
                }
            }
            Expressions(term);
            if (k) Append(p.order, Parse(", "));
            Append(p.order, term);
            Append(p.order, dir);
        }
        // Comes after the order terms have copied from the items. Those copies were rewritten on
        // their own above, so each expression passes through Expressions once.
        for (Nodes& item : p.items) Expressions(item);
        return p;
    }

    // rank() Over (Order By …) As lanxu_rank From …
    static Nodes RankOver(const TopParts& p) {
        // For the order "b Desc" this gives: rank() OVER (ORDER BY b Desc) AS lanxu_rank FROM t,
        // with the Where and Group By of the original still in place. The callers put SELECT and
        // any items in front.
        Nodes over = Parse("ORDER BY ");
        Append(over, p.order);
        Nodes out = Parse("rank() OVER ");
        out.push_back(Group(over));
        Append(out, Parse(" AS lanxu_rank FROM "));
        Append(out, p.rest);
        return out;
    }

    // " LIMIT (the number of rows ranked n or better)"
    static Nodes TiesLimit(const TopParts& p, const QString& count) {
        // Top 2 over the order values 1, 2, 2, 3: the ranks are 1, 2, 2, 4, three of them are at
        // most 2, and the outer query gets LIMIT 3. The source's From and Where now stand in the
        // text twice, and a parameter in them appears twice under the same number.
        Nodes ranks = Parse("SELECT ");
        Append(ranks, RankOver(p));
        Nodes inner = Parse("SELECT count(*) FROM ");
        inner.push_back(Group(ranks));
        Append(inner, Parse(" WHERE lanxu_rank <= " + count));
        Nodes out = Parse(" LIMIT ");
        out.push_back(Group(inner));
        return out;
    }

    // Select names From (Select items, rank() … From …) Where lanxu_rank <= n Order By lanxu_rank; with
    // Distinct the rows are made distinct first and ranked by the names the order terms stand for.
    static Nodes RankedRows(const TopParts& p, const QString& count, bool distinct) {
        Nodes inner = Parse(distinct ? "SELECT DISTINCT " : "SELECT ");
        // The outer Select lists the original columns by name and leaves lanxu_rank out, so the
        // result has as many columns as before; a sub-query used with In depends on that.
        Nodes names;
        QStringList plain; // each item's name, and its expression as written, for the order terms
        for (size_t k = 0; k < p.items.size(); ++k) {
            if (k) Append(inner, Parse(", "));
            Append(inner, p.items[k]);
            QString name = ItemName(p.items[k]);
            if (name.isEmpty()) {
                // The outer Select can only refer to a column that has a name, so an expression
                // gets one from its position: a Count(*) as third item becomes lanxu_c3.
                name = QStringLiteral("lanxu_c%1").arg(k + 1);
                Append(inner, Parse(" AS " + name));
            }
            if (k) Append(names, Parse(", "));
            names.push_back(Tok(K::Name, name));
            plain << name;
        }
        // Ranking must come after Distinct. For the values 5, 5, 7 and Top 2, ranks over all rows
        // are 1, 1, 3 and the 7 would be lost; over the distinct rows they are 1 and 2, and both
        // values stay. The ranking thus sits one Select further out, where the items are known by
        // their column names.
        if (distinct) {
            Nodes order;
            for (const Nodes& term : p.orderTerms) {
                Nodes t = term;
                Nodes dir;
                if (!t.empty() && (IsWord(t.back(), "asc") || IsWord(t.back(), "desc"))) {
                    dir = {Raw(QStringLiteral(" ")), t.back()};
                    t = Trimmed(Nodes(t.begin(), t.end() - 1));
                }
                // the item the term names (by position, name or the same text); else as written
                QString text;
                for (const Node& n : t) text += n.text;
                for (size_t k = 0; k < p.items.size(); ++k) {
                    QString item;
                    Nodes expr;
                    ItemName(p.items[k], &expr);
                    for (const Node& n : expr) item += n.text;
                    const QString last = t.empty() ? QString() : t.back().text;
                    if ((t.size() == 1 && t[0].kind == K::Number && t[0].text.toInt() == int(k) + 1) ||
                        text.compare(item, Qt::CaseInsensitive) == 0 ||
                        (t.size() == 1 && last.compare(plain[int(k)], Qt::CaseInsensitive) == 0)) {
                        t = {Tok(K::Name, plain[int(k)])};
                        break;
                    }
                }
                if (!order.empty()) Append(order, Parse(", "));
                Append(order, t);
                Append(order, dir);
            }
            Nodes over = Parse("ORDER BY ");
            Append(over, order);
            Nodes rows = Parse("SELECT *, rank() OVER ");
            rows.push_back(Group(over));
            Append(rows, Parse(" AS lanxu_rank FROM "));
            Append(inner, Parse(" FROM "));
            Append(inner, p.rest);
            rows.push_back(Group(inner));
            Append(rows, Parse(" AS lanxu_d"));
            inner = rows;
        } else {
            Append(inner, Parse(", "));
            Append(inner, RankOver(p));
        }
        Nodes out = Parse("SELECT ");
        Append(out, names);
        Append(out, Parse(" FROM "));
        out.push_back(Group(inner));
        Append(out, Parse(" AS lanxu_top WHERE lanxu_rank <= " + count + " ORDER BY lanxu_rank"));
        return out;
    }

    // Select … Into T From … -> CREATE TABLE T AS Select … From …
    void SelectInto(Nodes& v, size_t s) {
        const size_t end = StatementEnd(v, s + 1);
        for (size_t j = s + 1; j < end; ++j) {
            // A From that comes first means that this Select has no Into, and nothing is changed.
            if (IsWord(v[j], "from")) return;
            if (!IsWord(v[j], "into")) continue;
            size_t e = NextSig(v, j + 1);
            if (e >= end || (v[e].kind != K::Word && v[e].kind != K::Name)) return;
            while (e + 2 < end && IsOp(v[e + 1], ".") && (v[e + 2].kind == K::Word || v[e + 2].kind == K::Name))
                e += 2;
            // The name is copied before the Into clause is cut out of the Select, since it goes
            // back in front. "Select a Into N From T" becomes "CREATE TABLE N AS Select a From T",
            // and a dotted name is moved with all its parts.
            Nodes name(v.begin() + NextSig(v, j + 1), v.begin() + e + 1);
            size_t cut = j;
            while (cut > s && v[cut - 1].kind == K::Space) --cut;
            v.erase(v.begin() + cut, v.begin() + e + 1);
            // Tried first on SQLite because it keeps the column definitions. When it returns false
            // it has changed nothing, and CREATE TABLE … AS follows.
            if (!d_.pg && CopyWithSchema(v, s, name)) return;
            Nodes head = Parse("CREATE TABLE ");
            Append(head, name);
            Append(head, Parse(" AS "));
            v.insert(v.begin() + s, head.begin(), head.end());
            return;
        }
    }

    // SQLite's CREATE TABLE … AS keeps neither declared types nor COLLATE NOCASE. For the whole-table
    // copy (Select * Into N From T [Where …]) the new table is made from T's own definition first, then
    // filled: Select vb_clone_table('T', 'N'); Insert Into N Select * From T …
    bool CopyWithSchema(Nodes& v, size_t s, const Nodes& target) {
        // Expects the Into clause to be gone already. Only a lone * from a single table with an
        // undotted name qualifies; a comma, a dot or a Join anywhere in the rest refuses it, since
        // the new table could then differ from T.
        const size_t star = NextSig(v, s + 1);
        if (star >= v.size() || !IsOp(v[star], "*")) return false;
        const size_t from = NextSig(v, star + 1);
        if (from >= v.size() || !IsWord(v[from], "from")) return false;
        const size_t src = NextSig(v, from + 1);
        if (src >= v.size() || (v[src].kind != K::Word && v[src].kind != K::Name) || IsKeyword(v[src])) return false;
        const size_t end = StatementEnd(v, src + 1);
        for (size_t j = src + 1; j < end; ++j)
            if (IsOp(v[j], ",") || IsOp(v[j], ".") || IsWord(v[j], "join")) return false;
        if (target.size() != 1) return false;
        Nodes head = Parse("SELECT vb_clone_table");
        Nodes args{Tok(K::String, v[src].text), Raw(QStringLiteral(", ")), Tok(K::String, target[0].text)};
        head.push_back(Group(args));
        // One statement becomes two, separated by a semicolon, so whoever runs the result has to
        // execute both, in this order. The Insert takes the original Select behind it, Where
        // included.
        Append(head, Parse("; INSERT INTO "));
        head.push_back(target[0]);
        head.push_back(Raw(QStringLiteral(" ")));
        v.insert(v.begin() + s, head.begin(), head.end());
        return true;
    }

    // ---- updates from a second table ----

    struct TableItem {
        Nodes name;    // the table
        Node alias;    // as the statement names it (the table's name when it has no alias)
    };

    // Accepts T, T a and T As a. Anything longer, such as a dotted name or a left-over hint, gives
    // nullopt, and the callers then leave the statement as it was.
    static std::optional<TableItem> ParseItem(const Nodes& nodes) {
        const Nodes t = Trimmed(nodes);
        std::vector<const Node*> sig;
        for (const Node& n : t)
            if (!Skippable(n)) sig.push_back(&n);
        if (sig.empty() || (sig[0]->kind != K::Word && sig[0]->kind != K::Name)) return std::nullopt;
        size_t k = 1;
        if (k < sig.size() && IsWord(*sig[k], "as")) ++k;
        if (k + 1 < sig.size() || (k < sig.size() && sig[k]->kind != K::Word && sig[k]->kind != K::Name))
            return std::nullopt;
        return TableItem{{*sig[0]}, k < sig.size() ? *sig[k] : *sig[0]};
    }

    // Unlike SplitArgs this leaves blanks in the parts and returns one empty part for an empty
    // range; callers trim where they need to.
    static std::vector<Nodes> SplitAt(const Nodes& v, size_t b, size_t e) {
        std::vector<Nodes> parts(1);
        for (size_t i = b; i < e; ++i) {
            if (IsOp(v[i], ",")) parts.emplace_back();
            else parts.back().push_back(v[i]);
        }
        return parts;
    }

    // Both engines want the other tables as a plain list in From or Using, so the join conditions
    // are collected apart and end up in the Where. That is right for inner joins, where a
    // condition in On and the same one in Where select the same rows.
    struct JoinList {
        std::vector<TableItem> items;
        Nodes on; // the join conditions joined by And; empty for a plain list
    };

    // "A a, B b" or "A a Inner Join B b On c1 Inner Join C On c2", also with Access's parentheses around
    // the inner joins. Outer joins are not taken: their rows cannot be matched by a condition.
    static std::optional<JoinList> ParseJoinList(const Nodes& nodes) {
        JoinList out;
        std::vector<Nodes> conds;
        const Nodes v = Trimmed(nodes);
        auto takeItem = [&](size_t b, size_t e) {
            const Nodes part = Trimmed(Nodes(v.begin() + b, v.begin() + e));
            // Access nests its joins in parentheses. The group is read as a list of its own: its
            // tables are added to this one and its conditions count as a single condition.
            if (part.size() == 1 && part[0].kind == K::Group) { // (A Inner Join B On …)
                auto inner = ParseJoinList(part[0].kids);
                if (!inner) return false;
                out.items.insert(out.items.end(), inner->items.begin(), inner->items.end());
                if (!inner->on.empty()) conds.push_back(inner->on);
                return true;
            }
            auto it = ParseItem(part);
            if (!it) return false;
            out.items.push_back(*it);
            return true;
        };
        // Left or Right counts as a join word only with Join or Outer behind it, so a call of the
        // function Left in a condition does not end the condition. Cross joins are refused along
        // with the outer ones.
        auto outer = [&](size_t k) {
            if (!(IsWord(v[k], "left") || IsWord(v[k], "right") || IsWord(v[k], "full") || IsWord(v[k], "cross")))
                return false;
            const size_t n = NextSig(v, k + 1);
            return n < v.size() && (IsWord(v[n], "join") || IsWord(v[n], "outer"));
        };
        auto sepAt = [&](size_t from) {
            size_t k = from;
            while (k < v.size() && !IsOp(v[k], ",") && !IsWord(v[k], "inner") && !IsWord(v[k], "join") && !outer(k)) ++k;
            return k;
        };
        size_t k = sepAt(0);
        if (!takeItem(0, k)) return std::nullopt;
        while (k < v.size()) {
            if (outer(k)) return std::nullopt;
            if (IsOp(v[k], ",")) {
                const size_t next = sepAt(k + 1);
                if (!takeItem(k + 1, next)) return std::nullopt;
                k = next;
                continue;
            }
            if (IsWord(v[k], "inner")) {
                k = NextSig(v, k + 1);
                if (k >= v.size() || !IsWord(v[k], "join")) return std::nullopt;
            }
            size_t on = k + 1;
            while (on < v.size() && !IsWord(v[on], "on")) ++on;
            if (on >= v.size() || !takeItem(k + 1, on)) return std::nullopt;
            const size_t e = sepAt(on + 1);
            // A condition runs to the next comma or join word of this level. Commas inside calls
            // are in groups and do not end it.
            conds.push_back(Trimmed(Nodes(v.begin() + on + 1, v.begin() + e)));
            k = e;
        }
        // With several conditions each gets its own parentheses, because an Or in one of them
        // would otherwise take in its neighbour: (a.x = b.x Or a.y = b.y) AND (b.z = c.z). A
        // single condition stays bare, and WhereOf wraps it when a Where is added.
        for (size_t c = 0; c < conds.size(); ++c) {
            if (c) Append(out.on, Parse(" AND "));
            if (conds.size() == 1) Append(out.on, conds[c]);
            else out.on.push_back(Group(conds[c]));
        }
        return out;
    }

    // Access: Update A As a Inner Join B As b On … Set a.x = b.x [Where …] and Update A a, B b Set … Where …;
    // the server: Update a Set a.x = b.x From A a, B b Where …. Both engines take
    // Update A As a Set x = b.x From B As b Where …; a Set target never carries its table's name.
    void UpdateFrom(Nodes& v, size_t s) {
        // Finds the first Set and the first From and Where behind it; end stands for a missing
        // one. Sub-queries lie in groups, so their own From and Where are not seen.
        const size_t end = StatementEnd(v, s + 1);
        size_t set = end, from = end, where = end;
        for (size_t j = s + 1; j < end; ++j) {
            if (set == end && IsWord(v[j], "set")) set = j;
            else if (set != end && from == end && where == end && IsWord(v[j], "from")) from = j;
            else if (set != end && where == end && IsWord(v[j], "where")) where = j;
        }
        if (set == end) return;
        const size_t setEnd = std::min(from, where);
        std::vector<Nodes> sets = SplitAt(v, set + 1, setEnd);
        QString qualifier;
        for (Nodes& a : sets) { // "a.x = …" -> "x = …"
            a = Trimmed(a);
            if (a.size() >= 3 && (a[0].kind == K::Word || a[0].kind == K::Name) && IsOp(a[1], ".") &&
                (a[2].kind == K::Word || a[2].kind == K::Name)) {
                // The first qualified target tells which table is changed. In "Update A a Inner
                // Join B b On … Set b.y = a.y" that is b, although A comes first in the list.
                if (qualifier.isEmpty()) qualifier = a[0].text;
                a.erase(a.begin(), a.begin() + 2);
            }
        }
        std::vector<TableItem> items;
        Nodes on;
        bool access = false;
        const Nodes head(v.begin() + s + 1, v.begin() + set);
        bool join = false, comma = false;
        for (const Node& n : head) {
            join = join || IsWord(n, "join");
            comma = comma || IsOp(n, ",");
        }
        if (join || comma) { // A [As] a Inner Join B [As] b On cond …, or A a, B b
            auto list = ParseJoinList(head);
            if (!list) return;
            items = std::move(list->items);
            on = std::move(list->on);
            access = true;
        } else if (from != end) { // the server's form: the From list names the updated table, or not
            auto target = ParseItem(head);
            if (!target) return;
            // In the server's form the name after Update decides which table is changed, not the
            // qualifier found in the Set list.
            qualifier = target->alias.text;
            auto list = ParseJoinList(Nodes(v.begin() + from + 1, v.begin() + where));
            if (!list) return;
            items = std::move(list->items);
            on = std::move(list->on);
            // "Update T Set … From B b Where …" does not repeat T in its From list, so it is added
            // in front. ItemsBut leaves it out of the new From again.
            if (TargetIn(items, qualifier) == items.size()) items.insert(items.begin(), *target);
        }
        if (items.empty()) { // one table: only qualified Set targets change, in place
            // "Update T Set T.x = 1, T.y = 2" becomes "Update T Set x = 1, y = 2", with the rest
            // of the layout kept. Working from the back means that an erase shifts only nodes that
            // have been dealt with.
            for (size_t j = setEnd; j-- > set;) {
                if (!(IsWord(v[j], "set") || IsOp(v[j], ","))) continue;
                const size_t a = NextSig(v, j + 1);
                if (a + 2 < setEnd && (v[a].kind == K::Word || v[a].kind == K::Name) && IsOp(v[a + 1], ".") &&
                    (v[a + 2].kind == K::Word || v[a + 2].kind == K::Name))
                    v.erase(v.begin() + a, v.begin() + a + 2);
            }
            return;
        }
        if (!access && from == end) return;
        // When no Set target was qualified, or the qualifier is not in the list, the first table
        // is taken as the one to change.
        size_t t = TargetIn(items, qualifier);
        if (t == items.size()) t = 0;
        // "Update A a Inner Join B b On a.id = b.id Set a.x = b.x Where b.y > 0" becomes "UPDATE A
        // AS a SET x = b.x FROM B AS b WHERE (a.id = b.id) AND (b.y > 0)". The changed table must
        // not come back in From, where it would be a second, unrelated copy of itself.
        Nodes out = Parse("UPDATE ");
        Append(out, items[t].name);
        out.push_back(Raw(QStringLiteral(" AS ")));
        out.push_back(items[t].alias);
        Append(out, Parse(" SET "));
        for (size_t k = 0; k < sets.size(); ++k) {
            if (k) Append(out, Parse(", "));
            Append(out, sets[k]);
        }
        if (items.size() > 1) {
            Append(out, Parse(" FROM "));
            Append(out, ItemsBut(items, t));
        }
        Append(out, WhereOf(on, where < end ? Trimmed(Nodes(v.begin() + where + 1, v.begin() + end)) : Nodes{}));
        v.erase(v.begin() + s, v.begin() + end);
        v.insert(v.begin() + s, out.begin(), out.end());
    }

    // The item a statement changes, by its alias (or its name); items.size() when the list lacks it.
    static size_t TargetIn(const std::vector<TableItem>& items, const QString& name) {
        // Aliases are searched through the whole list before names are tried. In "A b, B a" the
        // name a therefore means the table B, as it does in the statement itself.
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k].alias.text.compare(name, Qt::CaseInsensitive) == 0) return k;
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k].name.size() == 1 && items[k].name[0].text.compare(name, Qt::CaseInsensitive) == 0) return k;
        return items.size();
    }

    // Lists the tables with commas, each with an explicit alias even if it is just the table's own
    // name, so qualified columns elsewhere in the statement go on working.
    static Nodes ItemsBut(const std::vector<TableItem>& items, size_t skip) {
        Nodes out;
        for (size_t k = 0; k < items.size(); ++k) {
            if (k == skip) continue;
            if (!out.empty()) Append(out, Parse(", "));
            Append(out, items[k].name);
            out.push_back(Raw(QStringLiteral(" AS ")));
            out.push_back(items[k].alias);
        }
        return out;
    }

    // " WHERE on And cond", each part in parentheses when both are there.
    static Nodes WhereOf(const Nodes& on, const Nodes& cond) {
        if (on.empty() && cond.empty()) return {};
        Nodes out = Parse(" WHERE ");
        // Without the parentheses an Or in either part would reach across the And and match rows
        // that the join excludes.
        if (!on.empty() && !cond.empty()) {
            out.push_back(Group(on));
            Append(out, Parse(" AND "));
            out.push_back(Group(cond));
        } else {
            Append(out, on.empty() ? cond : on);
        }
        return out;
    }

    // The server's Delete [From] a From A a Inner Join B b On … [Where …] -> Delete From A As a Using B As b
    // Where … (PostgreSQL names the other tables in Using).
    void DeleteJoined(Nodes& v, size_t s) {
        // Looks for a second From: "Delete a From A a Inner Join B b On a.id = b.id" becomes
        // "DELETE FROM A AS a USING B AS b WHERE a.id = b.id". When a Where or the end of the
        // statement comes first it is an ordinary Delete, and nothing changes.
        const size_t end = StatementEnd(v, s + 1);
        size_t a = NextSig(v, s + 1);
        if (a < end && IsWord(v[a], "from")) a = NextSig(v, a + 1);
        size_t from = a;
        while (from < end && !IsWord(v[from], "from") && !IsWord(v[from], "where")) ++from;
        if (from >= end || !IsWord(v[from], "from")) return;
        auto target = ParseItem(Nodes(v.begin() + a, v.begin() + from));
        if (!target) return;
        size_t where = from + 1;
        while (where < end && !IsWord(v[where], "where")) ++where;
        auto list = ParseJoinList(Nodes(v.begin() + from + 1, v.begin() + where));
        if (!list) return;
        std::vector<TableItem>& items = list->items;
        size_t t = TargetIn(items, target->alias.text);
        // The target is missing from the From list, so it becomes the first table; with the others
        // in Using it can still be named in the Where.
        if (t == items.size()) {
            items.insert(items.begin(), *target);
            t = 0;
        }
        Nodes out = Parse("DELETE FROM ");
        Append(out, items[t].name);
        out.push_back(Raw(QStringLiteral(" AS ")));
        out.push_back(items[t].alias);
        if (items.size() > 1) {
            Append(out, Parse(" USING "));
            Append(out, ItemsBut(items, t));
        }
        Append(out, WhereOf(list->on, where < end ? Trimmed(Nodes(v.begin() + where + 1, v.begin() + end)) : Nodes{}));
        v.erase(v.begin() + s, v.begin() + end);
        v.insert(v.begin() + s, out.begin(), out.end());
    }

    // Delete * From T / Delete T.* From T -> Delete From T
    void DeleteStar(Nodes& v, size_t s) {
        const size_t a = NextSig(v, s + 1);
        size_t b = a;
        if (b < v.size() && (v[b].kind == K::Word || v[b].kind == K::Name) && b + 2 < v.size() &&
            IsOp(v[b + 1], ".") && IsOp(v[b + 2], "*"))
            b += 2;
        else if (!(b < v.size() && IsOp(v[b], "*")))
            return;
        const size_t f = NextSig(v, b + 1);
        // The star goes only when From follows directly; everything between Delete and From is
        // then removed in one piece.
        if (f >= v.size() || !IsWord(v[f], "from")) return;
        v.erase(v.begin() + a, v.begin() + f);
    }

    // Create Table T (columns) / Alter Table T Add [Column] column: the engine's types; the server's
    // filegroup clauses dropped.
    void TableDef(Nodes& v, size_t s) {
        // Create and Alter share the search for the table name, which may be dotted. Then Create
        // maps each entry of its column list, while Alter handles the definition after Add; other
        // forms of Alter are left as they are.
        const bool create = IsWord(v[s], "create");
        size_t t = NextSig(v, s + 1);
        if (t >= v.size() || !IsWord(v[t], "table")) return;
        size_t name = NextSig(v, t + 1);
        if (name >= v.size()) return;
        while (name + 2 < v.size() && IsOp(v[name + 1], ".")) name += 2;
        const size_t end = StatementEnd(v, name + 1);
        if (create) {
            const size_t g = NextSig(v, name + 1);
            if (g >= end || v[g].kind != K::Group) return;
            std::vector<Nodes> cols = SplitArgs(v[g].kids);
            for (Nodes& c : cols) ColumnDef(c);
            Node ng = Group(JoinArgs(cols));
            ng.closed = v[g].closed;
            v[g] = ng;
            // ") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"
            for (size_t j = g + 1; j < v.size() && !IsOp(v[j], ";");) {
                // After an erase j stays where it is, because the next clause may have moved into
                // its place, as TEXTIMAGE_ON does behind ON [PRIMARY].
                const size_t fg = NextSig(v, j + 1);
                if ((IsWord(v[j], "on") || IsWord(v[j], "textimage_on")) && fg < v.size() &&
                    (v[fg].kind == K::Name || v[fg].kind == K::Word)) {
                    v.erase(v.begin() + j, v.begin() + fg + 1);
                    continue;
                }
                ++j;
            }
            return;
        }
        const size_t add = NextSig(v, name + 1);
        if (add >= end || !IsWord(v[add], "add")) return;
        size_t c = NextSig(v, add + 1);
        if (c < end && IsWord(v[c], "column")) c = NextSig(v, c + 1);
        if (c >= end) return;
        Nodes def(v.begin() + c, v.begin() + end);
        // Trailing blanks and comments are set aside and put back at the end, so ColumnDef sees
        // just the definition and the text between statements is kept.
        size_t keep = def.size();
        while (keep > 0 && Skippable(def[keep - 1])) --keep;
        Nodes tail(def.begin() + keep, def.end());
        def.resize(keep);
        ColumnDef(def);
        if (!d_.pg) DropComputedDefault(def);
        Append(def, tail);
        v.erase(v.begin() + c, v.begin() + end);
        v.insert(v.begin() + c, def.begin(), def.end());
    }

    // SQLite adds a column only with a constant default: "DEFAULT (date())" is left out there, so the
    // column is still added (rows added later get no date; rows already there get none on either engine).
    static void DropComputedDefault(Nodes& c) {
        for (size_t j = 0; j < c.size(); ++j) {
            if (!IsWord(c[j], "default")) continue;
            const size_t g = NextSig(c, j + 1);
            if (g >= c.size() || c[g].kind != K::Group) return;
            // A word or a nested group in the parentheses means that something has to be
            // evaluated. DEFAULT (0) and DEFAULT ('x') stay, and so does DEFAULT (True), which
            // Tokens has already made a number on the inner level. A computed one is erased with
            // the blanks before it.
            bool computed = false;
            for (const Node& k : c[g].kids) computed = computed || k.kind == K::Word || k.kind == K::Group;
            if (!computed) return;
            size_t from = j;
            while (from > 0 && c[from - 1].kind == K::Space) --from;
            c.erase(c.begin() + from, c.begin() + g + 1);
            return;
        }
    }

    // Rewrites one entry of a column list in place: name, type with optional size, then the
    // options. Entries that begin with a constraint word are left alone, but the test is for
    // unquoted words, so a column named [Index] is still treated as a column.
    void ColumnDef(Nodes& c) {
        const size_t name = NextSig(c, 0);
        if (name >= c.size()) return;
        static const QStringList notColumns{"constraint", "primary", "unique", "check", "foreign", "index", "key"};
        if (c[name].kind == K::Word && notColumns.contains(c[name].text.toLower())) return;
        const size_t type = NextSig(c, name + 1);
        if (type >= c.size() || (c[type].kind != K::Word && c[type].kind != K::Name)) return;
        size_t last = type;
        const size_t g = NextSig(c, type + 1);
        if (g < c.size() && c[g].kind == K::Group) last = g;
        const auto [tname, size] = DeclType(Nodes(c.begin() + type, c.begin() + last + 1));
        QString mapped = EngineType(d_, tname, size, TypeUse::Column);
        bool hasCollate = false;
        for (const Node& n : c) hasCollate = hasCollate || IsWord(n, "collate");
        // EngineType adds its clause without knowing the rest of the column. Where the column has
        // its own Collate, that one wins, and a second one must not be written.
        if (hasCollate) mapped.remove(QStringLiteral(" COLLATE NOCASE"));
        c.erase(c.begin() + type, c.begin() + last + 1);
        // Type and size become one Raw node, so the loop below and the later passes cannot take
        // parts of the type for options or operands.
        c.insert(c.begin() + type, Raw(mapped));
        for (size_t j = type + 1; j < c.size(); ++j) {
            if (IsWord(c[j], "clustered") || IsWord(c[j], "nonclustered")) {
                // j steps back because the next node has moved into this place, and the loop will
                // add one again.
                c.erase(c.begin() + j--);
            } else if (IsWord(c[j], "identity")) {
                const size_t a = NextSig(c, j + 1);
                const size_t e = (a < c.size() && c[a].kind == K::Group) ? a + 1 : j + 1;
                c.erase(c.begin() + j, c.begin() + e);
                // PostgreSQL's BY DEFAULT form still lets an Insert give its own value for the
                // column. The start and step, as in identity(1,1), are dropped with the word; on
                // SQLite nothing takes its place.
                if (d_.pg) c.insert(c.begin() + j, Raw(QStringLiteral("GENERATED BY DEFAULT AS IDENTITY")));
            }
        }
    }

    // ---- expressions: concatenation and division ----

    enum class Ty { Unknown, Number, Text, NumericText, Date };

    struct Operand {
        // b is the first node, a sign if there is one, and e lies one behind the last; e - b == 1
        // therefore means a bare single node, a test TypeOf and RewriteRun rely on.
        size_t b, e; // [b, e) in the level, without the blanks around it
    };

    // An operand starting at i (after blanks): unary signs, then a literal, name, call, group or "*".
    std::optional<Operand> ParseOperand(const Nodes& v, size_t i) const {
        // Returns nullopt when what stands here cannot be a value; Expressions then copies one
        // node and tries again behind it. This is how keywords, commas and comparison signs
        // separate the runs.
        size_t j = NextSig(v, i);
        const size_t b = j;
        while (j < v.size() && (IsOp(v[j], "-") || IsOp(v[j], "+"))) j = NextSig(v, j + 1);
        if (j >= v.size()) return std::nullopt;
        const Node& n = v[j];
        size_t e = j + 1;
        switch (n.kind) {
        case K::Number:
        case K::String:
        case K::Date:
        case K::Name:
        case K::Param:
        case K::Group:
            break;
        case K::Word:
            if (IsWord(n, "null")) break;
            // The call test comes before the keyword test, so that Left(a, 1) is an operand
            // although left is also a join word.
            if (const size_t g = NextSig(v, j + 1); g < v.size() && v[g].kind == K::Group && !NeverCall(n)) {
                e = g + 1;
                break;
            }
            if (IsKeyword(n)) return std::nullopt;
            break;
        case K::Op:
            if (n.text != "*") return std::nullopt;
            break;
        default:
            return std::nullopt;
        }
        // T.x, T.* and a.b.x are one operand. If it ended at T, the parts after the dot would be
        // left outside a wrapper such as coalesce(…).
        while (e + 1 < v.size() && IsOp(v[e], ".") &&
               (v[e + 1].kind == K::Word || v[e + 1].kind == K::Name || IsOp(v[e + 1], "*")))
            e += 2;
        return Operand{b, e};
    }

    bool IsBinary(const Node& n) const {
        if (n.kind == K::Op)
            return n.text == "+" || n.text == "-" || n.text == "*" || n.text == "/" || n.text == "%" ||
                   (d_.access && n.text == "&");
        return d_.access && IsWord(n, "mod");
    }

    Ty TypeOf(const Nodes& v, const Operand& o) const {
        // Works from the written form alone, as no column types are known here: T.x or a bare
        // column gives Unknown. A leading sign gives Number, because it makes no sense on a text.
        if (o.e - o.b != 1) {
            if (IsOp(v[o.b], "-") || IsOp(v[o.b], "+")) return Ty::Number;
            if (v[o.b].kind == K::Word && v[o.e - 1].kind == K::Group) return CallType(v[o.b], v[o.e - 1]);
            return Ty::Unknown;
        }
        const Node& n = v[o.b];
        if (n.kind == K::Number) return Ty::Number;
        if (n.kind == K::Date) return Ty::Date;
        // '12' is NumericText and 'ab' is Text. The difference matters in AdditiveChain: '12' + x
        // may be meant as a sum, so a numeric-looking literal alone does not decide for
        // concatenation.
        if (n.kind == K::String) {
            bool num = false;
            n.text.trimmed().toDouble(&num);
            return num ? Ty::NumericText : Ty::Text;
        }
        if (n.kind == K::Group) {
            // Inner levels are finished first, so a concatenation within the parentheses already
            // shows its || here.
            for (const Node& k : n.kids)
                if (IsOp(k, "||")) return Ty::Text;
            const Nodes t = Trimmed(n.kids);
            if (t.size() == 1 && t[0].kind == K::String) return Ty::Text;
        }
        return Ty::Unknown;
    }

    // The lists hold source names and the engine's names side by side, since Calls has renamed
    // what it knows before this is asked. A new Rename rule should have its target added here when
    // the type matters.
    static Ty CallType(const Node& fn, const Node& group) {
        static const QStringList text{"rtrim", "ltrim", "trim", "btrim", "left", "right", "vb_left", "vb_right",
                                      "mid", "substring", "substr", "upper", "lower", "ucase", "lcase",
                                      "format", "vb_format", "str", "cstr", "replace", "space", "replicate",
                                      "char", "chr", "convert_text", "coalesce_text"};
        static const QStringList number{"year", "month", "day", "hour", "minute", "second", "len", "length",
                                        "count", "sum", "avg", "datediff", "datepart", "val", "instr",
                                        "vb_instr", "charindex", "abs", "round", "vb_round", "int", "vb_int",
                                        "clng", "cint", "cdbl"};
        static const QStringList date{"now", "getdate", "vb_date", "dateadd", "dateserial", "cdate"};
        const QString f = fn.text.toLower();
        if (text.contains(f)) return Ty::Text;
        if (date.contains(f)) return Ty::Date;
        if (number.contains(f)) return Ty::Number;
        // isnull(x, 'none') has become coalesce(x, 'none') and counts as text. With '0' as the
        // fallback the type stays open, because x may well be a number.
        if (f == "isnull" || f == "coalesce" || f == "ifnull" || f == "nz") { // a text fallback makes a text
            for (const Node& k : group.kids) {
                bool num = false;
                if (k.kind == K::String && (k.text.trimmed().toDouble(&num), !num)) return Ty::Text;
            }
        }
        if (f == "cast") {
            for (size_t i = 0; i < group.kids.size(); ++i)
                if (IsWord(group.kids[i], "as")) {
                    const size_t t = NextSig(group.kids, i + 1);
                    if (t < group.kids.size() && IsTextType(group.kids[t].text.toLower())) return Ty::Text;
                }
        }
        return Ty::Unknown;
    }

    void Expressions(Nodes& v) {
        bool any = false; // most levels hold nothing to rewrite
        // * and % need no rewriting by themselves, and * is often just a select list, so neither
        // is a reason to rebuild the level. A + or a division is.
        for (const Node& n : v) any = any || (IsBinary(n) && !IsOp(n, "*") && !IsOp(n, "%"));
        if (!any) return;
        Nodes out;
        out.reserve(v.size());
        size_t i = 0;
        while (i < v.size()) {
            std::optional<Operand> first = ParseOperand(v, i);
            if (!first) {
                out.push_back(std::move(v[i++]));
                continue;
            }
            std::vector<Operand> ops{*first};
            std::vector<size_t> opers; // indices of the binary operators
            size_t e = first->e;
            for (;;) {
                const size_t k = NextSig(v, e);
                if (k >= v.size() || !IsBinary(v[k])) break;
                std::optional<Operand> next = ParseOperand(v, k + 1);
                // An operator with no operand behind it ends the run. The nodes from e on, this
                // operator included, are then copied unchanged in the next turns.
                if (!next) break;
                opers.push_back(k);
                ops.push_back(*next);
                e = next->e;
            }
            for (size_t j = i; j < first->b; ++j) out.push_back(std::move(v[j]));
            // RewriteRun may move the nodes of the run out of v, so that stretch must not be read
            // afterwards. The loop goes on at e, and v is replaced as a whole at the end.
            Append(out, RewriteRun(v, ops, opers));
            i = e;
        }
        v = std::move(out);
    }

    // One run of operands joined by arithmetic operators, in source order.
    Nodes RewriteRun(Nodes& v, const std::vector<Operand>& ops, const std::vector<size_t>& opers) {
        // opers[k] stands between operand k and operand k + 1, here and in AdditiveChain. SQLite
        // divides integers without a remainder, so 7 / 2 would give 3; written as 7 * 1.0 / 2 it
        // gives 3.5.
        for (size_t k : opers) {
            if (d_.access && IsOp(v[k], "/")) v[k] = Raw(QStringLiteral("* 1.0 /")); // Access divides exactly
            else if (d_.access && IsWord(v[k], "mod")) v[k] = Tok(K::Op, "%");
        }
        auto span = [&](size_t b, size_t e) { // each range is taken once
            return Nodes(std::make_move_iterator(v.begin() + b), std::make_move_iterator(v.begin() + e));
        };
        // & splits the run into parts (it binds loosest); each part may be a + chain of texts.
        std::vector<std::pair<size_t, size_t>> parts; // operand index ranges [first, last]
        // a & b + c has operands 0, 1, 2 and is cut at the & into the ranges [0, 0] and [1, 2], so
        // b + c is settled before it is joined to a.
        size_t from = 0;
        for (size_t k = 0; k < opers.size(); ++k)
            if (IsOp(v[opers[k]], "&")) {
                parts.push_back({from, k});
                from = k + 1;
            }
        parts.push_back({from, ops.size() - 1});
        std::vector<Nodes> partNodes;
        bool changed = parts.size() > 1;
        for (const auto& [a, z] : parts) {
            std::optional<Nodes> concat = AdditiveChain(v, ops, opers, a, z);
            if (concat) {
                changed = true;
                partNodes.push_back(*concat);
            } else {
                partNodes.push_back(span(ops[a].b, ops[z].e));
            }
        }
        // Nothing was joined or replaced by a call, but the run may still hold the new division or
        // % from the first loop, so it is returned and not simply skipped.
        if (!changed) return std::move(partNodes[0]);
        if (parts.size() == 1) return partNodes[0];
        // Some nodes have been moved out of v by now. Their kind can still be read, as an enum
        // keeps its value when moved from; their text and kids cannot.
        bool anyLiteral = false;
        for (const auto& [a, z] : parts)
            anyLiteral = anyLiteral || (a == z && ops[a].e - ops[a].b == 1 &&
                                        (v[ops[a].b].kind == K::String || v[ops[a].b].kind == K::Number));
        if (!anyLiteral) { // null only when every piece is null, as Access's & gives
            Nodes args;
            for (size_t p = 0; p < parts.size(); ++p) {
                if (p) Append(args, Parse(", "));
                Append(args, partNodes[p]);
            }
            return {Tok(K::Word, "vb_cat"), Group(args)};
        }
        Nodes g;
        for (size_t p = 0; p < parts.size(); ++p) {
            if (p) Append(g, Parse(" || "));
            const bool literal = parts[p].first == parts[p].second &&
                                 ops[parts[p].first].e - ops[parts[p].first].b == 1 &&
                                 (v[ops[parts[p].first].b].kind == K::String ||
                                  v[ops[parts[p].first].b].kind == K::Number);
            if (literal) {
                Append(g, partNodes[p]);
            } else { // Access's & reads a null as empty text
                // With a null LastName, FirstName & " " & LastName still gives the first name and
                // a blank: (coalesce(FirstName, '') || ' ' || coalesce(LastName, '')). Literals
                // cannot be null and go in bare.
                g.push_back(Tok(K::Word, "coalesce"));
                Nodes args = partNodes[p];
                Append(args, Parse(", ''"));
                g.push_back(Group(args));
            }
        }
        // || binds tighter than the operators around the run may expect, so the whole
        // concatenation is put in parentheses.
        return {Group(g)};
    }

    // Operands a..z of one additive chain. Texts decide concatenation; on SQLite, where dates are texts,
    // an operand of unknown type goes through vb_add/vb_sub, which add as VB does: days to a date,
    // texts joined, numbers summed.
    std::optional<Nodes> AdditiveChain(const Nodes& v, const std::vector<Operand>& ops,
                                       const std::vector<size_t>& opers, size_t a, size_t z) const {
        if (a == z) return std::nullopt;
        std::vector<std::pair<size_t, size_t>> terms; // operand ranges split at + and -
        std::vector<bool> minus;                       // the sign before each term but the first
        size_t from = a;
        for (size_t k = a; k < z; ++k) {
            const Node& op = v[opers[k]];
            // Only + and - part the terms. a * b + c has the terms [a * b] and [c]; the other
            // operators stay inside their term and go out with it.
            if (IsOp(op, "+") || IsOp(op, "-")) {
                terms.push_back({from, k});
                minus.push_back(IsOp(op, "-"));
                from = k + 1;
            }
        }
        terms.push_back({from, z});
        if (terms.size() < 2) return std::nullopt;
        bool sure = false, number = false, allText = true, allNumber = true, anyMinus = false;
        for (const auto& [b, e] : terms) {
            const Ty t = b == e ? TypeOf(v, ops[b]) : Ty::Number; // a product or quotient is a number
            sure = sure || t == Ty::Text;
            number = number || t == Ty::Number;
            allText = allText && (t == Ty::Text || t == Ty::NumericText);
            allNumber = allNumber && t == Ty::Number;
        }
        for (bool m : minus) anyMinus = anyMinus || m;
        auto termNodes = [&](size_t t) {
            const auto [b, e] = terms[t];
            return Nodes(v.begin() + ops[b].b, v.begin() + ops[e].e);
        };
        // 'a' + x gives ('a' || x), and '1' + '2' gives ('1' || '2'), since both are texts. One
        // number among the terms or one minus rules this out, and x + '1' stays undecided. No
        // coalesce is added, unlike for &: a null makes + null in the source and || null in the
        // engine.
        if (!anyMinus && !number && (sure || allText)) {
            Nodes g;
            for (size_t t = 0; t < terms.size(); ++t) {
                if (t) Append(g, Parse(" || "));
                const auto [b, e] = terms[t];
                // || binds tighter than arithmetic in SQLite: a term with a sign keeps its own parentheses.
                if (b == e && !IsOp(v[ops[b].b], "-") && !IsOp(v[ops[b].b], "+")) Append(g, termNodes(t));
                else g.push_back(Group(termNodes(t)));
            }
            return Nodes{Group(g)};
        }
        // For PostgreSQL an undecided + stays a +, and the server picks the meaning by the column
        // types. On SQLite just a chain made up of numbers keeps its operators.
        if (!d_.access || allNumber) return std::nullopt;
        // Folds from the left, as the operators would: a - b + c becomes vb_add(vb_sub(a, b), c).
        // minus[t - 1] is the sign in front of term t.
        Nodes acc = termNodes(0);
        for (size_t t = 1; t < terms.size(); ++t) {
            Nodes args = acc;
            Append(args, Parse(", "));
            Append(args, termNodes(t));
            acc = {Tok(K::Word, minus[t - 1] ? "vb_sub" : "vb_add"), Group(args)};
        }
        return acc;
    }

    // ---- output ----

    void Emit(const Nodes& v, QString& out) {
        for (const Node& n : v) {
            switch (n.kind) {
            case K::String:
                out += '\'' + QString(n.text).replace('\'', QLatin1String("''")) + '\'';
                break;
            case K::Name: {
                // PostgreSQL folds unquoted names to lower case, so a quoted name has to be in
                // lower case as well to mean the same table or column.
                const QString name = d_.pg ? n.text.toLower() : n.text;
                out += '"' + QString(name).replace('"', QLatin1String("\"\"")) + '"';
                break;
            }
            case K::Date: {
                // The time is written out even at midnight: #1/31/2024# becomes '2024-01-31
                // 00:00:00'. On SQLite dates are compared as texts, which gives the right order
                // only when all of them have the same form.
                const QString iso = n.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                out += d_.pg ? QStringLiteral("timestamp '") + iso + '\'' : '\'' + iso + '\'';
                break;
            }
            case K::Param: // by number: a rewrite may repeat or reorder them
                out += (d_.pg ? QStringLiteral("$") : QStringLiteral("?")) + n.text;
                break;
            case K::Group:
                out += '(';
                Emit(n.kids, out);
                if (n.closed) out += ')';
                break;
            default:
                // Words, numbers, operators, blanks, comments and Raw go out exactly as stored.
                out += n.text;
            }
        }
    }
};

} // namespace

// Tries year first, then month/day/year, then a time alone; a text that fits none of them, or
// names a day or hour that does not exist, gives an invalid QDateTime. Lex uses that answer to
// tell a date literal from other uses of '#'.
QDateTime ParseSqlDate(const QString& text) {
    // Four captures: hour, minute, second and AM/PM; a fraction of a second is accepted but
    // dropped. In the two date patterns this piece sits in an optional group that the string
    // before it opens and the string after it closes, so the three pieces can only be changed
    // together.
    static const QString time = QStringLiteral(R"((\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?\s*([AaPp][Mm])?)");
    static const QRegularExpression ymdRe(QStringLiteral(R"(^\s*(\d{4})\s*(?:[-/.]|年)\s*(\d{1,2})\s*(?:[-/.]|月)\s*(\d{1,2})\s*日?(?:(?:\s+|\s*T\s*))") +
                                          time + QStringLiteral(R"()?\s*$)"));
    static const QRegularExpression mdyRe(QStringLiteral(R"(^\s*(\d{1,2})[-/](\d{1,2})[-/](\d{2}|\d{4})(?:\s+)") + time +
                                          QStringLiteral(R"()?\s*$)"));
    static const QRegularExpression timeRe(QStringLiteral(R"(^\s*)") + time + QStringLiteral(R"(\s*$)"));
    // 30 December 1899 is day zero of VB's dates, and a time without a date falls on it. The time
    // captures start at 4 behind the three date captures, or at 1 when there is no date; a new
    // capture in a pattern would shift them.
    int y = 1899, mo = 12, d = 30, t = 0; // t: index of the first time capture
    QRegularExpressionMatch m = ymdRe.match(text);
    if (m.hasMatch()) {
        y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt(), t = 4;
    } else if ((m = mdyRe.match(text)).hasMatch()) {
        mo = m.captured(1).toInt(), d = m.captured(2).toInt(), y = m.captured(3).toInt(), t = 4;
        // Two-digit years split at 30: 29 is 2029 and 30 is 1930.
        if (m.captured(3).size() == 2) y += y < 30 ? 2000 : 1900;
        if (mo > 12 && d <= 12) std::swap(mo, d); // 31/01/2024: day first, as Access reads it
    } else if ((m = timeRe.match(text)).hasMatch()) {
        t = 1;
    } else {
        return QDateTime();
    }
    // A capture that took no part is empty and converts to 0, so a date without a time is midnight
    // and a missing second is 0.
    int h = m.captured(t).toInt();
    const int mi = m.captured(t + 1).toInt(), sec = m.captured(t + 2).toInt();
    const QString ampm = m.captured(t + 3).toLower();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12) return QDateTime();
        // 12 AM is hour 0 and 12 PM is hour 12: the remainder makes 12 a 0 before PM adds its 12.
        h = (h % 12) + (ampm == QLatin1String("pm") ? 12 : 0);
    }
    const QDate date(y, mo, d);
    const QTime clock(h, mi, sec);
    // The patterns only count digits. 2024-02-30 or 25:00 gets this far and is refused by QDate
    // and QTime.
    if (!date.isValid() || !clock.isValid()) return QDateTime();
    return QDateTime(date, clock);
}

// Each call makes its own Translator, so the depth starts at zero every time; what calls have in
// common is the constant tables and the thread's snippet cache.
QString TranslateAccessToSqlite(const QString& sql) { return Translator(AccessToSqlite()).Run(sql); }
QString TranslateSqlServerToPg(const QString& sql) { return Translator(SqlServerToPg()).Run(sql); }
