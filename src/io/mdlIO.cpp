/*
 * Exports a grid to an xlsx workbook, a CSV file or an Access file, and then offers to open the
 * result. ProcExport and ProcExportGrid let the user choose kind and target in dlgExport, fed by
 * ExportDialogHost, while ProcExportExcel asks only for a file name. The three entry points run
 * their bodies inside TrapVoid under the window's type name and do nothing without a grid. A
 * failed write is reported in a message box and ends the export before the offer to open. The two
 * mdlIOSeam functions hold replaceable hooks shared by the whole program.
 */
#include "io/mdlIO.h"

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "input/mdlControl.h"
#include "platform/office/Workbook.h"
#include "platform/os/Shell.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/office/GridSave.h"
#include "settings/mdlReg.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"
#include "platform/office/clsExcel.h"
#include "io/dlgExport.h"
#include "io/AccessCopy.h"
#include "grid/GridSeams.h"
#include "grid/dlgInput.h"
#include "util/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFileInfo>

// Empty until somebody assigns it through the returned reference, so ProcExport tests it before
// calling.
std::function<void(const QList<CopiedTable>&)>& mdlIOSeam::AccessWritten() {
    static std::function<void(const QList<CopiedTable>&)> f;
    return f;
}

// Runs the export dialog with exec() by default. Assigning another function through the reference
// lets a caller set the dialog's result without showing it.
std::function<int(QDialog*)>& mdlIOSeam::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

dlgExportHost ExportDialogHost() {
    dlgExportHost h;
    h.getSetting = [](const QString& n, const QVariant& d) { return GetRegSetting(n, d); };
    h.saveSetting = [](const QString& n, const QVariant& v) { SaveRegSetting(n, v); };
    h.loadHistory = [](const QWidget* w, QComboBox* c) { LoadComboHistory(w, c); };
    h.saveHistory = [](const QWidget* w, const QComboBox* c) { SaveComboHistory(w, c); };
    // Read when the dialog asks, not when the host is built, so a later change of DftPathOutput is
    // seen.
    h.defaultFolder = [] { return DftPathOutput; };
    h.addToHistory = [](QComboBox* c, const QString& f) { return AddToComboBoxList(c, f); };
    return h;
}

namespace {

// Tidies an exported workbook: no fills, automatic font colour, the grid's row height.
void exportOfferFile(const QString& path) {
    // Only Yes opens the file; with No the export is still complete.
    if (MsgBox(QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"),
               vbQuestion + vbYesNo) == vbYes)
        Shell::Open(path);
}

void exportOfferFolder(const QString& folder) {
    if (MsgBox(QStringLiteral("已成功导出,是否打开相应的目录? 单击是打开相应的文件夹目录！"),
               vbQuestion + vbYesNo) == vbYes)
        Shell::Open(folder);
}

// A file that could not be written is told, never left to the log alone.
void exportFailed(const QString& target, const QString& error) {
    MsgBox(QStringLiteral("导出失败，文件没有写成：\n") + target + QStringLiteral("\n") + error, vbExclamation);
}

} // namespace

void ProcExport(QWidget* window, GridModel* grid, const QString& caption, QObject*, const WholeListRows& wholeList) {
    // typeid on a dereferenced null pointer throws, and this line stands outside the trap, hence
    // the null test.
    const QString who = window ? WhoOfType(typeid(*window)) : QString();
    TrapVoid(who, "ProcExport", [&] {
        if (!grid) return;
        // The dialog lives on the stack until the export ends, because its target, kind, folder
        // and check box are read after it has closed.
        dlgExport dlg(ExportDialogHost(), window);
        dlg.Init(1, window, caption);
        mdlIOSeam::RunModal()(&dlg);
        if (dlg.mRet != 1) return;
        const QString target = dlg.Target();
        office::RemoveLeftoverTemps(DftPathOutput);
        QString error;
        bool written = true;
        // The page goes back however the write ends.
        struct PageBack {
            const WholeListRows& f;
            bool on = false;
            // Covers the ways out that skip the normal put-back below, such as an early return or
            // an exception. The reference to wholeList is valid here because the parameter
            // outlives this local.
            ~PageBack() {
                if (on) f(false, {});
            }
        } page{wholeList};
        const auto whole = [&](const std::function<void(int)>& moved) {
            // Does nothing when the caller gave no whole-list function or the whole list is
            // already in the grid.
            if (!wholeList || page.on) return;
            wholeList(true, moved);
            // Set only after wholeList has returned, so a call that throws is not answered by a
            // put-back.
            page.on = true;
        };
        switch (dlg.mlngExportType) {
        case 0: {
            BusyCursor wait;
            // A list of many rows takes seconds: the bar shows it going on.
            SetProgressOn(QStringLiteral("正在导出数据"));
            // Its destructor takes the progress bar down even if the filling or the write throws.
            struct ProgressOff {
                ~ProgressOff() { SetProgressOff(); }
            } off;
            // A whole list put into the grid first takes about a third of the time.
            const int filled = wholeList ? 30 : 0;
            // Filling takes the first 30 percent of the bar and writing the rest: half filled
            // shows 50 * 30 / 100 = 15, half written shows 30 + 50 * 70 / 100 = 65. Without a
            // whole list, filled is 0 and the write has the full bar.
            whole([filled](int percent) { SetProgressValue(percent * filled / 100); });
            // The tidied form in the one write: reading the written file back to tidy it held a list twice.
            written = SaveGridXlsx(*grid, target, &error, dlg.chkExcelType->isChecked() && grid->Rows() > 1,
                                   [filled](int percent) { SetProgressValue(filled + percent * (100 - filled) / 100); });
            break;
        }
        case 1: {
            BusyCursor wait;
            bool notList = false;
            QList<CopiedTable> done;
            // This branch works from the window, not the grid, so the whole list is not fetched.
            // It reports its own failures and returns, which leaves written true for the code
            // after the switch.
            if (!WriteAccessExport(window, target, &error, &notList, &done)) {
                if (notList) {
                    MsgBox(QStringLiteral("当前窗体的内容不支持导出到Access 操作！"), vbOKOnly);
                    return;
                }
                MsgBox(QStringLiteral("导出失败：") + error, vbExclamation);
                return;
            }
            if (mdlIOSeam::AccessWritten()) mdlIOSeam::AccessWritten()(done);
            break;
        }
        case 2: {
            BusyCursor wait;
            whole({});
            written = SaveGridCsv(*grid, target, &error);
            break;
        }
        default:
            return;
        }
        // The page is put back before any message box, so the user does not answer over the whole
        // list. Clearing the flag keeps the destructor from doing it a second time.
        if (page.on) {
            wholeList(false, {});
            page.on = false;
        }
        if (!written) {
            exportFailed(target, error);
            return;
        }
        if (dlg.mlngExportType == 0) exportOfferFile(target);
        else exportOfferFolder(dlg.mstrPath);
    });
}

