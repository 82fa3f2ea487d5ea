// The related-voucher picker: its controls, the query bar, the list and lines, and the hand-backs.
#include "vouchers/dlgRelOrder.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEx.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PickOwner.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlControl_Combo.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/RelOrderSql.h"

namespace {

// A missing column or a row outside the data reads as empty text, so the hand-backs below need no
// checks of their own; through Val such a cell becomes 0.
QString relCell(const GridModel* g, int row, const QString& key) {
    const int col = g->ColIndex(key);
    return col < 0 || row < g->FixedRows() || row >= g->Rows() ? QString() : g->TextMatrix(row, col);
}

} // namespace

// Returns a reference to one shared function, so assigning to it changes how the picker's modal
// loop is run for the whole program. It is created on the first call.
std::function<int(QDialog*)>& RelOrderRunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

// The outer of the two replaceable steps: dlgOrder::ProcRelOrder opens the picker through it, and
// the default goes on to ShowModal, which in turn uses RelOrderRunModal.
std::function<void(dlgRelOrder&)>& RelOrderShown() {
    static std::function<void(dlgRelOrder&)> shown = [](dlgRelOrder& w) { w.ShowModal(MainWindow()); };
    return shown;
}

// Builds the controls and loads no data. The lists wait for Form_Load, because one of the Init
// methods must first say what to list.
dlgRelOrder::dlgRelOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgRelOrder"));
    setWindowTitle(QStringLiteral("相关订单"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    // A twip is 1/1440 inch, so the window opens at 7.5 by 5 inches.
    resize(TwipsToPixels(10800), TwipsToPixels(7200));
}

dlgRelOrder::~dlgRelOrder() = default;

void dlgRelOrder::buildControls() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    // The splitter holds two panes, the list with its query bar on top and the lines below.
    // collapseProp relies on that number and order.
    elcMain = new QSplitter(Qt::Vertical, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));

    auto* top = new QWidget(elcMain);
    auto* tv = new QVBoxLayout(top);
    tv->setContentsMargins(0, 0, 0, 0);
    auto* dates = new QHBoxLayout;
    auto label = [](QWidget* parent, const QString& name, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        return l;
    };
    // Each call appends a caption and its date box to the row, so the order of the calls is the
    // order on screen.
    auto date = [&](const QString& name, const QString& caption, const QString& pickerName) {
        dates->addWidget(label(top, name, caption));
        auto* d = new QDateEdit(top);
        d->setObjectName(pickerName);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        dates->addWidget(d);
        return d;
    };
    dtpStart = date(QStringLiteral("lblStart"), QStringLiteral("起始日期"), QStringLiteral("dtpStart0"));
    dtpEnd = date(QStringLiteral("lblEnd"), QStringLiteral("终止日期"), QStringLiteral("dtpEnd0"));
    dates->addWidget(label(top, QStringLiteral("lblUserID"), QStringLiteral("制单员")));
    cmbUserID = new QComboBox(top);
    cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    // Typed names are allowed, which is why LoadOrderList reads the text and not the chosen entry.
    cmbUserID->setEditable(true);
    cmbUserID->setMinimumWidth(TwipsToPixels(1500));
    dates->addWidget(cmbUserID);
    dates->addStretch(1);
    tv->addLayout(dates);

    // The query bar: two fields a row, three rows.
    auto* bar = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        lblField[i] = label(top, QStringLiteral("lblField") + QString::number(i), QString());
        cmbField[i] = new QComboBox(top);
        cmbField[i]->setObjectName(QStringLiteral("cmbField") + QString::number(i));
        cmbField[i]->setEditable(true);
        cmbField[i]->setMinimumWidth(TwipsToPixels(2000));
        // A slot takes two grid columns, label then box: slot 3 lands in row 1, columns 2 and 3.
        // Column 4 stays free for the check box.
        bar->addWidget(lblField[i], i / 2, (i % 2) * 2);
        bar->addWidget(cmbField[i], i / 2, (i % 2) * 2 + 1);
        // The slots start hidden; LoadFilterCombos shows as many as the list's layout asks for.
        lblField[i]->hide();
        cmbField[i]->hide();
    }
    chkSqlLike = new QCheckBox(QStringLiteral("模糊查询"), top);
    chkSqlLike->setObjectName(QStringLiteral("chkSqlLike"));
    bar->addWidget(chkSqlLike, 0, 4);
    tv->addLayout(bar);
    grdPage = new GridView(top);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    tv->addWidget(grdPage, 1);

    elcProp = new QWidget(elcMain);
    elcProp->setObjectName(QStringLiteral("elcProp"));
    auto* pv = new QVBoxLayout(elcProp);
    pv->setContentsMargins(0, 0, 0, 0);
    grdProp = new GridView(elcProp);
    grdProp->setObjectName(QStringLiteral("grdProp"));
    pv->addWidget(grdProp);
    elcMain->addWidget(top);
    elcMain->addWidget(elcProp);
    elcMain->setStretchFactor(0, 3);
    elcMain->setStretchFactor(1, 2);
    main->addWidget(elcMain, 1);

    tbrPropEx = new QToolBar(this);
    tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const char* const buttons[][2] = {{"Insert", "确定"}, {"Close", "取消"}, {"Find", "查看"}};
    for (const auto& b : buttons) {
        // The key becomes the action's name, by which Button finds it, and is copied into the
        // click handler, where tbrPropEx_ButtonClick tests it.
        const QString key = QString::fromLatin1(b[0]);
        QAction* a = tbrPropEx->addAction(QString::fromUtf8(b[1]));
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { tbrPropEx_ButtonClick(key); });
    }
    main->addWidget(tbrPropEx);

    CmdBars = new CommandBars(static_cast<QWidget*>(this));
    // Choices from both popup menus arrive here and are told apart by their id alone.
    connect(CmdBars, &CommandBars::ExecuteCommand, this, [this](CommandBarControl* c) {
        if (c) CmdBars_Execute(c->Id());
    });
    GridModel* page = grdPage->grid();
    // The list is read-only.
    connect(page, &GridModel::BeforeEdit, this, [](int, int, bool& cancel) { cancel = true; });
    connect(page, &GridModel::DblClick, this, [this] { ProcInsert(); });
    connect(page, &GridModel::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        // Moving sideways within a row keeps the same order, so the lines are read from the
        // database again just when the row changes.
        if (oldRow != newRow) LoadProp();
    });
    connect(grdProp->grid(), &GridModel::BeforeEdit, this, [](int, int, bool& cancel) { cancel = true; });
    connect(grdProp->grid(), &GridModel::DblClick, this, [this] { ProcInsertMtl(); });
    connect(chkSqlLike, &QCheckBox::clicked, this, [this] { mlngSqlLike = chkSqlLike->isChecked() ? 1 : 0; });
    // Mouse presses in a scrolling view go to its viewport, so the filter for the right-click menu
    // has to sit there and not on the view.
    grdPage->viewport()->installEventFilter(this);
    grdProp->viewport()->installEventFilter(this);
}

