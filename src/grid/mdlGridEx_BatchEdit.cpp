// Batch edit: one column of the selected records set to one value, in the table and in the grid.
#include <QComboBox>

#include "app/AppGlobals.h"
#include "grid/GridSeams.h"
#include "grid/mdlGridEx.h"
#include "grid/mdlGridEx_Mtl.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "grid/dlgInput.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {
// Sets one column of the selected rows to one value taken from a shared modal input box.
// GridBatchEdit changes table and grid together: a transaction spans the row updates, the cells
// are changed along the way, and an undo list puts them back when something fails.
// GridBatchEditMtl works on the grid and its rows' clsMtl objects instead and sends no statement
// itself. Both get the box from batchEditBox, read its controls while it is loaded and unload it
// as their last step.
const QString kBatchModule = QStringLiteral("mdlGridEx.");

// The input box of a batch edit, asked: the grid's columns as "key|caption" to choose from.
dlgInput* batchEditBox(GridModel* grid, const QVariant& msg, const QString& groupTable) {
    // The box is filled in a fixed order: Init, then the grid's own columns in place of what
    // cmbField held, then RegLoadCmbField, and the modal run last. The callers read the answer
    // from mRet and the combo boxes, so the box must stay loaded until they are done.
    dlgInput* box = dlgInput::Default();
    box->Init(3, msg, groupTable);
    box->cmbField->clear();
    // The caption comes from the lowest fixed row. A grid without fixed rows gives -1 here, and
    // its entries end in a bare bar, as in "Name|".
    const int caption = grid->FixedRows() - 1;
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
        box->cmbField->addItem(grid->ColKey(c) + QLatin1Char('|') + (caption >= 0 ? grid->TextMatrix(caption, c) : QString()));
    box->RegLoadCmbField();
    GridSeams::RunModal(box);
    return box;
}
} // namespace

// Gives true only after a commit; a cancelled box, a refused row and a raised error all leave the
// result false.
bool GridBatchEdit(GridModel* grid, const QString& table, const QString& groupTable, const BatchRowEdit& rowEdit) {
    bool changed = false;
    TrapVoid(kBatchModule, "GridBatchEdit", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        dlgInput* box = batchEditBox(grid, grid->Tag(), groupTable);
        if (box->mRet != 1) return;
        const QString entry = box->cmbField->currentText();
        const QString field = entry.section(QLatin1Char('|'), 0, 0);
        const QString text = box->cmbEdit->currentText();
        QString value = text;
        static const QStringList coded{QStringLiteral("htsftype"),     QStringLiteral("groupid"),     QStringLiteral("objid"),
                                       QStringLiteral("mtltype"),      QStringLiteral("colorgroupid"), QStringLiteral("sizegroupid"),
                                       QStringLiteral("permid"),       QStringLiteral("zjtype")};
        const int chosen = box->cmbEdit->currentIndex();
        // From here value and text can differ: picking an entry whose item data is 3 makes value
        // "3", while text keeps the shown name for the cell. Text typed without picking an entry
        // has index -1 and stays as typed.
        if (coded.contains(field.toLower()) && chosen >= 0) value = QString::number(box->cmbEdit->itemData(chosen).toLongLong());
        if (!gDbData) Err::Raise(91, QStringLiteral("Object variable not set"));
        // The condition matches no record; the recordset is opened for its field names and types.
        RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
        if (!rs) return;
        // Only a column the table has; its own name goes into the statement.
        const int f = rs->FieldIndex(field);
        if (f < 0) Err::Raise(3265, QStringLiteral("Item not found in this collection: ") + field);
        const QString column = rs->Field(f).Name;
        const bool numeric = IsNumericType(rs->Field(f).Type);
        // A numeric column gets the number in value, another column the quoted text, even if its
        // key is in the coded list.
        const QString set = numeric ? CStr(QVariant(Val(value))) : SqlQuote(text);
        const int idCol = grid->ColIndex(QStringLiteral("ID"));
        const int fieldCol = grid->ColIndex(field);
        if (idCol < 0 || fieldCol < 0) Err::Raise(381, QStringLiteral("Subscript out of range"));
        // All rows or none: a refused update puts the cells back.
        struct Undo {
            int row;
            QString text;
        };
        QList<Undo> undo;
        DbTransaction trans(gDbData.get());
        bool ok = trans.Open();
        QString refused;
        bool ruled = false;
        for (const int row : grid->SelectedRowList()) {
            const qint64 id = qint64(Round(Val(grid->TextMatrix(row, idCol))));
            // The old text is noted before the cell changes, and before ok is tested. If the
            // transaction did not open, the first row is still changed, noted and then put back
            // below.
            undo.append({row, grid->TextMatrix(row, fieldCol)});
            grid->SetTextMatrix(row, fieldCol, text);
            if (!ok) break;
            const auto write = [&] {
                return gDbData->ExecSQL(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + column + QStringLiteral(" = ") +
                                        set + QStringLiteral(" Where ID=") + QString::number(id));
            };
            if (rowEdit) {
                ok = rowEdit(id, column, numeric ? value : text, write, refused);
                // Tells a refusal by rowEdit from a failed statement: the first goes to the user
                // as a message, the second is raised as an error.
                ruled = !ok;
            } else {
                ok = write();
            }
        }
        if (ok && trans.Commit()) {
            changed = true;
            return;
        }
        // The error text is fetched before the rollback, so that it is still the failed update's.
        const QString why = ruled ? refused : gDbData->ErrText();
        trans.Rollback();
        for (const Undo& u : undo) grid->SetTextMatrix(u.row, fieldCol, u.text);
        // A row the record's own rules refuse is the user's to know, not an error.
        if (ruled) {
            if (!why.isEmpty()) MsgBox(why, vbExclamation);
            return;
        }
        Err::Raise(-1, why);
    });
    // Stands outside the trapped body because the returns above leave only the lambda; the box is
    // thus unloaded after a cancel as well.
    dlgInput::Unload();
    return changed;
}

void GridBatchEditMtl(GridModel* grid, long gridType, const std::function<void(int, int, const QString&)>& apply) {
    TrapVoid(kBatchModule, "GridBatchEditMtl", [&] {
        if (!grid) Err::Raise(91, QStringLiteral("Object variable not set"));
        dlgInput* box = batchEditBox(grid, QVariant(qlonglong(gridType)), QString());
        if (box->mRet != 1) return;
        const QString field = box->cmbField->currentText().section(QLatin1Char('|'), 0, 0);
        const QString text = box->cmbEdit->currentText();
        const int col = grid->ColIndex(field);
        if (col < 0) Err::Raise(381, QStringLiteral("Subscript out of range"));
        for (const int row : grid->SelectedRowList()) {
            // With apply given, the caller's function does the whole change for a row, cell text
            // included.
            if (apply) {
                apply(row, col, text);
                continue;
            }
            grid->SetTextMatrix(row, col, text);
            // The cell already holds the new text when UpdateGridRowToMtl is called. A row without
            // an object gets a new one first, since the call needs one to work on.
            std::shared_ptr<clsMtl> m = GetRowMtl(*grid, row);
            if (!m) {
                m = std::make_shared<clsMtl>();
                SetRowMtl(*grid, row, m);
            }
            UpdateGridRowToMtl(grid, row, *m);
        }
    });
    dlgInput::Unload();
}
