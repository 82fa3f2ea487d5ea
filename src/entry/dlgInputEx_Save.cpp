// Saving the record of the entry window: the refusals, then one transaction for the row, its window-owned
// columns and the steps that follow it, then the caller's list and the next record.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QDateEdit>

#include <cmath>
#include <QAction>

#include "hotel/mdlHotel_Card.h"
#include "services/mdlUsers.h"
#include "assets/mdlRpt.h"
#include "assets/AssetCardRules.h"
#include "browser/Browser.h"
#include "records/mdlDoc_Flow.h"
#include "app/AppGlobals.h"
#include "entry/EntryHooks.h"
#include "entry/EntryStore.h"
#include "entry/dlgInputEx.h"
#include "goods/GoodsEdit.h"
#include "grid/mdlGridEx.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/ParentUpdater.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

const char* const kCodeKeys[] = {"Code", "BillCode", "BarCode"};

// Restores the normal pointer on every way out.
struct WaitPointer {
    bool on = false;
    void Start() {
        if (!on) QApplication::setOverrideCursor(Qt::WaitCursor);
        on = true;
    }
    ~WaitPointer() {
        if (on) QApplication::restoreOverrideCursor();
    }
};

bool isDateColumn(FieldType t) { return t == FieldType::Date; }

} // namespace

bool dlgInputEx::addType() const { return chkAddType->isChecked(); }

bool dlgInputEx::SaveDenied() {
    // A step's decision is the flow's to allow: SaveAuthInfo has found the user on the step's list.
    return !decidingStep() && CheckOperPerm(mlngMsgID, mlngOperType == 8 ? 2 : mlngOperType);
}

