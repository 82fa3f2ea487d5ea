// probe subcommands of records/: an asset's quantities from its movements, the parent updater and its
// number rules, the record operations on list grids and the small record helpers, on the account set of
// --db/--pg as --user (default Admin).
#include "Probe.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "records/ParentUpdater.h"
#include "records/dlgReCode.h"
#include "records/mdlDoc.h"
#include "records/mdlDoc_Flow.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "util/vb.h"

// The rows of sql as a list grid: a header row, row numbers in column 0, a column per field keyed by name.
bool ProbeLoadRecordsGrid(GridModel& g, const QString& sql) {
    // Reads through the global gDbData, so an account set must be open before the call.
    RecordsetPtr rs = gDbData->OpenRs(sql);
    if (!rs) {
        QTextStream(stderr) << "cannot open: " << gDbData->ErrText() << '\n';
        return false;
    }
    // There is one column more than there are fields, since column 0 holds the row number; field f
    // therefore sits in column f + 1 all through this function.
    g.SetCols(rs->FieldCount() + 1);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int f = 0; f < rs->FieldCount(); ++f) {
        g.SetColKey(f + 1, rs->Field(f).Name);
        g.SetTextMatrix(0, f + 1, rs->Field(f).Name);
    }
    // AddItem returns the index of the new row. With the one heading row at 0, the first record
    // gets row 1, which is the number ProbeSelectRows expects for it.
    for (; !rs->Eof(); rs->MoveNext()) {
        const int r = g.AddItem();
        g.SetTextMatrix(r, 0, QString::number(r));
        for (int f = 0; f < rs->FieldCount(); ++f) g.SetTextMatrix(r, f + 1, rs->FieldText(f));
    }
    return true;
}

// ROWS: a comma list of data rows, 1 the first; selected in that order.
void ProbeSelectRows(GridModel& g, const QString& rows) {
    // List-box selection lets separate rows be selected one by one. Numbers outside the grid are
    // passed over: with three records, "1,9" selects row 1 only.
    g.SetSelectionMode(gselListBox);
    for (const QString& r : rows.split(u',', Qt::SkipEmptyParts)) {
        const int row = int(Val(r));
        if (row >= 1 && row < g.Rows()) g.SetIsSelected(row, true);
    }
}

namespace {

// A lighter opening than ProbeStartAs: it opens the account set and logs in, but does not itself
// load the settings or the grid layouts. The login is tried only when the opening succeeded.
bool openRecordsAccountSet(const Ctx& c) {
    return ProbeOpenAccountSet(c) && ProbeLoginAs(c.user.isEmpty() ? QStringLiteral("Admin") : c.user);
}

int cmdCalcAmount(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("calcamount ASSETID GRIDTYPE EXCLUDEDID"));
    if (!openRecordsAccountSet(c)) return 1;
    EquipAmounts a;
    // The six figures are printed whether or not the recount succeeded, so a reader has to look at
    // the exit code before using them.
    const bool ok = CalcEquipSBAmount(UpdId(c.args[0]), UpdId(c.args[1]), UpdId(c.args[2]), a);
    QStringList cells;
    // The order of this list is the order of the printed cells: In, Out, KC, BG, CZ, HB.
    for (double v : {a.In, a.Out, a.KC, a.BG, a.CZ, a.HB}) cells << UpdNumText(v);
    println(cells.join(u'\t'));
    if (!ok) QTextStream(stderr) << "the recount failed (see the error log)\n";
    return ok ? 0 : 1;
}

int cmdUpdateParent(Ctx& c) {
    if (c.args.size() < 3) return usage(QStringLiteral("updateparent TABLE PARENTID RECORDID [FIELD=VALUE...]"));
    if (!openRecordsAccountSet(c)) return 1;
    // The form is never shown; it only carries the controls made below. It is declared before
    // items so that it is destroyed after them.
    QWidget form;
    ControlItems items;
    items.SetForm(&form);
    for (int i = 3; i < c.args.size(); ++i) {
        const qsizetype eq = c.args[i].indexOf(u'=');
        // A missing "=" or an empty field name stops the command here, before the updater is
        // called, so a bad pair leaves the records as they were.
        if (eq <= 0) return usage(QStringLiteral("updateparent TABLE PARENTID RECORDID [FIELD=VALUE...]"));
        const QString field = c.args[i].left(eq);
        // Each pair becomes a control named after its field, because UpdateParentByChild takes new
        // values as a set of controls. Only the first "=" splits, so the value may hold others.
        items.AddCtrl(0, field, field, 0, 0, 1500, 300);
        if (ControlItem* item = items.GetItem(field)) item->SetText(c.args[i].mid(eq + 1));
    }
    // Without pairs the updater gets null instead of an empty set of controls.
    UpdateParentByChild(c.args.size() > 3 ? &items : nullptr, c.args[0], UpdId(c.args[1]), UpdId(c.args[2]));
    println(QString::number(UpdateParentBranch(c.args[0])));
    return 0;
}

