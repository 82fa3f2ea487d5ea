#pragma once
// The rows of a query in memory, with field names and ADO-like types. Readable after its connection
// closes; AddNew/Update/Delete write to the source table at once by its ID (or row id).
// VB's EOF and BOF are Eof() and Bof() here (EOF is a C macro).
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class clsDbAdo;

// ADO's DataTypeEnum values for the classes the program tells apart.
enum class FieldType {
    Empty = 0,
    SmallInt = 2,   // adSmallInt
    Integer = 3,    // adInteger
    Double = 5,     // adDouble
    Currency = 6,   // adCurrency
    Date = 7,       // adDate
    Boolean = 11,   // adBoolean
    BigInt = 20,    // adBigInt
    VarChar = 202,  // adVarWChar: text
    LongText = 203, // adLongVarWChar: memo
    Binary = 205,   // adLongVarBinary
};

bool IsNumericType(FieldType t);
bool IsTextType(FieldType t);

struct FieldInfo {
    QString Name;
    FieldType Type = FieldType::VarChar;
    int DefinedSize = 0;
};

// The length the installed schema gives a text column, for fields whose engine declares none; filled
// at start-up by the layer that knows the schema (empty: no lengths beyond the declared ones).
std::function<int(const QString& table, const QString& column)>& TextLengthLookup();

class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

// The texts one bulk copy made, per field, by their stored form: a text met again down a column (a
// department, a state, a date) is the string made the first time, shared, not made anew. A field whose
// texts hardly repeat (codes, names) is soon no longer looked up.
class FieldTextCache {
public:
    FieldTextCache();
    ~FieldTextCache();
    FieldTextCache(const FieldTextCache&) = delete;
    FieldTextCache& operator=(const FieldTextCache&) = delete;

private:
    friend class Recordset;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

class Recordset {
public:
    Recordset();
    ~Recordset();

    // Size and position.
    long RecordCount() const;
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(long rows);
    long AbsolutePosition() const; // 1-based; 0 when at EOF/BOF
    void SetAbsolutePosition(long position);
    long PageSize() const;
    void SetPageSize(long size);
    long PageCount() const;
    long AbsolutePage() const;
    void SetAbsolutePage(long page);

    // Fields. A missing field reads as null and a write to it is passed over.
    int FieldCount() const;
    const FieldInfo& Field(int index) const;
    int FieldIndex(const QString& name) const; // without regard to case; -1 when missing
    QVariant Fields(const QString& name) const;
    QVariant Fields(int index) const;
    // CStr(Fields(index)), made from the stored value without the variant: the text path of bulk
    // copies such as a grid load.
    QString FieldText(int index) const;
    QString FieldText(int index, FieldTextCache& made) const;
    // A field CStr prints as a number, read as that number without the variant; None for any other
    // value (texts, dates, yes/no, null), whose text FieldText gives.
    struct Number {
        enum Kind : quint8 { None, Whole, Real } kind = None;
        qint64 whole = 0;
        double real = 0;
    };
    Number FieldNumber(int index) const;
    // The field read as Val reads it: the stored number itself, else the number its text begins with.
    double FieldValue(int index) const;
    // The length a text field is held to: its declared length, else what TextLengthLookup() gives for
    // its source table and column (the server keeps texts without one); 0 for no limit.
    int TextLength(int index) const;
    void SetField(const QString& name, const QVariant& value);
    void SetField(int index, const QVariant& value);

    // Changes, written to the source table at once. False with ErrText on failure.
    void AddNew();
    bool Update();
    void CancelUpdate();
    bool Delete();
    QString ErrText() const;

    // A second cursor over the same rows.
    RecordsetPtr Clone() const;
    // ADO filter text ("Name = 'x' And Qty > 0"); an empty text removes the filter.
    bool SetFilter(const QString& criteria);
    QString Filter() const;
    // "Field [ASC|DESC], ..."; an empty text restores the query order.
    bool SetSort(const QString& sortText);
    // ADO Find: one criterion "Field op value"; moves to the match or to EOF (BOF searching back).
    bool Find(const QString& criterion, long skipRows = 0, bool forward = true);

    void Close();

    // Built by clsDbAdo.
    struct Data;
    struct Cursor;
    explicit Recordset(std::shared_ptr<Data> data);
    std::shared_ptr<Data> SharedData() const;

private:
    std::shared_ptr<Data> d_;
    std::unique_ptr<Cursor> c_;
};
