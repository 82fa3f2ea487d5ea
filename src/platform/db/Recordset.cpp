/*
 * Gives query results an ADO-like recordset: a cursor that moves, filters, sorts and searches over
 * rows held in memory and writes changes back to their table. A recordset and its clones share the
 * rows, while each has a Cursor of its own. SetField and AddNew fill the cursor's buffer; Update
 * sends the SQL and only then alters the rows in memory. The generation number of the shared rows
 * tells a cursor that some came or went, and Sync brings it level before its position is used. To
 * write, the code resolves the columns' sources, picks one target table and builds a condition
 * that finds the row.
 */
#include "platform/db/Recordset.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/db/DbConn.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

bool IsNumericType(FieldType t) {
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::BigInt: return true;
    default: return false;
    }
}

bool IsTextType(FieldType t) { return t == FieldType::VarChar || t == FieldType::LongText; }

namespace {

// Field() returns a reference, so an index out of range needs an object that outlives the call.
const FieldInfo kNoField{};

// One comparison of a filter or find criterion, or an And/Or node over two others.
struct Cond {
    enum Kind { Cmp, And, Or } kind = Cmp;
    int col = -1;
    QString op; // = <> < > <= >= LIKE
    // An invalid value stands for Null; Eval then tests for null instead of comparing.
    QVariant value;
    // Built once while parsing, so that testing a row does not build the pattern again.
    QRegularExpression like;
    std::unique_ptr<Cond> left, right;
};

// Recursive descent: Or() calls And(), which calls Factor(), so And binds tighter and a=1 Or b=2
// And c=3 means a=1 Or (b=2 And c=3). It keeps a reference to the rows for the field names and
// must not outlive them.
class CondParser {
public:
    CondParser(const QString& text, const Recordset::Data& d) : s_(text), d_(d) {}

    std::unique_ptr<Cond> Parse(QString* err) {
        auto c = Or();
        // Text left over after a whole condition is an error, so a=1 b=2 is refused and not cut
        // down to its first half.
        Skip();
        if (c && i_ < s_.size()) Fail(QStringLiteral("unexpected text: ") + s_.mid(i_));
        if (!err_.isEmpty()) {
            *err = err_;
            return nullptr;
        }
        return c;
    }

private:
    void Skip() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    // Only the first error is kept, since later ones may merely follow from it.
    void Fail(const QString& e) {
        if (err_.isEmpty()) err_ = QStringLiteral("bad criterion: ") + e;
    }
    // Takes a word only when it stands alone: Or is not found in Order, because a letter follows.
    // On a miss only the spaces before it have been skipped.
    bool Keyword(const char* kw) {
        Skip();
        const QString k = QString::fromLatin1(kw);
        if (s_.mid(i_, k.size()).compare(k, Qt::CaseInsensitive) != 0) return false;
        const qsizetype after = i_ + k.size();
        if (after < s_.size() && (s_[after].isLetterOrNumber() || s_[after] == u'_')) return false;
        i_ = after;
        return true;
    }
    std::unique_ptr<Cond> Join(Cond::Kind kind, std::unique_ptr<Cond> l, std::unique_ptr<Cond> r) {
        auto c = std::make_unique<Cond>();
        c->kind = kind;
        c->left = std::move(l);
        c->right = std::move(r);
        return c;
    }
    std::unique_ptr<Cond> Or() {
        auto l = And();
        while (l && err_.isEmpty() && Keyword("Or")) l = Join(Cond::Or, std::move(l), And());
        // When the right side failed, l already holds a node with a null child. It is dropped
        // here, so Eval never meets one.
        return err_.isEmpty() ? std::move(l) : nullptr;
    }
    std::unique_ptr<Cond> And() {
        auto l = Factor();
        while (l && err_.isEmpty() && Keyword("And")) l = Join(Cond::And, std::move(l), Factor());
        return err_.isEmpty() ? std::move(l) : nullptr;
    }
    std::unique_ptr<Cond> Factor() {
        Skip();
        if (i_ < s_.size() && s_[i_] == u'(') {
            ++i_;
            auto c = Or();
            Skip();
            if (i_ >= s_.size() || s_[i_] != u')') Fail(QStringLiteral("missing )"));
            ++i_;
            return c;
        }
        auto c = std::make_unique<Cond>();
        const QString name = Name();
        if (name.isEmpty()) {
            Fail(QStringLiteral("field name expected"));
            return nullptr;
        }
        auto it = d_.index.constFind(name.toCaseFolded());
        if (it == d_.index.constEnd()) {
            Fail(QStringLiteral("no field ") + name);
            return nullptr;
        }
        c->col = *it;
        Skip();
        if (Keyword("Like")) {
            c->op = QStringLiteral("LIKE");
        } else if (Keyword("Is")) {
            // Is Null becomes = and Is Not Null becomes <>, both with the value left invalid,
            // which is how Eval knows the null tests.
            const bool neg = Keyword("Not");
            if (!Keyword("Null")) Fail(QStringLiteral("Null expected"));
            c->op = neg ? QStringLiteral("<>") : QStringLiteral("=");
            return c;
        } else {
            // The longer operators stand first: with < ahead of them, <=5 would be read as < and
            // the value =5.
            static const char* ops[] = {"<=", ">=", "<>", "=", "<", ">"};
            for (const char* op : ops) {
                const QString o = QString::fromLatin1(op);
                if (s_.mid(i_, o.size()) == o) {
                    c->op = o;
                    i_ += o.size();
                    break;
                }
            }
            if (c->op.isEmpty()) {
                Fail(QStringLiteral("operator expected"));
                return nullptr;
            }
        }
        c->value = Value();
        if (c->op == QLatin1String("LIKE")) {
            QString pattern;
            // Both * and % match any run of characters, and every other character stands for
            // itself. A*1 becomes A.*1 and, being anchored, fits AB1 but not AB12.
            for (QChar ch : c->value.toString()) {
                if (ch == u'*' || ch == u'%') pattern += QStringLiteral(".*");
                else pattern += QRegularExpression::escape(QString(ch));
            }
            c->like = QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
        }
        return c;
    }
    // Reads a name in square brackets as it stands, or a plain name without its prefix: T.Price
    // looks up Price, while [T.Price] keeps the dot. An empty result makes Factor report a missing
    // name.
    QString Name() {
        Skip();
        if (i_ < s_.size() && s_[i_] == u'[') {
            const qsizetype end = s_.indexOf(u']', i_);
            if (end < 0) return QString();
            const QString n = s_.mid(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            return n;
        }
        const qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'.')) ++i_;
        QString n = s_.mid(start, i_ - start);
        const qsizetype dot = n.lastIndexOf(u'.');
        return dot >= 0 ? n.mid(dot + 1) : n;
    }
    // Reads quoted text, a date between # signs, Null, or a bare word up to a space or closing
    // bracket, which becomes a number if it reads as one.
    QVariant Value() {
        Skip();
        if (i_ >= s_.size()) {
            Fail(QStringLiteral("value expected"));
            return QVariant();
        }
        const QChar q = s_[i_];
        if (q == u'\'' || q == u'#' || q == u'"') {
            QString v;
            ++i_;
            while (i_ < s_.size()) {
                if (s_[i_] == q) {
                    // A doubled quote stands for one, so 'it''s' gives it's. Between # signs there
                    // is no doubling.
                    if (q != u'#' && i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                        v += q;
                        i_ += 2;
                        continue;
                    }
                    break;
                }
                v += s_[i_++];
            }
            if (i_ >= s_.size()) Fail(QStringLiteral("unterminated value"));
            ++i_;
            if (q == u'#') {
                const QVariant dt = CoerceForField(FieldType::Date, v);
                // What does not convert to a date is kept as text rather than refused.
                return dt.typeId() == QMetaType::QDateTime ? dt : QVariant(v);
            }
            return QVariant(v);
        }
        if (Keyword("Null")) return QVariant();
        const qsizetype start = i_;
        while (i_ < s_.size() && !s_[i_].isSpace() && s_[i_] != u')') ++i_;
        const QString word = s_.mid(start, i_ - start);
        bool ok = false;
        const double dv = word.toDouble(&ok);
        return ok ? QVariant(dv) : QVariant(word);
    }

