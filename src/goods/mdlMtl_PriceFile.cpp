/*
 * Carries the prices of voucher lines between the grid and a .mtl database file. Export makes the
 * file from the template when it does not exist yet and replaces its rows inside one transaction;
 * import reads the whole file into a map by goods code and unit, closes it, and then updates the
 * matching grid lines. Failures are raised from the steps to the TrapVoid in ImpExpMtlPriceFile,
 * so the success message is reached when the work before it went through.
 */
#include "goods/mdlMtl_PriceFile.h"

#include <QFile>
#include <QHash>

#include <memory>

#include "app/SystemSetup.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "platform/ui/grid/GridModel.h"
#include "util/Err.h"

namespace {
const QString kPriceFileModule = QStringLiteral("mdlMtl.");

// The file opened as the goods files made from the same template open.
std::unique_ptr<clsDbAdo> openPriceFile(const QString& path) {
    auto db = std::make_unique<clsDbAdo>();
    db->DBType = 0;
    db->DBSource = path;
    db->DBPwd = DataFilePwd();
    if (!QFile::exists(path) || !db->OpenDB()) Err::Raise(5, QStringLiteral("无法打开文件 ") + path);
    return db;
}

// The unit is part of the key because one goods can be priced by the piece and by the box.
QString lineKey(const clsMtl& m) { return m.Code + m.Unit; }

void exportFile(GridModel* grid) {
    const QString path = ShowSaveFileDlg(QString(), QStringLiteral("mtl"));
    if (path.isEmpty()) return;
    if (!QFile::exists(path) && !QFile::copy(DataFolder() + QStringLiteral("wqMtl.mtl"), path))
        Err::Raise(5, QStringLiteral("无法复制商品文件模板到 ") + path);
    // QFile::copy gives the new file the template's permissions, so a read-only template would
    // leave a file that cannot be written.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    auto db = openPriceFile(path);
    // All rows or none: a failure leaves the rows the file had.
    if (!db->BeginTrans()) Err::Raise(5, db->ErrText());
    bool ok = db->ExecSQL(QStringLiteral("Delete From Pub_CJPrice"));
    // The condition matches no row; the recordset serves just to append with the table's columns.
    RecordsetPtr rs = ok ? db->OpenRs(QStringLiteral("Select * From Pub_CJPrice Where 1=0")) : RecordsetPtr();
    ok = ok && rs;
    long n = 0;
    for (int row = grid->FixedRows(); ok && row < grid->Rows(); ++row) {
        const std::shared_ptr<clsMtl> m = GetRowMtl(*grid, row);
        if (!m) continue;
        rs->AddNew();
        m->Serial(false, rs.get());
        // The file's own row key: unsaved lines share IDs.
        rs->SetField(QStringLiteral("ID"), qlonglong(++n));
        ok = rs->Update();
    }
    // Taken before the close and the rollback, which could replace the error text.
    const QString why = rs && !rs->ErrText().isEmpty() ? rs->ErrText() : db->ErrText();
    if (rs) rs->Close();
    if (!ok || !db->CommitTrans()) {
        db->RollbackTrans();
        db->CloseDB();
        Err::Raise(5, why);
    }
    db->CloseDB();
    MsgBox(QStringLiteral("已经成功导出！"), vbInformation);
}

void importFile(GridModel* grid) {
    const QString path = ShowOpenFileDlg(QString(), QStringLiteral("mtl"));
    if (path.isEmpty()) return;
    QHash<QString, std::shared_ptr<clsMtl>> byKey;
    {
        auto db = openPriceFile(path);
        // Export numbers the IDs from 1 in grid order, so for repeated keys the topmost exported
        // line is the one that counts.
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From Pub_CJPrice Order By ID"));
        if (!rs) Err::Raise(5, db->ErrText());
        for (; !rs->Eof(); rs->MoveNext()) {
            auto m = std::make_shared<clsMtl>();
            m->Serial(true, rs.get());
            const QString key = lineKey(*m);
            if (!byKey.contains(key)) byKey.insert(key, m);
        }
        rs->Close();
        db->CloseDB();
    }
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
        const std::shared_ptr<clsMtl> m = GetRowMtl(*grid, row);
        if (!m) continue;
        // A key the file lacks gives a null pointer, and the line keeps its prices.
        if (const auto found = byKey.value(lineKey(*m))) {
            m->CostPrice = found->CostPrice;
            m->SalePrice = found->SalePrice;
            m->SetCJPrice(found->CJPrice());
            m->UpdatePrice(found->Price());
            UpdateMtlToGrid(grid, m, row, false);
        }
        UpdateTailGridByRow(grid, row);
    }
    MsgBox(QStringLiteral("已经成功导入！"), vbInformation);
}
} // namespace

void ImpExpMtlPriceFile(GridModel* grid, long mode) {
    if (!grid) return;
    if (mode == 1) TrapVoid(kPriceFileModule, "ImpExpMtlPriceFile", [&] { importFile(grid); });
    else TrapVoid(kPriceFileModule, "ImpExpMtlPriceFile", [&] { exportFile(grid); });
}

void UpdateGridRowJS(GridModel*, long) {}