QAction* dlgRelOrder::Button(const QString& key) const {
    for (QAction* a : tbrPropEx->actions())
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

// ---- entry points ----

void dlgRelOrder::Init(const QString& sVender, const QString& sCustromer, long lngOrderType, long lngRelGridType,
                       EntryPickOwner* frmP) {
    // Used when the list is narrowed to a supplier or customer. It leaves the related type alone,
    // so the caller sets that before showing the picker.
    mstrVender = sVender;
    mstrCustomer = sCustromer;
    mlngOrderType = lngOrderType;
    mlngRelGridType = lngRelGridType;
    mstrDateCode = QStringLiteral("BillDate");
    setOwner(frmP);
}

void dlgRelOrder::InitEx(long lngOrderType, long lngRelOrderType, long lngRelGridType, EntryPickOwner* frmP) {
    // Names the related type directly and leaves the supplier and customer as they were.
    mlngOrderType = lngOrderType;
    mlngRelOrderType = lngRelOrderType;
    mlngRelGridType = lngRelGridType;
    mstrDateCode = QStringLiteral("BillDate");
    setOwner(frmP);
}

void dlgRelOrder::InitRel(const QString& strTableRel, const QString& strDateCode, long lngRelGridType,
                          EntryPickOwner* frmP) {
    // With both types at -1 the list is taken by table name. The -1 also makes the menu's insert
    // command hand over through ProcInsert.
    mlngOrderType = -1;
    mlngRelOrderType = -1;
    mstrTable = strTableRel;
    mstrDateCode = strDateCode;
    mlngRelGridType = lngRelGridType;
    setOwner(frmP);
}

void dlgRelOrder::setOwner(EntryPickOwner* frmP) {
    owner_ = frmP;
    // The owner is known by an interface that cannot tell whether its window still exists, so its
    // QObject side is kept too. ownerIsObject_ remembers that there was one, which lets owner()
    // tell a destroyed window from an owner that was no QObject to begin with.
    ownerObj_ = dynamic_cast<QObject*>(frmP);
    ownerIsObject_ = ownerObj_ != nullptr;
}

EntryPickOwner* dlgRelOrder::owner() const {
    // A calling window that has gone receives nothing.
    if (ownerIsObject_ && !ownerObj_) return nullptr;
    return owner_;
}

// ---- opening and closing ----

void dlgRelOrder::LoadAndShow() {
    // Calling this again while the picker is loaded just shows it, with its list and query left as
    // they are.
    if (!loaded_) Form_Load();
    show();
}

void dlgRelOrder::ShowModal(QWidget* owner) {
    // Changing the parent without giving the flags would reset them and turn the dialog into an
    // embedded widget, so the current flags are passed along.
    if (owner && owner != parentWidget()) setParent(owner, windowFlags());
    if (!loaded_) Form_Load();
    setModal(true);
    // Blocks until the dialog is accepted or rejected. The unloading follows here because
    // closeEvent leaves it out for a modal picker.
    RelOrderRunModal()(this);
    if (loaded_) Form_Unload();
}

void dlgRelOrder::Form_Load() {
    // Set before the work starts, so LoadAndShow and closeEvent treat the window as loaded from
    // here on.
    loaded_ = true;
    ResumeNext([&] {
        mlngSqlLike = chkSqlLike->isChecked() ? 1 : 0;
        grdPage->grid()->SetExplorerBarSort(true);
        grdPage->grid()->SetSelectionMode(gselListBox);
        grdProp->grid()->SetSelectionMode(gselListBox);
        LoadFilterCombos(mlngRelGridType);
    });
    ResumeNext([&] { InitToolBar(tbrPropEx); });
    ResumeNext([&] { ApplyFormLanguage(this, QStringLiteral("dlgRelOrder"), QStringLiteral("相关订单")); });
    ResumeNext([&] { LoadFormPosEx(this, QStringLiteral("dlgRelOrder")); });
    ResumeNext([&] {
        // The range offered covers the last 30 days: on 31 January it runs from 1 January to 31
        // January.
        const QDate today = Now().date();
        dtpStart->setDate(today.addDays(-30));
        dtpEnd->setDate(today);
        // LoadOrderList takes the maker from this box, so it is emptied before the first list is
        // read. The user names are filled in afterwards.
        cmbUserID->setEditText(QString());
    });
    // The first list ignores the dates and the query bar.
    ResumeNext([&] { LoadOrderList(); });
    ResumeNext([&] {
        LoadComboListBySql(cmbUserID, gDbData.get(),
                           QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
                           QStringLiteral("Name"));
        // Filling a combo box can leave an entry selected, and that name would narrow the next
        // query, so both selection and text are cleared.
        cmbUserID->setCurrentIndex(-1);
        cmbUserID->setEditText(QString());
    });
    Err::Clear();
}

void dlgRelOrder::Form_Unload() {
    // Cleared first, so a further close finds nothing left to unload.
    loaded_ = false;
    ResumeNext([&] { SaveFormPosEx(this, QStringLiteral("dlgRelOrder")); });
    ResumeNext([&] {
        // Widths are stored under the list's layout type, and type 0 has no layout to store them
        // for.
        if (mlngRelGridType != 0) SaveGridColWidth(grdPage->grid(), mlngRelGridType);
    });
    Err::Clear();
}

void dlgRelOrder::closeEvent(QCloseEvent* event) {
    // A modal picker unloads once its loop ends.
    if (loaded_ && !isModal()) Form_Unload();
    QDialog::closeEvent(event);
}

void dlgRelOrder::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A resize shares the height out between the panes again, so an unused lines pane has to be
    // folded away each time.
    if (mlngGridTypeProp == 0) collapseProp();
}

