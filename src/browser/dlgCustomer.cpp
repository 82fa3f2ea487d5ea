#include "browser/dlgCustomer.h"

#include <QVBoxLayout>

#include "accounts/AccountSets.h"
#include "browser/Browser.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/Twips.h"
#include "records/mdlDoc_Flow.h"
#include "shell/frmMain.h"

dlgCustomer::dlgCustomer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgCustomer"));
    UnloadOnFinish(this, [this] { if (loaded_) browser->Form_Unload(); });
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    browser = new Browser(this);
    box->addWidget(browser);
    resize(TwipsToPixels(11880), TwipsToPixels(8000));
}

dlgCustomer::~dlgCustomer() = default;

void dlgCustomer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    browser->Form_Load();
}

bool OpenListDialog(long commandId, const QString& caption) {
    auto* dlg = new dlgCustomer(MainForm());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    Browser* b = dlg->browser;
    switch (commandId) {
    case 1043: // staff
        b->Init(7);
        break;
    case 1189: // by the command's caption
        b->SetMsgID(1189);
        if (caption == QStringLiteral("医疗机构")) {
            b->InitEx(1021, QStringLiteral("DBTblList"));
            b->SetShowNav(true);
            break;
        }
        if (caption == QStringLiteral("会员管理")) b->Init(3);
        else if (caption == QStringLiteral("乙方单位") || caption == QStringLiteral("供应商管理") ||
                 caption == QStringLiteral("建设单位"))
            b->Init(1);
        else b->Init(2);
        b->SetShowProp(false);
        b->SetParm(caption);
        break;
    case 1192:
        b->SetMsgID(1192);
        b->Init(7);
        b->SetShowProp(false);
        break;
    case 1218: // the approval flows, their steps as the property tab
        b->SetMsgID(1218);
        b->InitEx(8164, QStringLiteral("DBTblList"));
        b->SetPropID(-1);
        break;
    case 1213:
        b->Init(2);
        if (caption == QStringLiteral("签约单位")) b->SetParm(caption);
        break;
    case 1210: // the spare parts received and issued: the voucher lists of kinds 31 and 51
    case 1211:
        b->SetMsgID(commandId);
        b->InitEx(commandId == 1210 ? 31 : 51, QStringLiteral("OrderList"));
        // A voucher opens in its own window: the list has no property tabs to show.
        b->SetShowProp(false);
        break;
    case 1206: // the whole-asset transfers under their kind's right: 增加 starts one, a row opens it again
        b->SetMsgID(KindAuditMsgID(6053));
        b->InitEx(6053, QStringLiteral("DBTblList"));
        break;
    case 1230: // the depreciation list, its top bar running the month
        b->InitEx(5076, QStringLiteral("DBTblList"));
        break;
    case 1219: // the stock counts, modal
        dlg->setAttribute(Qt::WA_DeleteOnClose, false);
        b->InitEx(5036, QStringLiteral("DBTblList"));
        AccountSets::RunModal()(dlg);
        delete dlg;
        return true;
    default:
        delete dlg;
        return false;
    }
    dlg->show();
    if (commandId == 1189) b->SetShowProp(false);
    return true;
}

void SetUpUserRecords(Browser* b) {
    b->InitEx(534, QStringLiteral("DBTblList"));
    b->SetShowProp(false);
    b->SetShowNav(true);
    // The department tree has no root for all users: a first opening showed only the second department's.
    b->SetFirstGroup(-1);
    b->SetLoadAll(1);
}

void OpenUserRecords(QWidget* owner) {
    dlgCustomer dlg(owner);
    SetUpUserRecords(dlg.browser);
    AccountSets::RunModal()(&dlg);
}
