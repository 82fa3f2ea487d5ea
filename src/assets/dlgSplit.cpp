/*
 * Runs the split of one asset from the record handed over to the saved parts. Init takes the
 * record and its ID, and Form_Load then fills the summary, the quantity box and the grid's layout,
 * so Init has to come first. Build has EquipSplit write the parts to Equip_CF and loads them into
 * the grid, where an edit recalculates its row. OK gathers the grid's text and passes it to
 * EquipSplit with the same asset ID. A successful save sets mRet and closes the dialog, while a
 * failed one leaves it open.
 */
#include "assets/dlgSplit.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "assets/EquipSplit.h"
#include "grid/GridSeams.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "grid/mdlJxc_Text.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlJxc.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The layout key of the parts grid, used alike for loading, the column dialog and the reload after
// it. The calling list's own type is kept apart in gridType_ and serves the summary text.
constexpr long kSplitGridType = 5123;

// A column the layout lacks gives an empty text instead of an access at index -1; the calculations
// below then count it as 0.
QString splitCell(const GridModel* g, int row, const QString& key) {
    const int c = g->ColIndex(key);
    return c < 0 ? QString() : g->TextMatrix(row, c);
}

} // namespace

dlgSplit::dlgSplit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSplit"));
    setWindowTitle(QStringLiteral("资产拆分"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The key serves as object name, as lookup key for Button and as the command passed to
    // tbrTop_ButtonClick, so a new entry also needs a branch there.
    const struct {
        const char* key;
        QString caption, tip;
    } defs[] = {{"OK", QStringLiteral("确定"), QStringLiteral("确定操作")},
                {"Build", QStringLiteral("预生成"), QString()},
                {"Set", QStringLiteral("列设置"), QString()},
                {"Cancel", QStringLiteral("取消"), QStringLiteral("取消操作")}};
    for (const auto& d : defs) {
        QAction* a = tbrTop->addAction(d.caption);
        const QString key = QString::fromLatin1(d.key);
        a->setObjectName(key);
        if (!d.tip.isEmpty()) a->setToolTip(d.tip);
        buttons_.insert(key.toLower(), a);
        // The key is captured by value because the loop's copy is gone by the time the button is
        // clicked.
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }

    fraInfo = new QGroupBox(QStringLiteral("资产信息"), this);
    fraInfo->setObjectName(QStringLiteral("fraInfo"));
    lblMsg = new QLabel(fraInfo);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblAmount = new QLabel(QStringLiteral("请输入预生成数量"), fraInfo);
    lblAmount->setObjectName(QStringLiteral("lblAmount"));
    txtAmount = new QLineEdit(fraInfo);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    auto* info = new QVBoxLayout(fraInfo);
    info->addWidget(lblMsg);
    auto* amount = new QHBoxLayout;
    amount->addWidget(lblAmount);
    amount->addWidget(txtAmount);
    amount->addStretch();
    info->addLayout(amount);

    grdPage = new GridView(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    connect(grid(), &GridModel::BeforeEdit, this, &dlgSplit::grdPage_BeforeEdit);
    connect(grid(), &GridModel::AfterEdit, this, &dlgSplit::grdPage_AfterEdit);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tbrTop);
    box->addWidget(fraInfo);
    box->addWidget(grdPage, 1);
    resize(720, 480);
}

dlgSplit::~dlgSplit() = default;

// Valid only once the constructor has created grdPage, which is why the edit signals are connected
// after that.
GridModel* dlgSplit::grid() const { return grdPage->grid(); }
QAction* dlgSplit::Button(const QString& key) const { return buttons_.value(key.toLower()); }

void dlgSplit::Init(RecordsetPtr rs, long lGridType) {
    rs_ = std::move(rs);
    // Reads the member, since rs has been moved from. No record, or one at its end, gives ID 0.
    objId_ = rs_ && !rs_->Eof() ? long(Val(CStr(rs_->Fields(QStringLiteral("ID"))))) : 0;
    gridType_ = lGridType;
}

void dlgSplit::Form_Load() {
    TrapVoid(WhoOf(this), "Form_Load", [&] {
        LoadFormPos(this);
        InitGridByType(grid(), kSplitGridType, true);
        grid()->SetEditable(gedKbdMouse);
        InitToolBar(tbrTop);
        lblMsg->setText(rs_ && !rs_->Eof() ? CStr(GetTextFromRs(gridType_, rs_.get(), 0)) : QString());
        // By default every part gets one item.
        txtAmount->setText(rs_ && !rs_->Eof() ? CStr(rs_->Fields(QStringLiteral("Amount"))) : QString());
        ApplyFormLanguage(this, objectName(), windowTitle());
    });
}

void dlgSplit::done(int result) {
    if (!posSaved_) {
        // Set before saving, so a second pass through here does not save the position again even
        // when the first attempt failed.
        posSaved_ = true;
        TrapVoid(WhoOf(this), "Form_Unload", [&] { SaveFormPos(this); });
    }
    QDialog::done(result);
}

void dlgSplit::tbrTop_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    if (k == QLatin1String("ok")) {
        SaveProp();
    } else if (k == QLatin1String("build")) {
        SplitEquip(QString::number(objId_), long(Round(Val(txtAmount->text()))));
    } else if (k == QLatin1String("set")) {
        dlgGridSet set(MainWindow() ? MainWindow() : this);
        set.Init(grid(), kSplitGridType, 0);
        set.Form_Load();
        GridSeams::RunModal(&set);
        // The grid takes up the layout again only when the column dialog ended with ModalResult 1.
        if (set.ModalResult == 1) ReloadGridDisp(grid(), kSplitGridType);
    } else if (k == QLatin1String("cancel")) {
        close();
    }
}

