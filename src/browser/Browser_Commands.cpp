// The browser's command table: WinCmdMsg, the top toolbars and the commands that act in the browser
// itself (add/copy/edit, split, scrap, card loss, e-mail, the property area switch).
#include "browser/Browser.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>

#include "accounts/dlgPerm.h"
#include "accounts/dlgSysLog.h"
#include "app/StartupWindows.h"
#include "app/AppGlobals.h"
#include "assets/clsZJF.h"
#include "assets/dlgSplit.h"
#include "assets/mdlRpt.h"
#include "browser/BrowserList.h"
#include "browser/EquipScrap.h"
#include "designers/dlgDBStyle.h"
#include "grid/GridSeams.h"
#include "grid/dlgGridSet.h"
#include "grid/dlgInput.h"
#include "grid/dlgPropSet.h"
#include "grid/mdlGridEx.h"
#include "hotel/mdlHotel_Card.h"
#include "input/InputWidgets.h"
#include "input/SizerPanel.h"
#include "input/clsProp.h"
#include "input/mdlControl.h"
#include "io/mdlIO.h"
#include "platform/db/ServerLink.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/os/Shell.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "records/CardTransfer.h"
#include "records/ParentUpdater.h"
#include "records/mdlDoc.h"
#include "records/mdlDoc_Flow.h"
#include "records/mdlDraw.h"
#include "records/mdlDoc_Pickers.h"
#include "services/ServiceGlobals.h"
#include "services/WriteRights.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "io/AccessCopy.h"
#include "services/clsOrder.h"
#include "app/StartupWindows.h"
#include "vouchers/dlgOrder.h"
#include "platform/ui/NotBuilt.h"
#include "shell/ReportWindow.h"
#include "browser/BrowserProps.h"
#include "shell/frmMain.h"
#include "trees/mdlIndex.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"
#include "vouchers/OrderRemove.h"

namespace {

// "用户" + the user + middle + two carriage returns + the hint.
QString cmdUserText(const QString& middle) {
    return QStringLiteral("用户") + UserName + middle + QStringLiteral("\n\n") + RightsRoadText();
}

} // namespace

bool ImportRightRefused(long msgId, const QString& caption) {
    if (!IsOperDenied(msgId, 6)) return false;
    MsgBox(cmdUserText(QStringLiteral("需要有") + caption + QStringLiteral("操作【执行】权限,才能批量导入数据！")), vbExclamation);
    return true;
}

namespace {

// A card goes by the card's flow, rights, rules and change road, as its window saves it, a record by its
// window's edit rule. told gathers what the user is to know of the rows changed.
BatchRowEdit BatchRowEditOf(long msgId, long gridType, const QString& table, QString* told) {
    if (table.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0)
        return [msgId, told](qint64 id, const QString& column, const QString& value, const std::function<bool()>& write,
                                    QString& why) {
            if (!gDbData) return false;
            if (!IsCardChangeAllowed(msgId, long(id))) {
                why.clear();
                return false;
            }
            return AssetCardBatchEdit(*gDbData, long(id), column, value, write, why, told);
        };
    // Outside a flow a transfer's save moves its cards as it now says; under one, only its conclusion does.
    const bool movesCards = gridType == 6053 && table.compare(QLatin1String("Equip_DBM"), Qt::CaseInsensitive) == 0 &&
                            !KindNeedsAuth(gridType);
    return [msgId, gridType, table, movesCards](qint64 id, const QString&, const QString&, const std::function<bool()>& write,
                                                QString& why) {
        if (!IsBatchEditableObject(msgId, gridType, long(id), table, why)) return false;
        // A partner's row keeps its form's rules, and its vouchers follow it.
        const PartnerRowKey partner = PartnerKeyOf(*gDbData, table, long(id));
        if (!write()) {
            why = gDbData->ErrText();
            return false;
        }
        if (partner.stored && !PartnerRowWritten(*gDbData, table, long(id), partner, why)) return false;
        if (!movesCards) return true;
        CardTransfer t;
        if (!ReadCardTransfer(*gDbData, table, long(id), &t, &why)) return false;
        if (why = ScrappedCardRefusal(*gDbData, t.Cards); !why.isEmpty()) return false;
        return MoveTransferredCards(*gDbData, t, &why);
    };
}

// Lists of staff, wages and the like keep no addresses.
const QString kNoEmailColumn = QStringLiteral("该列表没有Email栏目，无法发送Email！");

bool cmdAdminDenied() { return IsOperDenied(MsgIDUserSet, 1) || IsOperDenied(MsgIDSysAdmin, 1); }

QString cmdCell(GridModel* g, int row, const QString& key) {
    const int col = g->ColIndex(key);
    return col < 0 || row < g->FixedRows() || row >= g->Rows() ? QString() : g->TextMatrix(row, col);
}

// IDs that reach the browser and do nothing there.
bool cmdWithoutEffect(long id) {
    static const long kNone[] = {1,    143,  1025, 1026, 1027, 1028, 1029,  1030,  1065,  1073,  1078,  1081,  1133, 1139,
                                 1140, 1143, 1156, 1182, 1533, 1901, 57600, 57601, 57602, 57604, 57664, 57665};
    return std::find(std::begin(kNone), std::end(kNone), id) != std::end(kNone);
}

} // namespace

// ---- the command table ----