int cmdNumText(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("numtext TEXT..."));
    // Each text goes to a number and back, so one line shows the reading rule and the writing rule
    // together. No account set is needed.
    for (const QString& t : c.args) println(UpdNumText(UpdNum(t)));
    return 0;
}

int cmdFieldClass(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("fieldclass N..."));
    for (const QString& t : c.args) println(QString::number(GetFieldTypeClass(int(Val(t)))));
    return 0;
}

int cmdStrToBool(Ctx& c) {
    if (c.args.isEmpty()) return usage(QStringLiteral("strtobool TEXT..."));
    for (const QString& t : c.args) println(StrToBool(t) ? QStringLiteral("True") : QStringLiteral("False"));
    return 0;
}

int cmdMergeIds(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("mergeids LIST1 LIST2"));
    println(MergeIDList(c.args[0], c.args[1]));
    return 0;
}

int cmdAttachUrl(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("attachurl SERVERHTTP PATH"));
    // GetAttachUrl takes only the path, so the server address is handed over in the global
    // ServerHTTP. The global is printed after the call so that a change made to it there can be
    // seen.
    ServerHTTP = c.args[0];
    println(GetAttachUrl(c.args[1]));
    println(ServerHTTP);
    return 0;
}

int cmdProjEquipIds(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("projequipids NAME"));
    if (!openRecordsAccountSet(c)) return 1;
    println(GetProjEquipIDs(c.args[0]));
    return 0;
}

int cmdDetailInfo(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("detailinfo GRIDTYPE TABLE ID"));
    // FillDetailInfo works by grid type, and ProbeStartAs is the opening that also reads the grid
    // layouts from the account set when start-up found none.
    if (!ProbeStartAs(c)) return 1;
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From ") + c.args[1] + QStringLiteral(" Where ID=") +
                                      QString::number(long(Val(c.args[2]))));
    if (!rs) {
        QTextStream(stderr) << gDbData->ErrText() << '\n';
        return 1;
    }
    QPlainTextEdit box1, box2;
    FillDetailInfo(rs.get(), long(Val(c.args[0])), &box1, &box2);
    // n is the number of the box, 1 or 2, and leads each of its lines. Blank lines are dropped, so
    // a box without text prints nothing.
    int n = 1;
    for (QPlainTextEdit* box : {&box1, &box2}) {
        for (const QString& line : box->toPlainText().split(u'\n', Qt::SkipEmptyParts))
            println(QString::number(n) + u'\t' + line);
        ++n;
    }
    return 0;
}

// Starts after the fixed rows, so the headings are left out, while column 0 with the row number is
// printed.
void printRecordsGrid(const GridModel& g) {
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QStringList cells;
        for (int col = 0; col < g.Cols(); ++col) cells << g.TextMatrix(r, col);
        println(cells.join(u'\t'));
    }
}

// The order matters: the grid is filled through gDbData, which is opened by ProbeStartAs.
bool startRecordsGrid(Ctx& c, GridModel& g, const QString& sql) {
    if (!ProbeStartAs(c)) return false;
    return ProbeLoadRecordsGrid(g, sql);
}

int cmdObjectDel(Ctx& c) {
    if (c.args.size() < 5 || c.args.size() > 6)
        return usage(QStringLiteral("objectdel GRIDTYPE MSGID TABLE SQL ROWS [SUBTABLE]"));
    GridModel g;
    if (!startRecordsGrid(c, g, c.args[3])) return 1;
    ProbeSelectRows(g, c.args[4]);
    // value(5) gives an empty string when SUBTABLE is left out, where indexing would run past the
    // end. The rows must be selected before this call, which is told of them only through the
    // grid.
    ObjectDel(long(Val(c.args[0])), long(Val(c.args[1])), &g, c.args[2], true, nullptr, c.args.value(5));
    printRecordsGrid(g);
    return 0;
}

