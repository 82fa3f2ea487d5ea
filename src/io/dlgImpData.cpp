/*
 * Runs the import window: Preview opens a source file into the grid, the user pairs its columns
 * with target fields in row 1, and the Import command carries the rows over. Init, InitEx or
 * InitTree must come first to set the target and the import type; Form_Load follows at the first
 * show and restores the saved choices. ProcImportData checks what was chosen, brings the column
 * keys up to date and hands over to an entry of ImpEntries or to the opener. Record and sub-record
 * imports run with running_ set, and until it is cleared commands, option changes and closing are
 * turned away.
 */
#include "io/dlgImpData.h"

#include <QPointer>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "grid/mdlGridEx_Mtl.h"
#include "io/ImpRecords.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridView.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "services/mdlControl_Combo.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "util/vb.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kImpTitle = QStringLiteral("导入记录");
const QString kImpNoData = QStringLiteral("无数据内容可导入！      ");
const QString kImpNoSel = QStringLiteral("请选定数据内容，再导入！      ");
const QString kImpNoMatch = QStringLiteral("请至少选定一列匹配，在第一行中下拉选择，再导入！      ");

// Each step of loading, unloading and the commands runs on when one fails.
template <class F>
void impStep(F&& f) {
    // Any exception ends here silently, so code after a step must not count on the step having
    // finished.
    try {
        f();
    } catch (...) {
    }
}

} // namespace

// The match row can be part of the selection but holds no data: a selection of rows 1, 4 and 5
// gives 4 and 5.
QList<int> ImpSelectedRows(const GridModel& g) {
    QList<int> rows = g.SelectedRowList();
    rows.removeAll(1);
    return rows;
}

// Copies the options and numbers but lends the grid, the group list and the field list by pointer,
// so the result must not outlive the window.
ImpRecordsInput ImpHandOver(dlgImpData& d) {
    ImpRecordsInput in;
    in.grdTbl = &d.Preview.grdTbl;
    in.opener = d.OpenerGrid();
    in.table = d.Table();
    in.tableGroup = d.TableGroup();
    in.parentID = d.ParentID();
    in.impGroup = d.ImpGroup();
    in.tree = d.TreeMode();
    in.rang = d.Rang();
    in.check = d.OptionValue(dlgImpData::Check) != 0;
    in.checkName = d.OptionValue(dlgImpData::CheckName) != 0;
    in.dftDate = d.OptionValue(dlgImpData::DftDate) != 0;
    in.impCol = d.OptionValue(dlgImpData::ImpCol) != 0;
    in.impRowPos = d.OptionValue(dlgImpData::ImpRowPos) != 0;
    in.autoGroup = d.OptionValue(dlgImpData::AutoGroup) != 0;
    in.groups = &d.GroupDict;
    in.fields = &d.Preview.FieldDict;
    in.required = RequiredEntryFields(d.GridType());
    // The list of a list window is a child of the window the import was opened from.
    if (QWidget* frm = d.Opener()) {
        IImpListRows* list = dynamic_cast<IImpListRows*>(frm);
        // The opener itself is asked first; after that the first child that offers the interface
        // is kept.
        for (QObject* o : frm->findChildren<QObject*>())
            if (!list) list = dynamic_cast<IImpListRows*>(o);
        if (list) {
            // The list is the opener or one of its children, so it goes when the opener goes, and
            // the guard notices that. The null then given makes the import read the target table's
            // rows.
            in.listRows = [list, guard = QPointer<QWidget>(frm)](long firstID) {
                return guard ? list->ImpListRows(firstID) : RecordsetPtr();
            };
            in.listShown = [list, guard = QPointer<QWidget>(frm)] {
                if (guard) list->ImpListRowsShown();
            };
            in.subShown = [list, guard = QPointer<QWidget>(frm)] {
                if (guard) list->ImpSubRowsShown();
            };
        }
    }
    return in;
}

