/*
 * Shows the query fields of one list's grid type and turns what is typed into them into a
 * condition text. Init stores the grid type, recordset and group table, and has to run before the
 * first show, because that show builds the fields once from them. While the dialog is open, the
 * field collection reports clicks and focus back to it, and the dialog fills combo lists on demand
 * or passes the click on. OK builds the condition before closing, so the caller can read it
 * together with the result code once the modal run ends.
 */
#include "input/dlgAdvSql.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/AppGlobals.h"
#include "input/ControlItem.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "services/mdlSystem.h"
#include "settings/FormPos.h"
#include "settings/mdlReg.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Read in Form_Load and written in Form_Unload. It is one setting for all grid types, unlike the
// window position, which is saved under the grid type's number.
const char* const kAdvSqlSetting = "dlgAdvSqlchkSelType";

} // namespace

dlgAdvSql::dlgAdvSql(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgAdvSql"));
    setWindowTitle(QStringLiteral("高级查询"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    elcMain = new QWidget(this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    auto* main = new QVBoxLayout(elcMain);
    tbrTop = new QToolBar(elcMain);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The key becomes the action's object name, and tbrTop_ButtonClick tells the buttons apart by
    // that name alone, so a caption can change freely but a key cannot.
    for (const auto& [key, caption] : {std::pair{"OK", "确定"}, {"Cancel", "取消"}, {"Set", "报表"}, {"Design", "设计输入"}})
        tbrTop->addAction(QString::fromUtf8(caption))->setObjectName(QString::fromLatin1(key));
    frameParent = new QFrame(elcMain);
    frameParent->setObjectName(QStringLiteral("frameParent"));
    frameParent->setMinimumSize(TwipsToPixels(9000), TwipsToPixels(3000));
    // While these boxes are hidden, childrenRect leaves them out, so they do not enlarge the frame
    // in fitToFields.
    for (int i = 0; i < 3; ++i) {
        auto* remark = new QPlainTextEdit(frameParent);
        remark->setObjectName(QStringLiteral("txtRemark") + QString::number(i));
        remark->hide();
    }
    chkSelType = new QCheckBox(QStringLiteral("模糊查询"), elcMain);
    chkSelType->setObjectName(QStringLiteral("chkSelType"));
    // The fields a layout adds may not fit the window or the screen: the frame scrolls.
    scrollFields = new QScrollArea(elcMain);
    scrollFields->setObjectName(QStringLiteral("scrollFields"));
    scrollFields->setFrameShape(QFrame::NoFrame);
    // The frame follows the width and height of the view but stops at its own minimum size. That
    // minimum, set in fitToFields, is what makes scroll bars appear in a small window.
    scrollFields->setWidgetResizable(true);
    scrollFields->setWidget(frameParent);
    main->addWidget(tbrTop);
    main->addWidget(scrollFields, 1);
    main->addWidget(chkSelType);
    outer->addWidget(elcMain);
    connect(tbrTop, &QToolBar::actionTriggered, this, &dlgAdvSql::tbrTop_ButtonClick);
    connect(chkSelType, &QCheckBox::toggled, this, &dlgAdvSql::chkSelType_Click);
    mCtrlItems.SetListener(this);
}

// The collection is a member and is destroyed only after this body, so the listener is taken away
// first: no event may reach the handlers of a half-destroyed dialog.
dlgAdvSql::~dlgAdvSql() { mCtrlItems.SetListener(nullptr); }

// Only stores values. The result starts as 2, so closing the window without any button counts as
// cancelled, and the condition starts empty because only OK writes it.
void dlgAdvSql::Init(long lngGridType, long mlngMsgID, RecordsetPtr rs, const QString& strTableGroup) {
    mlngGridType = lngGridType;
    msgId_ = mlngMsgID;
    mAdoRs = std::move(rs);
    tableGroup_ = strTableGroup;
    mstrSqlCont.clear();
    mRet = 2;
    ready_ = false;
}

// Runs at every show, but the fields are built at the first one only.
void dlgAdvSql::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_) Form_Load();
}

// The order matters: the fields must exist before the window is fitted to them, and the saved
// position comes after the fitting so that the fitted size does not override it.
void dlgAdvSql::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    InitDynamicControlSql(&mCtrlItems, this, frameParent, mlngGridType, 2);
    fitToFields();
    LoadFormPosEx(this, QString::number(mlngGridType));
    fuzzy_ = long(Val(CStr(GetRegSetting(QString::fromLatin1(kAdvSqlSetting), 0))));
    {
        // Without the blocker, setChecked would emit toggled and run chkSelType_Click in the
        // middle of loading, replacing the value just read from the setting.
        const QSignalBlocker block(chkSelType);
        chkSelType->setChecked(fuzzy_ != 0);
    }
    // The controls are laid out: from now on a click is the user's.
    ready_ = true;
}

