/*
 * Runs one shared modal input box whose purpose code decides which controls show and how they are
 * filled. Default creates the box, Init stores the code and message, brings the controls to their
 * designed state and hands over to LoadEx, whose switch applies the purpose. The opener then runs
 * the dialog, reads mRet and the controls, and calls Unload. OK leaves the box alive so its
 * controls can still be read, while Cancel, Esc and the title bar's close button unload it
 * themselves. Purposes 15, 19, 20 and 21 use the grid type while loading, so SetGridType has to
 * come before Init for them.
 */
#include "grid/dlgInput.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/SystemSetup.h"
#include "services/mdlControl_Combo.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/Twips.h"
#include "services/mdlSystem.h"
#include "services/mdlJxc.h"
#include "settings/FormLanguage.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// A QPointer turns null when Qt deletes the box, for instance together with its parent window, so
// Default then builds a new one instead of returning a dangling pointer.
QPointer<dlgInput>& inputInstance() {
    static QPointer<dlgInput> instance;
    return instance;
}

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

} // namespace

dlgInput* dlgInput::Default() {
    if (!inputInstance()) inputInstance() = new dlgInput(MainWindow());
    return inputInstance();
}

// The shared pointer is cleared first, so a Default call made from here on gets a new box even
// while the old one awaits deletion. Deletion is deferred because Cancel arrives here from a
// signal of the box's own button.
void dlgInput::Unload() {
    dlgInput* d = inputInstance();
    if (!d) return;
    inputInstance() = nullptr;
    if (d->loaded_) d->Form_Unload();
    d->hide();
    d->deleteLater();
}

// typed receives the text after a cancel too, so callers must go by the result. A cancelled box
// has already unloaded itself; the reads after run rely on its deletion being deferred, and the
// Unload here then finds nothing to do.
bool dlgInput::AskPassword(const QString& message, QString* typed, const std::function<int(QDialog*)>& run) {
    dlgInput* box = Default();
    box->Init(2, message);
    // The box may have been created before the main window existed. Passing the window flags keeps
    // it a separate window, since setParent without them would embed it in the parent.
    if (QWidget* main = MainWindow(); main && box->parentWidget() != main) box->setParent(main, box->windowFlags());
    box->setModal(true);
    run(box);
    const bool ok = box->mRet == 1;
    if (typed) *typed = box->txtEdit->text();
    Unload();
    return ok;
}