int cmdDelNull(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("delnull TABLE SQL KEY"));
    GridModel g;
    if (!startRecordsGrid(c, g, c.args[1])) return 1;
    ObjectDelNull(&g, c.args[0], c.args[2]);
    // The grid is printed as the call leaves it, which may differ from the rows SQL first
    // returned.
    printRecordsGrid(g);
    return 0;
}

int cmdReCode(Ctx& c) {
    if (c.args.size() < 2 || c.args.size() > 3) return usage(QStringLiteral("recode TABLE SQL [ROWS]"));
    GridModel g;
    if (!startRecordsGrid(c, g, c.args[1])) return 1;
    // Without ROWS this gets an empty list: the selection mode is still set, but no row is
    // selected.
    ProbeSelectRows(g, c.args.value(2));
    // The hook has to be in place before ObjectReCode is called. It shows the dialog, clicks OK at
    // once and returns the dialog's result, so the values the dialog opened with are the ones
    // accepted.
    dlgReCode::RunModal() = [](QDialog* d) {
        auto* dlg = static_cast<dlgReCode*>(d);
        dlg->show();
        dlg->cmdOk->click();
        return dlg->result();
    };
    ObjectReCode(&g, c.args[0]);
    printRecordsGrid(g);
    return 0;
}

// The registrar assigns into a map by name, so a name used twice, here or in another file, keeps
// only the handler registered last.
const ProbeRegistrar recordsCommands{{"calcamount", cmdCalcAmount},   {"updateparent", cmdUpdateParent},
                                     {"numtext", cmdNumText},         {"fieldclass", cmdFieldClass},
                                     {"strtobool", cmdStrToBool},     {"mergeids", cmdMergeIds},
                                     {"attachurl", cmdAttachUrl},
                                     {"projequipids", cmdProjEquipIds}, {"detailinfo", cmdDetailInfo},
                                     {"objectdel", cmdObjectDel},     {"delnull", cmdDelNull},
                                     {"recode", cmdReCode}};

// ---- approval flows ----

QString flowBool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

int cmdAuthDecide(Ctx& c) {
    if (c.args.size() != 8) return usage(QStringLiteral("authdecide CAPTION FLOW KIND TABLE ID ACTION OPINION EXTRA"));
    if (!openRecordsAccountSet(c)) return 1;
    // The outcome is in the printed True or False; the exit code is 0 in both cases once the
    // account set has opened.
    println(flowBool(SaveAuthInfoOne(c.args[0], UpdId(c.args[1]), UpdId(c.args[2]), c.args[3], UpdId(c.args[4]),
                                     c.args[5], c.args[6], c.args[7])));
    return 0;
}

int cmdFlowApprovers(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("flowapprovers FLOW STEP MAKER"));
    if (!openRecordsAccountSet(c)) return 1;
    QString name;
    // name is an output of this call, so the call stands in its own statement and is finished
    // before the line below reads it.
    const QString list = GetFlowStepApprovers(UpdId(c.args[0]), UpdId(c.args[1]), c.args[2], name);
    println(list + u'\t' + name);
    return 0;
}

int cmdLastStep(Ctx& c) {
    if (c.args.size() != 3) return usage(QStringLiteral("laststep ID KIND FLOW"));
    if (!openRecordsAccountSet(c)) return 1;
    QString name, next;
    // Fills name and next as well as returning the step, and the three are printed in that order.
    const long step = GetLastAuthStep(UpdId(c.args[0]), UpdId(c.args[1]), UpdId(c.args[2]), name, next);
    println(QString::number(step) + u'\t' + name + u'\t' + next);
    return 0;
}

int cmdAuthedMen(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("authedmen ID KIND"));
    if (!openRecordsAccountSet(c)) return 1;
    println(GetAuthedManList(UpdId(c.args[0]), UpdId(c.args[1])));
    return 0;
}

int cmdUserFlow(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("userflow KIND"));
    if (!openRecordsAccountSet(c)) return 1;
    // UserName is a global and not an argument, so the flow printed is that of the user the
    // command logged in as.
    println(QString::number(GetUserFlowID(UserName, UpdId(c.args[0]))));
    return 0;
}