void dlgRelOrder::collapseProp() {
    const QList<int> sizes = elcMain->sizes();
    // The total height is kept: panes of 300 and 200 become 499 and 1.
    if (sizes.size() == 2) elcMain->setSizes({sizes[0] + sizes[1] - 1, 1});
}

// ---- the query bar ----

void dlgRelOrder::LoadFilterCombos(long lngGridType) {
    if (lngGridType == 0) return;
    // Slots are hidden before refilling, so a layout with fewer query columns does not leave old
    // ones on screen.
    for (int i = 0; i < 6; ++i) {
        lblField[i]->hide();
        cmbField[i]->hide();
    }
    std::shared_ptr<clsGridDisp> disp;
    ResumeNext([&] {
        disp = GetGridDisp(lngGridType);
        if (!disp || disp->Count() == 0) {
            // A layout the cache lacks is made from the metadata.
            GridModel scratch;
            // Setting up a throwaway grid puts the layout in the cache, where the next line finds
            // it; the grid itself is dropped.
            InitGridByType(&scratch, lngGridType, true);
            disp = GetGridDisp(lngGridType);
        }
    });
    if (!disp) return;
    // Held outside the loop because the choice is made once: when TableGroup is empty, the caption
    // of the first query column picks the group table, and later slots keep it.
    QString groupTable = TableGroup;
    int slot = 0;
    for (const std::shared_ptr<clsGridCol>& c : *disp) {
        // Columns marked for querying take the slots in layout order; from the seventh on they are
        // left out.
        if (!c || c->SQLFlag != 1) continue;
        const clsGridCol& col = *c;
        if (slot > 5) break;
        const int i = slot++;
        ResumeNext([&] {
            lblField[i]->setText(col.Caption);
            lblField[i]->show();
            QComboBox* cmb = cmbField[i];
            cmb->show();
            cmb->clear();
            cmb->addItem(QStringLiteral("所有"));
            if (groupTable.isEmpty()) {
                // Goods columns filter by goods groups, not by vendor groups.
                if (col.Caption.contains(QStringLiteral("客户"))) groupTable = QStringLiteral("Pub_CusGroup");
                else if (col.Caption.contains(QStringLiteral("供应商"))) groupTable = QStringLiteral("Pub_VenGroup");
                else groupTable = QStringLiteral("Pub_CJGroup");
            }
            const QString key = col.Key.toLower();
            if (key == QLatin1String("groupid")) {
                // A table name cannot be bound as a parameter and is joined into the statement, so
                // it must be a plain identifier. If it is not, the box keeps its first entry
                // alone.
                if (IsPlainIdent(groupTable))
                    if (RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select * From ") + groupTable +
                                                          QStringLiteral("  Order By OrderNo")))
                        for (; !rs->Eof(); rs->MoveNext())
                            cmb->addItem(CStr(rs->Fields(QStringLiteral("Name"))), rs->Fields(QStringLiteral("ID")));
            } else {
                LoadCmbList(cmb, col.Key, false);
                if (key == QLatin1String("billman")) cmb->setEditText(QStringLiteral("所有"));
            }
            cmb->setCurrentIndex(0);
            // The tag ties the slot to its column, and GetSqlContent reads it back as the field's
            // key. A hidden slot keeps its old tag, which is why the hidden state is passed along
            // there.
            cmb->setProperty("tag", col.Key);
        });
    }
    Err::Clear();
}