bool dlgInputEx::SaveData(bool bClose) {
    saveError_.clear();
    changeTold_.clear();
    WaitPointer pointer;
    if (!lblFlag->isHidden() && mlngCheckFlag == 1) {
        MsgBox(QStringLiteral("单据记录已审核，不能再修改！"), vbExclamation);
        return false;
    }
    if (SaveDenied()) return false;
    if (mlngObjID == -3) return true;
    // A sub-record cell still open is saved as leaving it would take it; a refused text stays to be corrected.
    if (GridModel* g = grdPage ? grdPage->grid() : nullptr; g && g->IsEditing() && !g->CommitEdit()) return false;
    if (!IsValidData(mCtrlItems.get())) return false;
    if (!IsTypedDataTaken(mCtrlItems.get())) return false;
    // The group is asked for by its name, before the rest of the record is checked; a transfer's may stay empty.
    if (!mblnSaved && !isCardTransfer())
        if (ControlItem* group = field(QStringLiteral("GroupID")); group && group->cmbBox && ComboListIndex(group->cmbBox) < 0) {
            MsgBox(QStringLiteral("请选定") + group->Caption() + QStringLiteral("！"), vbExclamation);
            group->SetFocus();
            return false;
        }
    // A flow's kind is stored as its number: a typed name the list lacks would be stored as kind 0 (a kind
    // stored before and left as loaded keeps its number).
    if (mstrTableName.compare(QLatin1String("OA_FlowList"), Qt::CaseInsensitive) == 0)
        if (ControlItem* kind = field(QStringLiteral("DBID"));
            kind && kind->cmbBox && !Trim(kind->Text()).isEmpty() && ComboListIndex(kind->cmbBox) < 0 &&
            kind->cmbBox->property("storedShown").toString() != kind->cmbBox->currentText()) {
            MsgBox(kind->Caption() + QStringLiteral("【") + Trim(kind->Text()) + QStringLiteral("】不在列表中，请从列表中选择！"),
                   vbExclamation);
            kind->SetFocus();
            return false;
        }
    if (!CheckAssetCard()) return false;
    if (!CheckUnitLines()) return false;
    if (!CheckGoodsLedger()) return false;
    if (!CheckEditRight()) return false;
    if (!CheckFinanceFlags()) return false;
    // The card's flow is taken only by the submission: a flow chosen and not yet submitted is not kept by OK.
    // Said once the save goes ahead: a refused save says only why.
    if (mlngGridType == 5101 && mlngNeedAuth > 0 && !submitting_ && cmbFlow && cmbFlow->isEnabled() &&
        cmbFlow->currentIndex() >= 0)
        MsgBox(QStringLiteral("注意：流程选择不能保存！"), vbExclamation);

    if (mblnSaved) {
        // Changes made after the record was saved in this opening go onto that row.
        if (mblnChanged && savedInOpening_ && mlngID > 0) {
            pointer.Start();
            long edit = 3;
            if (!writeRecord(edit, true)) {
                tellSaveRefused();
                return false;
            }
            long row = 0;
            if (!mblnInitEx && mGrid) {
                row = UpdateCallerGrid(3, mGrid);
                RefreshCallerRow(row);
            }
        }
    } else {
        ControlItem* pwd = field(QStringLiteral("Pwd"));
        ControlItem* pwdEx = field(QStringLiteral("PwdEx"));
        if (pwd && pwdEx && pwd->Text() != pwdEx->Text()) {
            MsgBox(QStringLiteral("两次密码输入不一致！"), vbExclamation);
            return false;
        }
        // A new login has a password; an edit left empty keeps the stored one.
        if (pwd && (mlngOperType == 2 || mlngOperType == 8) && pwd->Text().isEmpty() &&
            mstrTableName.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0) {
            MsgBox(QStringLiteral("密码不能为空，请输入密码！"), vbExclamation);
            pwd->SetFocus();
            return false;
        }
        if (!CheckContractMoney()) return false;
        // A goods is found by its code alone (any case): a second one under it could never be picked.
        if ((mlngOperType == 2 || mlngOperType == 8) && field(QStringLiteral("Code")) &&
            mstrTableName.compare(QLatin1String("Pub_CJB"), Qt::CaseInsensitive) == 0 &&
            IsExistRs(mstrTableName, Trim(fieldText(QStringLiteral("Code"))), QStringLiteral("Code"))) {
            MsgBox(QStringLiteral("编码[") + Trim(fieldText(QStringLiteral("Code"))) + QStringLiteral("]已存在，请重新输入！"),
                   vbExclamation);
            return false;
        }
        if ((mlngOperType == 2 || mlngOperType == 8) && Val(mstrCheckCode) == 1 && field(QStringLiteral("Code")) &&
            !isAutoCodeLeft(QStringLiteral("Code"))) {
            const QString code = Trim(fieldText(QStringLiteral("Code")));
            if (IsExistRs(mstrTableName, code, QStringLiteral("Code")) &&
                MsgBox(QStringLiteral("编码[") + code + QStringLiteral("]已存在，是否继续增加？"),
                       vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
                return false;
        }
        pointer.Start();
        if (!SerialControls(false, mlngOperType)) {
            tellSaveRefused();
            return false;
        }
        long row = 0;
        if (!mblnInitEx) ResumeNext([&] { row = UpdateCallerGrid(mlngOperType, mGrid); });
        ResumeNext([&] { RefreshCallerRow(row); });
    }

    if (!changeTold_.isEmpty()) MsgBox(changeTold_.trimmed(), vbInformation);
    mRet = 1;
    mblnSaved = true;
    savedInOpening_ = true;
    if (addType() && mlngOperType != 3) {
        mblnSaved = false;
        ResumeNext([&] { GetAutoCode(); });
    } else if (bClose) {
        hide();
    }
    mblnChanged = false;
    return true;
}

bool dlgInputEx::writeRecord(long lngOperType, bool rewrite) {
    saveError_.clear();
    changeTold_.clear();
    clsDbAdo* db = dataDb();
    const long idBefore = mlngID;
    const QHash<QString, QString> codesBefore = autoCodes_;
    QHash<QString, QString> textsBefore;
    for (const char* k : kCodeKeys) textsBefore.insert(QString::fromLatin1(k), fieldText(QString::fromLatin1(k)));

    EntryHooks::BeforeSave(*this); // questions are asked before the tables are locked
    EntryWriteTx tx(db, mstrTableName);
    bool ok = tx.Open();
    if (!ok) saveError_ = tx.Error();
    const bool adding = !rewrite && (lngOperType == 2 || lngOperType == 8);
    if (ok && adding) {
        // An automatic code that someone stored meanwhile becomes the next free one.
        for (const char* k : kCodeKeys) {
            const QString key = QString::fromLatin1(k);
            if (!isAutoCodeLeft(key) || !IsValueTaken(*db, mstrTableName, key, autoCodes_.value(key.toLower()))) continue;
            QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
            const bool bar = key == QLatin1String("BarCode");
            const QString code = GetOrderCodeEx(mlngObjID, mstrTableName, key, bar ? QString() : mstrPreCode,
                                                bar ? (IsNumeric(mstrFormat) ? mstrFormat : QStringLiteral("00000000")) : mstrFormat,
                                                today, mstrDateField);
            if (code.isEmpty() || IsValueTaken(*db, mstrTableName, key, code)) {
                ok = false;
                saveError_ = QStringLiteral("无法取得新的编码：") + key;
                break;
            }
            setFieldText(key, code);
            autoCodes_.insert(key.toLower(), code);
        }
    }
    changedByOther_ = false;
    if (ok) ok = writeRow(lngOperType, rewrite, *db);
    if (ok && db == gDbData.get() && !StampStoredRow(*db, mstrTableName, mlngID)) {
        ok = false;
        saveError_ = db->ErrText();
    }
    if (ok && mlngGridTypeC > 0) ok = EntryHooks::SaveProp(*this, saveError_);
    if (ok && db == gDbData.get()) {
        const bool noRecord = mlngGridType == 4077 || mlngGridType == 4106;
        UpdateParentByChild(mCtrlItems.get(), mstrTableName, mlngObjID, noRecord ? 0 : mlngID);
    }
    if (ok) ok = EntryHooks::CalcProp(*this, saveError_);
    for (const EntryHooks::SaveStep& step : EntryHooks::ExtraSaveSteps()) {
        if (!ok) break;
        QString why;
        ok = step(*this, why);
        if (!ok) saveError_ = why;
    }
    if (ok) {
        ok = tx.Commit();
        if (!ok) saveError_ = tx.Error();
    }
    if (ok) {
        rereadStoredPrint(mlngID);
        EntryHooks::AfterSaveCommitted(*this);
        if (db != gDbData.get()) {
            const bool noRecord = mlngGridType == 4077 || mlngGridType == 4106;
            UpdateParentByChild(mCtrlItems.get(), mstrTableName, mlngObjID, noRecord ? 0 : mlngID);
        }
        return true;
    }
    tx.Rollback();
    if (IsBusyError(saveError_)) saveError_ = EntryBusyText();
    EntryHooks::SaveUndone(*this);
    mlngID = idBefore;
    autoCodes_ = codesBefore;
    for (auto it = textsBefore.cbegin(); it != textsBefore.cend(); ++it)
        if (field(it.key())) setFieldText(it.key(), it.value());
    if (changedByOther_) return false;
    // The log names the record and the statement that failed, when one did.
    const QString failed = db ? FailedStatement(*db) : QString();
    WriteErrLog(WhoOf(this), QStringLiteral("SerialControls"),
                mstrTableName + QStringLiteral(" ID=") + QString::number(idBefore) +
                    (failed.isEmpty() ? QString() : QStringLiteral(" SQL: ") + failed),
                saveError_);
    // The engine's own words (a read-only file: "attempt to write a readonly database") are the log's; the
    // user reads them in ours.
    saveError_ = DbFailureForUser(saveError_);
    return false;
}

void dlgInputEx::tellSaveRefused() {
    if (!changedByOther_) {
        MsgBox(QStringLiteral("记录没有保存！") + u'\n' + saveError_, vbExclamation);
        return;
    }
    if (MsgBox(ChangedSinceReadQuestion(saveError_), vbYesNo | vbExclamation) != vbYes) return;
    // The record as stored now, in place of what was typed.
    const long id = mlngID > 0 ? mlngID : long(Val(mAdoRs ? mAdoRs->Fields(QStringLiteral("ID")) : QVariant()));
    clsDbAdo* db = dataDb();
    RecordsetPtr rs = db ? db->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"), {qint32(id)})
                         : nullptr;
    if (!rs || rs->Eof()) return;
    mAdoRs = rs;
    long oper = mlngOperType;
    SerialControls(true, oper);
    mblnChanged = false;
}

bool dlgInputEx::writeRow(long lngOperType, bool rewrite, clsDbAdo& db) {
    const bool adding = !rewrite && (lngOperType == 2 || lngOperType == 8);
    RecordsetPtr rs;
    if (adding) {
        rs = db.OpenRs(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID= -1"));
        if (!rs) {
            saveError_ = db.ErrText();
            return false;
        }
        rs->AddNew();
        if (field(QStringLiteral("FilePath"))) rs->SetField(QStringLiteral("RelPath"), GetRelPath());
    } else {
        long id = mlngID;
        if (!rewrite) {
            if (!mAdoRs || mAdoRs->RecordCount() <= 0) {
                saveError_ = QStringLiteral("没有当前记录");
                return false;
            }
            mAdoRs->MoveFirst();
            id = long(Val(mAdoRs->Fields(QStringLiteral("ID"))));
        }
        rs = db.OpenRs(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=") + QString::number(id));
        if (!rs || rs->Eof()) {
            saveError_ = rs ? QStringLiteral("该记录已被其他用户删除（窗口中的内容仍然保留）") : db.ErrText();
            return false;
        }
        // Read under the save's lock: another user's save met first is not written over.
        if (const QString changed = ChangedSinceRead(db, storedRef(id), storedPrint_, QStringLiteral("该记录")); !changed.isEmpty()) {
            saveError_ = changed;
            changedByOther_ = true;
            return false;
        }
        mlngID = id;
    }
    storedPwd_ = rs->Fields(QStringLiteral("Pwd"));
    // A card saved over its former values, from whichever layout: a change of what it depreciates by is
    // recorded with it.
    if (!adding && editsAssetCard() && mlngGridType != 5010 && Val(rs->Fields(QStringLiteral("DelFlag"))) != 0) {
        saveError_ = QStringLiteral("资产已清理，不能修改！");
        return false;
    }
    const AssetDeprInputs before = editsAssetCard() && !adding ? AssetDeprInputsOf(*rs) : AssetDeprInputs{};
    // A partner's vouchers follow it from the code and name it had.
    const PartnerRowKey partnerBefore = adding || &db != gDbData.get() ? PartnerRowKey{} : PartnerKeyOf(db, mstrTableName, mlngID);
    // The card as stored, for the rule of its booked months once the row is written.
    const RecordsetPtr stored =
        before.known ? db.OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {qlonglong(mlngID)}) : RecordsetPtr();
    // A value its column cannot take stops the save: a half-moved row is never written.
    if (!SerialAdoRs(mCtrlItems.get(), rs.get(), false)) {
        saveError_ = QStringLiteral("字段值无法保存");
        return false;
    }
    SaveExtraFields(*rs);
    // A card's value changed on its own: its price and amount follow it, as the card's rule has them.
    if (before.known) {
        const double origin = Val(rs->Fields(QStringLiteral("OriginValue"))), amount = Val(rs->Fields(QStringLiteral("Amount")));
        if (std::fabs(origin - before.origin) > 1e-9 && amount != 0 &&
            std::fabs(amount * Val(rs->Fields(QStringLiteral("Price"))) - origin) > 0.005) {
            rs->SetField(QStringLiteral("Price"), origin / amount);
            rs->SetField(QStringLiteral("SumP"), origin);
        }
    }
    if (adding) {
        long id = 0;
        if (!AddRowWithNewID(db, *rs, mstrTableName, id, &saveError_)) return false;
        mlngID = id;
    } else if (!rs->Update()) {
        saveError_ = rs->ErrText();
        return false;
    }
    // A member card number belongs to one member, whichever layout writes it (增加, 会员卡换卡).
    if (mstrTableName.compare(QLatin1String("Member"), Qt::CaseInsensitive) == 0)
        if (const QString held = MemberCardRefusal(db, CStr(rs->Fields(QStringLiteral("CardNo"))), mlngID); !held.isEmpty()) {
            saveError_ = held;
            return false;
        }
    if (&db == gDbData.get() && !PartnerRowWritten(db, mstrTableName, mlngID, partnerBefore, saveError_)) return false;
    // The card as written goes by the card's rules, new or stored, whatever the form let through.
    if (editsAssetCard() && (adding || stored))
        if (const CardRefusal no = AssetCardWriteRefusal(db, mlngID, stored.get()); no.refused()) {
            saveError_ = no.text;
            return false;
        }
    const long fromMonth = dtpChangeMonth && dtpChangeMonth->isVisibleTo(this)
                               ? long(dtpChangeMonth->date().year()) * 12 + dtpChangeMonth->date().month() - 1
                               : 0;
    if (before.known && !RecordAssetValueChange(db, mlngID, before, saveError_, fromMonth, fromMonth == 0 ? &changeTold_ : nullptr))
        return false;
    if (mlngNeedAuth > 0 && !EntryHooks::AddEditAuthList(*this)) {
        if (saveError_.isEmpty()) saveError_ = QStringLiteral("审批列表无法更新");
        return false;
    }
    mAdoRs = rs;
    return true;
}

void dlgInputEx::SaveExtraFields(Recordset& rs) {
    const bool adding = mlngOperType == 2 || mlngOperType == 8;
    QStringList columns;
    for (int i = 0; i < rs.FieldCount(); ++i) columns << rs.Field(i).Name.toLower();
    auto has = [&](const char* c) { return columns.contains(QLatin1String(c)); };
    const QString now = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString name = rs.Field(i).Name;
        const QString lower = name.toLower();
        ResumeNext([&] {
            if (lower == QLatin1String("objid")) {
                if (mlngObjID > 0) rs.SetField(i, qlonglong(mlngObjID));
            } else if (lower == QLatin1String("groupid")) {
                if (!field(QStringLiteral("GroupID")) && mlngObjID > 0) rs.SetField(i, qlonglong(mlngObjID));
            } else if (lower == QLatin1String("xmid")) {
                if (ControlItem* xm = field(QStringLiteral("XMName"))) rs.SetField(i, qlonglong(Val(xm->Tag())));
            } else if (lower == QLatin1String("htsftype")) {
                ControlItem* sfk = field(QStringLiteral("SFKName"));
                if (mlngGridType == 4002 && !field(QStringLiteral("HTSFType")) && sfk) rs.SetField(i, qlonglong(Val(sfk->Tag())));
            } else if (isDateColumn(rs.Field(i).Type) && !field(name)) {
                if (CStr(rs.Fields(i)).isEmpty()) {
                    const bool stamped = lower == QLatin1String("billdate") || lower == QLatin1String("lrdate") ||
                                         lower == QLatin1String("bookindate") || lower == QLatin1String("jddate");
                    rs.SetField(i, stamped ? QVariant(now) : QVariant());
                }
            }
        });
    }
    ResumeNext([&] {
        // The asset's value is its quantity times its price; a card without the field still keeps it.
        if (!has("sump") || field(QStringLiteral("SumP")) || !has("amount") || !has("price")) return;
        if (mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) != 0) return;
        const double amount = Val(rs.Fields(QStringLiteral("Amount"))), price = Val(rs.Fields(QStringLiteral("Price")));
        const double origin = has("originvalue") ? Val(rs.Fields(QStringLiteral("OriginValue"))) : 0;
        // A card given its value without a price: the price is the value per unit, the amount the value.
        if (price == 0 && origin != 0 && amount != 0) {
            rs.SetField(QStringLiteral("Price"), origin / amount);
            rs.SetField(QStringLiteral("SumP"), origin);
            return;
        }
        rs.SetField(QStringLiteral("SumP"), amount * price);
    });
    ResumeNext([&] {
        if (!has("sname")) return;
        if (ControlItem* s = field(QStringLiteral("SName"))) rs.SetField(QStringLiteral("SName"), Trim(s->Text()));
        else {
            // Initials the user never sees are cut to their column: a long name is no reason to refuse a card.
            const QString initials = GetPinyinInitials(CStr(rs.Fields(QStringLiteral("Name"))));
            const int limit = rs.TextLength(rs.FieldIndex(QStringLiteral("SName")));
            rs.SetField(QStringLiteral("SName"), limit > 0 ? initials.left(limit) : initials);
        }
    });
    ResumeNext([&] {
        if (!has("pwd")) return;
        const QString typed = fieldText(QStringLiteral("Pwd"));
        if (typed.isEmpty()) {
            // An empty password box keeps the stored password.
            if (!adding) rs.SetField(QStringLiteral("Pwd"), storedPwd_);
            return;
        }
        // Users' and member cards' passwords are kept as hashes; the cards' check reads them so.
        const bool hashed = mstrTableName.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0 ||
                            mstrTableName.compare(QLatin1String("Member"), Qt::CaseInsensitive) == 0;
        rs.SetField(QStringLiteral("Pwd"), hashed ? HashUserPwd(typed) : EncodePwd(typed));
    });
    ResumeNext([&] {
        if (!has("authstatus") || !CStr(rs.Fields(QStringLiteral("AuthStatus"))).isEmpty()) return;
        ControlItem* st = field(QStringLiteral("AuthStatus"));
        rs.SetField(QStringLiteral("AuthStatus"), st ? st->Text() : QStringLiteral("未提交/未通过"));
    });
    ResumeNext([&] {
        if (has("parentid") && mlngPID != 0 && mlngOperType != 3) rs.SetField(QStringLiteral("ParentID"), qlonglong(mlngPID));
    });
    ResumeNext([&] {
        // A user row under no group is taken for a group and never logs in: a new one joins the users' group.
        if (!adding || mstrTableName.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) != 0 || !has("parentid") ||
            Val(rs.Fields(QStringLiteral("ParentID"))) != 0)
            return;
        clsDbAdo* db = dataDb();
        RecordsetPtr group =
            db ? db->OpenRs(QStringLiteral("Select ID From Sys_Users Where IsGroup<>0 Order By OrderNo, ID")) : nullptr;
        if (group && !group->Eof()) rs.SetField(QStringLiteral("ParentID"), group->Fields(0));
    });
    ResumeNext([&] {
        if (has("relid") && mlngRelID != 0) rs.SetField(QStringLiteral("RelID"), qlonglong(mlngRelID));
    });
    ResumeNext([&] {
        if (has("billman") && !field(QStringLiteral("BillMan")) && CStr(rs.Fields(QStringLiteral("BillMan"))).isEmpty())
            rs.SetField(QStringLiteral("BillMan"), UserName);
    });
    ResumeNext([&] {
        if (!has("billcode") || field(QStringLiteral("BillCode")) || !CStr(rs.Fields(QStringLiteral("BillCode"))).isEmpty())
            return;
        QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
        rs.SetField(QStringLiteral("BillCode"), GetOrderCodeEx(mlngObjID, mstrTableName, QStringLiteral("BillCode"),
                                                               mstrPreCode, mstrFormat, today, mstrDateField));
    });
    ResumeNext([&] {
        const bool dj = mlngGridType == 5101 || mlngGridType == 5301 || (mlngGridType == 5106 && has("ismain"));
        if (dj && has("amountdj")) rs.SetField(QStringLiteral("AmountDJ"), rs.Fields(QStringLiteral("Amount")));
        if (mlngGridType == 5106 && has("ismain")) rs.SetField(QStringLiteral("IsMain"), 1);
    });
    ResumeNext([&] {
        if (mlngGridType != 5115) return;
        if (has("authman")) rs.SetField(QStringLiteral("AuthMan"), UserName);
        if (has("authtime")) rs.SetField(QStringLiteral("AuthTime"), now);
    });
    ResumeNext([&] {
        if (mlngShowSelObj == 1 && has("objid"))
            rs.SetField(QStringLiteral("ObjID"), qlonglong(Val(txtDetail->property("Tag"))));
    });
    ResumeNext([&] {
        clsDbAdo* db = dataDb();
        if (has("contb") && !mstrFileName.isEmpty() && FileSaveToDB == 1 && db && db->DBType == 1)
            SavePicToField(rs, QStringLiteral("ContB"), mstrFileName);
    });
}