// The frame reaches every field the layout placed; a first opening shows them all, as far as the screen
// allows.
void dlgAdvSql::fitToFields() {
    // The margin of 120 twips, a twelfth of an inch, keeps the last field off the right and lower
    // edge.
    const QRect fields = frameParent->childrenRect();
    const QSize extent(std::max(frameParent->minimumWidth(), fields.right() + TwipsToPixels(120)),
                       std::max(frameParent->minimumHeight(), fields.bottom() + TwipsToPixels(120)));
    frameParent->setMinimumSize(extent);
    // The scroll area takes the full extent only while the size hint is read, so the hint covers
    // all fields. Back at a minimum of 0, the user can make the window smaller than its fields.
    scrollFields->setMinimumSize(extent);
    QSize want = layout()->sizeHint();
    scrollFields->setMinimumSize(0, 0);
    const QWidget* over = parentWidget() ? parentWidget() : this;
    if (const QScreen* screen = over->screen()) {
        // Room for the title bar and frame the window manager adds.
        const QSize room = screen->availableGeometry().size() - QSize(16, 48);
        // Each side is limited separately: with 1904 x 1032 available, a wanted 1200 x 1500
        // becomes 1200 x 1032 and the rest scrolls.
        want = want.boundedTo(room);
    }
    resize(want);
}

// Saves at most once per dialog object, and not at all if it was never shown, since there is no
// position or tick of the user's to keep.
void dlgAdvSql::Form_Unload() {
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    TrapVoid(QStringLiteral("dlgAdvSql."), "Form_Unload", [&] {
        SaveFormPosEx(this, QString::number(mlngGridType));
        SaveRegSetting(QString::fromLatin1(kAdvSqlSetting), chkSelType->isChecked() ? 1 : 0);
    });
}

// OK, Cancel, Esc and the window's close button all end here, so the settings are saved on each
// way out, while the window is still up.
void dlgAdvSql::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void dlgAdvSql::chkSelType_Click() { fuzzy_ = chkSelType->isChecked() ? 1 : 0; }

void dlgAdvSql::tbrTop_ButtonClick(QAction* button) {
    if (!button) return;
    const QString key = button->objectName();
    if (key == QLatin1String("OK")) {
        mRet = 1;
        mstrSqlCont = BuildQuerySql(&mCtrlItems, mAdoRs.get(), fuzzy_);
        done(QDialog::Accepted);
    } else if (key == QLatin1String("Cancel")) {
        mRet = 2;
        done(QDialog::Rejected);
    }
}