QString dlgRelOrder::GetSqlContent() {
    QList<RelQueryField> fields;
    GridModel* page = grdPage->grid();
    // Describes all six slots, used or not, and leaves it to RelOrderSqlContent to turn them into
    // conditions.
    for (int i = 0; i < 6; ++i) {
        QComboBox* cmb = cmbField[i];
        RelQueryField f;
        f.key = cmb->property("tag").toString();
        f.text = cmb->currentText();
        // isHidden reports the slot's own state, whereas isVisible would also be false while the
        // window itself is not on screen.
        f.hidden = cmb->isHidden();
        // The text may have been typed, in which case the current index can still point to an
        // older choice. Looking the text up gives the stored ID when it matches an entry and
        // leaves the data empty when it does not.
        const int entry = cmb->findText(f.text);
        if (entry >= 0) f.itemData = cmb->itemData(entry);
        const int col = page->ColIndex(f.key);
        f.inList = !f.key.isEmpty() && col >= 0;
        // A key without a column in the list gets type 0 and is marked as not in the list.
        f.dataType = col >= 0 ? page->ColDataType(col) : 0;
        fields << f;
    }
    RelQueryUser user;
    user.barCodeRange = AutoCalcCMtlAmount == 1;
    user.curDept = CurDept;
    // Both rights have to be granted for the user to count as admin; one denial is enough to lose
    // it.
    user.admin = !IsOperDenied(1073, 1) && !IsOperDenied(1249, 1);
    bool refused = false;
    // A refusal is reported through the flag and told to the user, but the conditions are still
    // returned and the query goes on with them.
    const QString s = RelOrderSqlContent(fields, user, mlngSqlLike == 1, &refused);
    if (refused)
        MsgBox(QStringLiteral("用户") + UserName +
                   QStringLiteral("没有对该操作的权限，只能查看自己部门的操作情况！\r\r") + RightsRoadText(),
               vbExclamation);
    return s;
}