    QString s_;
    const Recordset::Data& d_;
    qsizetype i_ = 0;
    QString err_;
};

// Orders two field values: nulls first, numbers and dates by value, text without regard to case.
int CompareValues(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    // One date is enough: the other side is converted, so a quoted date works against a date
    // field. If that fails, the ways below are tried.
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime) {
        const QDateTime da = ta == QMetaType::QDateTime ? a.toDateTime() : CoerceForField(FieldType::Date, a).toDateTime();
        const QDateTime db = tb == QMetaType::QDateTime ? b.toDateTime() : CoerceForField(FieldType::Date, b).toDateTime();
        if (da.isValid() && db.isValid()) return da < db ? -1 : (db < da ? 1 : 0);
    }
    auto numeric = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Bool;
    };
    // One number is enough here too: the text 10 against the number 9 is greater. Two texts are
    // compared as text even when both hold digits, so 10 then comes before 9.
    if (numeric(ta) || numeric(tb)) {
        bool oka = true, okb = true;
        const double x = a.toDouble(&oka), y = b.toDouble(&okb);
        if (oka && okb) return x < y ? -1 : (y < x ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

bool Eval(const Cond& c, const Recordset::Data& d, long row) {
    switch (c.kind) {
    case Cond::And: return Eval(*c.left, d, row) && Eval(*c.right, d, row);
    case Cond::Or: return Eval(*c.left, d, row) || Eval(*c.right, d, row);
    case Cond::Cmp: break;
    }
    const QVariant v = d.Value(row, c.col);
    const bool vNull = !v.isValid() || v.isNull();
    const bool litNull = !c.value.isValid() || c.value.isNull();
    // Against Null only = and <> can be true; the other operators fail on every row.
    if (litNull) return c.op == QLatin1String("=") ? vNull : (c.op == QLatin1String("<>") ? !vNull : false);
    // As in SQL, a null cell fails each comparison with a value, <> included: a row with null in a
    // passes neither a = 1 nor a <> 1.
    if (vNull) return false;
    if (c.op == QLatin1String("LIKE")) return c.like.match(v.toString()).hasMatch();
    const int r = CompareValues(v, c.value);
    if (c.op == QLatin1String("=")) return r == 0;
    if (c.op == QLatin1String("<>")) return r != 0;
    if (c.op == QLatin1String("<")) return r < 0;
    if (c.op == QLatin1String(">")) return r > 0;
    if (c.op == QLatin1String("<=")) return r <= 0;
    // Only >= is left, as the parser lets no other operator through.
    return r >= 0;
}

bool IsNullVar(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The cell as stored, without the field type's conversion: keys match the stored bytes exactly.
QVariant RawValue(const Recordset::Data& d, long row, int col) {
    const Cell& c = d.cells.At(size_t(row), col);
    switch (c.tag) {
    case Cell::Int: return QVariant(qlonglong(c.i));
    case Cell::Real: return QVariant(c.d);
    case Cell::Text: return QVariant(QString::fromUtf8(d.arena.data() + c.off, qsizetype(c.len)));
    case Cell::Blob: return QVariant(QByteArray(d.arena.data() + c.off, qsizetype(c.len)));
    default: return QVariant();
    }
}

} // namespace

// One recordset's own view of the shared rows: which it shows and in what order, where it stands,
// and the change not yet written.
struct Recordset::Cursor {
    std::vector<long> order; // rows of the view, when not identity
    // While true, a position is the row number itself and order stays empty, which spares a plain
    // result the vector.
    bool identity = true;
    long pos = 0;            // index into the view; -1 is BOF, Count() is EOF
    bool afterDelete = false; // the current row was deleted: pos already names its successor
    // The generation of the rows that order was made for; Sync compares it with the present one.
    quint64 gen = 0;
    QString filterText;
    std::unique_ptr<Cond> filter;
    QString sortText;
    std::vector<std::pair<int, bool>> sortKeys; // column, descending
    long pageSize = 10;
    bool adding = false;
    bool editing = false;
    // While adding or editing, buf and isSet have one slot for each column. isSet tells a field
    // set to null from one not touched.
    std::vector<QVariant> buf;
    std::vector<uint8_t> isSet;
    QString err;
};

namespace {

long Count(const Recordset::Data& d, const Recordset::Cursor& c) {
    return c.identity ? d.rows : long(c.order.size());
}
// pos must lie inside the view; the caller rules out BOF and EOF first.
long RowAt(const Recordset::Cursor& c, long pos) { return c.identity ? pos : c.order[size_t(pos)]; }

// Makes the view anew, filter first and then sort. pos is left to the caller, because its old
// value may now name another row.
void Rebuild(const Recordset::Data& d, Recordset::Cursor& c) {
    if (!c.filter && c.sortKeys.empty() && d.deletedCount == 0) {
        c.identity = true;
        c.order.clear();
    } else {
        c.identity = false;
        c.order.clear();
        c.order.reserve(size_t(d.rows));
        for (long r = 0; r < d.rows; ++r)
            if (!d.IsDeleted(r) && (!c.filter || Eval(*c.filter, d, r))) c.order.push_back(r);
        if (!c.sortKeys.empty()) {
            const size_t nk = c.sortKeys.size();
            // The sort values are read once into a flat array, key k of entry i at i * nk + k, so
            // that the sort does not fetch cells again at each comparison.
            std::vector<QVariant> keys(c.order.size() * nk);
            for (size_t i = 0; i < c.order.size(); ++i)
                for (size_t k = 0; k < nk; ++k) keys[i * nk + k] = d.Value(c.order[i], c.sortKeys[k].first);
            std::vector<size_t> idx(c.order.size());
            std::iota(idx.begin(), idx.end(), 0);
            // Sorts indexes, not rows, and stably: entries equal in all keys keep the order the
            // rows have in the store.
            std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
                for (size_t k = 0; k < nk; ++k) {
                    const int r = CompareValues(keys[a * nk + k], keys[b * nk + k]);
                    if (r != 0) return c.sortKeys[k].second ? r > 0 : r < 0;
                }
                return false;
            });
            std::vector<long> sorted(idx.size());
            for (size_t i = 0; i < idx.size(); ++i) sorted[i] = c.order[idx[i]];
            c.order.swap(sorted);
        }
    }
    c.gen = d.generation;
}

// Brings a cursor up to date after another cursor over the same rows added or deleted some.
void Sync(const Recordset::Data& d, Recordset::Cursor& c) {
    if (c.gen == d.generation) return;
    // Rows added to a plain view need no rebuild: Count reads the number of rows directly, and the
    // new ones stand at the end.
    if (c.identity && d.deletedCount == 0) {
        c.gen = d.generation;
        return;
    }
    const long n = Count(d, c);
    // The row number is remembered and not the position: a deleted row is only marked, so the
    // numbers of the others stay the same through a rebuild.
    const long current = c.pos >= 0 && c.pos < n ? RowAt(c, c.pos) : -1;
    Rebuild(d, c);
    if (current >= 0) {
        const long m = Count(d, c);
        for (long i = 0; i < m; ++i)
            if (RowAt(c, i) == current) {
                c.pos = i;
                return;
            }
        // The current row has left the view. The position is kept, or becomes EOF when the view is
        // now shorter.
        c.pos = std::min(c.pos, m);
    }
}

} // namespace