bool dlgInputEx::CheckEditRight() {
    bool answer = true;
    // A copy is a new record of this user's: the maker of the card it came from has no say.
    const bool adding = mlngOperType == 2 || mlngOperType == 8;
    ResumeNext([&] {
        if (mlngOperType == 3 && mAdoRs && !mAdoRs->Eof()) mlngID = long(Val(mAdoRs->Fields(QStringLiteral("ID"))));
        const bool makerRule = !adding && !decidingStep() && mlngGridType != 4 && mlngGridType != 5122 && mlngGridType != 4048;
        if (!EntryHooks::IsRecordChangeAllowed(*this, mlngOperType == 3 && mlngNeedAuth == 1, makerRule ? mstrBillMan : QString()))
            answer = false;
    });
    if (!answer) return false;
    ResumeNext([&] {
        if (mlngGridType == 4048) {
            if (mlngOperType != 3 || !IsOperDenied(mlngMsgID, 5)) return;
            for (const char* k : {"PrjManager", "FZMan", "JSMan"})
                if (ControlItem* f = field(QString::fromLatin1(k)); f && f->Text() == UserName) return;
            MsgBox(QStringLiteral("只有具有项目管理审核权限能够修改项目信息，或者自己建立的项目能够修改自己的项目！ "), vbExclamation);
            answer = false;
        }
    });
    if (!answer) return false;
    if (mlngGridTypeC > 0 && mlngPropType == 6 && grdPage->grid()->Rows() <= grdPage->grid()->FixedRows()) {
        MsgBox(QStringLiteral("还未引用资产，请先引用再保存！"), vbExclamation);
        return false;
    }
    return true;
}