// flowright LIST [KIND]: an empty LIST leaves the decision to the holders of KIND's audit right.
int cmdFlowRight(Ctx& c) {
    if (c.args.size() != 1 && c.args.size() != 2) return usage(QStringLiteral("flowright LIST [KIND]"));
    if (!openRecordsAccountSet(c)) return 1;
    // A missing KIND is passed on as 0.
    println(flowBool(HasFlowRight(c.args[0], c.args.size() > 1 ? UpdId(c.args[1]) : 0)));
    return 0;
}

int cmdFlowState(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("flowstate ID KIND"));
    if (!openRecordsAccountSet(c)) return 1;
    println(flowBool(CheckFlowState(UpdId(c.args[0]), UpdId(c.args[1]))));
    return 0;
}

// TICKS: "N=pass", "N=reject" or "N=submit", N counting record rows from 1 (the tick-all row not counted).
int cmdAuthBatch(Ctx& c) {
    const QString use = QStringLiteral("authbatch STATE CAPTION GRIDTYPE TABLE SQL TICKS [GROUP]");
    if (c.args.size() < 6 || c.args.size() > 7) return usage(use);
    const long state = UpdId(c.args[0]), gridType = UpdId(c.args[2]);
    // States other than 1 and 2 are refused before an account set is opened.
    if (state != 1 && state != 2) return usage(use);
    GridModel g;
    if (!startRecordsGrid(c, g, c.args[4])) return 1;
    // The approval columns are added before GridInitAuthCols works on them, and before ColIndex
    // looks them up by key below.
    GridAddAuthCols(&g, state);
    GridInitAuthCols(state, &g, gridType, c.args[3], c.args.value(6));
    // A tick-all row, when there is one, comes first among the data rows. Skipping it keeps N tied
    // to records: with one fixed row and a tick-all row, first is 2, so 3=pass marks row 4.
    const int first = IsAuthAllRow(&g, g.FixedRows()) ? g.FixedRows() + 1 : g.FixedRows();
    for (const QString& tick : c.args[5].split(u',', Qt::SkipEmptyParts)) {
        const QString kind = tick.section(u'=', 1);
        // An unknown word leaves key null, which turns into column -1 and the usage text. The same
        // happens when the grid has no column for the key.
        const char* key = kind == QLatin1String("pass")     ? "@AuthPass"
                          : kind == QLatin1String("reject") ? "@AuthNoPass"
                          : kind == QLatin1String("submit") ? "@AuthSubmit"
                                                            : nullptr;
        const int row = first + int(Val(tick.section(u'=', 0, 0))) - 1;
        const int col = key ? g.ColIndex(QString::fromLatin1(key)) : -1;
        if (col < 0 || row < first || row >= g.Rows()) return usage(use);
        // Ticks are written to the grid only, so a bad one later in the list ends the command
        // before SaveAuthInfoAll is reached.
        g.SetTextMatrix(row, col, QStringLiteral("True"));
    }
    SaveAuthInfoAll(state, c.args[1], &g, gridType, c.args[3]);
    const int id = g.ColIndex(QStringLiteral("ID")), lock = g.ColIndex(QStringLiteral("@IsLock"));
    // Each record row is listed with its lock state after the save, ticked or not, so the effect
    // on the other rows shows too.
    for (int r = first; r < g.Rows(); ++r)
        println(g.TextMatrix(r, id) + u'\t' + flowBool(StrToBool(g.TextMatrix(r, lock))));
    return 0;
}

const ProbeRegistrar flowCommands{{"authdecide", cmdAuthDecide}, {"flowapprovers", cmdFlowApprovers},
                                  {"laststep", cmdLastStep},     {"authedmen", cmdAuthedMen},
                                  {"userflow", cmdUserFlow},     {"flowright", cmdFlowRight},
                                  {"flowstate", cmdFlowState},   {"authbatch", cmdAuthBatch}};

} // namespace


// ---- pictures, stored files and the file index page ----
#include <QFile>
#include <QListWidget>
#include <QTextBrowser>

#include "platform/os/Shell.h"
#include "records/mdlDraw.h"

namespace {

// The rows of one record of a picture or file table; null (said on standard error) for a bad name.
RecordsetPtr pictureRow(const QString& table, const QString& id) {
    // The table name is joined into the statement, where it cannot be bound as a parameter, so
    // only a plain identifier is let through. The id is turned into a number for the same reason.
    if (!IsPlainIdent(table)) {
        QTextStream(stderr) << "not a table name: " << table << "\n";
        return nullptr;
    }
    RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") +
                                      QString::number(long(Val(id))));
    if (!rs || rs->Eof()) QTextStream(stderr) << "no row " << id << " in " << table << "\n";
    // A failed query and an empty result both come back as null, so a caller that gets a record
    // set can count on a current row.
    return rs && !rs->Eof() ? rs : nullptr;
}

