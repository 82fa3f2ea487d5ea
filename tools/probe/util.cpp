// probe subcommands of util/ (and the message-box seam they report through).
#include "Probe.h"

#include "platform/ui/MsgBox.h"
#include "platform/office/Workbook.h"
#include "app/mdlMain.h"
#include "io/mdlIO.h"
#include "util/App.h"
#include "settings/mdlReg.h"
#include "util/Clock.h"
#include "util/clsBinaryFile.h"
#include "io/dlgExport.h"
#include "util/Err.h"
#include "platform/office/clsExcel.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// One result line per TEXT argument.
int eachText(Ctx& c, const char* name, QString (*fn)(const QString&)) {
    // With at least one TEXT, output line n answers argument n. An empty TEXT is still passed to
    // fn and still gets its line.
    if (c.args.isEmpty()) return usage(QString::fromLatin1(name) + QStringLiteral(" TEXT..."));
    for (const QString& text : c.args) println(fn(text));
    return 0;
}

// eachText takes a plain function pointer, so a function used this way must take one const
// QString& and return a QString. One with further parameters, even defaulted ones, needs a
// wrapper.
int cmdPinyin(Ctx& c) { return eachText(c, "pinyin", GetPinyinInitials); }
int cmdIncCode(Ctx& c) { return eachText(c, "inccode", IncCodeNumber); }
int cmdUrlEnc(Ctx& c) { return eachText(c, "urlenc", EncodeURLText); }
int cmdEncPwd(Ctx& c) { return eachText(c, "encpwd", EncodePwd); }
int cmdDecPwd(Ctx& c) { return eachText(c, "decpwd", DecodePwd); }
int cmdStripLf(Ctx& c) { return eachText(c, "striplf", StripCrLf); }

int cmdErrLog(Ctx& c) {
    // The count must be exact, because the four values are told apart by position alone. A part
    // with nothing to say is given as an empty argument, not left out.
    if (c.args.size() != 4) return usage(QStringLiteral("errlog OBJECT PROC EXTRA DESCRIPTION"));
    WriteErrLog(c.args[0], c.args[1], c.args[2], c.args[3]);
    return 0;
}

// Shows one message box per TEXT with the VB style number STYLE (answers from LANXU_MSGBOX_ANSWERS) and
// prints the button taken: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int cmdMsgBox(Ctx& c) {
    if (c.args.size() < 2) return usage(QStringLiteral("msgbox STYLE TEXT..."));
    // A STYLE that is not a decimal number becomes 0, which in VB numbering is a box with only an
    // OK button. Styles add up as in VB: 4 (Yes/No) + 32 (question mark) = 36.
    const int style = c.args[0].toInt();
    // The boxes come one after another with the same style, so their answers are used up in the
    // order of the TEXT arguments.
    for (const QString& text : c.args.mid(1)) println(QString::number(MsgBox(text, style)));
    return 0;
}