bool dlgInputEx::CheckContractMoney() {
    bool answer = true;
    const QString group = mstrTableGroup.toLower();
    if (!mstrTableName.isEmpty()) {
        if (group == QLatin1String("pub_cusgroup") || group == QLatin1String("rs_empgroup") ||
            group == QLatin1String("pub_vengroup") || group == QLatin1String("equip_group") ||
            group == QLatin1String("pub_cjgroup"))
            answer = IsValidCrm(mCtrlItems.get(), mstrTableName, 0);
        else if (group == QLatin1String("sys_ugroup") || group == QLatin1String("ht_group"))
            answer = IsValidCrm(mCtrlItems.get(), mstrTableName, 1);
    }
    const QString table = mstrTableName.toLower();
    if (table == QLatin1String("ht_sfb") && field(QStringLiteral("SSMoney")) && field(QStringLiteral("YSMoney"))) {
        const double received = Val(fieldText(QStringLiteral("SSMoney")));
        const double planned = Val(fieldText(QStringLiteral("YSMoney")));
        if (planned < received &&
            MsgBox(QStringLiteral("实际收款[") + CStr(received) + QStringLiteral("]大于收付款计划金额[") + CStr(planned) +
                       QStringLiteral("]，是否强制执行本次操作？"),
                   vbYesNo | vbQuestion) != vbYes)
            return false;
    }
    if (table == QLatin1String("ht_fkb") && field(QStringLiteral("FKMoneySQ"))) {
        // The other payments as the contract counts them: a request still waiting or sent back is no payment.
        const double others = GetSumByObjID(gDbData.get(), QStringLiteral("HT_FKB"), mlngObjID, QStringLiteral("FKMoneySQ"),
                                            QStringLiteral(" And ID<>") + QString::number(mlngID) + QStringLiteral(" And (") +
                                                ContractPaymentAskedWhere() + u')');
        const double total = others + Val(fieldText(QStringLiteral("FKMoneySQ")));
        const double contract = mrsParent ? Val(mrsParent->Fields(QStringLiteral("TotalPrice"))) : 0;
        if (total > contract) {
            MsgBox(QStringLiteral("总付款金额[") + CStr(total) + QStringLiteral("]合同总金额[") + CStr(contract) +
                       QStringLiteral("]，付款金额超过合同总金额，未保存！"),
                   vbExclamation);
            return false;
        }
    }
    return answer;
}