QString dlgRelOrder::GetFindSql() {
    // Without a date column no conditions are built at all, and an empty result makes
    // LoadOrderList read the list unfiltered by the query bar.
    if (mstrDateCode.isEmpty()) return QString();
    // The source is worked out from the same fields as in LoadOrderList, so the alias in these
    // conditions matches the statement they are added to.
    const RelOrderSource src = RelOrderListSource(mlngOrderType, mlngRelOrderType, mstrVender, mstrCustomer, mstrTable);
    return RelOrderFindSql(mstrDateCode, dtpStart->date().toString(QStringLiteral("yyyy-MM-dd")),
                           dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd")), GetSqlContent(), RelOrderHeadAlias(src));
}

// ---- the list and the lines ----

void dlgRelOrder::LoadOrderList(const QString& strSql) {
    TrapVoid(WhoOf(this), "LoadOrderList", [&] {
        const RelOrderSource src = RelOrderListSource(mlngOrderType, mlngRelOrderType, mstrVender, mstrCustomer, mstrTable);
        // Checked before the grid is touched, so an unknown type leaves the present list standing.
        if (!src.known) {
            MsgBox(QStringLiteral("该类型订单无相关订单信息"), vbExclamation);
            return;
        }
        GridModel* page = grdPage->grid();
        InitGridByType(page, mlngRelGridType, true);
        RelOrderListOptions o;
        // The conditions from GetFindSql go in here; the maker below applies whether or not there
        // are any.
        o.extra = strSql;
        o.auditedOnly = YYCheck == 1;
        o.dbVer = DBVer;
        o.maker = cmbUserID->currentText().trimmed();
        const QString s = RelOrderListSql(src, mlngOrderType, o);
        // From here on the fields describe the source just listed. The next query starts from this
        // table name.
        mstrTable = src.source;
        // Fills in the line table and its grid type. Grid type 0 means the list has no lines to
        // show, and LoadProp, resizeEvent and the column command all test for it.
        RelOrderLineTable(src, mstrTableProp, mlngGridTypeProp);
        if (mlngGridTypeProp != 0) {
            // The type is replaced by the one the source names for its lines; ProcInsertMtl hands
            // this one to the owner.
            mlngRelOrderType = src.relTypeAfter;
            InitGridByType(grdProp->grid(), mlngGridTypeProp, true);
            elcProp->show();
        } else {
            grdProp->grid()->SetRows(grdProp->grid()->FixedRows());
            collapseProp();
        }
        mstrListSql = s;
        LoadGridBySQL(page, gDbData.get(), s, true);
        // The lines follow the row the new list stands on.
        grdProp->grid()->SetRows(grdProp->grid()->FixedRows());
        LoadProp();
    });
}

void dlgRelOrder::LoadProp() {
    TrapVoid(WhoOf(this), "LoadProp", [&] {
        if (mlngGridTypeProp == 0 || mstrTableProp.isEmpty()) return;
        GridModel* page = grdPage->grid();
        QString code;
        // A list with a Code column needs a current data row; one without the column goes on with
        // an empty code.
        if (page->ColIndex(QStringLiteral("Code")) >= 0) {
            if (page->Row() < page->FixedRows() || page->Row() >= page->Rows()) return;
            code = relCell(page, page->Row(), QStringLiteral("Code"));
        }
        GridModel* prop = grdProp->grid();
        RecordsetPtr rs = gDbData->OpenRsParams(RelOrderPropSql(mstrTableProp, mlngGridTypeProp), {code});
        // A failed query is raised as an error with the database's own text, instead of looking
        // like an order without lines.
        if (!rs) Err::Raise(3704, gDbData->ErrText());
        LoadGridByRs(prop, rs.get(), true);
        const int mark = prop->ColIndex(QStringLiteral("CusText5"));
        // In this line layout, rows whose CusText5 holds the current user's name are coloured from
        // column 1 on; column 0 keeps its look.
        if (mlngGridTypeProp == 120 && mark >= 0)
            for (int r = prop->FixedRows(); r < prop->Rows(); ++r)
                if (prop->TextMatrix(r, mark) == UserName) prop->SetCellBackColor(r, 1, r, prop->Cols() - 1, 0xFF80);
    });
}

// ---- hand-backs ----

void dlgRelOrder::ProcInsert() {
    TrapVoid(WhoOf(this), "ProcInsert", [&] {
        // Hands over the whole list grid, so it is up to the owner to read the rows it wants.
        // Nothing happens once the owner is gone.
        if (EntryPickOwner* o = owner()) o->InsertRelOrderInfo(grdPage->grid());
    });
}

void dlgRelOrder::ProcInsertMtl() {
    TrapVoid(WhoOf(this), "ProcInsertMtl", [&] {
        GridModel* page = grdPage->grid();
        GridModel* prop = grdProp->grid();
        // The lines shown belong to the list's current row, so its code is read once and serves
        // all the selected lines.
        const QString code = relCell(page, page->Row(), QStringLiteral("Code"));
        for (int row : prop->SelectedRowsInOrder()) {
            // Asked again for each row, because the calling window may go away while the earlier
            // lines are being inserted.
            EntryPickOwner* o = owner();
            if (!o) return;
            if (row < prop->FixedRows()) continue;
            // The line layout decides the hand-back: 120 inserts goods lines by code and line ID,
            // 37 inserts fees by the bill they refer to, and other layouts insert nothing.
            if (mlngGridTypeProp == 120)
                o->InsertMtlByRelOrder(code, mlngRelOrderType, relCell(prop, row, QStringLiteral("CLCode")),
                                       long(Val(relCell(prop, row, QStringLiteral("ID")))));
            else if (mlngGridTypeProp == 37)
                o->InsertFeeBySQD(relCell(prop, row, QStringLiteral("RelBillCode")),
                                  long(Val(relCell(prop, row, QStringLiteral("RelOrderType")))));
        }
    });
}

void dlgRelOrder::ProcInsertRelOrder() {
    TrapVoid(WhoOf(this), "ProcInsertRelOrder", [&] {
        GridModel* page = grdPage->grid();
        // Inserts by order and not by line: each selected row passes its code and type without
        // naming a line. As in ProcInsertMtl, the owner is looked up anew for every row.
        for (int row : page->SelectedRowsInOrder()) {
            EntryPickOwner* o = owner();
            if (!o) return;
            if (row < page->FixedRows()) continue;
            // The row's own type names the line table that holds its lines.
            o->InsertMtlByRelOrder(relCell(page, row, QStringLiteral("Code")),
                                   long(Val(relCell(page, row, QStringLiteral("OrderType")))));
        }
    });
}

// ---- commands ----

void dlgRelOrder::tbrPropEx_ButtonClick(const QString& key) {
    const QString k = key.toLower();
    if (k == QLatin1String("insert")) {
        // 确定 hands the choice over and is done; a double-click on the list inserts and stays for more.
        ProcInsert();
        // accept ends the modal loop and ShowModal then unloads; close goes through closeEvent,
        // which unloads a picker that is not modal.
        if (isModal()) accept();
        else close();
    } else if (k == QLatin1String("find")) LoadOrderList(GetFindSql());
    else if (k == QLatin1String("close")) {
        // The same two ways out as for 确定, but without handing anything over.
        if (isModal()) reject();
        else close();
    }
}

CommandBar* dlgRelOrder::BuildPopupMenu(long kind) {
    CommandBar* bar = CmdBars->AddPopupBar(QStringLiteral("Popup"));
    // Kind 0 is the menu of the list and any other value that of the lines. The ids 1 to 4 are the
    // ones CmdBars_Execute switches on, so both places must change together.
    if (kind == 0) {
        bar->Add(CmdType::Button, 1, QStringLiteral("插入订单"));
        bar->Add(CmdType::Button, 2, QStringLiteral("显示隐藏列"))->SetBeginGroup(true);
    } else {
        bar->Add(CmdType::Button, 3, QStringLiteral("插入引用"));
        bar->Add(CmdType::Button, 4, QStringLiteral("显示隐藏列"))->SetBeginGroup(true);
    }
    return bar;
}

void dlgRelOrder::ShowPopupMenu(long kind) {
    // The cursor position is in screen coordinates, so it does not depend on which of the two
    // grids was clicked.
    TrapVoid(WhoOf(this), "ShowPopupMenu", [&] { CmdBars->ShowPopup(BuildPopupMenu(kind), QCursor::pos()); });
}

bool dlgRelOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (watched == grdPage->viewport()) ShowPopupMenu(0);
        else if (watched == grdProp->viewport()) ShowPopupMenu(1);
    }
    // The press goes on to the base filter whether or not a menu was shown, so it is not swallowed
    // here.
    return QDialog::eventFilter(watched, event);
}

void dlgRelOrder::CmdBars_Execute(long id) {
    switch (id) {
    case 1:
        // Lists taken by table name and voucher types 4702 to 4704 hand over the grid as a whole;
        // the others insert order by order. Type 4703 thus goes to ProcInsert and type 4701 to
        // ProcInsertRelOrder.
        if (mlngOrderType == -1 || (mlngOrderType >= 4702 && mlngOrderType <= 4704)) ProcInsert();
        else ProcInsertRelOrder();
        break;
    case 2: dlgGridSet::ShowFor(MainWindow(), grdPage->grid(), mlngRelGridType, 0); break;
    case 3: ProcInsertMtl(); break;
    case 4:
        // Without a line layout there are no columns to arrange, so the command does nothing.
        if (mlngGridTypeProp != 0) dlgGridSet::ShowFor(MainWindow(), grdProp->grid(), mlngGridTypeProp, 0);
        break;
    default: break;
    }
}