void dlgSplit::grdPage_BeforeEdit(int, int col, bool& cancel) {
    const QString key = grid()->ColKey(col).toLower();
    // ObjID ties a part to its asset and is what SplitEquip selects by, so neither key column may
    // be typed over.
    if (key == QLatin1String("id") || key == QLatin1String("objid")) cancel = true;
}

void dlgSplit::grdPage_AfterEdit(int row, int col) {
    // A part's value and residual value follow its quantity, price and rate; both stay editable.
    const QString key = grid()->ColKey(col).toLower();
    // SumP and EndValue are not among the triggers, so a figure typed there stands until the
    // quantity, price or rate of its row is edited next.
    if (key != QLatin1String("amount") && key != QLatin1String("price") && key != QLatin1String("jrate")) return;
    GridModel* g = grid();
    const double amount = Val(splitCell(g, row, QStringLiteral("Amount")));
    const double price = Val(splitCell(g, row, QStringLiteral("Price")));
    const double rate = Val(splitCell(g, row, QStringLiteral("JRate")));
    if (const int c = g->ColIndex(QStringLiteral("SumP")); c >= 0) g->SetTextMatrix(row, c, CStr(QVariant(amount * price)));
    // The rate is in percent: 2 items at 50 with a rate of 5 give a SumP of 100 and an EndValue of
    // 5. Neither product is rounded here.
    if (const int c = g->ColIndex(QStringLiteral("EndValue")); c >= 0)
        g->SetTextMatrix(row, c, CStr(QVariant(amount * price * rate / 100)));
}

QString dlgSplit::SplitEquip(const QString& strID, long lSplitAmount) {
    clsDbAdo* db = gDbData.get();
    if (!db) return QString();
    const long id = long(Val(strID));
    QString err;
    // Error ends without a message box and Failed shows the reason in err; both return before the
    // grid is reloaded, so it keeps its rows.
    const EquipSplit::Built built = EquipSplit::BuildParts(*db, id, lSplitAmount, &err);
    if (built == EquipSplit::Built::Error) return QString();
    if (built == EquipSplit::Built::Failed) {
        const QString message = QStringLiteral("拆分失败：原因:") + err;
        MsgBox(message, vbInformation);
        return message;
    }
    const QString message = QStringLiteral("拆分成功");
    MsgBox(message, vbInformation);
    // The parts are read back from the table, in ID order, so the grid shows the rows as stored.
    LoadGridBySQL(grid(), db, QStringLiteral("Select * From Equip_CF Where ObjID=") + QString::number(id) +
                                  QStringLiteral(" Order By ID"));
    return message;
}

bool dlgSplit::SaveProp() {
    GridModel* g = grid();
    // The parts come from the grid's cells, not from Equip_CF, so edits count without being
    // written back first. The values are placed by position and must keep the order of SplitPart's
    // members.
    QList<SplitPart> parts;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        parts << SplitPart{splitCell(g, r, QStringLiteral("Code")),  splitCell(g, r, QStringLiteral("Amount")),
                           splitCell(g, r, QStringLiteral("Price")), splitCell(g, r, QStringLiteral("SumP")),
                           splitCell(g, r, QStringLiteral("JRate")), splitCell(g, r, QStringLiteral("EndValue"))};
    // Without a part the old record would only be deleted.
    if (parts.isEmpty()) {
        MsgBox(QStringLiteral("还没有拆分明细，请先预生成！"), vbExclamation);
        return false;
    }
    clsDbAdo* db = gDbData.get();
    if (!db) return false;
    QString err;
    if (!EquipSplit::SaveParts(*db, objId_, parts, &err)) {
        WriteErrLog(WhoOf(this), QStringLiteral("SaveProp"), QString::number(objId_), err);
        MsgBox(QStringLiteral("保存失败，原资产未作改动：") + err, vbExclamation);
        return false;
    }
    MsgBox(QStringLiteral("保存成功，已重新生成新的资产明细！"), vbInformation);
    // close() ends the dialog with the rejected result even after a save, so mRet is what tells
    // the caller that the parts were saved.
    mRet = 1;
    close();
    return true;
}