bool dlgInputEx::isCardTransfer() const { return mlngGridType == 6053 || mlngGridType == 6082; }

bool dlgInputEx::editsAssetCard() const {
    return mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0;
}

bool dlgInputEx::clearedCardShown() const {
    return editsAssetCard() && mlngGridType != 5010 && mlngOperType == 3 && mAdoRs && !mAdoRs->Eof() &&
           Val(mAdoRs->Fields(QStringLiteral("DelFlag"))) != 0;
}

void dlgInputEx::LockClearedCard() {
    // A cleared card keeps what it was cleared with; only 资产清理 takes the clearing back.
    if (!clearedCardShown()) return;
    if (mCtrlItems) mCtrlItems->EnalbleAll(false);
    // Fields a layout leaves open to edit by itself and the change month go with the rest.
    if (frameParent) frameParent->setEnabled(false);
    if (dtpChangeMonth) dtpChangeMonth->setEnabled(false);
    if (QAction* ok = Button(QStringLiteral("OK"))) ok->setEnabled(false);
    setWindowTitle(mstrCaption + QStringLiteral("_查看（已清理）"));
}

bool dlgInputEx::CheckAssetCard() {
    if (!editsAssetCard() || !mCtrlItems) return true;
    const auto refuse = [this](const char* key, const QString& why) {
        MsgBox(why, vbExclamation);
        if (ControlItem* f = field(QString::fromLatin1(key))) f->SetFocus();
        return false;
    };
    if (ControlItem* group = field(QStringLiteral("GroupID")); group && group->cmbBox) {
        const int at = ComboListIndex(group->cmbBox);
        if (at >= 0 && ComboItemData(group->cmbBox, at) == 0)
            return refuse("GroupID", QStringLiteral("资产类别不能是根节点【") + group->Text() +
                                         QStringLiteral("】，请选择一个具体的类别！"));
    }
    clsDbAdo* cardDb = dataDb();
    if (!cardDb) return true;
    // The card's rules, the same a batch edit and an import are held to; a date box and a list keep their
    // own values to what they take, so the field rules go over the enabled text boxes of the card's typed
    // fields (another layout may show a chosen one, the category, by its name).
    AssetCardRules rules(*cardDb);
    QStringList typed;
    for (ControlItem* item : *mCtrlItems)
        if (item->ControlType == 0 && item->Enabled() && rules.Typed(item->FieldName)) typed << item->FieldName;
    const CardRefusal no = rules.Refusal(
        [this](const QString& key) -> std::optional<QVariant> {
            if (!field(key)) return std::nullopt;
            return fieldText(key);
        },
        &typed);
    if (no.refused()) return refuse(no.field.toLatin1().constData(), no.text);
    // A clearing date counts in the runs: one they cannot read, or inside months booked as in use, is refused.
    if (ControlItem* flag = field(QStringLiteral("DelFlag")); flag && Val(flag->Value()) != 0 && field(QStringLiteral("DelDate"))) {
        clsDbAdo* db = dataDb();
        const QString begin = field(QStringLiteral("BeginDate")) ? fieldText(QStringLiteral("BeginDate"))
                              : mAdoRs && !mAdoRs->Eof()             ? CStr(mAdoRs->Fields(QStringLiteral("BeginDate")))
                                                                     : QString();
        const bool stored = mlngOperType == 3 && mAdoRs && !mAdoRs->Eof();
        const long id = stored ? long(Val(mAdoRs->Fields(QStringLiteral("ID")))) : 0;
        const QString why = db ? AssetDisposalRefusal(*db, id, fieldText(QStringLiteral("DelDate")), begin) : QString();
        if (!why.isEmpty()) return refuse("DelDate", why);
    }
    return true;
}