void Browser::WinCmdMsg(long iMsgID, const QVariant&, const QVariant&) {
    // A command works on the current row's record, which the pane may not have read yet.
    SettlePane();
    try {
        GridModel* g = grdPage->grid();
        QWidget* owner = MainForm() ? static_cast<QWidget*>(MainForm()) : host_;
        switch (iMsgID) {
        case 65532:
            if (txtValue->isVisible()) txtValue->setFocus();
            if (cmbValue->isVisible()) cmbValue->setFocus();
            return;
        // ---- records of the list ----
        case 1134: ObjectAddDelEx(2, 0); return;
        case 12: ObjectAddDelEx(2, 1); return;
        case 1135: ObjectAddDelEx(8, 0); return;
        case 1136: ObjectAddDelEx(3, 0); return;
        // Each list's records go under its own right: a contract list asks the contracts' 删除, not the assets'.
        case 1137:
            if (!CheckOperPerm(RecordMsgID() == 0 ? 1133 : RecordMsgID(), 4)) DeleteSelectedRows();
            return;
        case 1138: // 删除名称为空的记录
            if (!CheckOperPerm(RecordMsgID() == 0 ? 1133 : RecordMsgID(), 4))
            {
                const int before = g->Rows();
                ObjectDelNull(g, mstrTableName, QStringLiteral("Name"));
                if (g->Rows() != before) listRowsChanged();
            }
            return;
        case 1159: // 重新编码
            if (!CheckOperPerm(RecordMsgID() == 0 ? 1133 : RecordMsgID(), 6)) ObjectReCode(g, mstrTableName);
            return;
        case -2: // 批量修改
            if (mlngMsgID == 0) mlngMsgID = 1133;
            if (IsOperDenied(mlngMsgID, 6)) {
                MsgBox(cmdUserText(QStringLiteral("需要有") + host_->windowTitle() +
                                   QStringLiteral("操作【执行】权限,才能批量修改数据！")),
                       vbExclamation);
                return;
            }
            // Each row is changed as its own window would change it, under the list's 修改 right.
            if (CheckOperPerm(mlngMsgID, 3)) return;
            {
                QString told;
                const bool changed =
                    GridBatchEdit(g, mstrTableName, mstrTableGroup, BatchRowEditOf(mlngMsgID, mlngGridType, mstrTableName, &told));
                // A card's price and amount follow its value: the rows show what was stored, in the same list
                // (the tree's group would drop the rows of a query, and the next edit land on the current row).
                if (mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0) {
                    LoadData(lastCondition_, lastTop_);
                    // The depreciation list and any other open list of cards show what was stored too.
                    if (changed) RefreshOtherListsOf(mstrTableName);
                }
                // A booked card's change counts from a later month: the user is told which.
                if (changed && !told.isEmpty()) MsgBox(told.trimmed(), vbInformation);
                // A transfer moved its cards: the open lists of cards show where they are now.
                if (mlngGridType == 6053 || mlngGridType == 6082) RefreshListsOf(QStringLiteral("EquipMent"));
            }
            return;
        case 1092: // 生成拼音码
            if (!JobRightRefused()) BuildPinyinCode(g, mstrTableName);
            return;
        case 3: { // 按照当前排序生成新序号
            if (JobRightRefused()) return;
            long first = g->FixedRows(), last = g->Rows() - 1;
            RefreshOrderNo(g, first, last, true, gDbData.get(), mstrTableName);
            return;
        }
        case 1044: // 执行此计划
            // The new record's window shows whose plan it carries out.
            if (const clsProp* tab = CurrentPropTab())
                ObjectAddExec(grdProp->grid(), tab->TableName, mlngCurID, GetDetailInfo(), tab);
            return;
        case 17:
            ObjectAddEdit(2, 0, nullptr, 6073, QStringLiteral("Equip_IOM"), QString(), nullptr, QString(), 1813);
            return;
        case 18:
        case 19:
            ObjectAddEdit(2, 0, nullptr, 6027, QStringLiteral("Equip_IOM"), QString(), nullptr, QString(), 1814);
            return;
        // ---- member cards ----
        // A card's state and number are the member record's: the list's edit right, before the password.
        case 20031:
        case 20032:
            if (!CheckOperPerm(mlngMsgID == 0 ? 1133 : mlngMsgID, 3)) CardLoss(iMsgID == 20031);
            return;
        case 20033:
            if (CheckOperPerm(mlngMsgID == 0 ? 1133 : mlngMsgID, 3)) return;
            // Without a current row the entry window says so itself.
            ReopenCurrentRow();
            ObjectAddEdit(3, mCurGroupIndex, g, 3008, mstrTableName, GetDetailInfo(), nullptr, mstrTableGroup, 0);
            return;
        // ---- search and duplicates ----
        case 1144: ProcAdvSearch(0); return;
        case 0:
        case 1146: FindSameRows(QStringLiteral("Name")); return;
        case 1152: FindSameRows(QStringLiteral("Code")); return;
        case 1147: FindSameRows(QStringLiteral("Mobile")); return;
        case 1148: FindSameRows(QStringLiteral("Email")); return;
        case 1153: FindSameRows(QStringLiteral("CorpName")); return;
        // The list's right-click finds the twins as 检查数据 does: one road, the pager kept true.
        case 9: FindSameRows(QStringLiteral("Code")); return;
        case 11: FindSameRows(QStringLiteral("BarCode")); return;
        case 10: FindSameRows(QStringLiteral("Name")); return;
        case 1216:
            LoadNavigate();
            LoadData(QString(), 0);
            return;
        // ---- group tree ----
        case 1037:
            if (cmdAdminDenied()) {
                MsgBox(AdminOnlyText(), vbExclamation);
                return;
            }
            GroupCommand(iMsgID);
            return;
        case 1035:
        case 1036:
        case 1038:
        case 1041:
        case 1042:
            GroupCommand(iMsgID);
            return;
        case 1039: ExpandNode(treeGroup); return;
        case 1040: ColapseNode(treeGroup); return;
        case 1034: // 查看权限设置
            if (cmdAdminDenied()) {
                MsgBox(OperDeniedText(), vbExclamation);
                return;
            }
            ShowPerm(MainWindow(), mstrTableGroup);
            return;
        // ---- list display and settings ----
        case 1142: // 显示隐藏列
        case 1155: { // 自定义排列顺序
            const long type = iMsgID == 1142 ? long(Val(g->Tag())) : mlngGridType;
            const long sortMode = iMsgID == 1155 ? 1 : 0;
            // While a modal window is open a modeless editor could not be reached: it is shown modally.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && iMsgID == 1142) {
                dlgGridSet dlg(modal);
                dlg.SetMsgID(mlngMsgID);
                dlg.Init(g, type, sortMode);
                dlg.Form_Load();
                GridSeams::RunModal(&dlg);
            } else if (dlgGridSet* d = dlgGridSet::ShowFor(owner, g, type, sortMode, nullptr, mlngMsgID); d && sortMode) {
                // The list shows the order it was given at once.
                connect(d, &dlgGridSet::Applied, this, [this] {
                    const QString condition = lastCondition_;
                    const QVariant top = lastTop_;
                    LoadData(condition, top);
                });
            }
            return;
        }
        case 1158: TogglePropArea(); return;
        case 1069: GridSetMark(g, mDbAdo, mstrTableName); return;
        case 1068: GridClearMark(g, mDbAdo, mstrTableName); return;
        case 1066: GridGotoMark(g, 1); return;
        case 1067: GridGotoMark(g, 2); return;
        case 1150: // 属性页显示设置
            dlgPropSet::ShowFor(owner, this, 112, mlngPropID != 0 ? mlngPropID : mlngSoftID);
            return;
        case 1123: NavIndexCommand(); return;
        case 1903: GroupdSetGridType(0); return;
        case 1904: GroupdSetGridType(1); return;
        // ---- property tabs and pictures ----
        case 1124:
        case 1125:
        case 1126:
            PropCommand(iMsgID);
            return;
        case 14: PropCommand(iMsgID); return;
        case 1129:
            if (const clsProp* tab = CurrentPropTab(); tab && !CheckOutputPerm(GetPropMsgID(*tab)))
                ProcExport(host_, tab->ControlType == 5 ? grdProp->grid() : grdPropPic->grid(), tab->TabCaption);
            return;
        case 1052:
            if (const clsProp* tab = CurrentPropTab(); tab && !CheckOutputPerm(GetPropMsgID(*tab)))
                ProcExport(host_, grdProp->grid(), tab->TabCaption);
            return;
        case 1127:
        case -3: {
            GridModel* pg = (iMsgID == 1127 ? grdProp : grdPropEx)->grid();
            dlgGridSet dlg(owner);
            dlg.SetMsgID(mlngMsgID);
            dlg.Init(pg, long(Val(pg->Tag())), 0);
            dlg.Form_Load();
            GridSeams::RunModal(&dlg);
            return;
        }
        case 7:
            dlgGridSet::ShowFor(owner, grdPropPic->grid(), mlngSqlNo, 0, nullptr, mlngMsgID);
            return;
        case 20: {
            const clsProp* tab = CurrentPropTab();
            if (!tab) return;
            if (tab->GridType != 0 && tab->GridType != mlngSqlNo)
                dlgGridSet::ShowFor(owner, grdProp->grid(), tab->GridType, 1, nullptr, mlngMsgID);
            else
                dlgGridSet::ShowFor(owner, grdPropPic->grid(), mlngSqlNo, 1, nullptr, mlngMsgID);
            return;
        }
        case 1131: ViewAttachment(); return;
        case 13: OpenRowFile(g, QString(), mstrTableName); return;
        case 22:
            if (!EditRightRefused()) SetImgUrl(mlngCurID, grdPropPic->grid(), mstrTableName);
            return;
        case 23:
            if (EditRightRefused()) return;
            if (const clsProp* tab = CurrentPropTab()) ListViewSetMainPic(lstProp, gDbData.get(), tab->TableName, mlngCurID, mstrTableName);
            return;
        case 21: ImgSaveMode = 1; return;
        // ---- import, export, reports, mail, log ----
        // Exporting writes a file: it needs 打印 (print or export) of the command, not only its open right.
        case 1075:
            if (CheckOutputPerm(RecordMsgID())) return;
            ProcExport(host_, g, host_->windowTitle(), nullptr, wholeListRows());
            return;
        case 1094:
            if (CheckOutputPerm(RecordMsgID())) return;
            ProcExport(host_, g, host_->windowTitle(), nullptr, wholeListRows());
            return;
        case 2:
            if (CheckOutputPerm(RecordMsgID())) return;
            ProcExportGrid(host_, g, host_->windowTitle());
            return;
        case 1076:
            if (mlngMsgID == 0) mlngMsgID = 1133;
            if (ImportRightRefused(mlngMsgID, host_->windowTitle())) return;
            ProcImport(host_, mCurGroupIndex, mlngGridType, mstrTableGroup, mstrTableName, g, host_->windowTitle());
            return;
        case 1077:
            if (!OpenReportWindow(-1, true)) ShowNotBuilt(QStringLiteral("统计报表"));
            return;
        case 1080: SendEmail(0); return;
        case 1149: SendEmail(1); return;
        case 1031: ShowSysLog(MainWindow(), 110); return;
        // ---- assets and automatic jobs ----
        case 1151: ProcEquipScrap(); return;
        case 1154: ShowDepreciationOfCurrentRow(); return;
        case 1855: ProcEquipSplit(); return;
        case 1467:
            if (!JobRightRefused()) EquipAutoBF();
            return;
        case 1468:
            if (!JobRightRefused()) EquipAutoCalcRent();
            return;
        case 1829:
            if (!JobRightRefused()) EquipAutoBuildFS(g, 5120);
            return;
        case 1515:
            if (!JobRightRefused()) ::ProcAutoCalc(mstrTableName, true);
            return;
        // ---- pick mode ----
        case 1145: ReturnSelToOwner(0); return;
        case 15: ReturnSelToOwner(1); return;
        default:
            if (cmdWithoutEffect(iMsgID)) return;
            // Main-window commands of parts not built yet say so; unknown IDs do nothing.
            if (frmMain* main = MainForm(); main && main->IsBrowserCommand(iMsgID) && !main->CommandCaption(iMsgID).isEmpty())
                ShowNotBuilt(main->CommandCaption(iMsgID));
        }
    } catch (...) {
        Err::Clear();
    }
}