// Built at the first call and handed out by reference, so an entry changed by a caller stays
// changed for the whole process. ProcImportData tests an entry before using it.
ImpDataEntries& ImpEntries() {
    static ImpDataEntries e = [] {
        ImpDataEntries x;
        // Each command takes the window's state anew and works on a fresh ImpRecords, so no count
        // or result passes from one run to the next.
        x.RecordImport = [](dlgImpData& d) { ImpRecords(ImpHandOver(d)).ProcInsDataEx(); };
        x.SubRecordImport = [](dlgImpData& d) { ImpRecords(ImpHandOver(d)).ProcImpProp(); };
        // The window's options by their meaning: "1" names no table, so no temporary IDs are read.
        x.GridCopySrcToDst = [](GridModel* src, GridModel* dst, long codeAuto, const QString&, long rowPos, long check,
                                long, const ImportedLinePricer& pricer) {
            GridCopySrcToDst(src, dst, codeAuto, QString(), 0, rowPos, check, pricer);
        };
        return x;
    }();
    return e;
}

// Indexed by Option. The strings are both object names of the boxes and parts of the setting
// names, so a changed string no longer finds its saved value.
const std::array<const char*, dlgImpData::OptionCount> dlgImpData::kOptionNames = {
    "chkCheck", "chkCheckName", "chkCodeAuto", "chkDftDate", "chkImpCol", "chkImpRowPos", "chkAutoGroup"};

// Preview takes the grid out of grdTbl. Members are initialised in the order they are declared, so
// grdTbl must stay declared before Preview.
dlgImpData::dlgImpData(QWidget* parent)
    : QDialog(parent, Qt::Window), grdTbl(new GridView(this)), Preview(grdTbl->grid()) {
    setObjectName(QStringLiteral("dlgImpData"));
    // close destroys the window, so nothing may use it after an Exit. Cancel on a window that is
    // not modal only hides it, and it can be shown again.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    setTitle();
}

dlgImpData::~dlgImpData() = default;

