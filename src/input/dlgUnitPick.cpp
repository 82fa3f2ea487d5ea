/*
 * Lets the user tick units of one asset and returns their IDs as comma-separated text.
 * PickAssetUnits runs the whole exchange: it checks the asset, has the dialog load its rows, runs
 * it modally and reads the choice only after OK. Each row carries its unit's ID as item data, so
 * the visible text is free to change.
 */
#include "input/dlgUnitPick.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "grid/GridSeams.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "util/vb.h"

dlgUnitPick::dlgUnitPick(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgUnitPick"));
    setWindowTitle(QStringLiteral("选择资产明细"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("勾选要移动的资产明细："), this));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lstUnits"));
    box->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    resize(420, 360);
}

bool dlgUnitPick::Load(clsDbAdo& db, long objId, const QString& current) {
    // Parts that are not whole numbers are skipped: "12, 15,x" ticks 12 and 15. An ID that is not
    // among this asset's units gets no row and so is missing from Chosen.
    QSet<qlonglong> ticked;
    for (const QString& item : current.split(u','))
        if (bool ok = false; item.trimmed().toLongLong(&ok), ok) ticked.insert(item.trimmed().toLongLong());
    // The rows are read by position below, so the order of the selected columns must stay as it
    // is.
    const RecordsetPtr rs = db.OpenRsParams(
        QStringLiteral("Select ID, BarCode, CKName, Address, DBState From Equip_MX Where ObjID=? Order By BarCode, ID"),
        {qlonglong(objId)});
    if (!rs) {
        MsgBox(QStringLiteral("无法读取资产明细！"), vbExclamation);
        return false;
    }
    list->clear();
    for (; !rs->Eof(); rs->MoveNext()) {
        const qlonglong id = rs->Fields(0).toLongLong();
        QStringList parts{CStr(rs->Fields(1))};
        // Empty warehouse, place or state is left out so that no gap shows; the bar code keeps its
        // first place even when empty.
        for (int f = 2; f <= 4; ++f)
            if (const QString t = CStr(rs->Fields(f)); !t.isEmpty()) parts << t;
        auto* item = new QListWidgetItem(parts.join(QStringLiteral("  ")), list);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
    if (list->count() == 0) {
        MsgBox(QStringLiteral("该资产还没有资产明细，请先在资产列表中选中该资产，用右键菜单的【自动生成资产明细】按数量生成！"),
               vbExclamation);
        return false;
    }
    return true;
}

// Gives an empty text when nothing is ticked, so confirming that way clears the field.
QString dlgUnitPick::Chosen() const {
    QStringList ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ids << QString::number(list->item(i)->data(Qt::UserRole).toLongLong());
    return ids.join(u',');
}

// The text goes in as the current choice and must not be null. It is overwritten only on OK; every
// other way out leaves it untouched.
bool PickAssetUnits(QWidget* owner, clsDbAdo& db, long objId, QString* text) {
    if (objId < 1) {
        MsgBox(QStringLiteral("请先选定资产！"), vbExclamation);
        return false;
    }
    dlgUnitPick dlg(owner);
    if (!dlg.Load(db, objId, *text)) return false;
    if (GridSeams::RunModal(&dlg) != QDialog::Accepted) return false;
    *text = dlg.Chosen();
    return true;
}