bool Browser::JobRightRefused() { return CheckOperPerm(mlngMsgID == 0 ? 1133 : mlngMsgID, 6); }

bool Browser::CommandEnabled(long id, bool current) const {
    return PopupItemEnabled(id, current, mbShowProp, mlngBrowState, mlngAuthState);
}

// ---- entries of neighbouring parts: group maintenance, the navigation index and the property tabs ----

void Browser::GroupCommand(long id) { GroupMaint(id); }

void Browser::NavIndexCommand() { SaveNavIndex(); }

bool Browser::EditRightRefused() { return CheckWritePerm(RecordMsgID() == 0 ? 1133 : RecordMsgID(), 3); }

long Browser::RecordMsgID() const {
    if (mstrSourceTable.compare(QLatin1String("OrderList"), Qt::CaseInsensitive) == 0)
        if (const long kind = GetMsgIDByOrderType(mlngOrderType); kind != 0) return kind;
    return mlngMsgID;
}


// ---- deletion ----

// The tabs whose rows belong to the record: every tab of the module, not only the group on show, so a
// deleted record leaves none of its rows for the next record that takes its ID. A tab without its own
// toolbar lists other documents' lines, and a voucher tab lists vouchers, which go only with their stock
// through the voucher's delete: neither is cut here.
QList<clsProp> Browser::OwnRowTabs() const {
    QList<clsProp> tabs;
    if (mlngPropID == -1 || !gDbSys) {
        if (mColProp) tabs = *mColProp;
    } else {
        const QString table = mstrPropTable.isEmpty() ? QStringLiteral("TabPropInfo") : mstrPropTable;
        const long propId = mlngPropID == 0 ? mlngSoftID : mlngPropID;
        RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where SoftID=") +
                                         QString::number(propId) + QStringLiteral(" Order By OrderNo"));
        for (long i = 0; rs && !rs->Eof(); rs->MoveNext(), ++i) tabs << PropFromTabRow(*rs, i);
    }
    QList<clsProp> own;
    for (const clsProp& p : tabs)
        if (p.HasToolBar && p.OrderType == 0 && !p.TableName.trimmed().isEmpty()) own << p;
    return own;
}