int cmdNow(Ctx&) {
    // Goes through Now() rather than asking Qt for the time, so the line shows the time that
    // callers of Now() get, cut to whole seconds.
    println(Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return 0;
}


// ---- xlsx: the spreadsheet wrapper ------------------------------------------------------------

QString xlsxText(const QVariant& v) {
    // Turns a cell value, or a whole block of them, into one line of text. The switch is on the
    // stored type, not on what the value could convert to, so that a boolean is not printed as a
    // number.
    switch (v.typeId()) {
    // An invalid variant, such as a default-constructed one, prints as nothing.
    case QMetaType::UnknownType: return {};
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Whole numbers and doubles share one path, so a cell holding 3 and one holding 3.0 both
        // print "3". The shortest form gives just enough digits to read back the same double: 0.1
        // prints as 0.1, without a tail of rounding digits.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A block is a list of rows, each a list of cells. Cells are joined by commas and rows by
    // bars, so {1, 2} over {3, 4} prints "1,2|3,4". Each cell goes through this function again, so
    // it is formatted just like a single value.
    case QMetaType::QVariantList: {
        QStringList rows;
        for (const QVariant& row : v.toList()) {
            QStringList cells;
            for (const QVariant& cell : row.toList()) cells << xlsxText(cell);
            rows << cells.join(QLatin1Char(','));
        }
        return rows.join(QLatin1Char('|'));
    }
    // Text comes out as it is. A type with no string conversion gives an empty string.
    default: return v.toString();
    }
}

// A number given on the command line stays a number in the workbook; anything else is text.
QVariant xlsxValue(const QString& arg) {
    bool ok = false;
    const double d = arg.toDouble(&ok);
    return ok ? QVariant(d) : QVariant(arg);
}

bool xlsxBool(const QString& a) {
    // Anything else is false, including "2", "yes" and the empty string that stands for an omitted
    // argument.
    return a.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || a == QLatin1String("1");
}

// One member call; *line gets its result ("" for none). False when the member or its arguments are unknown.
bool xlsxMember(clsExcel& x, const QString& m, const QStringList& a, QString* line) {
    // These helpers read argument i in the type a member wants. QStringList::value gives an empty
    // string past the end, so an omitted optional argument becomes 0, "" or False instead of an
    // index error. WriteToCell with just its four required arguments thus passes 0, False, 0 and 0
    // for the rest.
    auto I = [&](int i) { return a.value(i).toInt(); };
    auto L = [&](int i) { return long(a.value(i).toLong()); };
    auto D = [&](int i) { return a.value(i).toDouble(); };
    auto S = [&](int i) { return a.value(i); };
    // Guards the required arguments only. The number has to match the count of leading arguments a
    // member cannot do without; later ones may be missing and fall back to the defaults above.
    auto need = [&](int n) { return a.size() >= n; };
    auto num = [](double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); };
    const QString T = QStringLiteral("True"), F = QStringLiteral("False");
    // A member without a result leaves this empty, and cmdXlsx then prints a blank line, which
    // keeps output lines in step with the calls.
    line->clear();
    // Each branch tests the exact, case-sensitive name together with the argument count. A known
    // name with too few arguments fails its own branch, falls through the others and reaches the
    // final return false, which is why the caller has one message for both cases.
    if (m == QLatin1String("SheetCount")) *line = num(x.SheetCount());
    else if (m == QLatin1String("SheetName") && need(1)) *line = x.SheetName(L(0));
    else if (m == QLatin1String("SetPageBreakByRow") && need(2)) *line = xlsxText(x.SetPageBreakByRow(I(0), L(1)));
    else if (m == QLatin1String("SetPageBreakByCol") && need(2)) *line = xlsxText(x.SetPageBreakByCol(I(0), L(1)));
    else if (m == QLatin1String("FindCell") && need(1)) *line = xlsxText(x.FindCell(S(0)));
    else if (m == QLatin1String("GetCell") && need(3)) *line = xlsxText(x.GetCell(I(0), L(1), S(2)));
    else if (m == QLatin1String("GetCellValue") && need(5)) *line = xlsxText(x.GetCellValue(I(0), L(1), L(2), L(3), L(4)));
    else if (m == QLatin1String("GetCellByColumn") && need(3)) *line = xlsxText(x.GetCellByColumn(I(0), L(1), L(2)));
    else if (m == QLatin1String("GetCellByKey") && need(3)) *line = xlsxText(x.GetCellByKey(I(0), S(1), L(2)));
    else if (m == QLatin1String("GetColumnByKey") && need(2)) *line = num(x.GetColumnByKey(I(0), S(1)));
    else if (m == QLatin1String("GetCellByName") && need(2)) *line = xlsxText(x.GetCellByName(I(0), S(1)));
    else if (m == QLatin1String("GetHead") && need(2)) *line = xlsxText(x.GetHead(I(0), S(1)));
    else if (m == QLatin1String("GetHeadByColumn") && need(2)) *line = xlsxText(x.GetHeadByColumn(I(0), I(1)));
    else if (m == QLatin1String("WriteToCellByKey") && need(4))
        x.WriteToCellByKey(xlsxValue(S(0)), I(1), S(2), L(3), L(4), xlsxBool(S(5)));
    else if (m == QLatin1String("WriteToCellByColumn") && need(4))
        x.WriteToCellByColumn(xlsxValue(S(0)), I(1), I(2), L(3), L(4), xlsxBool(S(5)), L(6));
    else if (m == QLatin1String("WriteToCell") && need(4))
        x.WriteToCell(xlsxValue(S(0)), I(1), S(2), L(3), L(4), xlsxBool(S(5)), I(6), L(7));
    else if (m == QLatin1String("WriteCellNameByKey") && need(4)) x.WriteCellNameByKey(S(0), I(1), S(2), L(3));
    else if (m == QLatin1String("WriteCellNameByColumn") && need(4)) x.WriteCellNameByColumn(S(0), I(1), I(2), L(3));
    else if (m == QLatin1String("WriteCellName") && need(4)) x.WriteCellName(S(0), I(1), S(2), L(3));
    else if (m == QLatin1String("GetCellName") && need(3)) *line = xlsxText(x.GetCellName(I(0), S(1), L(2)));
    else if (m == QLatin1String("GetCellNameByColumn") && need(3)) *line = xlsxText(x.GetCellNameByColumn(I(0), I(1), L(2)));
    else if (m == QLatin1String("WriteToHead") && need(3)) x.WriteToHead(S(0), I(1), S(2));
    else if (m == QLatin1String("WriteToHeadByColumn") && need(3)) x.WriteToHeadByColumn(S(0), I(1), I(2));
    else if (m == QLatin1String("SetColumnWidthByKey") && need(4)) x.SetColumnWidthByKey(I(0), S(1), S(2), D(3));
    else if (m == QLatin1String("GetColumnWidthByKey") && need(2)) *line = num(x.GetColumnWidthByKey(I(0), S(1)));
    else if (m == QLatin1String("SetColumnWidthByColumn") && need(4)) x.SetColumnWidthByColumn(I(0), I(1), I(2), D(3));
    else if (m == QLatin1String("GetColumnWidthByColumn") && need(2)) *line = num(x.GetColumnWidthByColumn(I(0), I(1)));
    else if (m == QLatin1String("SetColumnWidth") && need(4)) x.SetColumnWidth(I(0), S(1), S(2), D(3));
    else if (m == QLatin1String("GetColumnWidth") && need(2)) *line = num(x.GetColumnWidth(I(0), S(1)));
    else if (m == QLatin1String("SetRowHeight") && need(4)) x.SetRowHeight(I(0), I(1), I(2), D(3));
    else if (m == QLatin1String("GetRowHeight") && need(2)) *line = num(x.GetRowHeight(I(0), I(1)));
    else if ((m == QLatin1String("AddLine") || m == QLatin1String("AddLightLine") || m == QLatin1String("AddRectangle") ||
              m == QLatin1String("AddEllipse")) && need(5))
        *line = xlsxText(x.AddLine(I(0), D(1), D(2), D(3), D(4)));
    else if (m == QLatin1String("AddArc") && need(9))
        *line = xlsxText(x.AddArc(I(0), D(1), D(2), D(3), D(4), D(5), D(6), D(7), D(8)));
    else if (m == QLatin1String("AddText") && need(4)) *line = xlsxText(x.AddText(I(0), D(1), D(2), S(3)));
    else if (m == QLatin1String("MergeCellsEx") && need(5)) x.MergeCellsEx(I(0), S(1), L(2), S(3), L(4));
    else if (m == QLatin1String("MergeCells") && need(5)) x.MergeCells(I(0), L(1), L(2), L(3), L(4));
    else if (m == QLatin1String("SetCell") && need(4)) x.SetCell(I(0), S(1), L(2), xlsxValue(S(3)));
    else if (m == QLatin1String("SetCellText") && need(6)) x.SetCellText(I(0), L(1), L(2), L(3), L(4), xlsxValue(S(5)));
    else if (m == QLatin1String("SetCellStateEx") && need(5)) x.SetCellStateEx(I(0), L(1), L(2), L(3), L(4), L(5), xlsxBool(S(6)));
    else if (m == QLatin1String("SetCellState") && need(5)) x.SetCellState(I(0), L(1), S(2), L(3), S(4), L(5), xlsxBool(S(6)));
    else if (m == QLatin1String("IsRowHidden") && need(2)) *line = x.IsRowHidden(I(0), L(1)) ? T : F;
    else if (m == QLatin1String("SetCellColorEx") && need(5)) x.SetCellColorEx(I(0), L(1), L(2), L(3), L(4), L(5));
    else if (m == QLatin1String("SetCellColor") && need(5)) x.SetCellColor(I(0), L(1), S(2), L(3), S(4), L(5));
    else if (m == QLatin1String("GetCellLeft") && need(3)) *line = num(x.GetCellLeft(I(0), S(1), I(2)));
    else if (m == QLatin1String("GetCellLeftByColumn") && need(3)) *line = num(x.GetCellLeftByColumn(I(0), I(1), I(2)));
    else if (m == QLatin1String("GetCellLeftByKey") && need(3)) *line = num(x.GetCellLeftByKey(I(0), S(1), I(2)));
    else if (m == QLatin1String("GetCellTop") && need(3)) *line = num(x.GetCellTop(I(0), S(1), I(2)));
    else if (m == QLatin1String("GetCellTopByColumn") && need(3)) *line = num(x.GetCellTopByColumn(I(0), I(1), I(2)));
    else if (m == QLatin1String("GetCellTopByKey") && need(3)) *line = num(x.GetCellTopByKey(I(0), S(1), I(2)));
    else if (m == QLatin1String("GetCellRight") && need(3)) *line = num(x.GetCellRight(I(0), S(1), I(2)));
    else if (m == QLatin1String("GetCellRightByColumn") && need(3)) *line = num(x.GetCellRightByColumn(I(0), I(1), I(2)));
    else if (m == QLatin1String("GetCellRightByKey") && need(3)) *line = num(x.GetCellRightByKey(I(0), S(1), I(2)));
    else if (m == QLatin1String("GetCellBottom") && need(3)) *line = num(x.GetCellBottom(I(0), S(1), I(2)));
    else if (m == QLatin1String("GetCellBottomByColumn") && need(3)) *line = num(x.GetCellBottomByColumn(I(0), I(1), I(2)));
    else if (m == QLatin1String("GetCellBottomByKey") && need(3)) *line = num(x.GetCellBottomByKey(I(0), S(1), I(2)));
    else if (m == QLatin1String("AddSheet") && need(1)) x.AddSheet(S(0));
    else if (m == QLatin1String("DeleteSheet") && need(1)) *line = x.DeleteSheet(L(0)) ? T : F;
    else if (m == QLatin1String("CopySheet") && need(1)) x.CopySheet(S(0), xlsxBool(S(1)));
    else if (m == QLatin1String("RunMarco") && need(1)) x.RunMarco(S(0));
    else if (m == QLatin1String("Visible")) {
        // One name serves both directions: without an argument it reads the setting, with one it
        // writes it and leaves the result line empty.
        if (a.isEmpty()) *line = x.Visible() ? T : F;
        else x.Visible(xlsxBool(S(0)));
    } else if (m == QLatin1String("SetPageSetupMargin") && need(1)) x.SetPageSetupMargin(L(0));
    else if (m == QLatin1String("SetPageSetupMarginEx")) x.SetPageSetupMarginEx();
    else if (m == QLatin1String("ReadPageSetupMarin") && need(1)) x.ReadPageSetupMarin(L(0));
    else if (m == QLatin1String("ReadPageSetupMarinByFileName") && need(1)) *line = x.ReadPageSetupMarinByFileName(S(0)) ? T : F;
    else if (m == QLatin1String("Margins")) {
        // the six stored margins, for checking the page-margin members
        *line = QStringList{num(x.mHeaderMargin), num(x.mFooterMargin), num(x.mTopMargin), num(x.mBottomMargin),
                            num(x.mLeftMargin), num(x.mRightMargin)}.join(QLatin1Char(','));
    } else if (m == QLatin1String("SetMargins") && need(6)) {
        // Takes the six values in the order in which Margins prints them: header, footer, top,
        // bottom, left, right. Only the fields of x are set; no member function is called here, so
        // a separate call is needed to use them.
        x.mHeaderMargin = D(0);
        x.mFooterMargin = D(1);
        x.mTopMargin = D(2);
        x.mBottomMargin = D(3);
        x.mLeftMargin = D(4);
        x.mRightMargin = D(5);
    } else return false;
    // True means that the member was found and called, not that it succeeded. A member's own
    // failure shows in the result line or as a thrown VbError.
    return true;
}