Recordset::Recordset() : c_(std::make_unique<Cursor>()) {}
Recordset::Recordset(std::shared_ptr<Data> data) : d_(std::move(data)), c_(std::make_unique<Cursor>()) {
    if (d_) c_->gen = d_->generation;
}
Recordset::~Recordset() = default;

std::shared_ptr<Recordset::Data> Recordset::SharedData() const { return d_; }

long Recordset::RecordCount() const {
    if (!d_) return 0;
    // Possible in a const method because the cursor is held by pointer; reading may therefore
    // rebuild the view.
    Sync(*d_, *c_);
    // As in ADO, a row being added counts from AddNew on.
    return Count(*d_, *c_) + (c_->adding ? 1 : 0);
}

bool Recordset::Eof() const {
    if (!d_) return true;
    // The row being added is the current one, so neither end is reported, even over an empty
    // result.
    if (c_->adding) return false;
    Sync(*d_, *c_);
    return c_->pos >= Count(*d_, *c_);
}

bool Recordset::Bof() const {
    if (!d_) return true;
    if (c_->adding) return false;
    Sync(*d_, *c_);
    // An empty view is at both ends at once, as in ADO.
    return c_->pos < 0 || Count(*d_, *c_) == 0;
}

namespace {
// Moving off a changed row writes it first, as the original's recordsets did.
void FlushBeforeMove(Recordset& rs, Recordset::Cursor& c) {
    if (c.adding || c.editing) {
        // A write that fails is given up so that the move can go on. The buffered values are
        // dropped, and the reason stays in ErrText().
        if (!rs.Update()) rs.CancelUpdate();
    }
    c.afterDelete = false;
}
} // namespace