void Browser::DeleteSelectedRows() {
    GridModel* g = grdPage->grid();
    // A voucher goes as the voucher window deletes it: lines, stock, cost and referenced vouchers with it.
    if (mstrSourceTable.compare(QLatin1String("OrderList"), Qt::CaseInsensitive) == 0) {
        if (DeleteListedOrders(g, mlngOrderType, GetMsgIDByOrderType(mlngOrderType)) > 0) listRowsChanged();
        return;
    }
    // The parents of the rows go first: their derived columns are recomputed once the rows are gone.
    QList<QPair<long, long>> rows; // record ID, parent ID
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    const bool childTable = UpdateParentBranch(mstrTableName) != 0;
    if (childTable && db) {
        QList<int> sel = g->SelectedRowList();
        if (sel.isEmpty() && g->Row() >= g->FixedRows()) sel << g->Row();
        for (int r : sel) {
            const long id = long(Val(cmdCell(g, r, QStringLiteral("ID"))));
            RecordsetPtr rs = db->OpenRs(QStringLiteral("Select ObjID From ") + mstrTableName + QStringLiteral(" Where ID=") +
                                         QString::number(id));
            rows.append({id, rs && !rs->Eof() ? long(Val(rs->Fields(0))) : 0});
        }
    }
    const int before = g->Rows();
    const QList<clsProp> own = OwnRowTabs();
    ObjectDel(mlngGridType, mlngMsgID, g, mstrTableName, true, &own, QString());
    if (g->Rows() != before) listRowsChanged();
    if (!childTable || !db) return;
    QList<long> done;
    for (const auto& [id, parent] : rows) {
        if (parent <= 0 || done.contains(parent)) continue;
        RecordsetPtr still = db->OpenRs(QStringLiteral("Select ID From ") + mstrTableName + QStringLiteral(" Where ID=") +
                                        QString::number(id));
        if (!still || !still->Eof()) continue;
        done << parent;
        UpdateParentByChild(nullptr, mstrTableName, parent, 0);
    }
}

// ---- the top toolbars ----

void Browser::tbrTop_ButtonClick(int index, QAction* button) {
    // A drop-down item reaches the toolbar too; tbrTop_ButtonMenuClick handles it.
    if (index < 0 || index > 3 || !tbrTop[index]->actions().contains(button)) return;
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        const QString key = button->objectName().toLower();
        GridModel* g = grdPage->grid();
        if (key == QLatin1String("add")) {
            ObjectAddDelEx(2, 0);
        } else if (key == QLatin1String("addlike") || key == QLatin1String("addsame")) {
            ObjectAddDelEx(8, 0);
        } else if (key == QLatin1String("edit")) {
            ObjectAddDelEx(3, 0);
        } else if (key == QLatin1String("delete")) {
            DeleteSelectedRows();
        } else if (key == QLatin1String("delnull")) {
            // The button deletes what the menu's 删除名称为空的记录 deletes, with its rights.
            WinCmdMsg(1138);
        } else if (key == QLatin1String("set")) {
            WinCmdMsg(1182);
        } else if (key == QLatin1String("import")) {
            WinCmdMsg(1076);
        } else if (key == QLatin1String("searchorder")) {
            WinCmdMsg(1155);
        } else if (key == QLatin1String("recode")) {
            WinCmdMsg(1159);
        } else if (key == QLatin1String("excel") || key == QLatin1String("export")) {
            if (CheckOutputPerm(RecordMsgID())) return;
            if (Name() == QLatin1String("dlgCustomer") &&
                (IsOperDenied(mlngMsgID, 7) || IsOperDenied(MsgIDUserSet, 7) || IsOperDenied(MsgIDSysAdmin, 1))) {
                MsgBox(cmdUserText(QStringLiteral("需要有管理员的导出权限,才能导出数据！")), vbExclamation);
                return;
            }
            ProcExport(host_, g, host_->windowTitle(), nullptr, wholeListRows());
        } else if (key == QLatin1String("first") || key == QLatin1String("pre") || key == QLatin1String("next") ||
                   key == QLatin1String("last") || key == QLatin1String("top") || key == QLatin1String("up") ||
                   key == QLatin1String("down") || key == QLatin1String("bottom")) {
            const bool moves = key == QLatin1String("top") || key == QLatin1String("up") || key == QLatin1String("down") ||
                               key == QLatin1String("bottom");
            if (moves && EditRightRefused()) return;
            GridGotoPos(g, key, gDbData.get(), mstrTableName);
        } else if (key == QLatin1String("printpreview")) {
            if (!OpenReportWindow(-1, true)) ShowNotBuilt(button->text());
        } else if (key == QLatin1String("design")) {
            if (IsOperDenied(mlngMsgID, 6)) {
                MsgBox(QStringLiteral("您没有权限执行此项操作，需要获得相应的操作执行权限！"), vbExclamation);
                return;
            }
            dlgDBStyle designer(MainWindow());
            designer.InitEx(mlngGridType, mlngSoftID, QStringLiteral("DBTblDftRpt"));
            designer.ShowModal(MainWindow());
        } else if (key == QLatin1String("find")) {
            if (QueryDateRefused()) return;
            const QString cond = GetSqlContent();
            const PlainRead reading;
            LoadData(cond.isEmpty() ? QStringLiteral("1=1") : cond, 0);
        } else if (key == QLatin1String("advsql")) {
            ProcAdvSearch(0);
        } else if (key == QLatin1String("advsqlfind")) {
            ProcAdvSearch(1);
        } else if (key == QLatin1String("exit")) {
            host_->close();
        } else if (key == QLatin1String("batchsubmit")) {
            SaveAuthInfoAll(mlngAuthState, mstrCaption, grdPage->grid(), mlngGridType, mstrTableName);
            // A transfer's final pass moved its cards.
            if (mlngGridType == 6053 || mlngGridType == 6082) RefreshListsOf(QStringLiteral("EquipMent"));
            if (QTreeWidgetItem* node = treeNavigate->currentItem()) treeNavigate_NodeClick(node);
            else LoadData(QString(), 0);
        } else if (key == QLatin1String("zcjt")) {
            // The run rewrites a month of every asset: the execute right of the list first.
            if (JobRightRefused()) return;
            QString condition;
            const ZJRunResult run = AutoEquipZJF(Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), condition);
            // A refused or failed run has told its reason already and changed nothing; a cancelled one says
            // nothing. Reading the list again after a lost server would only meet the outage a second time.
            if (!run.ok) return;
            try {
                // The run is booked: a server lost now leaves only the lists as they were.
                const RefreshAfterStore refreshing;
                // The list shows again what it showed: the depreciation list's first cards, not every card held twice.
                LoadData(lastCondition_, lastTop_);
                RefreshOtherListsOf(QStringLiteral("EquipMent"));
            } catch (const VbError& e) {
                // A list that cannot be read again does not hide what was booked.
                Err::Clear();
                WriteErrLog(WhoOf(this), QStringLiteral("tbrTop_ButtonClick"), QStringLiteral("zcjt"), e.Description);
            }
            MsgBox(ZJRunSummary(run), vbInformation);
        } else if (key == QLatin1String("findprojio")) {
            mstrCtrlField = QStringLiteral("projname");
            ShowTypeDetailPicker(this, nullptr, nullptr, 0);
        }
    });
}

void Browser::tbrTab_ButtonClick(QAction* button) {
    if (button && !button->isSeparator()) WinCmdMsg(1150);
}