void ProcExportExcel(QWidget* window, GridModel* grid) {
    const QString who = window ? WhoOfType(typeid(*window)) : QString();
    TrapVoid(who, "ProcExportExcel", [&] {
        if (!grid) return;
        const QString title = window ? window->windowTitle() : QString();
        QString path = ShowSaveFileDlg(JoinPath(DftPathOutput, title + QStringLiteral(".xlsx")), QStringLiteral("xls"));
        if (path.isEmpty()) return;
        // The write is always xlsx, so another ending is replaced: "list.xls" becomes "list.xlsx",
        // and "a.b.xls" becomes "a.b.xlsx" because completeBaseName cuts only at the last dot.
        if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
            path = JoinPath(QFileInfo(path).absolutePath(),
                            QFileInfo(path).completeBaseName() + QStringLiteral(".xlsx"));
        BusyCursor wait;
        office::RemoveLeftoverTemps(DftPathOutput);
        QString error;
        if (!SaveGridXlsx(*grid, path, &error, grid->HasDataRows())) {
            exportFailed(path, error);
            return;
        }
        exportOfferFile(path);
    });
}

void ProcExportGrid(QWidget* window, GridModel* grid, const QString& caption) {
    const QString who = window ? WhoOfType(typeid(*window)) : QString();
    TrapVoid(who, "ProcExportGrid", [&] {
        if (!grid) return;
        dlgInput* box = dlgInput::Default();
        box->Init(9, grid->Tag(), QString());
        box->cmbField->clear();
        // The last fixed row supplies the headings; with no fixed rows this is -1 and the headings
        // stay empty.
        const int heading = grid->FixedRows() - 1;
        for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
            box->cmbField->addItem(grid->ColKey(c) + QLatin1Char('|') + (heading >= 0 ? grid->TextMatrix(heading, c) : QString()));
        box->RegLoadCmbField();
        box->txtEdit->setText(QStringLiteral("3"));
        GridSeams::RunModal(box);
        if (box->mRet != 1) return;
        // The items read "key|heading", so the part before the first bar is the column key.
        const QString key = box->cmbField->currentText().section(QLatin1Char('|'), 0, 0);
        const int col = key.isEmpty() ? -1 : grid->ColIndex(key);
        // The sign is dropped, so "-3" counts as 3. Zero or text without a number becomes 1, since
        // perLine is the divisor of the remainder below.
        long perLine = std::labs(long(Round(Val(box->txtEdit->text()))));
        if (perLine == 0) perLine = 1;
        // The box is a shared instance, so its fields must be read before it is unloaded.
        dlgInput::Unload();
        if (col < 0) Err::Raise(3265, QStringLiteral("没有选择要导出的字段"));

        dlgExport dlg(ExportDialogHost(), window);
        dlg.Init(1, window, caption);
        mdlIOSeam::RunModal()(&dlg);
        if (dlg.mRet != 1) return;
        const QString target = dlg.Target();
        QString error;
        switch (dlg.mlngExportType) {
        case 0: {
            BusyCursor wait;
            office::RemoveLeftoverTemps(dlg.mstrPath);
            // A new workbook of one sheet stands where the old program copied its sheet template.
            office::Workbook book;
            // The sheet must be appended first, as last() needs a non-empty list.
            book.sheets.append(office::Sheet{});
            book.sheets.last().name = QStringLiteral("Sheet1");
            if (!book.SaveXlsx(target, &error)) {
                exportFailed(target, error);
                return;
            }
            if (grid->Rows() > 1) {
                clsExcel x;
                if (x.OpenExcelBook(target)) {
                    long line = 1, at = 1;
                    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
                        x.SetCell(1, QString::number(line), at, grid->TextMatrix(r, col));
                        at += 2;
                        if (r % perLine == 0) {
                            ++line;
                            at = 1;
                        }
                    }
                }
                x.CloseExcel(true);
            }
            exportOfferFile(target);
            break;
        }
        case 2: {
            BusyCursor wait;
            // The CSV takes the grid as it stands; the chosen column and perLine shape only the
            // workbook.
            if (!SaveGridCsv(*grid, target, &error)) {
                exportFailed(target, error);
                return;
            }
            exportOfferFolder(dlg.mstrPath);
            break;
        }
        default:
            // The column export has no Access form: nothing is written, so nothing is offered.
            break;
        }
    });
}
