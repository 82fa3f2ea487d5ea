// The entry window's configuration and fields from the kind's layout rows, its report list and the
// field rights applied after the record is loaded.
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolBar>

#include "app/AppGlobals.h"
#include "entry/dlgInputEx.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "records/mdlDoc_Flow.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

namespace {

// The layout row's value of column as text (null: empty); false when the table lacks the column.
bool layoutText(const Recordset& rs, const char* column, QString& out) {
    const QString name = QString::fromLatin1(column);
    // With no such column, out is left untouched, so the caller's member keeps the value it had
    // before the row was read.
    if (rs.FieldIndex(name) < 0) return false;
    out = CStr(rs.Fields(name));
    return true;
}

// Reads the column as text first and converts with Val, so a null ends up as 0; a missing column
// leaves out alone and gives false.
bool layoutNumber(const Recordset& rs, const char* column, long& out) {
    QString text;
    if (!layoutText(rs, column, text)) return false;
    out = long(Val(text));
    return true;
}

// The pieces of a "|"-separated list that name fields; the piece after the last "|" is no name.
QStringList listedKeys(const QString& list) {
    // Splitting gives at least one piece even for empty text, so removeLast has something to
    // remove. "A|B|" yields A and B, while "A|B" yields only A: the lists must end with a bar.
    QStringList keys = list.split(u'|');
    keys.removeLast();
    return keys;
}

} // namespace