void Browser::tbrTop_ButtonMenuClick(int, QAction* item) {
    TrapVoid(WhoOf(this), "tbrTop_ButtonMenuClick", [&] {
        if (!item) return;
        const QString key = item->objectName().toLower();
        QAction* find = Button(tbrTop[2], QStringLiteral("Find"));
        if (key == QLatin1String("exportfield")) {
            if (CheckOutputPerm(RecordMsgID())) return;
            ProcExportGrid(host_, grdPage->grid(), host_->windowTitle());
        } else if (key == QLatin1String("export")) {
            if (CheckOutputPerm(RecordMsgID())) return;
            ProcExport(host_, grdPage->grid(), host_->windowTitle(), nullptr, wholeListRows());
        } else if (key == QLatin1String("advsql")) {
            ProcAdvSearch(0);
        } else if (key == QLatin1String("impgroup") || key == QLatin1String("imptable")) {
            if (mlngMsgID != 0 && CheckOperPerm(mlngMsgID, 7)) return;
            if (cmdAdminDenied()) {
                MsgBox(cmdUserText(QStringLiteral("没有对该操作的权限，只有高级管理员才有此权限！")), vbExclamation);
                return;
            }
            const bool group = key == QLatin1String("impgroup");
            if (!ProcImportTable(group ? mstrTableGroup : QString(), mstrTableName, GetTablePropList()).isEmpty()) {
                if (group && mbShowNav && mlngHideTreeGroup != 1 && !mstrTableGroup.isEmpty()) {
                    LoadIndex(treeGroup, mDbAdo, nullptr, 0, false, QString(),
                              GetGroupPermSql(mstrTableGroup, QStringLiteral("ID"), 0, 1));
                    ExpandNode(treeGroup);
                }
                LoadData(QString(), 0);
            }
        } else if (key == QLatin1String("exportrpt") || key == QLatin1String("printset")) {
            // no effect
        } else if (find && find->menu() && find->menu()->actions().contains(item)) {
            // A date range of the Find button's menu.
            TbrButtonMenuClick(item->objectName(), dtpStart, dtpEnd);
            LoadData(GetSqlContent(), 0);
        }
    });
}

// ---- commands that act in the browser ----

bool Browser::ReopenCurrentRow() {
    GridModel* g = grdPage->grid();
    const int col = g->ColIndex(QStringLiteral("ID"));
    if (g->Row() < g->FixedRows() || col < 0) return false;
    mlngCurID = long(Val(g->TextMatrix(g->Row(), col)));
    mAdoRs = OpenRsByID(mlngCurID, mDbAdo, mstrTableName);
    return mAdoRs && !mAdoRs->Eof();
}

void Browser::ShowDepreciationOfCurrentRow() {
    if (!ReopenCurrentRow()) return;
    clsZJF zjf;
    try {
        zjf.Serial(true, *mAdoRs);
        // The card's accumulated depreciation is what its months booked, in cents, not the calculator's.
        zjf.LjZjVal = Round(RptFieldNumber(mAdoRs->Fields(QStringLiteral("SumZJVal"))), int(MoneyLen));
        zjf.CurVal = Round(zjf.OriginValue - zjf.LjZjVal, int(MoneyLen));
        // A card cleared in an earlier month used its months up to the clearing, as its booked months say;
        // the calculator counts on to today.
        if (zjf.DelFlag) {
            const QDate begin = CDate(zjf.BeginDate).date(), del = CDate(zjf.DelDate).date(), calc = CDate(zjf.CalcDate).date();
            if (begin.isValid() && del.isValid() && del <= calc)
                zjf.SYMonths = (del.year() - begin.year()) * 12 + del.month() - begin.month();
        }
        MsgBox(zjf.GetMsg(), vbInformation);
    } catch (const VbError& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("WinCmdMsg"), QStringLiteral("1154"), e.Description);
        MsgBox(e.Description, vbExclamation);
    }
}

void Browser::ObjectAddDelEx(long oper, long flag) {
    TrapVoid(WhoOf(this), "ObjectAddDelEx", [&] {
        // A copy is an addition: it needs the add right.
        if (CheckOperPerm(RecordMsgID() == 0 ? 1133 : RecordMsgID(), oper == 3 ? 3 : 2)) return;
        if (mCurGroupIndex == -1) mCurGroupIndex = 0;
        if (mstrSourceTable.compare(QLatin1String("OrderList"), Qt::CaseInsensitive) == 0) {
            OpenOrderDlg(oper, mlngOrderType, grdPage->grid());
            return;
        }
        const long saved = ObjectAddEdit(oper, mCurGroupIndex, grdPage->grid(), mlngGridType, mstrTableName, QString(),
                                         nullptr, mstrTableGroup, mlngMsgID, nullptr, oper == 3 ? 0 : flag);
        if (saved == 1 && oper != 3) listRowsChanged();
        if (saved == 1) showCurrentRow();
    });
}

void Browser::ProcEquipSplit() {
    struct Pointer {
        ~Pointer() { QApplication::restoreOverrideCursor(); }
    };
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    Pointer restore;
    TrapVoid(WhoOf(this), "ProcEquipSplit", [&] {
        // A split adds cards: the list's 新增, not only its open right.
        if (CheckOperPerm(mlngMsgID != 0 ? mlngMsgID : 1133, 2)) return;
        if (!ReopenCurrentRow()) return;
        if (Val(mAdoRs->Fields(QStringLiteral("Amount"))) < 2) {
            MsgBox(QStringLiteral("资产拆分资产数量必须大于1"), vbExclamation);
            return;
        }
        if (Val(mAdoRs->Fields(QStringLiteral("DelFlag"))) == 1) {
            MsgBox(QStringLiteral("已经报废资产不能再拆分"), vbExclamation);
            return;
        }
        dlgSplit dlg(MainWindow());
        dlg.Init(mAdoRs, mlngGridType);
        dlg.Form_Load();
        RunModal()(&dlg);
        if (dlg.mRet == 1) LoadData(QString(), 0);
    });
}