void Recordset::MoveFirst() {
    if (!d_) return;
    FlushBeforeMove(*this, *c_);
    Sync(*d_, *c_);
    c_->pos = 0;
}

void Recordset::MoveNext() {
    if (!d_) return;
    // Read now, since FlushBeforeMove clears it.
    const bool skip = c_->afterDelete;
    FlushBeforeMove(*this, *c_);
    Sync(*d_, *c_);
    // With rows A B C and B deleted at position 1, C already stands at 1; a step on would pass
    // over it.
    if (skip) return;
    if (c_->pos < Count(*d_, *c_)) ++c_->pos;
}

void Recordset::MovePrevious() {
    if (!d_) return;
    FlushBeforeMove(*this, *c_);
    Sync(*d_, *c_);
    // No special case after a delete: the row before the deleted one is at pos - 1 as it was.
    if (c_->pos >= 0) --c_->pos;
}

void Recordset::MoveLast() {
    if (!d_) return;
    FlushBeforeMove(*this, *c_);
    Sync(*d_, *c_);
    // For an empty view Count - 1 would be -1; max keeps the position at 0.
    c_->pos = std::max(0L, Count(*d_, *c_) - 1);
}

void Recordset::Move(long rows) {
    if (!d_) return;
    const bool afterDelete = c_->afterDelete;
    FlushBeforeMove(*this, *c_);
    Sync(*d_, *c_);
    // After a delete the first step forward is already done, so Move(3) adds only 2. Steps
    // backward count in full. The clamp below holds the result between BOF (-1) and EOF (Count).
    if (afterDelete && rows > 0) --rows;
    c_->pos = std::clamp(c_->pos + rows, -1L, Count(*d_, *c_));
}

// Callers count rows from 1 and the cursor from 0, which leaves 0 free to mean that there is no
// current row.
long Recordset::AbsolutePosition() const {
    if (Eof() || Bof()) return 0;
    return c_->pos + 1;
}

void Recordset::SetAbsolutePosition(long position) {
    if (!d_) return;
    FlushBeforeMove(*this, *c_);
    Sync(*d_, *c_);
    // A position out of range leaves the cursor in place, though a pending change has been flushed
    // by then.
    if (position >= 1 && position <= Count(*d_, *c_)) c_->pos = position - 1;
}

long Recordset::PageSize() const { return c_->pageSize; }
void Recordset::SetPageSize(long size) {
    if (size > 0) c_->pageSize = size;
}

long Recordset::PageCount() const {
    const long n = RecordCount();
    // Rounds up: 21 rows at 10 a page give (21 + 9) / 10 = 3. The size cannot become 0, since
    // SetPageSize ignores such a value.
    return (n + c_->pageSize - 1) / c_->pageSize;
}

long Recordset::AbsolutePage() const {
    if (Eof() || Bof()) return 0;
    return c_->pos / c_->pageSize + 1;
}

void Recordset::SetAbsolutePage(long page) {
    // Page 3 at 10 rows a page starts at (3 - 1) * 10 + 1 = 21. AbsolutePage turns this back: pos
    // 20 / 10 + 1 = 3.
    if (page >= 1 && page <= PageCount()) SetAbsolutePosition((page - 1) * c_->pageSize + 1);
}

int Recordset::FieldCount() const { return d_ ? d_->ncols : 0; }

const FieldInfo& Recordset::Field(int index) const {
    if (!d_ || index < 0 || index >= d_->ncols) return kNoField;
    return d_->fields[size_t(index)];
}

// Gives -1 for an unknown name, which the methods taking an index treat as out of range: reading
// yields an invalid value and SetField does nothing.
int Recordset::FieldIndex(const QString& name) const {
    if (!d_) return -1;
    return d_->index.value(name.toCaseFolded(), -1);
}

QVariant Recordset::Fields(const QString& name) const { return Fields(FieldIndex(name)); }

QVariant Recordset::Fields(int index) const {
    if (!d_ || index < 0 || index >= d_->ncols) return QVariant();
    const Cursor& c = *c_;
    // Values set but not yet written are seen first. The other fields are null in a new row and
    // come from the stored row in an edited one.
    if ((c.adding || c.editing) && c.isSet[size_t(index)]) return c.buf[size_t(index)];
    if (c.adding) return QVariant();
    Sync(*d_, *c_);
    // A deleted row has no values, although pos already names its successor, which becomes current
    // only with a move.
    if (c.afterDelete || c.pos < 0 || c.pos >= Count(*d_, c)) return QVariant();
    return d_->Value(RowAt(c, c.pos), index);
}

QString Recordset::FieldText(int index) const {
    if (!d_ || index < 0 || index >= d_->ncols) return QString();
    const Cursor& c = *c_;
    if (c.adding || c.editing) return CStr(Fields(index));
    Sync(*d_, *c_);
    if (c.afterDelete || c.pos < 0 || c.pos >= Count(*d_, c)) return QString();
    return d_->Text(RowAt(c, c.pos), index);
}

// For each field: the texts made so far by their stored bytes, the number of look-ups, and whether
// keeping texts was given up.
struct FieldTextCache::Impl {
    struct Field {
        QHash<QByteArray, QString> texts;
        long looked = 0;
        bool off = false;
    };
    std::vector<Field> fields;
};

FieldTextCache::FieldTextCache() : d_(std::make_unique<Impl>()) {}
FieldTextCache::~FieldTextCache() = default;