// Clicks before Form_Load has finished are ignored, because filling the controls can raise them
// too.
void dlgAdvSql::CtrlItems_Click(ControlItem* item) {
    if (!ready_ || !item || !item->cmbBox) return;
    TrapVoid(QStringLiteral("dlgAdvSql."), "mCtrlItems_Click", [&] {
        // A tagged combo chooses a date range, and its tag is the key prefix of the two pickers it
        // sets: the tag "billdate" leads to "billdatestart" and "billdateend".
        const QString tag = CStr(item->Tag());
        if (!tag.isEmpty()) {
            ControlItem* start = mCtrlItems.GetItem(tag + QStringLiteral("start"));
            ControlItem* end = mCtrlItems.GetItem(tag + QStringLiteral("end"));
            if (start && start->dtp && end && end->dtp) GetDateRange(item->cmbBox, start->dtp, end->dtp);
            return;
        }
        // Remembered before the call, so that a picker opened inside it already finds its target
        // in SetControlText. The leading :: is needed to reach the free function, which the method
        // of the same name hides.
        clicked_ = item;
        ::CtrlItems_Click(mCtrlItems, *item);
    });
}

void dlgAdvSql::CtrlItems_GotFocus(ControlItem* item) {
    if (!item || !item->cmbBox) return;
    TrapVoid(QStringLiteral("dlgAdvSql."), "mCtrlItems_GotFocus", [&] {
        QComboBox* cmb = item->cmbBox;
        const QString field = item->FieldName.toLower();
        if (field == QLatin1String("groupid")) {
            if (!item->IsLoadList && !tableGroup_.isEmpty())
                LoadComboListBySql(cmb, gDbData.get(),
                                   QStringLiteral("Select * From ") + tableGroup_ + QStringLiteral("  Order By OrderNo"),
                                   QStringLiteral("Name"));
        } else if (field == QLatin1String("corpcountry") || field == QLatin1String("corpprovince")) {
            // Passed on at every focus, whatever IsLoadList says.
            FillCtrlListOnFocus(&mCtrlItems, item, 0);
        } else if (field == QLatin1String("corpcity")) {
        } else if (!item->IsLoadList) {
            // Clearing the list also empties an editable combo's text, so what the user typed is
            // kept here and put back after loading.
            const QString text = cmb->currentText();
            cmb->clear();
            if (!CStr(item->Tag()).isEmpty()) {
                LoadDateRangeList(cmb);
            } else {
                cmb->addItem(QStringLiteral("所有"));
                LoadCmbList(cmb, field, false);
            }
            if (cmb->isEditable()) cmb->setEditText(text);
        }
        // Reached only when nothing above raised an error, so a failed load is tried again at the
        // next focus.
        item->IsLoadList = true;
    });
}

// Does nothing until a combo without a tag has been clicked. A text already listed is selected as
// it stands, and lID is stored only with a newly added entry.
void dlgAdvSql::SetControlText(const QString& sText, long lID) {
    if (!clicked_ || !clicked_->cmbBox) return;
    QComboBox* cmb = clicked_->cmbBox;
    int at = cmb->findText(sText, Qt::MatchExactly);
    if (at < 0) {
        cmb->addItem(sText, qlonglong(lID));
        at = cmb->count() - 1;
    }
    cmb->setCurrentIndex(at);
}

void dlgAdvSql::SetControlText(const QString&, const QString& text, long id) { SetControlText(text, id); }

void dlgAdvSql::DateComboSelect(const QString& sText, QDateTimeEdit* dtpStart, QDateTimeEdit* dtpEnd) {
    if (sText != QStringLiteral("所有") || !dtpStart || !dtpEnd) return;
    // The range for "所有" runs from 1900 to this time tomorrow, so records dated later today still
    // fall inside it.
    dtpStart->setDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    dtpEnd->setDateTime(Now().addDays(1));
}

bool dlgAdvSql::IsValidData() {
    for (const char* f : {"code", "name"}) {
        ControlItem* item = mCtrlItems.GetItem(QString::fromLatin1(f));
        if (!item || !item->Text().isEmpty()) continue;
        ControlItem* label = mCtrlItems.GetLableItem(QString::fromLatin1(f));
        MsgBox((label ? label->Text() : QString::fromLatin1(f)) + QStringLiteral("不能为空"), vbExclamation);
    }
    return true;
}