void Browser::ProcEquipScrap() {
    // The main toolbar offers 资产清理 in every module: a row of another list is no asset, and its ID
    // would name an unrelated one. On the asset list the right comes before any other word.
    const bool assets = mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0;
    if (assets && CheckOperPerm(mlngMsgID, 4)) return;
    if (!assets || !ReopenCurrentRow()) {
        MsgBox(QStringLiteral("请选定要报废的资产设备！"), vbExclamation);
        return;
    }
    if (mCurGroupIndex == -1) mCurGroupIndex = 0;
    const long assetId = long(Val(mAdoRs->Fields(QStringLiteral("ID"))));
    const long ret = ObjectAddEdit(3, mCurGroupIndex, grdPage->grid(), 5010, mstrTableName, GetDetailInfo(), nullptr,
                                   mstrTableGroup, 0, nullptr, 0, 0, 0, 0);
    // A cancelled entry window scraps nothing.
    if (ret != 1) return;
    QString why;
    clsDbAdo* db = gDbData.get();
    // A card marked scrapped is out of use; the snapshot keeps that state too.
    if (db && !db->ExecSQLParams(QStringLiteral("Update EquipMent Set UseState='已报废' Where ID=? And DelFlag<>0"),
                                 {qlonglong(assetId)}))
        WriteErrLog(WhoOf(this), QStringLiteral("ProcEquipScrap"), QString::number(assetId), db->ErrText());
    if (db && !SnapshotEquipBF(*db, assetId, false, &why))
        WriteErrLog(WhoOf(this), QStringLiteral("ProcEquipScrap"), QString::number(assetId), why);
    // The list's row shows the state the scrap gave the card, not the one the window closed with.
    GridModel* g = grdPage->grid();
    if (db && g->Row() >= g->FixedRows()) {
        mAdoRs = OpenRsByID(assetId, db, mstrTableName);
        if (mAdoRs && !mAdoRs->Eof()) RefreshGridRowByRs(g, mAdoRs.get(), g->Row());
        showCurrentRow();
    }
}

bool Browser::CheckMemberCardPwd() {
    if (mlngSoftID != 3 || !ReopenCurrentRow()) return false;
    const QString code = CStr(mAdoRs->Fields(QStringLiteral("Code")));
    const QString name = CStr(mAdoRs->Fields(QStringLiteral("Name")));
    // The card's password is typed masked, in the password box of the input dialog.
    QString entry;
    if (!dlgInput::AskPassword(QStringLiteral("会员卡号:") + code + QStringLiteral("  会员姓名：") + name +
                                   QStringLiteral("\n\n注意密码为空则默认是当前登陆操作员的密码"),
                               &entry, RunModal()))
        return false;
    // An empty entry opens only a card without a password; the card check of the bill window is the same.
    if (MatchMemberCardPwd(mDbAdo ? mDbAdo : gDbData.get(), mstrTableName, mlngCurID, CStr(mAdoRs->Fields(QStringLiteral("pwd"))),
                           entry))
        return true;
    MsgBox(QStringLiteral("密码错误，请重新输入！"), vbExclamation);
    return false;
}

void Browser::CardLoss(bool lost) {
    if (!CheckMemberCardPwd()) return;
    GridModel* g = grdPage->grid();
    const QString flag = lost ? QStringLiteral("不可用") : QStringLiteral("可用");
    if (cmdCell(g, g->Row(), QStringLiteral("UseFlag")) == flag) {
        MsgBox(lost ? QStringLiteral("该卡已经挂失!") : QStringLiteral("该卡还未挂失!"), vbExclamation);
        return;
    }
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    if (!db || !IsPlainIdent(mstrTableName) ||
        !db->ExecSQLParams(QStringLiteral("Update ") + mstrTableName + QStringLiteral(" Set UseFlag=? Where ID=?"),
                           {flag, qlonglong(mlngCurID)})) {
        if (db) WriteErrLog(WhoOf(this), QStringLiteral("WinCmdMsg"), QString::number(lost ? 20031 : 20032), db->ErrText());
        return;
    }
    if (const int col = g->ColIndex(QStringLiteral("UseFlag")); col >= 0) g->SetTextMatrix(g->Row(), col, flag);
}

void Browser::TogglePropArea() {
    mlngElcState = mlngElcState == 1 ? 0 : 1;
    const QString key = Name() + QString::number(mlngGridType) + QStringLiteral("elcRight");
    SplitterPanel right(elcRight);
    RegSaveElasticPos(key, right, 4, 2, mlngElcState);
    long state = mlngElcState;
    RegLoadSaveElasticPos(key, right, 4, 2, state);
}

void Browser::ViewAttachment() {
    if (ImgSaveMode == 0) ImgBrowMode = 0;
    if (ImgBrowMode == 2) {
        OpenAttachUrl(grdPropPic->grid());
        return;
    }
    if (ImgBrowMode != 0 && ImgBrowMode != 1) return;
    const clsProp* tab = CurrentPropTab();
    if (!tab || !gDbSys) return;
    RecordsetPtr row = gDbSys->OpenRs(QStringLiteral("Select * From DBTblList Where ID=") + QString::number(tab->GridType) +
                                      QLatin1Char(' '));
    if (!row || row->Eof()) return;
    const QString code = mAdoRs && !mAdoRs->Eof() ? CStr(mAdoRs->Fields(QStringLiteral("Code"))) : QString();
    OpenRowFile(grdProp->grid(), CStr(row->Fields(QStringLiteral("ParentPath"))) + QLatin1Char('/') + code, tab->TableName);
}

void Browser::SendEmail(long variant) {
    try {
        QString list;
        if (variant == 1) {
            GridModel* g = GetActiveGrid();
            const int col = g ? g->ColIndex(QStringLiteral("Email")) : -1;
            if (col < 0) {
                MsgBox(kNoEmailColumn, vbExclamation);
                return;
            }
            for (int row : g->SelectedRowsInOrder()) {
                const QString mail = g->TextMatrix(row, col);
                list = list.isEmpty() ? mail : list + QLatin1Char(';') + mail;
            }
        } else {
            // The chosen group and its loaded subgroups, within the user's groups; every address.
            if (mCurGroupIndex < 0) {
                MsgBox(QStringLiteral("在选定的用户中没有Email，请重新选择！"), vbExclamation);
                return;
            }
            clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
            const QString sql = ComposeListSql(*this, QString(), 0, mstrNodeIndexs);
            RecordsetPtr rs = db ? db->OpenRs(sql) : nullptr;
            if (!rs) Err::Raise(3265, db ? db->ErrText() : QString());
            const int col = rs->FieldIndex(QStringLiteral("Email"));
            if (col < 0) {
                MsgBox(kNoEmailColumn, vbExclamation);
                return;
            }
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString mail = rs->FieldText(col).trimmed();
                if (!mail.isEmpty()) list = list.isEmpty() ? mail : list + QLatin1Char(';') + mail;
            }
        }
        if (list.isEmpty()) {
            MsgBox(QStringLiteral("在选定的用户中没有Email，请重新选择！"), vbExclamation);
            return;
        }
        QString target = QStringLiteral("mailto:") + list;
        GoWebURL(target);
    } catch (const VbError& e) {
        Err::Clear();
        WriteErrLog(WhoOf(this), QStringLiteral("SendEmail"), QString(), e.Description);
    } catch (const std::exception& e) {
        Err::Clear();
        WriteErrLog(WhoOf(this), QStringLiteral("SendEmail"), QString(), QString::fromLocal8Bit(e.what()));
    }
}

// ---- audit columns, combined approval lists, vouchers and the answers of opened windows ----

#include <QGuiApplication>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "hotel/mdlHotel_Card.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc.h"
#include "services/ServiceGlobals.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