// Like FieldText above, but equal stored texts of a field share one QString. The cache knows a
// field only by its index, so one cache must not serve results whose fields differ.
QString Recordset::FieldText(int index, FieldTextCache& made) const {
    if (!d_ || index < 0 || index >= d_->ncols) return QString();
    const Cursor& c = *c_;
    if (c.adding || c.editing) return CStr(Fields(index));
    Sync(*d_, *c_);
    if (c.afterDelete || c.pos < 0 || c.pos >= Count(*d_, c)) return QString();
    const long row = RowAt(c, c.pos);
    const Cell& cell = d_->cells.At(size_t(row), index);
    std::vector<FieldTextCache::Impl::Field>& fields = made.d_->fields;
    if (fields.size() < size_t(d_->ncols)) fields.resize(size_t(d_->ncols));
    FieldTextCache::Impl::Field& f = fields[size_t(index)];
    // Only stored texts: their string is the same wherever the same bytes stand in the field.
    if (cell.tag != Cell::Text || f.off) return d_->Text(row, index);
    const char* bytes = d_->arena.data() + cell.off;
    ++f.looked;
    // Looked up in place, copied only when kept.
    if (const auto it = f.texts.constFind(QByteArray::fromRawData(bytes, qsizetype(cell.len))); it != f.texts.cend())
        return *it;
    QString text = d_->Text(row, index);
    // Counts the text about to be kept. A field that repeats too little is given up: past 256
    // different texts once more than half the look-ups were new (300 in 500 stops, 300 in 700 goes
    // on), and past 8192 in any case.
    const long distinct = long(f.texts.size()) + 1;
    if ((distinct > 256 && distinct * 2 > f.looked) || distinct > 8192) {
        f.off = true;
        f.texts = {};
        return text;
    }
    f.texts.insert(QByteArray(bytes, qsizetype(cell.len)), text);
    return text;
}

// Takes the number from the store where there is one, and otherwise reads the field's text with
// Val. FieldNumber gives none while a change is pending, so buffered values come by way of the
// text.
double Recordset::FieldValue(int index) const {
    const Number n = FieldNumber(index);
    if (n.kind == Number::Whole) return double(n.whole);
    if (n.kind == Number::Real) return n.real;
    return Val(FieldText(index));
}

Recordset::Number Recordset::FieldNumber(int index) const {
    if (!d_ || index < 0 || index >= d_->ncols) return {};
    const Cursor& c = *c_;
    if (c.adding || c.editing) return {};
    Sync(*d_, *c_);
    if (c.afterDelete || c.pos < 0 || c.pos >= Count(*d_, c)) return {};
    return d_->NumberAt(RowAt(c, c.pos), index);
}

void Recordset::SetField(const QString& name, const QVariant& value) { SetField(FieldIndex(name), value); }

void Recordset::SetField(int index, const QVariant& value) {
    if (!d_ || index < 0 || index >= d_->ncols) return;
    Cursor& c = *c_;
    if (!c.adding) {
        Sync(*d_, c);
        if (c.afterDelete || c.pos < 0 || c.pos >= Count(*d_, c)) {
            c.err = QStringLiteral("no current record");
            return;
        }
        // Only the first field set starts the buffer; emptying it again at the next would lose the
        // fields set before.
        if (!c.editing) {
            c.buf.assign(size_t(d_->ncols), QVariant());
            c.isSet.assign(size_t(d_->ncols), 0);
            c.editing = true;
        }
    }
    // Converted to the column's type at once, so reading the field back before Update gives the
    // same value that will be sent.
    c.buf[size_t(index)] = CoerceForField(d_->fields[size_t(index)].Type, value);
    c.isSet[size_t(index)] = 1;
}

void Recordset::AddNew() {
    if (!d_) return;
    // Comes before the buffer is emptied: a change still pending on the present row is written
    // from that buffer.
    FlushBeforeMove(*this, *c_);
    c_->adding = true;
    c_->buf.assign(size_t(d_->ncols), QVariant());
    c_->isSet.assign(size_t(d_->ncols), 0);
}

// pos is not touched, so giving up an added row returns to the row that was current before AddNew.
void Recordset::CancelUpdate() {
    c_->adding = c_->editing = false;
    c_->buf.clear();
    c_->isSet.clear();
}

QString Recordset::ErrText() const { return c_->err; }

namespace {

QString QuoteTable(const Recordset::Data& d, const QString& table) {
    return d.dbType == 1 ? table : QuoteIdent(table); // PostgreSQL names come quoted from regclass
}

// Where the rows of a recordset live: native table names and columns, found once per recordset.
bool ResolveSources(Recordset::Data& d, DbConn& conn, QString* err) {
    if (d.sourcesResolved) return true;
    QHash<unsigned, QHash<int, QString>> columns;
    QHash<unsigned, QString> tables;
    for (const ColumnSource& s : d.src) {
        // One catalogue query for each table, however many columns come from it. Columns without a
        // table oid are left as they are.
        if (!s.tableOid || tables.contains(s.tableOid)) continue;
        // A shared_ptr without an owner: DbQuery wants one, but this must neither count as a
        // holder nor close the connection, which the caller keeps alive.
        auto r = DbQuery(std::shared_ptr<DbConn>(std::shared_ptr<DbConn>(), &conn),
                         QStringLiteral("SELECT a.attnum, a.attname, a.attrelid::regclass::text FROM pg_attribute a "
                                        "WHERE a.attrelid = ? AND a.attnum > 0"),
                         {QVariant(qlonglong(s.tableOid))}, err);
        if (!r) return false;
        for (long i = 0; i < r->rows; ++i) {
            columns[s.tableOid].insert(r->Value(i, 0).toInt(), r->Value(i, 1).toString());
            tables.insert(s.tableOid, r->Value(i, 2).toString());
        }
    }
    for (ColumnSource& s : d.src) {
        if (!s.tableOid) continue;
        s.table = tables.value(s.tableOid);
        s.column = columns.value(s.tableOid).value(s.tableCol);
    }
    // Set only after every table was looked up, so a failed query is repeated at the next call.
    d.sourcesResolved = true;
    return true;
}

// Gives an empty list when the table has no key or the query fails. The order of the names does
// not matter to RowWhere, which joins them with AND.
QStringList PrimaryKey(DbConn& conn, const Recordset::Data& d, const QString& table, QString* err) {
    const std::shared_ptr<DbConn> alias(std::shared_ptr<DbConn>(), &conn);
    std::shared_ptr<Recordset::Data> r;
    if (d.dbType == 1) {
        r = DbQuery(alias,
                    QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                   "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = ?::regclass AND i.indisprimary"),
                    {table}, err);
    } else {
        r = DbQuery(alias, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table}, err);
    }
    QStringList out;
    if (r)
        for (long i = 0; i < r->rows; ++i) out << r->Value(i, 0).toString();
    return out;
}