dlgInput::dlgInput(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgInput"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    resize(TwipsToPixels(5652), TwipsToPixels(2412));
    lblInput = new QLabel(this);
    lblInput->setObjectName(QStringLiteral("lblInput"));
    lblInput->setWordWrap(true);
    cmbField = new QComboBox(this);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbField->setEditable(true);
    txtEdit = new QLineEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    cmbEdit = new QComboBox(this);
    cmbEdit->setObjectName(QStringLiteral("cmbEdit"));
    cmbEdit->setEditable(true);
    lstBox = new QListWidget(this);
    lstBox->setObjectName(QStringLiteral("lstBox"));
    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // An auto-default button takes over the default role when it gets the focus; switching that
    // off leaves the role with OK.
    cmdCancel->setAutoDefault(false);
    designedState();
    // This signal also fires when code changes the index, so filling cmbField or calling
    // RegLoadCmbField can run cmbField_Click without a user action.
    connect(cmbField, &QComboBox::currentIndexChanged, this, [this] { cmbField_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstBox, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
}

// Returns a reference to the stored function, so assigning to the result replaces the loader for
// later calls. Until that happens, purpose 21 shows the not-built notice and its list stays empty.
std::function<void(QComboBox*, long)>& dlgInput::FlowLoader() {
    static std::function<void(QComboBox*, long)> load = [](QComboBox*, long) { ShowNotBuilt(QStringLiteral("审核流程")); };
    return load;
}

void dlgInput::designedState() {
    // Clearing the field list changes its index; without the blocker that would run cmbField_Click
    // and start loading values into cmbEdit in the middle of the reset.
    const QSignalBlocker block(cmbField);
    resize(width(), TwipsToPixels(2412));
    lblInput->setText(QStringLiteral("请选择相应字段"));
    placeTwips(lblInput, 360, 120, 5175, 615);
    cmbField->clear();
    cmbField->setEditText(QStringLiteral("Combo1"));
    placeTwips(cmbField, 360, 840, 3015, 300);
    txtEdit->clear();
    txtEdit->setEchoMode(QLineEdit::Normal);
    placeTwips(txtEdit, 360, 1320, 5055, 270);
    cmbEdit->clear();
    placeTwips(cmbEdit, 360, 1320, 5055, 300);
    lstBox->clear();
    placeTwips(lstBox, 0, 0, 5535, 1680);
    placeTwips(cmdOK, 2400, 1920, 1215, 375);
    placeTwips(cmdCancel, 3840, 1920, 1215, 375);
    for (QWidget* w : {static_cast<QWidget*>(lblInput), static_cast<QWidget*>(cmbField), static_cast<QWidget*>(txtEdit),
                       static_cast<QWidget*>(cmbEdit), static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel)})
        w->show();
    lstBox->hide();
    // cmbEdit and txtEdit share the position 360, 1320, so the combo covers the text box while
    // both are shown. Purposes that take typed text, such as 2, 5 and 13, therefore hide the
    // combo.
    cmbEdit->raise();
}

// type_ must be set before this runs, because the position is kept per purpose: purpose 10 uses
// the name dlgInput10.
void dlgInput::Form_Load() {
    loaded_ = true;
    setWindowTitle(QStringLiteral("输入框"));
    ResumeNext([&] { ApplyFormLanguage(this, objectName(), windowTitle()); });
    LoadFormPosEx(this, QStringLiteral("dlgInput") + QString::number(type_));
}

// The purpose is read at unload time, so a box reused for several purposes stores its position
// under the last one.
void dlgInput::Form_Unload() { SaveFormPosEx(this, QStringLiteral("dlgInput") + QString::number(type_)); }

// The code and message are stored first because Form_Load and LoadEx read them. An object passed
// as the message, as purpose 12 does with its grid, leaves msg_ empty and reaches LoadEx through
// the variant. table_ can be set last: its one reader, cmbField_Click, returns early for 10, 11
// and 12, the purposes whose field list LoadEx fills.
void dlgInput::Init(long lType, const QVariant& strMsg, const QString& strTable) {
    type_ = lType;
    msg_ = strMsg.canConvert<QObject*>() && strMsg.value<QObject*>() ? QString() : CStr(strMsg);
    // A box left loaded by an earlier caller starts again from its design.
    if (!loaded_) Form_Load();
    else designedState();
    LoadEx(lType, strMsg);
    table_ = strTable;
}

// Changes the prompt but not msg_. Call it after Init, which writes its own prompt.
void dlgInput::SetMsg(const QVariant& strMsg) { lblInput->setText(CStr(strMsg)); }

// Names the setting shared by cmdOK_Click, which saves the index, and RegLoadCmbField, which
// restores it. Grid type 12 gives dlgInputcmbField12.
QString dlgInput::fieldSetting() const {
    return objectName() + cmbField->objectName() + QString::number(gridType_);
}

void dlgInput::tallLayout() {
    const int height = 9000;
    resize(width(), TwipsToPixels(height));
    // In twips, the list starts at 1000 and is 9000 - 2200 = 6800 high, so it ends at 7800, 200
    // above the buttons at 8000. Its width is in pixels and is converted because placeTwips
    // expects twips.
    placeTwips(lstBox, 0, 1000, PixelsToTwips(lstBox->width()), height - 2200);
    cmdOK->move(cmdOK->x(), TwipsToPixels(height - 1000));
    cmdCancel->move(cmdCancel->x(), TwipsToPixels(height - 1000));
    cmbField->hide();
    cmbEdit->hide();
    txtEdit->hide();
    lstBox->show();
    lblInput->show();
}

// One tick-list entry per layout row of the grid type, ticked when the message's key list names it.
void dlgInput::tickList(const QString& sql) {
    // Bars around both sides make whole keys match: "Name|Code" becomes "|Name|Code|", which
    // contains "|Code|" but not "|Cod|". An empty list becomes "||", which matches no key that has
    // text. Case matters.
    const QString keys = QLatin1Char('|') + msg_ + QLatin1Char('|');
    const RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(sql) : nullptr;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString key = CStr(rs->Fields(QStringLiteral("Key")));
        // Giving lstBox as the parent appends the item and makes the list its owner. The row's ID
        // goes into UserRole, so a caller can find the record without parsing the text.
        auto* item = new QListWidgetItem(key + QLatin1Char('|') + CStr(rs->Fields(QStringLiteral("Caption"))), lstBox);
        item->setData(Qt::UserRole, qlonglong(CLng(Val(rs->Fields(QStringLiteral("ID"))))));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(keys.contains(QLatin1Char('|') + key + QLatin1Char('|')) ? Qt::Checked : Qt::Unchecked);
    }
}