bool dlgInputEx::CheckGoodsLedger() {
    if (mstrTableName.compare(QLatin1String("Pub_CJB"), Qt::CaseInsensitive) != 0 || !mCtrlItems) return true;
    ControlItem* cost = field(QStringLiteral("CostPrice"));
    if (!cost) return true;
    clsDbAdo* db = dataDb();
    if (!db) return true;
    const bool stored = mlngOperType == 3 && mAdoRs && !mAdoRs->Eof();
    const long id = stored ? long(Val(mAdoRs->Fields(QStringLiteral("ID")))) : 0;
    GoodsLedgerState state;
    if (!ReadGoodsLedgerState(*db, id, fieldText(QStringLiteral("Code")), state)) {
        MsgBox(QStringLiteral("记录没有保存！") + u'\n' + db->ErrText(), vbExclamation);
        return false;
    }
    if (!stored) state.held = false; // a new record's code may name another goods; its own cost is its own
    const QString typed = Trim(fieldText(QStringLiteral("CostPrice")));
    const GoodsLedgerVerdict v = CheckGoodsLedgerFields(state, typed.isEmpty() ? QVariant() : QVariant(typed), QVariant());
    QString why = v.why;
    if (why.isEmpty() && v.costKept)
        why = QStringLiteral("该商品已有库存或出入库记录，成本价由出入库记录计算（现为") + CStr(QVariant(state.cost)) +
              QStringLiteral("），不能修改！");
    if (why.isEmpty()) return true;
    MsgBox(why, vbExclamation);
    cost->SetFocus();
    return false;
}