// The condition that finds one stored row again: its ID, else its primary key, else the first row
// whose columns all hold the values read (by rowid or ctid).
QString RowWhere(DbConn& conn, const Recordset::Data& d, const QString& table, long row, QVariantList* params,
                 QString* err) {
    // In a join only the columns from this table can identify its row.
    std::vector<int> cols;
    for (int i = 0; i < d.ncols; ++i)
        if (d.src[size_t(i)].table == table && !d.src[size_t(i)].column.isEmpty()) cols.push_back(i);
    auto find = [&](const QString& column) {
        for (int i : cols)
            if (d.src[size_t(i)].column.compare(column, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    std::vector<int> key;
    const int id = find(QStringLiteral("ID"));
    // An ID that was read and is not null spares the catalogue query. A null one is passed over,
    // as = never matches null.
    if (id >= 0 && !IsNullVar(RawValue(d, row, id))) {
        key.push_back(id);
    } else {
        const QStringList pk = PrimaryKey(conn, d, table, err);
        for (const QString& k : pk) {
            const int i = find(k);
            // A key with a column the query did not select is dropped whole: the rest of it could
            // match several rows.
            if (i < 0) {
                key.clear();
                break;
            }
            key.push_back(i);
        }
    }
    if (!key.empty()) {
        QStringList parts;
        for (int i : key) {
            parts << QuoteIdent(d.src[size_t(i)].column) + QStringLiteral(" = ?");
            *params << RawValue(d, row, i);
        }
        return parts.join(QStringLiteral(" AND "));
    }
    QStringList parts;
    // Compares null with null as equal. With a plain = one null column would be enough for the row
    // never to be found.
    const QString same = d.dbType == 1 ? QStringLiteral(" IS NOT DISTINCT FROM ?") : QStringLiteral(" IS ?");
    for (int i : cols) {
        parts << QuoteIdent(d.src[size_t(i)].column) + same;
        *params << RawValue(d, row, i);
    }
    const QString rid = d.dbType == 1 ? QStringLiteral("ctid") : QStringLiteral("rowid");
    // The inner query picks one rowid or ctid, so that only one row changes when several are equal
    // in all the columns read.
    return rid + QStringLiteral(" = (SELECT ") + rid + QStringLiteral(" FROM ") + QuoteTable(d, table) +
           QStringLiteral(" WHERE ") + (parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" AND "))) +
           QStringLiteral(" LIMIT 1)");
}

} // namespace

// A hook returned by reference so that it can be assigned. While it is empty, TextLength goes by
// DefinedSize alone.
std::function<int(const QString&, const QString&)>& TextLengthLookup() {
    static std::function<int(const QString&, const QString&)> lookup;
    return lookup;
}

// The longest text a field takes, 0 when no limit is known. A size that came with the result wins;
// only a text field without one asks the hook, and for that its source table and column must be
// resolved, which may query the server.
int Recordset::TextLength(int index) const {
    if (!d_ || index < 0 || index >= d_->ncols) return 0;
    const FieldInfo& f = d_->fields[size_t(index)];
    if (!IsTextType(f.Type) || f.DefinedSize > 0 || !TextLengthLookup()) return f.DefinedSize;
    if (!d_->sourcesResolved) {
        const std::shared_ptr<DbConn> conn = d_->conn.lock();
        QString err;
        if (!conn || !conn->IsOpen() || !ResolveSources(*d_, *conn, &err)) return 0;
    }
    const ColumnSource& s = d_->src[size_t(index)];
    if (s.table.isEmpty() || s.column.isEmpty()) return 0;
    QString table = s.table;
    // Undoes the quoting of a server name for the look-up: "My""Tab" becomes My"Tab.
    if (table.startsWith(u'"')) table = table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return TextLengthLookup()(table, s.column);
}