int cmdXlsx(Ctx& c) {
    // "new" means creation only when a FILE follows. A lone "xlsx new" goes on to the second form
    // and is taken as a workbook called "new".
    if (c.args.size() >= 2 && c.args[0] == QLatin1String("new")) {
        office::Workbook book;
        // An xlsx workbook needs at least one sheet, so one named Sheet1 is made when no names are
        // given. Otherwise the sheets are added in argument order.
        const QStringList names = c.args.size() > 2 ? c.args.mid(2) : QStringList{QStringLiteral("Sheet1")};
        for (const QString& n : names) {
            office::Sheet sh;
            sh.name = n;
            book.sheets.append(sh);
        }
        QString error;
        // The error text is printed after a tab on the same line, so the first field is True or
        // False in both outcomes.
        if (!book.SaveXlsx(c.args[1], &error)) {
            println(QStringLiteral("False\t") + error);
            return 1;
        }
        println(QStringLiteral("True"));
        return 0;
    }
    if (c.args.isEmpty()) return usage(QStringLiteral("xlsx new FILE [SHEET...] | xlsx FILE MEMBER ARGS... [+ MEMBER ARGS...]..."));
    clsExcel x;
    // The outcome of opening is the first output line. After False no member is called, and the
    // result is 1.
    const bool opened = x.OpenExcelBook(c.args[0]);
    println(opened ? QStringLiteral("True") : QStringLiteral("False"));
    if (!opened) return 1;
    // Cuts the remaining arguments into one list per call, with the member name first. "SheetCount
    // + SheetName 1" becomes {SheetCount} and {SheetName, 1}.
    QList<QStringList> calls;
    for (const QString& a : c.args.mid(1)) {
        // A new list is started by "+" and also by the very first argument, so that last() below
        // has a list to work on. The "+" itself is dropped, which means a lone "+" cannot be
        // passed to a member as a value.
        if (a == QLatin1String("+") || calls.isEmpty()) {
            calls.append(QStringList());
            if (a == QLatin1String("+")) continue;
        }
        calls.last().append(a);
    }
    int rc = 0;
    for (const QStringList& call : calls) {
        // A leading, doubled or trailing "+" leaves an empty list, which has no call[0] to look
        // up.
        if (call.isEmpty()) continue;
        QString line;
        // The try is inside the loop, so an error in one call is printed in its place and later
        // calls still run on the same open workbook. rc is never set back to 0, so one failure
        // anywhere makes the whole command return 1.
        try {
            if (!xlsxMember(x, call[0], call.mid(1), &line)) {
                println(QStringLiteral("unknown member or arguments: ") + call.join(QLatin1Char(' ')));
                rc = 1;
                continue;
            }
        } catch (const VbError& e) {
            line = QStringLiteral("error %1: %2").arg(e.Number).arg(e.Description);
            rc = 1;
        }
        println(line);
    }
    // The workbook is closed once, after the last call, even if some calls failed. Closing can
    // throw by itself, and it is outside the loop's try, so it needs its own handler; a failure
    // here gives 1 even if all calls went well.
    try {
        x.CloseExcel(true);
    } catch (const VbError& e) {
        println(QStringLiteral("error %1: %2").arg(e.Number).arg(e.Description));
        return 1;
    }
    return rc;
}