bool auditIsCheckKey(const QString& key) {
    return key == QLatin1String("@AuthPass") || key == QLatin1String("@AuthNoPass") || key == QLatin1String("@AuthNote") ||
           key == QLatin1String("@AuthSubmit");
}

QString auditCell(GridModel* g, int row, const QString& key) {
    const int col = g->ColIndex(key);
    return col < 0 ? QString() : g->TextMatrix(row, col);
}

void auditSet(GridModel* g, int row, const QString& key, bool on) {
    const int col = g->ColIndex(key);
    if (col >= 0) g->SetTextMatrix(row, col, on ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace

void Browser::connectAuditEdits() {
    GridModel* g = grdPage->grid();
    connect(g, &GridModel::BeforeEdit, this, &Browser::grdPage_BeforeEdit);
    connect(g, &GridModel::ValidateEdit, this, &Browser::grdPage_ValidateEdit);
    connect(g, &GridModel::AfterEdit, this, &Browser::grdPage_AfterEdit);
    connect(g, &GridModel::Click, this, [this, g] {
        if (!(QGuiApplication::mouseButtons() & Qt::RightButton)) grdPage_MouseDown(g->Col());
    });
    connect(grdPage, &GridView::AfterUserResize, this, &Browser::grdPage_AfterUserResize);
    connect(grdProp, &GridView::AfterUserResize, this, [this](int, int col) {
        GridModel* sum = grdPropSum->grid();
        if (col >= 0 && col < sum->Cols()) sum->SetColWidth(col, grdProp->grid()->ColWidth(col));
    });
}

void Browser::grdPage_BeforeEdit(int row, int col, bool& cancel) {
    GridModel* g = grdPage->grid();
    const QString key = col >= 0 && col < g->Cols() ? g->ColKey(col) : QString();
    if (!auditIsCheckKey(key)) {
        cancel = true;
        return;
    }
    // An empty or missing lock cell leaves the row open.
    cancel = StrToBool(auditCell(g, row, QStringLiteral("@IsLock")));
}

void Browser::grdPage_ValidateEdit(int, int, bool& cancel) { cancel = false; }

void Browser::grdPage_AfterEdit(int row, int col) {
    try {
        GridModel* g = grdPage->grid();
        const QString key = g->ColKey(col);
        const QString lower = key.toLower();
        if (lower == QLatin1String("@authpass") || lower == QLatin1String("@authnopass") || lower == QLatin1String("@authsubmit"))
            GridAuthSel(g, key, mlngAuthState, row);
    } catch (const std::exception& e) {
        Err::Clear();
        WriteErrLog(WhoOf(this), QStringLiteral("grdPage_ValidateEdit"), QString(), QString::fromLocal8Bit(e.what()));
    }
}

void Browser::GridAuthSel(GridModel* grid, const QString& key, long, int row) {
    if (!grid) return;
    const QString lower = key.toLower();
    const int col = grid->ColIndex(key);
    if (col < 0) return;
    const bool on = StrToBool(grid->TextMatrix(row, col));
    const bool pass = lower == QLatin1String("@authpass"), noPass = lower == QLatin1String("@authnopass");
    const auto partner = [&](int r) {
        if (!on) return;
        if (pass) auditSet(grid, r, QStringLiteral("@AuthNoPass"), false);
        else if (noPass) auditSet(grid, r, QStringLiteral("@AuthPass"), false);
    };
    if (row == grid->FixedRows()) {
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            grid->SetTextMatrix(r, col, on ? QStringLiteral("True") : QStringLiteral("False"));
            partner(r);
        }
        return;
    }
    partner(row);
}

void Browser::ProcAuthZH(long oper) {
    GridModel* g = grdPage->grid();
    const int row = g->Row();
    if (row < g->FixedRows()) return;
    const long objId = long(Val(auditCell(g, row, QStringLiteral("ObjID"))));
    const long kind = long(Val(auditCell(g, row, QStringLiteral("DBID"))));
    QString table, group;
    long msgId = 0;
    if (gDbSys) {
        RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("select *  From DBTblList where GridType= ") + QString::number(kind));
        if (rs && !rs->Eof()) {
            table = CStr(rs->Fields(QStringLiteral("tblName")));
            group = CStr(rs->Fields(QStringLiteral("TableGroup")));
            msgId = long(Val(rs->Fields(QStringLiteral("MsgID"))));
        }
    }
    // The record kind's own right for the operation, which the entry window is not asked to test.
    if (msgId != 0 && CheckOperPerm(msgId, oper)) return;
    if (mstrSourceTable.compare(QLatin1String("OrderList"), Qt::CaseInsensitive) == 0) {
        OpenOrderDlg(oper, mlngOrderType, g);
        return;
    }
    ObjectAddEdit(oper, -1, g, kind, table, QString(), nullptr, group, 0, nullptr, 0, 0, 0, objId);
}

void Browser::grdPage_MouseDown(int col) {
    if (col != 0) return;
    GridSetMark(grdPage->grid(), gDbData.get(), mstrTableName);
}

void Browser::grdPage_AfterUserResize(int row, int col) {
    if (row >= 0 || col < 1) return;
    GridModel* sum = grdSum->grid();
    if (col < sum->Cols()) sum->SetColWidth(col, grdPage->grid()->ColWidth(col));
}


#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "hotel/mdlHotel_Card.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridView.h"
#include "records/ParentUpdater.h"
#include "records/mdlDoc.h"
#include "services/ServiceGlobals.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "platform/ui/NotBuilt.h"
#include "util/Err.h"
#include "util/vb.h"

// ---- vouchers ----

void Browser::OpenOrderDlg(long eOper, long lngOrderType, GridModel* grid) {
    if (frmMain* m = MainForm()) m->UnloadDlg(QStringLiteral("dlgOrder"));
    // The voucher type's own message ID carries the rights, not the type number.
    const long msgId = GetMsgIDByOrderType(lngOrderType);
    if (CheckOperPerm(msgId, 1)) return;
    std::shared_ptr<clsOrder> order;
    if (eOper == 3 || eOper == 5) {
        if (!grid || grid->Row() < grid->FixedRows()) return;
        order = std::make_shared<clsOrder>();
        const int col = grid->ColIndex(QStringLiteral("Code"));
        order->Code = col >= 0 ? grid->TextMatrix(grid->Row(), col) : QString();
        order->SetOrderType(mlngOrderType);
        order->OperType = eOper;
    }
    // An MDI child's voucher is owned by the main window, a dialog's by the dialog.
    auto w = std::make_unique<dlgOrder>(window());
    w->Init(order, lngOrderType, 1, 0, QString());
    w->SetNeedAuth(mlngNeedAuth);
    w->SetMsgID(msgId);
    // Whatever the window stores (a save, an audit, a delete) shows in the list at once, not after 查询.
    QPointer<Browser> self(this);
    dlgOrder* shown = w.get();
    w->OnStored = [self, shown] {
        if (!self || !shown->mcOrder) return;
        auto stored = std::make_shared<clsOrder>(*shown->mcOrder);
        self->LoadOrderToGridByRow(stored, shown->mlngOperType);
    };
    w->ShowModal(window());
    if (!w->Unloaded()) w->close();
}