namespace {

// The table a change goes to: that of the fields set, else the one holding the ID, else the first.
QString TargetTable(const Recordset::Data& d, const Recordset::Cursor& c, QString* err) {
    QString table;
    for (int i = 0; i < d.ncols; ++i) {
        // isSet is empty when no field was set, as for a Delete on an untouched row; the choice
        // then falls to the table of the ID column.
        if (c.isSet.empty() || !c.isSet[size_t(i)]) continue;
        const QString& t = d.src[size_t(i)].table;
        if (t.isEmpty() || d.src[size_t(i)].column.isEmpty()) {
            *err = QStringLiteral("field %1 cannot be updated").arg(d.fields[size_t(i)].Name);
            return QString();
        }
        // One statement writes one table, so fields of two joined tables need an Update for each.
        if (!table.isEmpty() && t != table) {
            *err = QStringLiteral("fields of more than one table cannot be updated together");
            return QString();
        }
        table = t;
    }
    if (!table.isEmpty()) return table;
    for (int i = 0; i < d.ncols; ++i)
        if (d.src[size_t(i)].column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 &&
            !d.src[size_t(i)].table.isEmpty())
            return d.src[size_t(i)].table;
    for (const ColumnSource& s : d.src)
        if (!s.table.isEmpty()) return s.table;
    *err = QStringLiteral("the recordset has no table to write to");
    return QString();
}

// Copies the row the engine gave back (RETURNING) into the store.
void TakeReturned(Recordset::Data& d, long row, const std::vector<int>& cols, const Recordset::Data& back) {
    if (back.rows < 1) return;
    for (size_t k = 0; k < cols.size() && int(k) < back.ncols; ++k) {
        const int col = cols[k];
        Cell& dst = d.cells.At(size_t(row), col);
        const Cell& srcCell = back.cells.At(0, int(k));
        // A text or blob cell is only an offset into its own result's arena, so the bytes must be
        // stored anew in this one. Other cells hold their value and can be copied.
        if (srcCell.tag == Cell::Text || srcCell.tag == Cell::Blob) d.StoreText(dst, back.arena.data() + srcCell.off, srcCell.len, srcCell.tag);
        else dst = srcCell;
    }
}

} // namespace

// Writes the database first and the rows in memory after it. Each false return comes before those
// rows change and leaves the buffer in place, so the caller can correct a field and try again or
// call CancelUpdate. With nothing pending it returns true.
bool Recordset::Update() {
    Cursor& c = *c_;
    c.err.clear();
    if (!d_ || (!c.adding && !c.editing)) return true;
    Data& d = *d_;
    // The rows hold the connection weakly and may outlive it: reading goes on, but writing ends
    // here.
    const std::shared_ptr<DbConn> conn = d.conn.lock();
    if (!conn || !conn->IsOpen()) {
        c.err = QStringLiteral("the connection is closed: the change was not written");
        return false;
    }
    if (!ResolveSources(d, *conn, &c.err)) return false;
    const QString table = TargetTable(d, c, &c.err);
    if (table.isEmpty()) return false;

    // A text longer than its column is refused here, whichever window wrote it.
    for (int i = 0; i < d.ncols; ++i)
        if (c.isSet[size_t(i)] && c.buf[size_t(i)].typeId() == QMetaType::QString)
            if (const int limit = TextLength(i); limit > 0 && c.buf[size_t(i)].toString().size() > limit) {
                c.err = TextTooLongText(d.fields[size_t(i)].Name, limit);
                return false;
            }

    // All of the table's columns are asked for, not just those set, so that a new ID and default
    // values arrive without a second query.
    std::vector<int> back; // columns of the target table, read back after the write
    QStringList backNames;
    for (int i = 0; i < d.ncols; ++i)
        if (d.src[size_t(i)].table == table && !d.src[size_t(i)].column.isEmpty()) {
            back.push_back(i);
            backNames << QuoteIdent(d.src[size_t(i)].column);
        }
    QStringList names;
    QVariantList params;
    for (int i = 0; i < d.ncols; ++i)
        if (c.isSet[size_t(i)]) {
            names << QuoteIdent(d.src[size_t(i)].column);
            params << c.buf[size_t(i)];
        }
    const QString returning = backNames.isEmpty() ? QString() : QStringLiteral(" RETURNING ") + backNames.join(u',');

    if (c.adding) {
        QString sql = QStringLiteral("INSERT INTO ") + QuoteTable(d, table);
        // An insert that sets no column has a syntax of its own; both engines refuse empty
        // brackets.
        if (names.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + names.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
        }
        auto r = DbQuery(conn, sql + returning, params, &c.err);
        if (!r) return false;
        // Must come before AppendRow: changes made through other cursors are taken in while gen
        // can still tell them, and gen is set by hand after the append.
        Sync(d, c);
        const long row = d.AppendRow();
        for (int i = 0; i < d.ncols; ++i)
            if (c.isSet[size_t(i)]) d.SetValue(row, i, c.buf[size_t(i)]);
        // After the values as sent, so that what the engine really stored wins over them.
        TakeReturned(d, row, back, *r);
        // The new row goes to the end even of a filtered or sorted view, so that it is the current
        // row now; the next rebuild applies filter and sort to it.
        if (!c.identity) c.order.push_back(row);
        c.gen = d.generation;
        c.pos = c.identity ? row : long(c.order.size()) - 1;
    } else {
        Sync(d, c);
        const long row = RowAt(c, c.pos);
        QStringList sets;
        for (const QString& n : names) sets << n + QStringLiteral(" = ?");
        QVariantList whereParams;
        const QString where = RowWhere(*conn, d, table, row, &whereParams, &c.err);
        const QString sql = QStringLiteral("UPDATE ") + QuoteTable(d, table) + QStringLiteral(" SET ") +
                            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
        // The marks of SET stand before those of WHERE in the text, so the values must follow in
        // that order.
        auto r = DbQuery(conn, sql + returning, params + whereParams, &c.err);
        if (!r) return false;
        // RETURNING yields a row for each one updated, so none means that the condition matched
        // nothing.
        if (r->rows == 0) {
            c.err = QStringLiteral("the row to update was not found: another user changed or deleted it");
            return false;
        }
        for (int i = 0; i < d.ncols; ++i)
            if (c.isSet[size_t(i)]) d.SetValue(row, i, c.buf[size_t(i)]);
        TakeReturned(d, row, back, *r);
    }
    c.adding = c.editing = false;
    c.buf.clear();
    c.isSet.clear();
    return true;
}