// ---- exportdlg: the export options dialog -------------------------------------------------------

int cmdExportDlg(Ctx& c) {
    if (c.args.isEmpty())
        return usage(QStringLiteral("exportdlg CAPTION [type=N | name=TEXT | browse | ok | cancel | close]..."));
    // Done before the dialog is built, so that the settings are in place when its constructor and
    // Init run.
    if (!readSysInfo()) LoadSysSetting();
    // The dialog lives on the stack and no event loop is started for it. Its handlers are called
    // directly, and its fields can still be read after OK or Cancel.
    dlgExport dlg(ExportDialogHost());
    dlg.Init(1, nullptr, c.args[0]);
    // Actions apply from left to right, so name=TEXT has to come before ok to be seen by it. An
    // unknown action ends the command before any state is printed.
    for (const QString& a : c.args.mid(1)) {
        // "type=" and "name=" are both five characters, hence mid(5). The type is a row index from
        // 0, and text that is not a number selects row 0.
        if (a.startsWith(QLatin1String("type="))) dlg.lstType->setCurrentRow(a.mid(5).toInt());
        else if (a.startsWith(QLatin1String("name="))) dlg.txtFileName->setText(a.mid(5));
        else if (a == QLatin1String("browse")) dlg.cmbBrowFilePath_Click();
        else if (a == QLatin1String("ok")) dlg.cmdOK_Click();
        else if (a == QLatin1String("cancel")) dlg.cmdCancel_Click();
        else if (a == QLatin1String("close")) {
            // The close box belongs to the shown window.
            dlg.show();
            dlg.close();
        }
        else return usage(QStringLiteral("unknown action: ") + a);
    }
    QStringList items;
    for (int i = 0; i < dlg.cmbFilePath->count(); ++i) items << dlg.cmbFilePath->itemText(i);
    println(QStringLiteral("txtFileName=") + dlg.txtFileName->text());
    println(QStringLiteral("lblNote=") + dlg.lblNote->text());
    // isHidden tells whether the box itself was hidden. isVisible would not do: the dialog is
    // normally not shown here, and a child of an unshown window is never visible, so the answer
    // would be 0 each time.
    println(QStringLiteral("chkExcelType=") + (dlg.chkExcelType->isHidden() ? QStringLiteral("0") : QStringLiteral("1")));
    println(QStringLiteral("cmbFilePath=") + items.join(QLatin1Char('|')));
    println(QStringLiteral("selected=") + dlg.cmbFilePath->currentText());
    println(QStringLiteral("mRet=") + QString::number(dlg.mRet));
    println(QStringLiteral("mlngExportType=") + QString::number(dlg.mlngExportType));
    println(QStringLiteral("mstrPath=") + dlg.mstrPath);
    println(QStringLiteral("mstrFileName=") + dlg.mstrFileName);
    // Target() is asked only when mRet is 1; in the other cases the line is printed with an empty
    // value, so the output keeps the same lines.
    println(QStringLiteral("target=") + (dlg.mRet == 1 ? dlg.Target() : QString()));
    return 0;
}

