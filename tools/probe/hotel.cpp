// probe subcommands of hotel/: the hotel bill record, its rows, header controls and grid rows.
#include "Probe.h"

#include <QWidget>

#include "app/AppGlobals.h"
#include "hotel/clsHotel.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "platform/db/Recordset.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Keeps a value on one output line: a carriage return or line feed inside it is printed as a
// backslash and a letter, so text of two lines still fills one tab-separated record.
QString shown(const QString& text) {
    QString t = text;
    t.replace(u'\r', QStringLiteral("\\r"));
    t.replace(u'\n', QStringLiteral("\\n"));
    return t;
}

// Walks the table from Hotel::Fields(), so the names and their order come from there, and a field
// added to that table is printed with no change here.
void printFields(const clsHotel& h) {
    for (const Hotel::Field& f : Hotel::Fields())
        println(QString::fromLatin1(f.name) + u'\t' + shown(Hotel::FieldText(h, f.ptr)));
}

// Prints the values obtained through methods first, then the stored fields through printFields.
// hotelrec calls it after its last operation, hotelrow right after loading a row.
void printRecord(clsHotel& h) {
    println(QStringLiteral("SSMoney\t") + Hotel::NumberText(h.SSMoney()));
    println(QStringLiteral("GetZLMoney\t") + Hotel::NumberText(h.GetZLMoney()));
    println(QStringLiteral("YHMoney\t") + Hotel::NumberText(h.YHMoney()));
    println(QStringLiteral("IsOverTime\t") + (h.IsOverTime() ? QStringLiteral("True") : QStringLiteral("False")));
    printFields(h);
}

// FIELD=VALUE into the record; false (said on standard error) for a name the record lacks.
bool assign(clsHotel& h, const QString& arg, const char* cmd) {
    // Only the first equals sign splits, so Remark=a=b sets Remark to "a=b". A position above 0
    // rules out both a missing sign (-1) and an empty name (0). Without a sign, left(-1) returns
    // the whole argument, which then appears in the message.
    const qsizetype eq = arg.indexOf(u'=');
    if (eq > 0 && Hotel::SetField(h, arg.left(eq), arg.mid(eq + 1))) return true;
    QTextStream(stderr) << cmd << ": no field " << arg.left(eq) << '\n';
    return false;
}

// hotelrec [FIELD=VALUE]... [OP]...
int cmdHotelRec(Ctx& c) {
    // Held by shared pointer because the clone operation replaces it: every later operation and
    // the final print then act on the copy.
    auto h = std::make_shared<clsHotel>();
    bool opened = false;
    // Opens the account set at the first operation that needs it and remembers success, so a
    // second detail or children does not open it again, and a run without them never opens it
    // here.
    auto openDb = [&] {
        if (!opened) opened = ProbeOpenAccountSet(c);
        return opened;
    };
    // Arguments run strictly from left to right and change the same record, so a field must be
    // assigned before the operation that is to see it. Lines printed by operations come before the
    // final record.
    for (const QString& arg : c.args) {
        const qsizetype eq = arg.indexOf(u'=');
        // Operation names are matched in lower case and before field names. YHMoney=20 therefore
        // becomes the operation yhmoney with value "20" and goes through SetYHMoney(), not through
        // assign(). A field assignment still gets the argument with its case unchanged.
        const QString op = (eq < 0 ? arg : arg.left(eq)).toLower();
        const QString value = eq < 0 ? QString() : arg.mid(eq + 1);
        if (op == QLatin1String("yhmoney")) h->SetYHMoney(Val(value));
        else if (op == QLatin1String("updateprice")) h->UpdatePrice();
        else if (op == QLatin1String("clone")) h = h->Clone();
        else if (op == QLatin1String("newcode")) println(QStringLiteral("newcode\t") + shown(h->GenNewBillCode()));
        else if (op == QLatin1String("yytime")) println(QStringLiteral("yytime\t") + shown(h->GetYYTime(long(Val(value)))));
        else if (op == QLatin1String("cell")) println(QStringLiteral("cell\t") + shown(h->GetCellText(long(Val(value)))));
        else if (op == QLatin1String("detail")) {
            if (!openDb()) return 1;
            println(QStringLiteral("detail\t") + shown(h->GetDetailText(long(Val(value)))));
        } else if (op == QLatin1String("children")) {
            if (!openDb()) return 1;
            println(QStringLiteral("children\t") + shown(h->GetChildCodeList()));
        } else if (eq <= 0 || !assign(*h, arg, "hotelrec")) {
            // Reached by an unknown word, an argument starting with an equals sign, or a name that
            // assign() refused. The final record is not printed then, though earlier operations
            // have already run.
            return usage(QStringLiteral("hotelrec [FIELD=VALUE]... [yhmoney=V | updateprice | clone | newcode | yytime=LTYPE | "
                                        "cell[=SHOWSTATE] | detail=LTYPE | children]..."));
        }
    }
    printRecord(*h);
    return 0;
}