bool dlgInputEx::CheckUnitLines() {
    if ((mlngGridType != 5302 && mlngGridType != 5303) || !mCtrlItems || !field(QStringLiteral("MXList"))) return true;
    clsDbAdo* db = dataDb();
    if (!db) return true;
    const QString typed = Trim(fieldText(QStringLiteral("ObjID")));
    const long objId = typed.isEmpty() ? mlngObjID : long(Val(typed));
    const QString why = UnitLinesRefusal(*db, objId, fieldText(QStringLiteral("MXList")), false);
    if (why.isEmpty()) return true;
    MsgBox(why, vbExclamation);
    if (ControlItem* f = field(QStringLiteral("MXList"))) f->SetFocus();
    return false;
}

bool dlgInputEx::IsValidCrm(ControlItems* ctrlItems, const QString& strTableName, long lForce) {
    if (!ctrlItems) return true;
    QString sql;
    try {
        clsDbAdo* db = dataDb();
        const bool adding = mlngOperType == 2 || mlngOperType == 8;
        QStringList names = mstrFieldList.split(u'|');
        if (mstrFieldList.endsWith(u'|')) names.removeLast();
        for (const QString& name : names) {
            ControlItem* f = ctrlItems->GetItem(name);
            if (!f || !IsPlainIdent(name)) continue;
            QString text = Trim(f->Text());
            text.remove(u'\r');
            text.remove(u'\n');
            f->SetText(text);
            if (text.isEmpty()) continue;
            // The record's own row is told by its ID: a table without Code could not be checked otherwise.
            sql = QStringLiteral("Select * From ") + strTableName + QStringLiteral(" Where ") + name + QStringLiteral(" =?");
            QVariantList params{text};
            if (!adding && mlngID > 0) {
                sql += QStringLiteral(" And ID<>?");
                params << qlonglong(mlngID);
            }
            RecordsetPtr rs = db ? db->OpenRsParams(sql, params) : nullptr;
            if (!rs) Err::Raise(3704, db ? db->ErrText() : QStringLiteral("no database"));
            if (rs->Eof()) continue;
            const QString found = CStr(rs->Fields(name));
            if (lForce == 1) {
                MsgBox(name + QStringLiteral("[") + found + QStringLiteral("]资料已经存在,不能保存，请修改后再保存!"), vbExclamation);
                f->SetFocus();
                return false;
            }
            if (MsgBox(name + QStringLiteral("[") + found + QStringLiteral("]资料已经存在，是否继续录入？"),
                       vbYesNo | vbQuestion | vbDefaultButton2) != vbYes) {
                f->SetFocus();
                return false;
            }
        }
        return true;
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("IsValidCrm"), QStringLiteral("strsql=") + sql, e.Description);
    }
    return false;
}