// Each case states just its differences from the designed state, so the controls should be in that
// state beforehand. Apart from purpose 12, the cases use the message stored by Init, not strMsg.
// Codes without a case, such as 1 and 8, keep the designed controls apart from the title and the
// hidden list.
void dlgInput::LoadEx(long lType, const QVariant& strMsg) {
    setWindowTitle(QStringLiteral("输入框"));
    lstBox->hide();
    const QString msg = msg_;
    auto caption = [&](const QString& text, bool prompt = true) {
        setWindowTitle(text);
        if (prompt) lblInput->setText(text);
    };
    // The last argument is true when a setting name is given; purpose 22 passes none.
    auto users = [&](QComboBox* box, const QString& sql, const QString& setting) {
        LoadComboListBySql(box, gDbData.get(), sql, QStringLiteral("Name"), setting, !setting.isEmpty());
    };
    switch (lType) {
    case 0:
        lblInput->setText(QStringLiteral("请输入相应的信息"));
        cmbField->hide();
        break;
    case 2:
        caption(QStringLiteral("请输入密码"), false);
        lblInput->setText(msg);
        cmbField->hide();
        cmbEdit->hide();
        txtEdit->setEchoMode(QLineEdit::Password);
        break;
    case 3:
        // Purposes 3, 7 and 9 carry the grid type as their message, so "15" sets gridType_ to 15
        // and replaces a value given through SetGridType.
        gridType_ = CLng(Val(msg));
        lblInput->setText(QStringLiteral("请选择对应的字段信息进行批量修改"));
        cmbField->show();
        cmbEdit->show();
        txtEdit->hide();
        break;
    case 4:
    case 18:
        caption(lType == 4 ? QStringLiteral("请选择计费方法") : QStringLiteral("请选择领料人"));
        cmbField->hide();
        txtEdit->hide();
        cmbEdit->show();
        LoadCmbList(cmbEdit, lType == 4 ? QStringLiteral("ratetype") : QStringLiteral("empman"), true, 0);
        break;
    case 5:
    case 6:
        if (lType == 5) {
            setWindowTitle(QStringLiteral("请输入数量"));
            lblInput->setText(QStringLiteral("请选择消费数量"));
        } else {
            setWindowTitle(QStringLiteral("设置当班时间段"));
            lblInput->setText(QStringLiteral("请输入班次时间段 类似 02:00:00 这样！当班时间会自动 从当天的 02:00:00 到 第二天的  01:59:59"));
        }
        cmbField->hide();
        cmbEdit->hide();
        txtEdit->show();
        txtEdit->setText(msg);
        break;
    case 7:
        gridType_ = CLng(Val(msg));
        caption(msg);
        cmbField->hide();
        cmbEdit->hide();
        txtEdit->hide();
        lstBox->show();
        break;
    case 9:
        gridType_ = CLng(Val(msg));
        lblInput->setText(QStringLiteral("请选择要导出的字段,在下面输入每行的列数"));
        cmbField->show();
        txtEdit->show();
        cmbEdit->hide();
        break;
    case 10:
    case 11:
        if (lType == 10) {
            setWindowTitle(QStringLiteral("删除单据"));
            lblInput->setText(QStringLiteral("请选择用户，并在下面输入密码！需要有管理员权限才能删除单据！"));
        } else {
            setWindowTitle(QStringLiteral("赠单消费"));
            lblInput->setText(QStringLiteral("请选择用户，并在下面输入密码！需要有管理员权限才能赠单！"));
        }
        cmbEdit->hide();
        cmbField->show();
        txtEdit->show();
        users(cmbField, QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
              objectName() + cmbField->objectName());
        // This changes the shown text and not currentIndex, so the name need not be in the list
        // and the index may belong to another user. The text is what tells who was entered.
        cmbField->setEditText(msg);
        txtEdit->setEchoMode(QLineEdit::Password);
        if (lType == 11) txtEdit->clear();
        break;
    case 12: {
        lblInput->setText(QStringLiteral("请选择字体"));
        // The grid comes from the variant because msg_ is empty for an object. Anything that is
        // not a widget gives null, which selects the regular weight and leaves the size as loaded.
        const auto* grid = qobject_cast<const QWidget*>(strMsg.value<QObject*>());
        cmbField->show();
        cmbField->clear();
        cmbField->addItems({QStringLiteral("常规"), QStringLiteral("粗体")});
        cmbField->setCurrentIndex(grid && grid->font().bold() ? 1 : 0);
        cmbEdit->show();
        LoadFontSizeList(cmbEdit);
        if (grid) cmbEdit->setEditText(QString::number(grid->font().pointSizeF()));
        txtEdit->hide();
        break;
    }
    case 13:
        lblInput->setText(QStringLiteral("请输入数据"));
        cmbField->hide();
        cmbEdit->hide();
        txtEdit->show();
        txtEdit->setText(msg);
        break;
    case 14: {
        setWindowTitle(QStringLiteral("隐藏下拉订单列表"));
        lblInput->setText(QStringLiteral("选择不想显示的订单形式"));
        tallLayout();
        const RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From OrderList Where ") + StartableOrderKindsWhere() +
                                                        QStringLiteral(" Order By SoftID,ID")) : nullptr;
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            auto* item = new QListWidgetItem(CStr(rs->Fields(QStringLiteral("Name"))), lstBox);
            item->setData(Qt::UserRole, qlonglong(CLng(Val(rs->Fields(QStringLiteral("ID"))))));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A tick means hidden: a row whose IsHide is not zero starts ticked.
            item->setCheckState(Val(rs->Fields(QStringLiteral("IsHide"))) != 0 ? Qt::Checked : Qt::Unchecked);
        }
        break;
    }
    case 15:
    case 19:
    case 20: {
        if (lType == 15) {
            setWindowTitle(QStringLiteral("设置校验字段"));
            lblInput->setText(QStringLiteral("请设置需要校验的字段"));
        } else if (lType == 19) {
            setWindowTitle(QStringLiteral("设置保密字段"));
            lblInput->setText(QStringLiteral("管理员将不受此保密字段限制，一般操作员只能查看自己录入资料的详细信息，而不能查看他人录入资料的保密字段信息"));
        } else {
            setWindowTitle(QStringLiteral("设置严管字段"));
            lblInput->setText(QStringLiteral("管理员将不受此严管字段限制，一般操作员只能在新增的时候录入严管字段的信息，无法修改严管字段信息"));
        }
        tallLayout();
        // The message is the list of ticked keys here, so the grid type must already have been
        // set. Purpose 15 asks for no order, while 19 and 20 follow OrderNo.
        tickList(QStringLiteral("Select * From GridDisp  Where GridType=") + QString::number(gridType_) +
                 (lType == 15 ? QString() : QStringLiteral(" Order By OrderNo")));
        break;
    }
    case 16: {
        caption(QStringLiteral("请输入评审意见"));
        cmbField->hide();
        txtEdit->hide();
        cmbEdit->show();
        LoadCmbList(cmbEdit, QStringLiteral("AuthCont"), true, 0);
        // The first entry is the fallback. The search then runs from the end, so of equal texts
        // the last wins: with A, B, A and the message A, index 2 is selected.
        if (cmbEdit->count() > 0) cmbEdit->setCurrentIndex(0);
        if (!msg.isEmpty())
            for (int i = cmbEdit->count() - 1; i >= 0; --i)
                if (cmbEdit->itemText(i) == msg) {
                    cmbEdit->setCurrentIndex(i);
                    break;
                }
        break;
    }
    case 17:
        caption(QStringLiteral("请选择供应商"));
        cmbField->hide();
        txtEdit->hide();
        cmbEdit->show();
        users(cmbEdit, QStringLiteral("Select ID, Code,Name From Pub_Vender   Order By OrderNo"), objectName() + cmbEdit->objectName());
        break;
    case 21:
    case 22:
        caption(lType == 21 ? QStringLiteral("请选择审核流程") : QStringLiteral("请选择权限模板"));
        cmbField->hide();
        txtEdit->hide();
        cmbEdit->show();
        cmbEdit->clear();
        // The flows come with the approval flow engine.
        if (lType == 21) FlowLoader()(cmbEdit, gridType_);
        else users(cmbEdit, QStringLiteral("Select * From Sys_Users Where IsTemp=1"), QString());
        // Qt selects the first item added to an empty combo; -1 undoes that, so the user has to
        // make a choice.
        cmbEdit->setCurrentIndex(-1);
        break;
    default:
        break;
    }
    // Selects any prefilled text, so that typing replaces it.
    txtEdit->setSelection(0, int(txtEdit->text().size()));
}