// Runs in two stages: the kind's row in DBTblList fills the configuration members, then the rows
// from FormLayoutSql build the controls. A VbError at any point jumps to the catch, so members set
// before it keep their new values and the later steps are skipped.
void dlgInputEx::InitDynamicControl() {
    const QString who = WhoOf(this);
    try {
        RecordsetPtr rs = gDbSys ? gDbSys->OpenRs(QStringLiteral("Select * From DBTblList Where ID= ") +
                                                  QString::number(mlngGridType))
                                 : nullptr;
        if (!rs) Err::Raise(3704, gDbSys ? gDbSys->ErrText() : QStringLiteral("no system database"));
        if (rs->Eof()) Err::Raise(3021, QStringLiteral("没有该类型的设置: ") + QString::number(mlngGridType));
        const Recordset& r = *rs;
        layoutText(r, "tblName", mstrTableName);
        QString text;
        // An empty group in the row keeps the present mstrTableGroup, unlike the texts around it,
        // which an empty column blanks.
        if (layoutText(r, "TableGroup", text) && !text.isEmpty()) mstrTableGroup = text;
        layoutText(r, "Caption", mstrCaption);
        layoutText(r, "ParentPath", mstrParentPath);
        layoutText(r, "RptFileName", mstrRptFileName);
        if (layoutText(r, "AutoCode", text)) {
            // A column that exists but is blank counts as an error and ends the whole setup, since
            // CBool has no value to work from; a missing column just keeps the present setting.
            if (Trim(text).isEmpty()) Err::Raise(13, QStringLiteral("Type mismatch"));
            mblnAutoCode = CBool(text);
        }
        layoutText(r, "PreCode", mstrPreCode);
        layoutText(r, "DateField", mstrDateField);
        layoutText(r, "Format", mstrFormat);
        layoutNumber(r, "NeedAuth", mlngNeedAuth);
        mlngNeedAuth = KindNeedAuthFlag(mlngGridType, mlngNeedAuth);
        // Set ahead of the version test, so that at SysVerNo 0, or where the table lacks RelField,
        // the relation still has a column name.
        mstrRelField = QStringLiteral("PID");
        if (SysVerNo > 0) {
            layoutText(r, "TableView", mstrTableView);
            layoutText(r, "TableSub", mstrTableSub);
            layoutText(r, "TableSubView", mstrTableSubView);
            layoutText(r, "DateCode", mstrDateCode);
            layoutText(r, "TableRel", mstrTableRel);
            layoutNumber(r, "GridTypeC", mlngGridTypeC);
            layoutText(r, "TGField", mstrTGField);
            if (layoutText(r, "RelField", text)) {
                mstrRelField = Trim(text);
                if (mstrRelField.isEmpty()) mstrRelField = QStringLiteral("PID");
            }
            layoutNumber(r, "PropType", mlngPropType);
            // Read into a local first, because a zero or negative number in the row must not
            // replace the mlngMsgID already held; SetFieldStates checks rights by that id.
            long msgId = 0;
            if (layoutNumber(r, "MsgID", msgId) && msgId > 0) mlngMsgID = msgId;
        }
        if (SysVerNo >= 4) {
            layoutNumber(r, "ShowSelObj", mlngShowSelObj);
            layoutNumber(r, "GridTypeG", mlngGridTypeG);
            layoutNumber(r, "ShowExec", mlngShowExec);
        }
        // Has to follow the reading of ShowSelObj above, or the row's value would undo the forced
        // 1.
        if (mlngShowSelObjSet == 1) mlngShowSelObj = 1;
        if (mlngObjID == -3) setWindowTitle(mstrCaption + QStringLiteral("查看"));

        RecordsetPtr fields = gDbSys->OpenRs(FormLayoutSql(mlngGridType));
        if (!fields) Err::Raise(3704, gDbSys->ErrText());
        if (fields->Eof()) {
            // Without field rows mCtrlItems is not built here, which is why methods such as
            // SetFieldStates and field() test it for null. Only object id -3 passes without the
            // message.
            if (mlngObjID != -3) {
                MsgBox(QStringLiteral("系统无相关设置配置，请检查系统文件或者重新配置！"), vbExclamation);
                frameAuth->hide();
            }
            return;
        }
        // The listener, the form with its parent frame and the remark box are handed over before
        // InitControls gets the collection to work on.
        mCtrlItems = std::make_unique<ControlItems>();
        mCtrlItems->SetListener(this);
        mCtrlItems->SetForm(this, frameParent);
        mCtrlItems->SetRemarkTextBox(this, 3);
        InitControls(*mCtrlItems, fields.get());
        for (const char* key : {"Pwd", "PwdEx", "OldPwd"})
            if (ControlItem* f = mCtrlItems->GetItem(QString::fromLatin1(key)); f && f->txtBox)
                f->txtBox->setEchoMode(QLineEdit::Password);
        // The field frame takes the size of what was laid out in it.
        frameParent->resize(frameParent->childrenRect().bottomRight().x() + 8,
                            frameParent->childrenRect().bottomRight().y() + 8);

        // A caption flag takes precedence over the suffix for the operation. Operations 2 and 8
        // share one suffix, as both make a new record; an operation not named here leaves the
        // title as it stood.
        if (!mstrCaptionFlag.isEmpty()) setWindowTitle(mstrCaption + u'_' + mstrCaptionFlag);
        else if (mlngOperType == 2 || mlngOperType == 8) setWindowTitle(mstrCaption + QStringLiteral("_增加"));
        else if (mlngOperType == 3) setWindowTitle(mstrCaption + QStringLiteral("_修改"));
        else if (mlngOperType == 5) setWindowTitle(mstrCaption + QStringLiteral("_审批"));

        if (mstrTableName == QLatin1String("Equip_DBM")) mstrTableGroup = QStringLiteral("equip_group");
        // For this kind the table comes from the tree's Tag and replaces the tblName read above,
        // so it has to run after the row is read. Without a tree the error leaves the scroll bar
        // below unset.
        if (mlngGridType == 12) {
            auto* tree = qobject_cast<TreeView*>(mtrvView.data());
            if (!tree) Err::Raise(91, QStringLiteral("Object variable not set"));
            mstrTableName = tree->Tag();
        }
        // The bar appears from the 21st row on: 20 rows hide it, 21 show it with a maximum of 21.
        if (mCtrlItems->Rows > 20) {
            VScrollFrame->setMaximum(int(mCtrlItems->Rows));
            VScrollFrame->show();
        } else {
            VScrollFrame->hide();
        }
    } catch (const VbError& e) {
        // The failure is recorded and logged but not passed on; the caller gets a normal return
        // and can learn of it only through Err.
        Err::Set(e.Number, e.Description);
        WriteErrLog(who, QStringLiteral("InitDynamicControl"), QString(), e.Description);
    }
}