long dlgInputEx::UpdateCallerGrid(long lngOperType, GridModel* grid) {
    if (!grid) return 0;
    long row = 0;
    ResumeNext([&] {
        if (lngOperType == 2 || lngOperType == 8) row = GridInsertRow(grid, true);
        else row = grid->Row();
    });
    ResumeNext([&] { RefreshGridRowByRs(grid, mAdoRs.get(), int(row)); });
    ResumeNext([&] {
        const int col = grid->ColIndex(QStringLiteral("GroupName"));
        if (col >= 0 && field(QStringLiteral("GroupID"))) grid->SetTextMatrix(int(row), col, fieldText(QStringLiteral("GroupID")));
    });
    ResumeNext([&] {
        if (mlngPID != 0) grid->SetRowOutlineLevel(int(row), 1);
    });
    return row;
}

void dlgInputEx::RefreshCallerRow(long& lRow) {
    // A transfer saved or decided may have moved its cards: the open lists of cards show where they are now.
    // A stored card changed: the depreciation list and the other lists of cards show its figures as stored.
    if (isCardTransfer() || (editsAssetCard() && mlngOperType == 3)) Browser::RefreshListsOf(QStringLiteral("EquipMent"));
    if (!mGrid) return;
    try {
        if (lRow == 0) lRow = mGrid->Row();
        clsDbAdo* db = dataDb();
        const QString id = QString::number(mlngID);
        QString sql;
        if (!mstrTableView.isEmpty()) {
            sql = QStringLiteral("Select * From ") + mstrTableView + QStringLiteral(" Where ID=") + id;
        } else if (!mstrTGField.isEmpty() && !mstrTableGroup.isEmpty()) {
            const QString tg = mstrTGField.toLower();
            const QString join = tg == QLatin1String("objid") ? QStringLiteral("ObjID")
                                 : tg == QLatin1String("permid") ? QStringLiteral("PermID")
                                                                 : QStringLiteral("GroupID");
            const QString prefix = tg == QLatin1String("objid") ? QStringLiteral("Obj") : QStringLiteral("Group");
            sql = QStringLiteral("Select G.Code As ") + prefix + QStringLiteral("Code,G.Name As ") + prefix +
                  QStringLiteral("Name, M.* From ") + mstrTableGroup + QStringLiteral("  As G RIGHT Join   ") + mstrTableName +
                  QStringLiteral(" As M On G.ID=M.") + join + QStringLiteral(" Where M.ID=") + id;
        } else {
            sql = QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=") + id;
        }
        RecordsetPtr rs = db ? db->OpenRs(sql) : nullptr;
        if (!rs) Err::Raise(3704, db ? db->ErrText() : QStringLiteral("no database"));
        // The window holds the record as stored now: a later print shows the audit, execution or save.
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            mAdoRs = rs;
        }
        RefreshGridRowByRs(mGrid, rs.get(), int(lRow));
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("SaveData"), QString(), e.Description);
    }
}

void dlgInputEx::cmdAddLike_Click() {
    mlngOperType = 2;
    // The copy is a record of its own: the next save adds it rather than writing over the one saved before.
    mblnSaved = false;
    setWindowTitle(mstrCaption + QStringLiteral("_增加类似"));
    GetAutoCode();
    if (!cmdAddLike->isHidden()) Button(QStringLiteral("OK"))->setEnabled(true);
}

void dlgInputEx::chkCheckCode_Click() {
    mstrCheckCode = QString::number(chkCheckCode->checkState() == Qt::Checked ? 1 : chkCheckCode->checkState() == Qt::PartiallyChecked ? 2 : 0);
}