// Call this after filling cmbField and setting the grid type. The stored value is a position, not
// a key, so it fits only a list filled in the same order.
void dlgInput::RegLoadCmbField() {
    ResumeNext([&] {
        if (cmbField->count() > 0) cmbField->setCurrentIndex(int(CLng(Val(GetRegSetting(fieldSetting(), 0)))));
    });
}

void dlgInput::cmbField_Click() {
    ResumeNext([&] {
        // These purposes do not treat the cmbField text as a field name: 10 and 11 hold users
        // there and 12 a font weight. Going on would overwrite what LoadEx put into cmbEdit.
        static const QList<long> none{8, 10, 11, 12, 13, 17};
        if (none.contains(type_)) return;
        const QString text = cmbField->currentText();
        // Entries may read key|caption: "Color|Shade" gives the key "Color", and text without a
        // bar is used whole.
        const int bar = int(text.indexOf(QLatin1Char('|')));
        const QString key = bar >= 0 ? text.left(bar) : text;
        cmbEdit->clear();
        LoadCmbList(cmbEdit, key, true, 0);
        // Groups are records of the table given to Init, so their names replace the values just
        // loaded. Without a table the list stays empty.
        if (key == QLatin1String("GroupID")) {
            cmbEdit->clear();
            if (!table_.isEmpty())
                LoadComboListBySql(cmbEdit, gDbData.get(), QStringLiteral("Select * From ") + table_, QStringLiteral("Name"),
                                   objectName() + cmbEdit->objectName(), true);
        }
    });
}

void dlgInput::cmdOK_Click() {
    // Set before done, because done ends the modal loop and the caller reads mRet next.
    mRet = 1;
    if (cmbField->count() > 0) SaveRegSetting(fieldSetting(), cmbField->currentIndex());
    done(Accepted);
}

void dlgInput::cmdCancel_Click() {
    mRet = 2;
    done(Rejected);
    Unload();
}

// Qt sends Esc here, so it gets the same result and unloading as the Cancel button.
void dlgInput::reject() { cmdCancel_Click(); }

void dlgInput::closeEvent(QCloseEvent* event) {
    event->accept();
    cmdCancel_Click();
}