long Browser::ShowOrderDlg(long lMsgID, GridModel*) {
    if (frmMain* m = MainForm()) m->UnloadDlg(QStringLiteral("dlgOrder"));
    if (CheckOperPerm(lMsgID, 1)) {
        dlgOrder::ReleaseShared();
        return 0;
    }
    dlgOrder* w = dlgOrder::Shared();
    w->SetMsgID(lMsgID);
    const long ret = w->ShowModal(window());
    if (!w->Unloaded()) w->close();
    dlgOrder::ReleaseShared();
    return ret == 1 ? 1 : 2;
}

void Browser::ProcSeeOrder(long lngOrderType) {
    TrapVoid(WhoOf(this), "ProcSeeOrder", [&] {
        GridModel* g = grdProp->grid();
        const QList<int> sel = g->SelectedRowList();
        const int row = sel.isEmpty() ? g->Row() : sel.first();
        if (row < g->FixedRows()) return;
        auto cell = [&](const char* key) {
            const int col = g->ColIndex(QString::fromLatin1(key));
            return col >= 0 ? g->TextMatrix(row, col) : QString();
        };
        auto order = std::make_shared<clsOrder>();
        order->ID = long(Round(Val(cell("ID"))));
        order->Code = cell("Code");
        order->SetOrderType(lngOrderType);
        if (frmMain* m = MainForm()) m->UnloadDlg(QStringLiteral("dlgOrder"));
        auto* w = new dlgOrder(MainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Init(order, order->OrderType(), 0, 0, QString());
        // The kind's own right, as the lists and the finder open a voucher: without it nothing is asked.
        w->SetMsgID(GetMsgIDByOrderType(order->OrderType()));
        w->show();
    });
}

// ---- answers of pickers ----

void Browser::SetControlText(const QString&, const QString& text, long) {
    try {
        const QString key = GetBaseFieldKey(mstrCtrlField).toLower();
        if (key == QLatin1String("htcode") || key == QLatin1String("projname")) {
            const QString ids = GetProjEquipIDs(text);
            // A project without issued assets lists no rows.
            LoadData(ids.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("ID In (") + ids + QStringLiteral(" )"), 0);
        } else if (key == QLatin1String("department")) {
            if (ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(mstrCtrlField) : nullptr) item->SetText(text);
        }
    } catch (...) {
        Err::Clear();
    }
}

void Browser::LoadOrderToGridByRow(std::shared_ptr<clsOrder>& cOrder, long iMsgID) {
    // A voucher list shows its vouchers as its own rows; a record shows them on a property tab.
    const bool ownRows = mstrSourceTable.compare(QLatin1String("OrderList"), Qt::CaseInsensitive) == 0;
    const int before = grdPage->grid()->Rows();
    TrapVoid(WhoOf(this), "LoadOrderToGridByRow", [&] {
        GridModel* g = ownRows ? grdPage->grid() : grdProp->grid();
        if (!cOrder) Err::Raise(91, QStringLiteral("对象变量或 With 块变量未设置"));
        // The list's own row of the voucher, by its number: the current row may be another voucher's
        // (the window stepped on, or a new one was saved before OK).
        int own = -1;
        const int codeCol = g->ColIndex(QStringLiteral("Code"));
        if (ownRows && codeCol >= 0 && !cOrder->Code.isEmpty())
            for (int r = g->FixedRows(); r < g->Rows() && own < 0; ++r)
                if (g->TextMatrix(r, codeCol) == cOrder->Code) own = r;
        RecordsetPtr rs;
        // The row is added only once the voucher was read: a read that failed leaves the list as it was,
        // not with an empty row counted in.
        if (GetOrderInfo(*cOrder, cOrder->OrderType(), rs) && rs && !rs->Eof()) {
            int target = -1;
            if (!ownRows) target = iMsgID == 2 ? int(GridInsertRow(g, false)) : g->Row();
            else if (own >= 0) target = own;
            else if (iMsgID == 2) target = int(GridInsertRow(g, false));
            if (target >= g->FixedRows()) RefreshGridRowByRs(g, rs.get(), target);
        } else if (own >= 0 && rs && rs->Eof()) {
            // Read back and gone: deleted in the window.
            g->RemoveItem(own);
        }
        if (!ownRows) RefreshMasterAfterProp(QStringLiteral("jxc_iock"));
    });
    // The pager counts the row the list gained.
    if (ownRows && grdPage->grid()->Rows() != before) listRowsChanged();
}

void Browser::RefreshOtherListsOf(const QString& table) { RefreshListsOf(table, this); }

void Browser::RefreshListsOf(const QString& table, const Browser* except) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* other = dynamic_cast<Browser*>(w);
        if (other && other != except && other->mstrTableName.compare(table, Qt::CaseInsensitive) == 0)
            other->RefreshRowsFromTable();
    }
}

void Browser::RefreshRowsFromTable() {
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    GridModel* g = grdPage->grid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    if (!db || idCol < 0 || !IsPlainIdent(mstrTableName)) return;
    QHash<long, int> rowOf;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) rowOf.insert(CLng(Val(g->TextMatrix(r, idCol))), r);
    const QList<long> ids = rowOf.keys();
    constexpr qsizetype kChunk = 500;
    for (qsizetype at = 0; at < ids.size(); at += kChunk) {
        QStringList some;
        for (const long id : ids.mid(at, kChunk)) some << QString::number(id);
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID In (") +
                                     some.join(u',') + u')');
        for (; rs && !rs->Eof(); rs->MoveNext())
            RefreshGridRowByRs(g, rs.get(), rowOf.value(CLng(rs->Fields(QStringLiteral("ID")))));
    }
    if (mlngCurID > 0) mAdoRs = OpenRsByID(mlngCurID, db, mstrTableName);
}

void Browser::RefreshMasterAfterProp(const QString& table) {
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    try {
        // The member totals belong to a member list only: in another list the ID names another record.
        if (table.toLower() == QLatin1String("jxc_iock") && mstrTableName.compare(QLatin1String("Member"), Qt::CaseInsensitive) == 0)
            UpdateParentByChild(nullptr, table, mlngCurID, 0);
    } catch (...) {
        Err::Clear();
    }
    try {
        mAdoRs = OpenRsByID(mlngCurID, db, mstrTableName);
        GridModel* g = grdPage->grid();
        if (mAdoRs && !mAdoRs->Eof() && g->Row() >= g->FixedRows()) RefreshGridRowByRs(g, mAdoRs.get(), g->Row());
    } catch (...) {
        Err::Clear();
    }
}