// Null is tested before any conversion, so it prints differently from an empty text. Date columns
// take the record's own date format; other types go through CStr and the line-break escape.
QString columnValue(const Recordset& rs, int i) {
    const QVariant v = rs.Fields(i);
    if (IsNull(v)) return QStringLiteral("<null>");
    if (rs.Field(i).Type == FieldType::Date) return Hotel::DateTimeText(CDate(v));
    return shown(CStr(v));
}

// hotelrow load TABLE ID | hotelrow save TABLE new|ID [FIELD=VALUE]...
int cmdHotelRow(Ctx& c) {
    const QString use = QStringLiteral("hotelrow load TABLE ID | hotelrow save TABLE new|ID [FIELD=VALUE]...");
    // Checked before the three fixed arguments are read by index below.
    if (c.args.size() < 3) return usage(use);
    const QString mode = c.args[0], table = c.args[1], which = c.args[2];
    // The table comes from the command line: only a plain name reaches the statement.
    if (!IsPlainIdent(table)) return usage(use);
    if (!ProbeOpenAccountSet(c)) return 1;
    clsDbAdo* db = gDbData.get();
    clsHotel h;
    if (mode == QLatin1String("load")) {
        if (c.args.size() != 3) return usage(use);
        // The row number passes through toLong, so only digits and a sign can enter the statement;
        // text that is no number becomes 0.
        const RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID = ") +
                                           QString::number(which.toLong()));
        if (!rs) {
            QTextStream(stderr) << db->ErrText() << '\n';
            return 1;
        }
        // With true the record is filled from the row; the save branch passes false to write the
        // record into the row.
        h.Serial(true, rs.get());
        printRecord(h);
        return 0;
    }
    if (mode != QLatin1String("save")) return usage(use);
    // All assignments are made before the row is opened for writing, so a bad field name ends the
    // command with 2 and the table untouched.
    for (qsizetype i = 3; i < c.args.size(); ++i)
        if (!assign(h, c.args[i], "hotelrow")) return 2;
    const bool isNew = which == QLatin1String("new");
    long id = which.toLong();
    RecordsetPtr rs;
    if (isNew) {
        const RecordsetPtr top = db->OpenRs(QStringLiteral("Select Max(ID) From ") + table);
        // The new ID is one above the highest: with 41 in the table it is 42. If the query fails
        // or returns no row it is 1. It is set after the assignments, so an ID=... argument does
        // not survive for a new row.
        id = top && !top->Eof() ? long(Val(top->Fields(0))) + 1 : 1;
        h.ID = id;
        // The condition is false for every row, which gives an empty recordset that still has the
        // table's columns. AddNew must come before Serial so that there is a row to fill.
        rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
        if (rs) rs->AddNew();
    } else {
        rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID = ") + QString::number(id));
        // Stops before anything is written when the ID does not exist. A recordset that failed to
        // open skips this test and is reported by the null check below.
        if (rs && rs->Eof()) {
            QTextStream(stderr) << "hotelrow: no row " << id << '\n';
            return 1;
        }
    }
    if (!rs) {
        QTextStream(stderr) << db->ErrText() << '\n';
        return 1;
    }
    h.Serial(false, rs.get());
    // Must follow Serial: the record was not loaded from this row, so its own ID need not match.
    // Setting the column last keeps the ID given on the command line.
    if (!isNew) rs->SetField(QStringLiteral("ID"), qint32(id));
    if (!rs->Update()) {
        QTextStream(stderr) << rs->ErrText() << '\n';
        return 1;
    }
    // Reads the row again with a new query, so the col lines show what the database stored, not
    // what the recordset held before Update().
    const RecordsetPtr back =
        db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID = ") + QString::number(id));
    if (back && !back->Eof())
        for (int i = 0; i < back->FieldCount(); ++i)
            println(QStringLiteral("col\t") + back->Field(i).Name + u'\t' + columnValue(*back, i));
    // These three come from the record in memory, not from the row, and can be compared with the
    // col lines above.
    println(QStringLiteral("BeginDate\t") + h.BeginDate);
    println(QStringLiteral("RemainTimes\t") + h.RemainTimes);
    println(QStringLiteral("YDLKDate\t") + h.YDLKDate);
    return 0;
}

