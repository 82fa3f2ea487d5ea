// The options dialog's Apply, OK and Cancel, the values written at once, and the connection test.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/AppGlobals.h"
#include "app/ParmSet.h"
#include "app/mdlMain.h"
#include "app/SystemSetup.h"
#include "grid/mdlColor.h"
#include "platform/db/ServerLink.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "settings/clsIniFile.h"
#include "shell/dlgSysSet.h"
#include "settings/mdlReg.h"
#include "util/Err.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"
#include "util/vb.h"
#include "vouchers/mdlJxc_Save.h"

namespace {

QString sysSetCheckValue(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The number at the start of the text, as its shortest decimal text.
QString sysSetNumber(const QString& text) {
    // Text with no leading number is stored as "0", and whatever follows the number is dropped:
    // "12.50 days" becomes "12.5".
    return CStr(Val(text));
}

// A setting that the store refuses stops the saving, as any other error of it does.
void sysSetSave(const QString& name, const QVariant& value) {
    // The raise leaves SaveSysSetting at the first refused value: settings written before it stay
    // written, those after it are not reached.
    QString err;
    if (!SaveRegSetting(name, value, &err)) Err::Raise(75, err.isEmpty() ? QStringLiteral("写入失败") : err);
}

} // namespace

// The order matters. IsChangeColor is cleared only after SaveSysSetting has used it to decide on
// the colours, and noteShown comes after the last Changed test, because it makes the present
// values the ones that later changes are measured against. Run earlier, it would make every
// control look untouched and nothing would be written.
void dlgSysSet::cmdApply_Click() {
    SaveDBSet();
    SaveSysSetting();
    tellEditionChange();
    if (Changed(QStringLiteral("cmbFontSize")))
        SaveRegSetting(QStringLiteral("grdFontSize"), cmbFontSize->currentText());
    IsChangeColor = false;
    ModalResult = 1;
    noteShown();
    cmdApply->setEnabled(false);
}

// The edition runs on until the next start: a change is told once, with what that start will do.
void dlgSysSet::tellEditionChange() {
    // An edition group that the load did not fill says nothing about the user's choice, so no
    // message may be drawn from it.
    if (!Filled(QStringLiteral("optVersion"))) return;
    const int chosen = optionIndex(QStringLiteral("optVersion"));
    // The button index is compared directly with DBType, so button 0 must stay the SQLite edition
    // and button 1 the server edition. Running with DBType 0, choosing 1 and applying shows the
    // message and sets editionTold_ to 1; a second Apply is silent, and so is going back to 0,
    // which is the edition already running.
    if (chosen < 0 || chosen == DBType || chosen == editionTold_) return;
    editionTold_ = chosen;
    MsgBox(chosen == 1 ? QStringLiteral("版本已改为网络版(PostgreSQL)，重新启动程序后生效。启动时程序连接上面的数据库服务器，"
                                        "项目库还不存在时会询问并自动创建；然后在帐套选择窗口中单击【增加】新建服务器上的帐套。")
                       : QStringLiteral("版本已改为单机版(SQLite)，重新启动程序后生效，启动后使用本机的帐套文件。"),
           vbInformation);
}

void dlgSysSet::cmdOK_Click() {
    cmdApply_Click();
    Form_Unload();
    close();
}

// Cancel drops only what has not been applied yet. Values stored by an earlier Apply, and folders
// picked in the folder grid, are already written and stay.
void dlgSysSet::cmdCancel_Click() {
    ModalResult = 2;
    Form_Unload();
    close();
}

// A changed server, user or password of the network edition in force is taken at once: the open
// connections are made anew with it, so a password changed on the server needs no restart. The edition
// and the project database are read at the next start.
void dlgSysSet::SaveDBSet() {
    const QString server = ServerAddress(), user = txtUserName->text().trimmed();
    // A password box left as loaded stands for the password in force, so it never counts as a
    // changed login in the comparison below.
    const QString pwd = txtPwd->text() != loadedPwd_ ? txtPwd->text().trimmed() : DBPwd;
    // The comparison is with the login in force, not with the values last shown. After a failed
    // login DBSource, DBUser and DBPwd keep their old values, so the next Apply sees the
    // difference again and retries, even if no box was touched in between. Boxes that were never
    // filled must not be used, as they would log in with blanks.
    const bool relogin = DBType == 1 && Filled(QStringLiteral("txtServer")) &&
                         (server != DBSource || user != DBUser || pwd != DBPwd);
    const QString s = QStringLiteral("DBSet");
    // A refused write is reported and the remaining keys are still tried, unlike sysSetSave, which
    // ends the saving.
    const auto write = [&](bool changed, const QString& key, const QString& value) {
        if (!changed) return;
        if (!IniFile().WriteString(s, key, value)) MsgBox(IniFile().ErrorMsg, vbExclamation);
    };
    // Server and port share the one key DBSource, so a change in either box rewrites the combined
    // address.
    write(Changed(QStringLiteral("txtServer")) || Changed(QStringLiteral("txtPort")), QStringLiteral("DBSource"), server);
    write(Changed(QStringLiteral("txtUserName")), QStringLiteral("DBUser"), txtUserName->text().trimmed());
    // An untouched box may be empty only because an account-set file is open: the stored password stays.
    write(Changed(QStringLiteral("txtPwd")) && txtPwd->text() != loadedPwd_, QStringLiteral("DBPwd"),
          EncodePwd(txtPwd->text().trimmed()));
    write(Changed(QStringLiteral("txtDBName")), QStringLiteral("DBProj"), txtDBName->text().trimmed());
    Err::Clear();
    if (!relogin) return;
    QString why;
    // UseLogin stands before the why test, so the second connection is tried even when the first
    // one failed; only the first error text is kept for the message. Connections that are closed
    // or belong to a file-based account set are left alone.
    for (clsDbAdo* db : {gDbData.get(), gDbMng.get()})
        if (db && db->DBType == 1 && db->IsOpen() && !UseLogin(*db, server, user, pwd) && why.isEmpty()) why = db->ErrText();
    if (!why.isEmpty()) {
        MsgBox(QStringLiteral("连接设置已经保存，但用新的设置无法连接数据库服务器：") + why +
                   QStringLiteral("\r请改正后再按【确定】，或重新启动程序。"),
               vbExclamation);
        return;
    }
    // Reached only when no error text was collected: from here on the new login is the one in
    // force, and loadedPwd_ follows so that the password box counts as untouched again.
    DBSource = server;
    DBUser = user;
    DBPwd = pwd;
    loadedPwd_ = pwd;
}

void dlgSysSet::SaveSysSetting() {
    bool failed = false;
    QString why;
    TrapVoid(WhoOf(this), "SaveSysSetting", [&] {
        try {
            // Set before the first write and cleared after the last step, so leaving early by any
            // exception keeps it true. An exception other than VbError also gives the failure
            // message, only without a reason in it.
            failed = true;
            // The reminder settings are kept per product by adding SoftID to their names: with
            // SoftID 22 the key is "ShowRemind22". Settings without the suffix, such as
            // ShowSysIcon, are shared.
            const QString soft = QString::number(SoftID);
            const auto check = [&](const char* name, const QString& setting, const QCheckBox* box) {
                if (Changed(QString::fromLatin1(name))) sysSetSave(setting, sysSetCheckValue(box));
            };
            check("chkShowRemind", QStringLiteral("ShowRemind") + soft, chkShowRemind);
            check("chkRemindMinutes", QStringLiteral("ShowRemindMinutesFlag") + soft, chkRemindMinutes);
            if (Changed(QStringLiteral("txtRemindMinutes")))
                sysSetSave(QStringLiteral("RemindMinutes") + soft, txtRemindMinutes->text());
            check("chkShowSysIcon", QStringLiteral("ShowSysIcon"), chkShowSysIcon);
            // The edition goes to the ini file beside the server connection, not to the settings
            // store. The index is checked because a group with no button selected gives -1, which
            // is no edition.
            if (Changed(QStringLiteral("optVersion")) && optionIndex(QStringLiteral("optVersion")) >= 0 &&
                !IniFile().WriteString(QStringLiteral("DBSet"), QStringLiteral("DBType"),
                                       QString::number(optionIndex(QStringLiteral("optVersion")))))
                Err::Raise(75, IniFile().ErrorMsg);
            if (Changed(QStringLiteral("optEnter")) && optionIndex(QStringLiteral("optEnter")) >= 0)
                sysSetSave(QStringLiteral("KeyEnter"), optionIndex(QStringLiteral("optEnter")));
            check("chkAllowAppend", QStringLiteral("KeyDownAppend"), chkAllowAppend);
            // The page shown is kept for the next opening; the same page is not written again.
            if (GetRegSetting(QStringLiteral("SysKey"), QStringLiteral("01K")).toString() != mstrCurSysKey)
                sysSetSave(QStringLiteral("SysKey"), mstrCurSysKey);
            // The grid shows the colours in force, which need not be the stored ones: written only once changed.
            if (Filled(QStringLiteral("grdColor")) && IsChangeColor) SaveColorSetting(grdColor->grid());
            if (Changed(QStringLiteral("cmbCK")))
                sysSetSave(QStringLiteral("DftCK"), cmbCK->currentText().trimmed());
            if (Changed(QStringLiteral("cmbDept")))
                sysSetSave(QStringLiteral("CurDept"), cmbDept->currentText().trimmed());
            // Only box 0 is stored; chkAutoCKTip_Click keeps box 1 equal to it.
            check("chkAutoCKTip(0)", QStringLiteral("AutoCKTip"), chkAutoCKTip[0]);
            if (Changed(QStringLiteral("cmbDftPriceType")))
                sysSetSave(QStringLiteral("DftPriceType"), cmbDftPriceType->currentIndex());
            if (printModule()) {
                check("chkPrintAfter", QStringLiteral("PrintAfter"), chkPrintAfter);
                check("chkPrintByType", QStringLiteral("PrintByType"), chkPrintByType);
                if (Changed(QStringLiteral("cmbPrint(0)")))
                    sysSetSave(QStringLiteral("PrinterDftNamePre"), cmbPrint[0]->currentText());
                if (Changed(QStringLiteral("cmbPrint(1)")))
                    sysSetSave(QStringLiteral("PrinterDftNameAfter"), cmbPrint[1]->currentText());
            }
            if (SoftID == 22 && Changed(QStringLiteral("grdPrint")) && gDbData) {
                GridModel* g = grdPrint->grid();
                // Every data row is written once the grid has changed, not just the edited ones.
                // Column 0 holds the group's ID and column 3 its printer. The ID passes through
                // Val and CLng, so only a whole number can reach the statement, and the printer
                // name is quoted by SqlQuote.
                for (int r = g->FixedRows(); r < g->Rows(); ++r)
                    gDbData->ExecSQL(QStringLiteral("Update Pub_CJGroup Set DftPrint=") +
                                         SqlQuote(g->TextMatrix(r, 3)) + QStringLiteral(" Where ID=") +
                                         QString::number(CLng(Val(g->TextMatrix(r, 0)))),
                                     600);
            }
            check("chkAutoLog", QStringLiteral("AutoLog"), chkAutoLog);
            // Runs inside the same trap, so a refused costing switch ends up in the failure
            // message below. The reloads come after all writes, to bring the values the program
            // works with in line with the stored ones; an error before them skips them.
            SaveParmSetting();
            LoadSysSetting();
            LoadParmSet();
            QCoreApplication::processEvents();
            failed = false;
        } catch (const VbError& e) {
            // The description is copied out before the error is passed on, as the message after
            // the trap needs it.
            why = e.Description;
            throw;
        }
    });
    // The user learns that the options were not all kept.
    if (failed) MsgBox(QStringLiteral("保存系统选项失败！") + why, vbExclamation);
    Err::Clear();
}

void dlgSysSet::SaveParmSetting() {
    // All account-set parameters go through this one test, so a control that was not filled or not
    // changed leaves its stored value alone. The value itself is worked out by the caller either
    // way, even when it is then not used.
    const auto parm = [&](const char* name, const char* code, const QString& value) {
        if (Changed(QString::fromLatin1(name))) SetParmValue(QString::fromLatin1(code), value);
    };
    const auto check = [&](const char* code, const QCheckBox* box) {
        // The binding name is taken from the box's object name, so the two must be equal; renaming
        // only one of them would stop the parameter from being saved.
        parm(box->objectName().toLatin1().constData(), code, sysSetCheckValue(box));
    };
    const auto option = [&](const char* name, const char* code) {
        const int i = optionIndex(QString::fromLatin1(name));
        // A group without a selected button gives -1 and is skipped, so the stored choice
        // survives.
        if (i >= 0) parm(name, code, QString::number(i));
    };
    check("NeedAudit", chkNeedAudit);
    check("AuditSame", chkAuditSame);
    check("AllowSameMakeOrder", chkAllowSameMakeOrder);
    check("AllowFKCJZ", chkAllowFKCJZ);
    check("AllowZeroKC", chkAllowZeroKC);
    check("THAutoCalcDD", chkTHAutoCalcDD);
    check("AutoBuildLLD", chkAutoBuildLLD);
    parm("txtCess", "Cess", txtCess->text());
    check("OnlySeeMe", chkOnlySeeMe);
    check("YYCheck", chkYYCheck);
    check("DelState", chkDelState);
    check("PrintOne", chkPrintOne);
    check("PrintFlagAuth", chkPrintFlagAuth);
    check("UseSysUGruopDept", chkUseSysGDept);
    check("UseDftDept", chkUseDftDept);
    check("OnlySeeDept", chkOnlySeeDept);
    check("OnlyOperMe", chkOnlyOperMe);
    check("PrintExec", chkPrintExec);
    parm("cmbBarCodeMode", "StrBarCodeMode", cmbBarCodeMode->currentText());
    // Passed through sysSetNumber, as are the day counts and decimal lengths below, so that an
    // emptied box stores "0" instead of an empty text.
    parm("txtSoftVerDB", "SoftVerDB", sysSetNumber(txtSoftVerDB->text()));
    parm("txtSoftVerPath", "SoftVerPath", txtSoftVerPath->text());
    parm("txtSoftVerUser", "SoftVerUser", txtSoftVerUser->text());
    // Passwords are kept scrambled; the loader reads them back in the clear.
    parm("txtSoftVerPwd", "SoftVerPwd", EncodePwd(txtSoftVerPwd->text()));
    parm("txtZDDays", "ZDDays", sysSetNumber(txtZDDays->text()));
    parm("txtWHDays", "WHDays", sysSetNumber(txtWHDays->text()));
    check("UseZRDaysLY", chkUseZRDaysLY);
    check("UseZRDaysWH", chkUseZRDaysWH);
    parm("txtMoneyDecimalLen", "Moneylen", sysSetNumber(txtMoneyDecimalLen->text()));
    parm("txtAmountDecimalLen", "AmountLen", sysSetNumber(txtAmountDecimalLen->text()));
    // A new costing method brings the costs it keeps up to the stored vouchers, together with the switch.
    const int method = optionIndex(QStringLiteral("optGoodsPriceCalcType"));
    // Tested for a change first because the switch also works on stored vouchers and must not run
    // on every Apply.
    if (method >= 0 && Changed(QStringLiteral("optGoodsPriceCalcType"))) {
        QString why;
        // Parameters written above this point are kept when the switch is refused; the image, FTP
        // and share settings below are then not written.
        if (!SwitchGoodsPriceCalcType(method, why)) Err::Raise(-1, why);
    }
    option("optImgSaveMode", "ImgSaveMode");
    parm("txtServerFTP", "ServerFTP", txtServerFTP->text());
    parm("txtServerHttp", "ServerHTTP", txtServerHttp->text());
    parm("txtFtpUser", "FtpUser", txtFtpUser->text());
    parm("txtFtpPwd", "FtpPwd", EncodePwd(txtFtpPwd->text()));
    parm("cmbImgPath", "ImgPath", QString::number(cmbImgPath->currentIndex()));
    parm("txtServerSharePath", "ServerSharePath", txtServerSharePath->text());
    check("UseServerShare", chkUseServerShare);
    check("FileSaveToDB", chkFileSaveDB);
}

void dlgSysSet::cmdTest_Click() {
    // Uses the boxes as they stand, so a connection can be tried before it is applied.
    TestServerConnection(
        ServerAddress(), txtUserName->text().trimmed(), txtPwd->text(), txtDBName->text(),
        QStringLiteral("连接服务器和数据库成功！按【确定】后程序即改用新的服务器、用户名和密码（版本和项目库的修改在重新启动程序后生效）。"));
    Err::Clear();
}

// ---- folders ----

void dlgSysSet::grdFilePath_BeforeEdit(int, int col, bool& cancel) {
    GridModel* g = grdFilePath->grid();
    // Only the FilePath column may be edited, and there only through the "..." button, which leads
    // to grdFilePath_CellButtonClick.
    if (g->ColKey(col) != QLatin1String("FilePath")) {
        cancel = true;
        return;
    }
    g->SetColComboList(col, QStringLiteral("..."));
}

void dlgSysSet::grdFilePath_CellButtonClick(int row, int col) {
    GridModel* g = grdFilePath->grid();
    if (g->ColKey(col) != QLatin1String("FilePath") || row < g->FixedRows() || row >= g->Rows()) return;
    const QString current = g->TextMatrix(row, col);
    const QString folder = BrowseFolderEx(this, current);
    // An empty result means no folder was chosen; picking the same folder again is not written
    // either.
    if (folder.isEmpty() || folder == current) return;
    g->SetTextMatrix(row, col, folder);
    QString err;
    // The row's data holds the name of its setting. The folder is stored at once, without waiting
    // for Apply.
    if (!SaveRegSetting(g->RowData(row).toString(), folder, &err)) MsgBox(err, vbExclamation);
}

// ---- colours ----

void dlgSysSet::grdColor_CellButtonClick(int row, int col) {
    IsChangeColor = true;
    TrapVoid(WhoOf(this), "grdColor_CellButtonClick", [&] {
        // The marker lies outside the 24-bit RGB range. If it is still there after the call, no
        // colour was picked and Apply is not offered for it.
        constexpr quint32 kNotPicked = 0xFFFFFFFFu;
        quint32 color = kNotPicked;
        PickSettingColor(grdColor->grid(), row, col, color);
        if (color != kNotPicked) markChanged();
    });
    Err::Clear();
}

void dlgSysSet::cmdSetBackColor_Click() {
    GridModel* g = grdColor->grid();
    // Finds the colour the picker starts with. With one fixed row and the current row 0, row 1 is
    // used; if the grid has no data rows, row 1 is past the end and the grid's own background is
    // taken. A column of -1 is read as column 0.
    const int row = std::max(g->Row(), g->FixedRows());
    const quint32 start = row < g->Rows() ? g->CellBackColor(row, std::max(g->Col(), 0)) : g->BackColorBkg();
    quint32 chosen = 0;
    if (!PickColor(start, QStringLiteral("背景颜色"), &chosen)) return;
    IsChangeColor = true;
    // The new background takes effect in the running program straight away; the flag set above
    // makes the next Apply store the colours.
    BackColors(ObjBackColorIndex) = chosen;
    g->SetBackColorBkg(chosen);
    markChanged();
}

void dlgSysSet::cmdResetColor_Click() {
    TrapVoid(WhoOf(this), "cmdResetColor_Click", [&] { ResetColorSetting(grdColor->grid()); });
    markChanged();
}

// ---- interactions ----

void dlgSysSet::chkAutoCKTip_Click(int index) {
    // Mirrors one box to the other: index 0 sets box 1 and index 1 sets box 0, so index must be 0
    // or 1. The boxes are equal after the first copy, so a further call changes nothing.
    chkAutoCKTip[1 - index]->setChecked(chkAutoCKTip[index]->isChecked());
}

void dlgSysSet::chkPrintAfter_Click() {
    const bool on = chkPrintAfter->isChecked();
    // Hiding does not reset anything: a changed chkPrintByType is still saved while it is out of
    // sight.
    framePrintType->setVisible(!on);
    chkPrintByType->setVisible(!on);
}

void dlgSysSet::optVersion_Click() {
    const bool server = optVersion[1]->isChecked();
    // The connection boxes matter only to the server edition. Hidden ones keep their text, and
    // SaveDBSet still writes those that were changed.
    frameConnect->setVisible(server);
    cmdTest->setVisible(server);
}