// ---- binfile: the sectioned binary file ----------------------------------------------------------

int cmdBinFile(Ctx& c) {
    const QString use = QStringLiteral(
        "binfile write FILE [S:name L:n D:x B:0|1 T:text X:hex type=T ver=MAJOR.MINOR pwdall=P pwdro=P]... | "
        "binfile read FILE [SECTION KINDS]");
    if (c.args.size() < 2) return usage(use);
    clsBinaryFile f;
    // One handler covers writing and reading. An error ends the command with 1, and lines printed
    // before it stay as the record of how far it got.
    try {
        if (c.args[0] == QLatin1String("write")) {
            // The open result is 0 on success. It is printed either way, so a failed open can be
            // told by its number.
            const long rc = f.OpenFileForWrite(c.args[1]);
            println(QString::number(rc));
            if (rc != 0) return 1;
            // Values go to the file in argument order with nothing sorted or grouped, so S:name
            // must come before the values meant for that section. A later read has to name the
            // kinds in the same order.
            for (const QString& a : c.args.mid(2)) {
                // Cuts off a two-character prefix such as "L:" and suits only those. The longer
                // keywords below cut by their own length instead: 5 for "type=", 4 for "ver=", 7
                // for "pwdall=" and 6 for "pwdro=".
                const QString v = a.mid(2);
                if (a.startsWith(QLatin1String("S:"))) f.AddSect(v);
                else if (a.startsWith(QLatin1String("L:"))) f.WriteLong(v.toLong());
                else if (a.startsWith(QLatin1String("D:"))) f.WriteDouble(v.toDouble());
                else if (a.startsWith(QLatin1String("B:"))) f.WriteBool(v == QLatin1String("1"));
                else if (a.startsWith(QLatin1String("T:"))) f.WriteString(v);
                else if (a.startsWith(QLatin1String("X:"))) f.WriteBinary(QByteArray::fromHex(v.toLatin1()));
                else if (a.startsWith(QLatin1String("type="))) f.FileType = a.mid(5);
                else if (a.startsWith(QLatin1String("ver="))) {
                    // "ver=2.5" gives 2 and 5. With "ver=3" the second section is empty and
                    // converts to 0, so the version is 3.0.
                    f.VerMajor = a.mid(4).section(QLatin1Char('.'), 0, 0).toLong();
                    f.VerMinor = a.mid(4).section(QLatin1Char('.'), 1, 1).toLong();
                } else if (a.startsWith(QLatin1String("pwdall="))) f.PwdAccessAll = a.mid(7);
                else if (a.startsWith(QLatin1String("pwdro="))) f.PwdReadOnly = a.mid(6);
                else {
                    // The file is already open for writing, so it is closed before leaving. Items
                    // ahead of the unknown one have been passed to f by then.
                    f.CloseFile();
                    return usage(QStringLiteral("unknown item: ") + a);
                }
            }
            f.CloseFile();
            return 0;
        }
        // Reading takes FILE alone or FILE with both SECTION and KINDS. Three arguments are
        // refused, since a section without kinds says nothing about what to read from it.
        if (c.args[0] != QLatin1String("read") || (c.args.size() != 2 && c.args.size() != 4)) return usage(use);
        const long rc = f.OpenFileForRead(c.args[1]);
        println(QString::number(rc));
        if (rc != 0) return 1;
        // The header goes on one line, tab-separated, so an empty field keeps its place and the
        // columns can still be counted.
        println(QStringList{f.FileType, QString::number(f.VerMajor), QString::number(f.VerMinor), f.PwdAccessAll,
                            f.PwdReadOnly}
                    .join(QLatin1Char('\t')));
        // Sections are numbered from 1, so the loop includes SectCount() itself. With no sections
        // nothing is printed here.
        for (long i = 1; i <= f.SectCount(); ++i) {
            println(f.SectName(i) + QLatin1Char('\t') + QString::number(f.SectPosition(i)));
        }
        if (c.args.size() == 4) {
            // Moves to the section before the values are read, since the read calls below take no
            // position. When the section is not there, False is printed, nothing is read, and the
            // command still ends with 0.
            const bool found = f.GotoSect(c.args[2]);
            println(found ? QStringLiteral("True") : QStringLiteral("False"));
            if (found)
                for (QChar k : c.args[3]) {
                    // Each letter reads one value, and the next letter goes on from there, so the
                    // kinds must match the order of writing. A section written with L:5 T:ab B:1
                    // and read with "LTB" prints 5, ab and True. Letters are raised to upper case
                    // first, so "ltb" does the same.
                    switch (k.toUpper().unicode()) {
                    case 'L': println(QString::number(f.ReadLong())); break;
                    case 'D': println(QString::number(f.ReadDouble(), 'g', QLocale::FloatingPointShortest)); break;
                    case 'B': println(f.ReadBool() ? QStringLiteral("True") : QStringLiteral("False")); break;
                    case 'T': println(f.ReadString()); break;
                    case 'X': println(QString::fromLatin1(f.ReadBinary().toHex())); break;
                    default: return usage(QStringLiteral("kinds are L, D, B, T, X"));
                    }
                }
        }
        f.CloseFile();
        return 0;
    } catch (const VbError& e) {
        println(QStringLiteral("error %1: %2").arg(e.Number).arg(e.Description));
        return 1;
    }
}