// hotelctrl load|save ITEM... [FIELD=VALUE]..., ITEM KEY:KIND[:DATACODE]=TEXT
int cmdHotelCtrl(Ctx& c) {
    const QString use = QStringLiteral("hotelctrl load|save KEY:KIND[:DATACODE]=TEXT... [FIELD=VALUE]...");
    if (c.args.isEmpty() || (c.args[0] != QLatin1String("load") && c.args[0] != QLatin1String("save"))) return usage(use);
    const bool load = c.args[0] == QLatin1String("load");
    // Declared before items, so it is destroyed after them.
    QWidget form;
    form.resize(900, 700);
    ControlItems items;
    items.SetForm(&form);
    clsHotel h;
    QStringList texts;
    bool combo = false;
    for (qsizetype i = 1; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        // A colon ahead of the first equals sign marks a control item; anything else is a field.
        // Code:0=x and Code:0 are items, the second with empty text, while Remark=a:b is a field
        // assignment.
        const qsizetype eq = a.indexOf(u'='), colon = a.indexOf(u':');
        if (colon > 0 && (eq < 0 || colon < eq)) {
            // value() returns an empty string past the end of the list, so omitted parts become 0:
            // Code:2=abc has kind 2 and data code 0.
            const QStringList spec = a.left(eq < 0 ? a.size() : eq).split(u':');
            const int kind = spec.value(1).toInt();
            combo = combo || kind == 1;
            // texts has one entry per item added so far, so the fifth argument runs 300, 650, 1000
            // for the first three items.
            items.AddCtrl(kind, spec[0], QString(), 1200, 300 + 350 * int(texts.size()), 1500, 300, 0,
                          spec.value(2).toLong());
            texts << (eq < 0 ? QString() : a.mid(eq + 1));
        } else if (!assign(h, a, "hotelctrl")) {
            return usage(use);
        }
    }
    // Combo lists from the account set's lists, as the window has them; fixed lists need none.
    if (combo) ProbeOpenAccountSet(c);
    // Texts are set only now, after all items exist and the account set has been opened for
    // combos. Items count from 1 and texts from 0, hence texts[0] goes to Item(1).
    for (int i = 0; i < texts.size(); ++i)
        if (ControlItem* item = items.Item(i + 1)) item->SetText(texts[i]);
    // Loading goes from the record to the controls and saving the other way, so the output below
    // is the receiving side: control texts after load, record fields after save.
    const bool result = h.SerialControls(load, &items);
    if (load) {
        for (int i = 1; i <= items.Count(); ++i)
            println(items.Item(i)->FieldName + u'\t' + shown(items.Item(i)->Text()));
    } else {
        printFields(h);
    }
    println(QStringLiteral("result\t") + (result ? QStringLiteral("True") : QStringLiteral("False")));
    return 0;
}

// hotelgrid load|save KEYS [FIELD=VALUE]... [KEY:=TEXT]...
int cmdHotelGrid(Ctx& c) {
    const QString use = QStringLiteral("hotelgrid load|save KEYS [FIELD=VALUE]... [KEY:=TEXT]...");
    if (c.args.size() < 2 || (c.args[0] != QLatin1String("load") && c.args[0] != QLatin1String("save"))) return usage(use);
    const bool load = c.args[0] == QLatin1String("load");
    const QStringList keys = c.args[1].split(u',');
    GridModel g;
    // One column more than there are keys, because column 0 is fixed: keys A,B give three columns
    // with A in column 1. Row 0 is the header and row 1 the row under test.
    g.SetCols(int(keys.size()) + 1);
    g.SetFixedCols(1);
    g.SetRows(2);
    g.SetFixedRows(1);
    for (int i = 0; i < keys.size(); ++i) g.SetColKey(i + 1, keys[i]);
    auto h = std::make_shared<clsHotel>();
    for (qsizetype i = 2; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        // Looked for before a plain assignment, since this form also contains an equals sign;
        // assign() would search for a field named "Code:". For Code:=A1 the marker is at 4 and the
        // text starts at 6.
        const qsizetype cell = a.indexOf(QStringLiteral(":="));
        if (cell > 0) {
            const int col = g.ColIndex(a.left(cell));
            // Refuses both a key that is not in the grid and the fixed column.
            if (col < 1) return usage(use);
            g.SetTextMatrix(1, col, a.mid(cell + 2));
        } else if (!assign(*h, a, "hotelgrid")) {
            return usage(use);
        }
    }
    // An error thrown by the row transfer is a result to show, so it is printed and the command
    // still returns 0. The error state is cleared because it has been dealt with here.
    try {
        h->SerialGridRow(load, &g, 1);
    } catch (const VbError& e) {
        println(QStringLiteral("error\t") + e.Description);
        Err::Clear();
        return 0;
    }
    if (load) {
        for (int col = 1; col < g.Cols(); ++col) println(g.ColKey(col) + u'\t' + shown(g.TextMatrix(1, col)));
        // Compares pointers: 1 means the row holds this very record, not a copy with equal fields.
        println(QStringLiteral("rowdata\t") + (GetRowHotel(g, 1) == h ? QStringLiteral("1") : QStringLiteral("0")));
    } else {
        printFields(*h);
    }
    return 0;
}

// Its constructor runs at static initialisation, so nothing calls it by name. A new command needs
// an entry here to be found.
const ProbeRegistrar registrar{
    {"hotelrec", cmdHotelRec},
    {"hotelrow", cmdHotelRow},
    {"hotelctrl", cmdHotelCtrl},
    {"hotelgrid", cmdHotelGrid},
};

} // namespace