// Deletes in the database first and marks the row in memory only after that worked. A row still
// being added was never written and is just forgotten.
bool Recordset::Delete() {
    Cursor& c = *c_;
    c.err.clear();
    if (!d_) return false;
    if (c.adding) {
        CancelUpdate();
        return true;
    }
    c.editing = false;
    Data& d = *d_;
    Sync(d, c);
    if (c.afterDelete || c.pos < 0 || c.pos >= Count(d, c)) {
        c.err = QStringLiteral("no current record");
        return false;
    }
    const std::shared_ptr<DbConn> conn = d.conn.lock();
    if (!conn || !conn->IsOpen()) {
        c.err = QStringLiteral("the connection is closed: the row was not deleted");
        return false;
    }
    if (!ResolveSources(d, *conn, &c.err)) return false;
    const QString table = TargetTable(d, c, &c.err);
    if (table.isEmpty()) return false;
    const long row = RowAt(c, c.pos);
    QVariantList params;
    const QString where = RowWhere(*conn, d, table, row, &params, &c.err);
    qint64 changes = 0;
    if (!DbExec(*conn, QStringLiteral("DELETE FROM ") + QuoteTable(d, table) + QStringLiteral(" WHERE ") + where, params,
                &c.err, &changes))
        return false;
    if (changes == 0) {
        c.err = QStringLiteral("the row to delete was not found: another user changed or deleted it");
        return false;
    }
    // The marks are made at the first delete, so a result nobody deletes from carries none.
    if (d.deleted.empty()) d.deleted.assign(size_t(d.rows), 0);
    d.deleted[size_t(row)] = 1;
    ++d.deletedCount;
    // Makes the other cursors over these rows rebuild at their next Sync. This one corrects its
    // order by hand below and takes the new number, which spares it the rebuild.
    ++d.generation;
    // Positions and row numbers part here, so the numbers are written out: rows 0 1 2 3 without
    // row 1 give 0 2 3, and position 1 now names row 2.
    if (c.identity) {
        c.identity = false;
        c.order.resize(size_t(d.rows));
        std::iota(c.order.begin(), c.order.end(), 0L);
    }
    c.order.erase(c.order.begin() + c.pos);
    c.gen = d.generation;
    c.afterDelete = true;
    return true;
}

// Shares the rows but not the filter, sort, position or pending change: the clone stands on the
// first of all rows not deleted. A row deleted through either one leaves the other's view at its
// next Sync.
RecordsetPtr Recordset::Clone() const {
    auto rs = std::make_shared<Recordset>(d_);
    rs->c_->pageSize = c_->pageSize;
    // A new cursor takes the present generation, so Sync would see nothing to do; the rebuild
    // leaves out rows deleted before.
    if (d_) Rebuild(*d_, *rs->c_);
    return rs;
}

// Parses before the view changes: after a bad criterion the old filter, order and position stand,
// and ErrText() has the reason. An empty text removes the filter. On success the cursor goes to
// the first row.
bool Recordset::SetFilter(const QString& criteria) {
    if (!d_) return false;
    FlushBeforeMove(*this, *c_);
    std::unique_ptr<Cond> cond;
    if (!criteria.trimmed().isEmpty()) {
        cond = CondParser(criteria, *d_).Parse(&c_->err);
        if (!cond) return false;
    }
    c_->filter = std::move(cond);
    c_->filterText = c_->filter ? criteria : QString();
    Rebuild(*d_, *c_);
    c_->pos = 0;
    return true;
}

QString Recordset::Filter() const { return c_->filterText; }

// Takes a list such as Day DESC, [Unit Price]: parts split at commas, an optional direction last,
// the rest being the name. An unknown field leaves the old sort in force, and an empty text
// returns to the order of the store.
bool Recordset::SetSort(const QString& sortText) {
    if (!d_) return false;
    FlushBeforeMove(*this, *c_);
    std::vector<std::pair<int, bool>> keys;
    for (const QString& part : sortText.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        bool desc = false;
        // A single word is taken as the field, so one named Desc can still be sorted by.
        if (words.size() > 1) {
            const QString dir = words.last();
            desc = dir.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            if (desc || dir.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) words.removeLast();
        }
        QString name = words.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
        const int col = FieldIndex(name);
        if (col < 0) {
            c_->err = QStringLiteral("no field ") + name + QStringLiteral(" to sort by");
            return false;
        }
        keys.emplace_back(col, desc);
    }
    c_->sortKeys = std::move(keys);
    c_->sortText = c_->sortKeys.empty() ? QString() : sortText;
    Rebuild(*d_, *c_);
    c_->pos = 0;
    return true;
}

// Searches the view from the current row, which itself counts unless skipRows steps over it: 1
// finds the next match after the present one. A bad criterion leaves the position alone.
bool Recordset::Find(const QString& criterion, long skipRows, bool forward) {
    if (!d_) return false;
    FlushBeforeMove(*this, *c_);
    auto cond = CondParser(criterion, *d_).Parse(&c_->err);
    if (!cond) return false;
    Sync(*d_, *c_);
    const long n = Count(*d_, *c_);
    long i = c_->pos;
    // From BOF a forward search starts at the first row, and from EOF a backward one at the last;
    // skipRows counts from there.
    if (forward && i < 0) i = 0;
    if (!forward && i >= n) i = n - 1;
    i += forward ? skipRows : -skipRows;
    for (; i >= 0 && i < n; i += forward ? 1 : -1)
        if (Eval(*cond, *d_, RowAt(*c_, i))) {
            c_->pos = i;
            return true;
        }
    // Without a match the cursor stands at the end it ran towards, so Eof() or Bof() tells the
    // outcome too.
    c_->pos = forward ? n : -1;
    return false;
}

// Drops a change not yet written and lets go of the rows, which live on while a clone holds them.
// The cursor is replaced and not just freed, because PageSize() and ErrText() use it without a
// test.
void Recordset::Close() {
    d_.reset();
    c_ = std::make_unique<Cursor>();
}