// The file dialogs as the program sets them up, then the choice (answered through LANXU_MSGBOX_ANSWERS).
int cmdFileDlg(Ctx& c) {
    const QString use = QStringLiteral("filedlg save|open PATH TYPEWORD [--multi] [--rpt FOLDER]");
    if (c.args.size() < 3) return usage(use);
    const bool save = c.args[0] == QLatin1String("save");
    // save is false both for "open" and for any misspelt word, so the word has to be checked again
    // before it is taken to mean open.
    if (!save && c.args[0] != QLatin1String("open")) return usage(use);
    bool multi = false;
    QString rpt;
    // Options start after the three fixed arguments. --rpt takes the next argument as its folder
    // and steps over it; as the last argument it has no folder and ends in the usage text. With
    // save, both options are accepted but not passed on.
    for (int i = 3; i < c.args.size(); ++i) {
        if (c.args[i] == QLatin1String("--multi")) multi = true;
        else if (c.args[i] == QLatin1String("--rpt") && i + 1 < c.args.size()) rpt = c.args[++i];
        else return usage(use);
    }
    // The settings have to be loaded before the setup below is worked out, as for the export
    // dialog.
    if (!readSysInfo()) LoadSysSetting();
    const QString path = c.args[1], word = c.args[2];
    // The setup is worked out and printed on its own before the dialog runs, so title, folder,
    // file, suffix and filter can be checked even when the dialog is then cancelled. The dialog
    // call below gets the same arguments.
    const FileDlgSetup s = save ? SaveFileDlgSetup(path, word, QString()) : OpenFileDlgSetup(path, word, multi, rpt);
    println(QStringList{s.title, s.folder, s.file, s.suffix, s.filter}.join(QLatin1Char('\t')));
    QString chosen = save ? ShowSaveFileDlg(path, word) : ShowOpenFileDlg(path, word, multi, rpt);
    // NUL characters in the answer are turned into bars, so that a choice made of several parts
    // prints as one readable line: a, NUL, b becomes "a|b".
    println(chosen.replace(QChar(0), QLatin1Char('|')));
    return 0;
}

// Stands last because it takes the addresses of the functions above. A new command needs an entry
// here, under the same word that its usage text shows; without one the function is not registered.
const ProbeRegistrar registrar{
    {"filedlg", cmdFileDlg},
    {"now", cmdNow},
    {"pinyin", cmdPinyin},
    {"inccode", cmdIncCode},
    {"urlenc", cmdUrlEnc},
    {"encpwd", cmdEncPwd},
    {"decpwd", cmdDecPwd},
    {"striplf", cmdStripLf},
    {"errlog", cmdErrLog},
    {"msgbox", cmdMsgBox},
    {"xlsx", cmdXlsx},
    {"exportdlg", cmdExportDlg},
    {"binfile", cmdBinFile},
};

} // namespace