// Runs once, from the constructor. The signals are connected before any setting is read, so
// changes made while loading pass through the same handlers as the user's.
void dlgImpData::buildControls() {
    grdTbl->setObjectName(QStringLiteral("grdTbl"));
    GridModel* g = grdTbl->grid();
    g->SetEditable(gedKbdMouse);
    g->SetSelectionMode(gselListBox);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The object name is the command: tbrTop_ButtonClick acts on it and syncFileControls finds the
    // Import button by it. Captions may change, these keys may not.
    for (const auto& [key, caption] : {std::pair{"Import", "导入"}, std::pair{"Cancel", "取消"}, std::pair{"Exit", "退出"}})
        tbrTop->addAction(QString::fromUtf8(caption))->setObjectName(QString::fromLatin1(key));
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { tbrTop_ButtonClick(a->objectName()); });
    box->addWidget(tbrTop);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 4, 6, 6);
    box->addLayout(body, 1);

    auto* fraType = new QGroupBox(QStringLiteral("导入类型："), this);
    fraType->setObjectName(QStringLiteral("fraType"));
    auto* typeRow = new QHBoxLayout(fraType);
    const char* kinds[] = {"&1.电子表格(*.xls)", "&2.Access数据库(*.mdb)", "&3.CSV 文件(.csv)"};
    for (int i = 0; i < 3; ++i) {
        // The index is the source kind wherever it is used: 0 workbook, 1 Access, 2 CSV.
        optDbType[i] = new QRadioButton(QString::fromUtf8(kinds[i]), fraType);
        optDbType[i]->setObjectName(QStringLiteral("optDbType%1").arg(i));
        typeRow->addWidget(optDbType[i]);
        // clicked does not come from setChecked, so Form_Load passes the restored kind to Preview
        // itself.
        connect(optDbType[i], &QRadioButton::clicked, this, [this, i] { optDbType_Click(i); });
    }
    typeRow->addStretch();
    body->addWidget(fraType);

    auto* fileRow = new QHBoxLayout;
    auto* lblFile = new QLabel(QStringLiteral("从文件导入："), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    fileRow->addWidget(lblFile);
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    QPalette grey = txtFile->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    txtFile->setPalette(grey);
    fileRow->addWidget(txtFile, 1);
    cmdBrow = new QToolButton(this);
    cmdBrow->setObjectName(QStringLiteral("cmdBrow"));
    cmdBrow->setText(QStringLiteral("…"));
    connect(cmdBrow, &QToolButton::clicked, this, &dlgImpData::cmdBrow_Click);
    fileRow->addWidget(cmdBrow);
    auto* lblSheet = new QLabel(QStringLiteral("工作表："), this);
    lblSheet->setObjectName(QStringLiteral("lblSheet"));
    fileRow->addWidget(lblSheet);
    cmbSheet = new QComboBox(this);
    cmbSheet->setObjectName(QStringLiteral("cmbSheet"));
    cmbSheet->setMinimumWidth(140);
    // activated also comes when the same sheet is picked again, which a signal for a changed index
    // would miss.
    connect(cmbSheet, &QComboBox::activated, this, [this](int) { cmbSheet_Click(); });
    fileRow->addWidget(cmbSheet);
    cmdBrowEx = new QPushButton(QStringLiteral("重新载入"), this);
    cmdBrowEx->setObjectName(QStringLiteral("cmdBrowEx"));
    connect(cmdBrowEx, &QPushButton::clicked, this, &dlgImpData::cmdBrowEx_Click);
    fileRow->addWidget(cmdBrowEx);
    body->addLayout(fileRow);

    body->addWidget(grdTbl, 1);

    auto* opts = new QGridLayout;
    const char* captions[] = {"编码相同时弹出提示",     "名称相同时弹出提示",       "根据编码自动填充信息",
                              "日期为空时默认为当前日期", "编码相同时合并导入内容", "导入内容插入到选定行之后",
                              "自动匹配分组"};
    // Four boxes to a row: option 5 goes to row 1, column 1.
    for (int i = 0; i < OptionCount; ++i) {
        chk[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        chk[i]->setObjectName(QString::fromLatin1(kOptionNames[i]));
        connect(chk[i], &QCheckBox::toggled, this, [this, i] { chk_Click(Option(i)); });
        opts->addWidget(chk[i], i / 4, i % 4);
    }
    body->addLayout(opts);

    auto* bottom = new QHBoxLayout;
    auto* fraRang = new QGroupBox(this);
    fraRang->setObjectName(QStringLiteral("fraRang"));
    auto* rangRow = new QHBoxLayout(fraRang);
    rangRow->setContentsMargins(6, 2, 6, 2);
    // Their parent is fraRang, so these two exclude each other without touching the file kinds in
    // the other group box.
    optRang[0] = new QRadioButton(QStringLiteral("全部行"), fraRang);
    optRang[1] = new QRadioButton(QStringLiteral("选定行"), fraRang);
    for (int i = 0; i < 2; ++i) {
        optRang[i]->setObjectName(QStringLiteral("optRang%1").arg(i));
        rangRow->addWidget(optRang[i]);
    }
    bottom->addWidget(fraRang);
    bottom->addStretch();
    lblGroup = new QLabel(QStringLiteral("请选择导入组"), this);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    bottom->addWidget(lblGroup);
    cmbGroup = new QComboBox(this);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    cmbGroup->setMinimumWidth(180);
    // This signal also follows changes made by code, which is why fillGroups blocks it while it
    // refills the list.
    connect(cmbGroup, &QComboBox::currentIndexChanged, this, [this](int) { cmbGroup_Click(); });
    bottom->addWidget(cmbGroup);
    body->addLayout(bottom);

    connect(g, &GridModel::BeforeEdit, this, &dlgImpData::grdTbl_BeforeEdit);
    connect(g, &GridModel::ValidateEdit, this, &dlgImpData::grdTbl_ValidateEdit);
    // After the view has made its editor.
    connect(g, &GridModel::StartEdit, this, &dlgImpData::commitOnListClose, Qt::QueuedConnection);
    resize(820, 560);
}

// The line imports never show the group list, on a reused window either.
void dlgImpData::showGroupList() {
    // Type 1 is set by InitTree as well as by InitEx, so the tree import hides the list too.
    cmbGroup->setVisible(lImpType_ != 1);
    lblGroup->setVisible(lImpType_ != 1);
}

// The caption goes in brackets after the base title. Until Form_Load has stored the title in the
// user's language, the built-in one serves as base.
void dlgImpData::setTitle() {
    const QString base = titleBase_.isEmpty() ? kImpTitle : titleBase_;
    setWindowTitle(strCaption_.isEmpty() ? base : base + QLatin1Char('[') + strCaption_ + QLatin1Char(']'));
}

// ---- set-up ------------------------------------------------------------------------------------

void dlgImpData::Init(QWidget* frmP, long lngParentID, long lngGridType, const QString& strTableGroup,
                      const QString& strTable, GridModel* Grid, const QString& strCaption, long lImpType) {
    frmP_ = frmP;
    grid_ = Grid;
    // The window may have served another import before. tree_ and strField_ in particular must be
    // reset below, because ProcImportData chooses its way by them.
    treeCtl_ = nullptr;
    lngGridType_ = lngGridType;
    strTableGroup_ = strTableGroup;
    strTable_ = strTable;
    lngParentID_ = lngParentID;
    // The parent stands as import group until an entry is picked, also when the list does not
    // contain it.
    lngImpGroup_ = lngParentID;
    // Anything but 1 or 2 counts as the record import: a 7 becomes 0.
    lImpType_ = (lImpType == 1 || lImpType == 2) ? lImpType : 0;
    tree_ = false;
    strField_.clear();
    Preview.LoadTargetFields(lngGridType, true);
    ModalResult = 2;
    // A window reused for another list offers that list's groups, never the last one's.
    if (loaded_) {
        // Before the first show Form_Load does this work. The list must be filled before the
        // parent is looked for in it.
        impStep([&] { fillGroups(); });
        showGroupList();
        impStep([&] { chooseParentGroup(); });
    }
    if (strCaption != strCaption_) {
        strCaption_ = strCaption;
        setTitle();
    }
}

void dlgImpData::InitEx(QWidget* frmP, GridModel* Grid, long lngGridType, const QString&, long,
                        const QString& strField, ImportedLinePricer pricer) {
    frmP_ = frmP;
    pricer_ = std::move(pricer);
    grid_ = Grid;
    treeCtl_ = nullptr;
    lngGridType_ = lngGridType;
    lImpType_ = 1;
    tree_ = false;
    // A field name here sends the import to the opener's GridImpMtlByBarCode; an empty one leads
    // to the line copy, which also gets the pricer.
    strField_ = strField;
    Preview.LoadTargetFields(lngGridType, false);
    ModalResult = 2;
    if (loaded_) showGroupList();
}

void dlgImpData::InitTree(QWidget* frmP, QObject* tree, long lngGridType, const QString& strTable) {
    frmP_ = frmP;
    grid_ = nullptr;
    treeCtl_ = tree;
    lngGridType_ = lngGridType;
    strTable_ = strTable;
    // The type hides the group list, while tree_, which ProcImportData tests first, leads to the
    // record import.
    lImpType_ = 1;
    tree_ = true;
    strField_.clear();
    Preview.LoadTargetFields(lngGridType, false);
    ModalResult = 2;
    if (loaded_) showGroupList();
}

// With neither button checked this counts as all rows.
int dlgImpData::Rang() const { return optRang[1]->isChecked() ? 1 : 0; }

// Gives -1 when no kind is checked. Opening a file then takes kind 0, and Form_Unload leaves the
// stored kind alone.
int dlgImpData::DbType() const {
    for (int i = 0; i < 3; ++i)
        if (optDbType[i]->isChecked()) return i;
    return -1;
}

// ---- loading and unloading ---------------------------------------------------------------------

void dlgImpData::showEvent(QShowEvent* e) {
    // Waiting for the first show gives Init time to set the grid type, group table and caption
    // that loading uses. A hidden window shown again is not loaded twice and keeps its choices.
    if (!loaded_) Form_Load();
    QDialog::showEvent(e);
}

// The groups of the group table the user may see, none chosen yet.
void dlgImpData::fillGroups() {
    cmbGroup->blockSignals(true);
    cmbGroup->clear();
    cmbGroup->blockSignals(false);
    // Without a group table the list stays empty and the import group remains the parent.
    if (strTableGroup_.isEmpty()) return;
    // The group table comes from layout rows: only a plain name goes into the statement.
    if (!IsPlainIdent(strTableGroup_)) return;
    const QString lower = strTableGroup_.toLower();
    // Stays empty for group tables other than the four below, and the statement then has no Where.
    QString c;
    if (lower == QLatin1String("pub_cusgroup") || lower == QLatin1String("equip_group") ||
        lower == QLatin1String("mem_group") || lower == QLatin1String("ht_group"))
        c = GetGroupPermSql(strTableGroup_, QStringLiteral("ID"));
    // The parents of a child-row import (the asset register) may have no order column: by ID then.
    const RecordsetPtr shape =
        gDbData ? gDbData->OpenRs(QStringLiteral("Select * From ") + strTableGroup_ + QStringLiteral(" Where 1=0")) : nullptr;
    // The query with Where 1=0 brings the columns without any row. OrderNo is replaced by ID only
    // when the columns could be read and lack it; with no connection OrderNo stands.
    const QString order = shape && shape->FieldIndex(QStringLiteral("OrderNo")) < 0 ? QStringLiteral("ID") : QStringLiteral("OrderNo");
    const QString sql = c.isEmpty()
                            ? QStringLiteral("Select * From ") + strTableGroup_ + QStringLiteral("  Order By ") + order
                            : QStringLiteral("Select * From ") + strTableGroup_ + QStringLiteral(" Where ") + c +
                                  QStringLiteral("  Order By  ") + order;
    // The first entry added to an empty combo box becomes current. With signals on, cmbGroup_Click
    // would make that first group the import group.
    cmbGroup->blockSignals(true);
    LoadComboListBySql(cmbGroup, gDbData.get(), sql, QStringLiteral("Name"));
    cmbGroup->setCurrentIndex(-1);
    cmbGroup->blockSignals(false);
}

// The parent's entry, when the list has it, is the import group.
void dlgImpData::chooseParentGroup() {
    for (int i = 0; i < cmbGroup->count(); ++i)
        if (cmbGroup->itemData(i).toLongLong() == lngParentID_) {
            cmbGroup->setCurrentIndex(i);
            // Setting an index that is already current gives no signal, so the handler is called
            // directly to take over the ID.
            cmbGroup_Click();
            break;
        }
}

void dlgImpData::Form_Load() {
    // Set before the steps, any of which may fail: a failed load is not tried again at the next
    // show.
    loaded_ = true;
    impStep([&] {
        InitToolBar(tbrTop);
        setWindowTitle(kImpTitle);
        ApplyFormLanguage(this, objectName(), kImpTitle);
        // Read back after the language was applied, so that setTitle adds the caption to the
        // translated title.
        titleBase_ = windowTitle();
    });
    impStep([&] {
        const int kind = int(Val(CStr(GetRegSetting(QStringLiteral("ImportDataDbType"), 0))));
        if (kind >= 0 && kind < 3) optDbType[kind]->setChecked(true);
        Preview.optDbType = kind;
        const int rang = int(Val(CStr(GetRegSetting(QStringLiteral("ImportDataRang"), 0))));
        // A stored number out of range leaves both buttons unchecked, which Rang reads as all
        // rows.
        if (rang >= 0 && rang < 2) optRang[rang]->setChecked(true);
    });
    for (Option o : {ImpRowPos, Check, CheckName, CodeAuto, DftDate, AutoGroup}) {
        // A step for each option, so one unreadable value does not cost the others.
        impStep([&] {
            // The setting name is the window's name and the box's name joined, as in
            // dlgImpDatachkCheck. Any number but 0 becomes 1.
            options_[o] = CLng(Val(CStr(GetRegSetting(objectName() + QString::fromLatin1(kOptionNames[o]), 0)))) != 0;
            chk[o]->setChecked(options_[o] != 0);
            // toggled comes only when the tick changes. The direct call makes AutoGroup set the
            // group list's state even when its box was right already.
            chk_Click(o);
        });
    }
    // Merging is neither saved nor restored: it starts switched off and has to be chosen in each
    // new window.
    options_[ImpCol] = 0;
    chk[ImpCol]->setChecked(false);
    impStep([&] { fillGroups(); });
    if (!strCaption_.isEmpty()) setTitle();
    impStep([&] { showGroupList(); });
    impStep([&] { chooseParentGroup(); });
    ModalResult = 2;
    // The position is kept under the grid type, so windows for different lists remember their own
    // places.
    impStep([&] { LoadFormPosEx(this, QString::number(lngGridType_)); });
    // Before a file is opened this gives the Import button the state Preview starts with.
    syncFileControls();
}

void dlgImpData::closeEvent(QCloseEvent* e) {
    // A run serves window events, so a close can arrive in the middle of it. Accepting it would
    // destroy the grid and the lists the run still points to.
    if (running_) {
        e->ignore();
        return;
    }
    // Keeps the settings from being saved a second time if another close event follows.
    if (!unloaded_) Form_Unload();
    QDialog::closeEvent(e);
}

void dlgImpData::Form_Unload() {
    unloaded_ = true;
    // A step of its own, so the settings below are saved even when closing the source fails.
    impStep([&] { Preview.CloseSource(); });
    impStep([&] {
        SaveRegSetting(QStringLiteral("ImportDataFile"), txtFile->text());
        SaveRegSetting(QStringLiteral("ImportDataRang"), Rang());
        for (Option o : {ImpRowPos, Check, CheckName, CodeAuto, DftDate, AutoGroup})
            SaveRegSetting(objectName() + QString::fromLatin1(kOptionNames[o]), qlonglong(options_[o]));
        if (DbType() >= 0) SaveRegSetting(QStringLiteral("ImportDataDbType"), DbType());
    });
    Preview.FieldDict.RemoveAll();
    impStep([&] { SaveFormPosEx(this, QString::number(lngGridType_)); });
    ModalResult = 2;
}

// Escape takes the way of the Cancel button, which leaves a window that is not modal hidden and
// reusable. During a run it does nothing.
void dlgImpData::reject() {
    if (!running_) tbrTop_ButtonClick(QStringLiteral("Cancel"));
}

// ---- options and group -------------------------------------------------------------------------

void dlgImpData::chk_Click(Option o) {
    // A run reads the options it began with.
    if (running_) {
        // Puts the tick back to the value the run uses. Without the blocker, setChecked would call
        // this handler again.
        QSignalBlocker quiet(chk[o]);
        chk[o]->setChecked(options_[o] != 0);
        return;
    }
    options_[o] = chk[o]->isChecked() ? 1 : 0;
    // With automatic matching the group comes from the file's group-name column, so the fixed
    // choice is closed.
    if (o == AutoGroup) cmbGroup->setEnabled(options_[o] == 0);
}

void dlgImpData::cmbGroup_Click() {
    const int i = cmbGroup->currentIndex();
    // With no entry chosen the index is -1, and the group set before is kept.
    if (i >= 0) lngImpGroup_ = long(cmbGroup->itemData(i).toLongLong());
}

// ---- the file ----------------------------------------------------------------------------------

void dlgImpData::optDbType_Click(int index) { Preview.optDbType = index; }

void dlgImpData::cmdBrow_Click() {
    impStep([&] {
        const QString current = txtFile->text().trimmed();
        QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        // With no earlier file to start from, the dialog opens in the default output folder.
        if (folder.isEmpty()) folder = DftPathOutput;
        // DbType can give -1, which must not be used as an index into words; it counts as 0.
        Preview.optDbType = std::max(0, DbType());
        static const char* words[] = {"xls", "mdb", "csv"};
        Preview.txtFile = ShowOpenFileDlg(folder + QLatin1Char('/'), QString::fromLatin1(words[Preview.optDbType]),
                                          false, folder);
        txtFile->setText(Preview.txtFile);
        Preview.ProcOpenSource(0);
    });
    // Outside the step, so the sheet list and the Import button follow Preview even when opening
    // failed.
    syncFileControls();
}

void dlgImpData::cmdBrowEx_Click() {
    impStep([&] {
        Preview.optDbType = std::max(0, DbType());
        Preview.txtFile = txtFile->text();
        // Reads the file already named in the box again; the 1 tells this from the 0 that goes
        // with a newly picked file.
        Preview.ProcOpenSource(1);
    });
    syncFileControls();
}

void dlgImpData::cmbSheet_Click() {
    impStep([&] { Preview.cmbSheet_Click(cmbSheet->currentIndex()); });
    syncFileControls();
}

// The sheet list and the Import button as the preview left them.
void dlgImpData::syncFileControls() {
    // Preview holds the sheets and the chosen index, and the box is a copy rebuilt whole after
    // each file command.
    cmbSheet->blockSignals(true);
    cmbSheet->clear();
    cmbSheet->addItems(Preview.cmbSheet);
    cmbSheet->setCurrentIndex(Preview.cmbSheetIndex);
    cmbSheet->blockSignals(false);
    for (QAction* a : tbrTop->actions())
        if (a->objectName() == QLatin1String("Import")) a->setEnabled(Preview.ImportEnabled);
}

// ---- matching ----------------------------------------------------------------------------------

void dlgImpData::grdTbl_BeforeEdit(int row, int col, bool&) {
    // The list belongs to the whole column, so it is set anew for each edit: row 1 gets the field
    // captions, and an empty list gives other rows plain text editing.
    grdTbl->grid()->SetColComboList(col, row == 1 ? Preview.FieldList : QString());
}

void dlgImpData::grdTbl_ValidateEdit(int row, int col, bool&) {
    if (row != 1) return;
    GridModel* g = grdTbl->grid();
    // Taken from the editor, because the cell does not hold the new text yet while it is being
    // validated.
    const QString text = g->EditText();
    g->SetTextMatrix(0, col, text);
    // The heading shows the caption, but the key is what ties the column to a target field. Both
    // are set from the same pick so that they agree.
    g->SetColKey(col, Preview.KeyOfCaption(text));
    Preview.MarkUnmatched();
}

// A pick from the match row's list is committed as the list closes.
void dlgImpData::commitOnListClose(int, int) {
    // Cells edited as plain text have no combo box as editor and need no help here.
    auto* cb = qobject_cast<QComboBox*>(grdTbl->Editor());
    if (!cb) return;
    connect(cb, &QComboBox::activated, this, [this, cb](int i) {
        GridModel* g = grdTbl->grid();
        // The edit may have ended, or another editor may have taken its place, before the pick
        // arrives.
        if (!g->IsEditing() || grdTbl->Editor() != cb) return;
        // An entry with a value of its own commits that value; otherwise its shown text is
        // committed.
        g->CommitEdit(cb->itemData(i).toString().isNull() ? cb->itemText(i) : cb->itemData(i).toString());
    });
}

// ---- the Import command ------------------------------------------------------------------------

void dlgImpData::tbrTop_ButtonClick(const QString& key) {
    if (running_) return;
    const QString k = key.toLower();
    if (k == QLatin1String("import")) {
        ProcImportData();
    } else if (k == QLatin1String("cancel")) {
        hide();
        ModalResult = 2;
        // A modal window also has to leave its event loop, with 2 as the result.
        if (isModal()) done(2);
    } else if (k == QLatin1String("exit")) {
        ModalResult = 2;
        // Goes through closeEvent, where Form_Unload saves the settings before the window is
        // destroyed.
        close();
    }
}

void dlgImpData::ProcImportData() {
    // The checks come first and return with a message, so a refused command has locked nothing and
    // imported nothing.
    GridModel* g = grdTbl->grid();
    const auto say = [](const QString& text) { MsgBox(text, vbExclamation + vbOKOnly); };
    if (g->Cols() == 1) {
        say(kImpNoData);
        return;
    }
    if (Rang() == 1) {
        // A click on the match row may have selected it; by itself it must not count as chosen
        // data.
        g->SetIsSelected(1, false);
        if (ImpSelectedRows(*g).isEmpty()) {
            say(kImpNoSel);
            return;
        }
    } else if (g->Rows() == 2) {
        // Rows 0 and 1 are the headings and the match row, so two rows mean no data.
        say(kImpNoData);
        return;
    }
    // The groups by name: the automatic matching takes them, and so does a file that names its groups.
    if (IsPlainIdent(strTableGroup_)) {
        // Emptied first, so that groups read for an earlier run or another list do not stay in it.
        GroupDict.RemoveAll();
        impStep([&] { LoadCalcParms(strTableGroup_, GroupDict); });
    }
    bool matched = false;
    // One heading that names a known field is enough, and the search stops there. An empty heading
    // does not count.
    for (int c = 0; c < g->Cols() && !matched; ++c)
        matched = !g->TextMatrix(0, c).isEmpty() && !Preview.KeyOfCaption(g->TextMatrix(0, c)).isEmpty();
    if (!matched) {
        say(kImpNoMatch);
        return;
    }
    // The imports find their columns by key, so this must come before any of them starts.
    UpdateColKeys();
    const ImpDataEntries& e = ImpEntries();
    // While a run serves window events, the window takes no command, option, file or edit.
    const auto runLocked = [this](const std::function<void(dlgImpData&)>& entry) {
        mbInseting = true;
        running_ = true;
        std::vector<QWidget*> locked;
        // Direct children suffice: disabling a group box or the toolbar disables what is inside
        // it.
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isEnabled()) {
                // Only what is enabled now is noted. A group list that AutoGroup has closed is
                // left out and so stays closed after the run.
                w->setEnabled(false);
                locked.push_back(w);
            }
        struct Back {
            dlgImpData* d;
            std::vector<QWidget*>& ws;
            // Undone in a destructor, so the window becomes usable again even when the entry
            // throws.
            ~Back() {
                for (QWidget* w : ws) w->setEnabled(true);
                d->running_ = false;
            }
        } back{this, locked};
        entry(*this);
    };
    if (tree_ || lImpType_ == 0) {
        if (e.RecordImport) runLocked(e.RecordImport);
        else ShowNotBuilt(QStringLiteral("导入"));
    } else if (lImpType_ == 1) {
        // All rows is expressed as a selection: with ten rows in the grid, rows 2 to 9 are
        // selected. Otherwise the user's own selection stands.
        if (Rang() == 0) {
            SelectAllText(g);
            // The match row is never among the rows imported.
            if (g->Rows() > 2) g->Select(2, g->FixedCols(), g->Rows() - 1, g->Cols() - 1);
        }
        g->SetIsSelected(1, false);
        if (!strField_.isEmpty()) {
            // With no opener the cast gives null, and the user gets the message below instead of a
            // call.
            if (auto* opener = dynamic_cast<IImpMtlByBarCode*>(frmP_)) {
                opener->GridImpMtlByBarCode(g);
                QApplication::processEvents();
            } else {
                ShowNotBuilt(QStringLiteral("导入"));
            }
        } else if (e.GridCopySrcToDst) {
            // The rows go into the opener's grid, not through ImpRecords. CodeAuto serves this way
            // alone: ImpHandOver does not pass it on.
            e.GridCopySrcToDst(g, grid_, options_[CodeAuto], QStringLiteral("1"), options_[ImpRowPos],
                               options_[Check], 0, pricer_);
        } else {
            ShowNotBuilt(QStringLiteral("导入"));
        }
    } else {
        // What is left is type 2, the sub-record import, with the same locking as the record
        // import.
        if (e.SubRecordImport) runLocked(e.SubRecordImport);
        else ShowNotBuilt(QStringLiteral("导入"));
    }
}