// The order matters: the layout's file name goes into the box first, the list is loaded next, and
// whatever the box then shows becomes mstrRptFileName. Each step has its own ResumeNext, so a
// failed list load still lets the name be read back.
void dlgInputEx::LoadDefaultReportList() {
    ResumeNext([&] { cmbFile->setEditText(mstrRptFileName); });
    ResumeNext([&] {
        // The kind is part of the setting's name, so each kind has its own: 5101 gives
        // "dlgInputExcmbFile5101".
        const QString setting = QStringLiteral("dlgInputExcmbFile") + QString::number(mlngGridType);
        LoadComboListBySql(cmbFile, gDbSys.get(),
                           QStringLiteral("Select * From DBTblDftRpt Where ObjID= ") + QString::number(mlngGridType) +
                               QStringLiteral(" Order By OrderNo"),
                           QStringLiteral("FileName"), setting, true);
    });
    ResumeNext([&] { mstrRptFileName = cmbFile->currentText(); });
}

void dlgInputEx::cmbFile_Click() { mstrRptFileName = cmbFile->currentText(); }

// Works through independent steps, each in its own ResumeNext: an error or a return inside one
// ends that step alone. Later steps can touch a field an earlier one has set, so their order
// decides the result.
void dlgInputEx::SetFieldStates() {
    if (!mCtrlItems) return;
    ControlItems& items = *mCtrlItems;
    ResumeNext([&] {
        ControlItem* pwd = items.GetItem(QStringLiteral("Pwd"));
        ControlItem* pwdEx = items.GetItem(QStringLiteral("PwdEx"));
        // LoadPwdFields empties both fields, and this copy keeps the repeat equal to the password
        // until the user types.
        if (pwd && pwdEx) pwdEx->SetText(pwd->Text());
    });
    ResumeNext([&] {
        if (mlngGridType == 6003) PropButton(QStringLiteral("Add"))->setVisible(true);
    });
    ResumeNext([&] {
        if (IsOperDenied(mlngMsgID, 5)) Button(QStringLiteral("Audit"))->setVisible(false);
    });
    ResumeNext([&] {
        // Operations 2 and 8 are exempt, as a new record's strict fields still have to be filled
        // in by someone.
        if (mlngOperType != 2 && mlngOperType != 8 && IsOperDenied(mlngMsgID, 10) && !mstrFieldStrict.isEmpty())
            for (const QString& key : listedKeys(mstrFieldStrict))
                if (ControlItem* f = items.GetItem(key)) f->SetEnabled(false);
    });
    ResumeNext([&] {
        // Unlike the strict fields above, these are covered for new records too.
        if (!IsOperDenied(mlngMsgID, 6) || mstrFieldCrypt.isEmpty()) return;
        for (const QString& key : listedKeys(mstrFieldCrypt)) {
            ControlItem* f = items.GetItem(key);
            if (!f) continue;
            f->SetEnabled(false);
            if (f->txtBox) {
                // Masked on screen only: the value itself stays, so a later save writes it unchanged.
                f->txtBox->setEchoMode(QLineEdit::Password);
                // 42 is the character code of the asterisk. The call replaces any style sheet set
                // on this box itself.
                f->txtBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
            } else {
                // Only a text box can mask its content, so another kind of control is hidden
                // altogether.
                f->SetVisible(false);
            }
        }
    });
    ResumeNext([&] {
        if (mlngGridType != 4108) return;
        for (const char* key : {"ZCIOType", "JCState"})
            if (ControlItem* f = items.GetItem(QString::fromLatin1(key))) f->SetEnabled(false);
    });
    ResumeNext([&] {
        // The two sub-types exclude each other according to EquipType: the one that does not apply
        // is disabled and emptied, the other enabled. Any other text in EquipType leaves both as
        // they are. A window whose items are not enabled as a whole is skipped, since this step
        // would switch one of them back on.
        if ((mlngGridType != 5101 && mlngGridType != 5106) || !items.Enalble()) return;
        ControlItem* type = items.GetItem(QStringLiteral("EquipType"));
        if (!type) return;
        ControlItem* t1 = items.GetItem(QStringLiteral("EquipType1"));
        ControlItem* t2 = items.GetItem(QStringLiteral("EquipType2"));
        const QString text = type->Text();
        if (text == QStringLiteral("固定资产")) {
            if (t1) {
                t1->SetEnabled(false);
                t1->SetText(QString());
            }
            if (t2) t2->SetEnabled(true);
        } else if (text == QStringLiteral("库存物资")) {
            if (t1) t1->SetEnabled(true);
            if (t2) {
                t2->SetEnabled(false);
                t2->SetText(QString());
            }
        }
    });
}