int cmdAddPic(Ctx& c) {
    if (c.args.size() < 3) return usage(QStringLiteral("addpic TABLE OWNERID FILE..."));
    if (!ProbeStartAs(c)) return 1;
    // This command does not go through pictureRow, so it tests the table name itself before AddPic
    // gets it.
    if (!IsPlainIdent(c.args[0])) return usage(QStringLiteral("addpic TABLE OWNERID FILE..."));
    QListWidget list;
    int rc = 0;
    for (int i = 2; i < c.args.size(); ++i) {
        const long id = AddPic(c.args[i], &list, gDbData.get(), c.args[0], QStringLiteral("ContB"), QStringLiteral("ObjID"),
                               long(Val(c.args[1])));
        println(QString::number(id));
        // A negative id marks a file that was not added. The files after it are still tried, and a
        // single failure is enough for exit code 1.
        if (id < 0) rc = 1;
    }
    return rc;
}

int cmdOpenPic(Ctx& c) {
    if (c.args.size() != 2) return usage(QStringLiteral("openpic TABLE ID"));
    if (!ProbeStartAs(c)) return 1;
    RecordsetPtr rs = pictureRow(c.args[0], c.args[1]);
    if (!rs) return 1;
    QListWidget list;
    LoadListViewPic(&list, rs.get());
    // ListViewOpenFile is given the list but no row, so the entry to open has to be made current
    // first.
    if (list.count() > 0) list.setCurrentRow(0);
    ListViewOpenFile(&list, gDbData.get(), c.args[0]);
    // Printing also clears the log, so the print at the end of main does not repeat these lines.
    printShellLog();
    return 0;
}

int cmdOpenRowFile(Ctx& c) {
    if (c.args.size() < 2 || c.args.size() > 3) return usage(QStringLiteral("openrowfile TABLE ID [DEFAULTFOLDER]"));
    if (!ProbeStartAs(c)) return 1;
    // Called only for its checks on the table name and the row; the record set is dropped and the
    // grid is filled by a query of its own.
    if (!pictureRow(c.args[0], c.args[1])) return 1;
    GridModel g;
    if (!ProbeLoadRecordsGrid(g, QStringLiteral("Select * From ") + c.args[0] + QStringLiteral(" Where ID=") +
                                QString::number(long(Val(c.args[1])))))
        return 1;
    // The query is by ID, so the record wanted is in the first row after the headings. It is made
    // current because OpenRowFile is not told a row.
    g.SetRow(g.FixedRows());
    OpenRowFile(&g, c.args.value(2), c.args[0]);
    printShellLog();
    return 0;
}

int cmdHttpPage(Ctx& c) {
    if (c.args.size() != 1) return usage(QStringLiteral("httppage SQL"));
    if (!ProbeStartAs(c)) return 1;
    RecordsetPtr rs = gDbData->OpenRs(c.args[0]);
    if (!rs) {
        QTextStream(stderr) << gDbData->ErrText() << "\n";
        return 1;
    }
    QTextBrowser browser;
    GridModel g;
    LoadHttpPic(&browser, &g, rs.get());
    // The page is read back from the file and not from the browser widget, which would give its
    // own rendering of the HTML.
    QFile page(HttpPicPagePath());
    if (!page.open(QIODevice::ReadOnly)) return 1;
    // Written without println, so no line break is added to the page's own text.
    out() << QString::fromUtf8(page.readAll());
    out().flush();
    return 0;
}

int cmdPicFolder(Ctx& c) {
    if (c.args.size() != 4) return usage(QStringLiteral("picfolder NAME PREFIX CAPTION MODE"));
    // Works from the four arguments alone, so no account set is opened.
    println(GetPicFolderName(c.args[0], c.args[1], c.args[2], long(Val(c.args[3]))));
    return 0;
}

const ProbeRegistrar pictureCommands{{"addpic", cmdAddPic},         {"openpic", cmdOpenPic},
                                     {"openrowfile", cmdOpenRowFile}, {"httppage", cmdHttpPage},
                                     {"picfolder", cmdPicFolder}};

} // namespace
