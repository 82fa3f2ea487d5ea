// The browser's rows: opening one by double-click, handing picks to the owner, the keys of the list and
// appending a bare row from the keyboard.
#include "browser/Browser.h"
#include "browser/BrowserList.h"
#include "records/mdlDoc.h"
#include "records/mdlDoc_Flow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "grid/mdlJxc_Text.h"
#include "input/ControlItem.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PickOwner.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "platform/ui/NotBuilt.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

QString rowsCell(GridModel* g, int row, const char* key) {
    const int col = g->ColIndex(QString::fromLatin1(key));
    return col < 0 ? QString() : g->TextMatrix(row, col);
}

bool rowsIsDataRow(GridModel* g, int row) { return row >= g->FixedRows() && row < g->Rows(); }

// The administrator rights, held by whoever manages users and the system.
bool rowsIsAdministrator() { return !IsOperDenied(MsgIDUserSet, 1) && !IsOperDenied(MsgIDSysAdmin, 1); }

} // namespace

GridModel* Browser::GetActiveGrid() const { return grdPage ? grdPage->grid() : nullptr; }

void Browser::LoadPropControls() {
    if (mCtrlItems) SerialControls(true);
}

void Browser::InitDynamicControl(long layoutId, QWidget* frame) {
    if (mCtrlItems || !frame || !gDbSys) return;
    TrapVoid(WhoOf(this), "InitDynamicControl", [&] {
        RecordsetPtr fields = gDbSys->OpenRs(FormLayoutSql(layoutId));
        if (!fields) Err::Raise(3704, gDbSys->ErrText());
        if (fields->Eof()) return;
        auto items = std::make_unique<ControlItems>();
        items->SetForm(this, frame);
        // A field of several rows (备注) shows in one of the panel's remark boxes; without them it had none.
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("txtRemark") + QString::number(i);
            if (frame->findChild<QPlainTextEdit*>(name)) continue;
            auto* box = new QPlainTextEdit(frame);
            box->setObjectName(name);
            box->hide();
        }
        items->SetRemarkTextBox(this, 3);
        InitControls(*items, fields.get());
        // Shown to be read: a record is changed in its own window, which keeps the record's rules.
        for (ControlItem* item : *items) item->SetEnabled(false);
        const QPoint end = frame->childrenRect().bottomRight();
        frame->resize(end.x() + 8, end.y() + 8);
        mCtrlItems = std::move(items);
    });
}

void Browser::SerialControls(bool load) {
    // The panel is read-only: nothing of it is stored back.
    if (!mCtrlItems || !load) return;
    try {
        if (load) {
            SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), true);
            showGroupName();
        } else if (mAdoRs) {
            mAdoRs->MoveFirst();
            if (SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), false) && !mAdoRs->Update())
                Err::Raise(-1, mAdoRs->ErrText());
        }
    } catch (const VbError& e) {
        WriteErrLog(WhoOf(this), QStringLiteral("SerialControls"), QString(), e.Description);
        Err::Clear();
    }
}

// The record keeps its group as a number; the read-only panel shows the group's name.
void Browser::showGroupName() {
    ControlItem* group = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("GroupID")) : nullptr;
    if (!group || !group->cmbBox || mstrTableGroup.isEmpty() || !mAdoRs || mAdoRs->Eof() ||
        mAdoRs->FieldIndex(QStringLiteral("GroupID")) < 0)
        return;
    const qlonglong id = qlonglong(Val(mAdoRs->Fields(QStringLiteral("GroupID"))));
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    RecordsetPtr rs = db ? db->OpenRs(QStringLiteral("Select Name From ") + mstrTableGroup + QStringLiteral(" Where ID=") +
                                      QString::number(id))
                         : nullptr;
    QComboBox* box = group->cmbBox;
    const QSignalBlocker block(box);
    box->clear();
    if (rs && !rs->Eof()) box->addItem(CStr(rs->Fields(0)), id);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

bool Browser::eventFilter(QObject* watched, QEvent* event) {
    // The right button only opens the trees' menus: the chosen node, and with it the list's filter, stays.
    if ((watched == treeGroup->viewport() || watched == treeNavigate->viewport()) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    if (watched == grdPage && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress) grdPage_KeyDown(VbKeyCode(e), VbShift(e));
        else if (!e->isAutoRepeat()) grdPage_KeyUp(VbKeyCode(e), VbShift(e));
    }
    return QWidget::eventFilter(watched, event);
}

void Browser::grdPage_KeyDown(int keyCode, int shift) {
    try {
        GridKeyDelete(grdPage, keyCode, shift);
        grdPage_KeyDownEx(grdPage->grid(), keyCode, shift);
    } catch (...) {
        Err::Clear();
    }
}

void Browser::grdPage_KeyUp(int keyCode, int) {
    if (keyCode == 13) GridKeyEnter(grdPage->grid(), KeyEnter);
}

void Browser::grdPage_KeyDownEx(GridModel* grid, int keyCode, int shift) {
    try {
        if (keyCode == 45) {
            if (shift == 0 || (shift & 2)) ObjectAddDel(2);
        } else if (grid && grid->Row() == grid->Rows() - 1 && keyCode == 40 && KeyDownAppend != 0) {
            ObjectAddDel(2);
        }
    } catch (const std::exception& e) {
        WriteErrLog(WhoOf(grdPage), QStringLiteral("grdPage_KeyDownEx"), QString(), QString::fromLocal8Bit(e.what()));
        Err::Clear();
    }
}

// A bare row with its ID and group, stored before it shows: a row the table refuses leaves the list as it
// was, and the new row and the renumbering of the list are stored together or not at all.
void Browser::ObjectAddDel(long mode) {
    if (mode != 2) return;
    TrapVoid(WhoOf(this), "ObjectAddDel", [&] {
        if (CheckOperPerm(mlngMsgID == 0 ? 1133 : mlngMsgID, 2)) return;
        clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
        if (!db) Err::Raise(91, QStringLiteral("no account set"));
        GridModel* g = grdPage->grid();
        int pos = g->Row() < g->FixedRows() || g->FixedRows() == g->Rows() ? g->Rows() : g->Row() + 1;
        if (pos < g->FixedRows()) pos = g->FixedRows();
        const long group = mCurGroupIndex < 0 ? 0 : mCurGroupIndex;

        RecordsetPtr shape = db->OpenRs(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where 1=-1"), 2, 3, 3, 300);
        if (!shape) Err::Raise(-1, db->ErrText());
        // A table without an order column keeps the list's numbers on screen only.
        const bool ordered = shape->FieldIndex(QStringLiteral("OrderNo")) >= 0;

        DbTransaction tx(db);
        if (!tx.Open()) Err::Raise(-1, db->ErrText());
        const long id = InsertWithNewID(*db, mstrTableName, {QStringLiteral("GroupID")}, {qlonglong(group)});
        if (id == 0) Err::Raise(-1, db->ErrText());
        g->AddItem(QString(), pos);
        g->SetTextMatrix(pos, 0, QString::number(pos));
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        if (idCol >= 0) g->SetTextMatrix(pos, idCol, QString::number(id));
        g->SetRowData(pos, qlonglong(id));
        long first = 0, last = 0;
        QString table = mstrTableName;
        RefreshOrderNo(g, first, last, ordered, db, table);
        if (!tx.Commit()) {
            g->RemoveItem(pos);
            for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetTextMatrix(r, 0, QString::number(r));
            Err::Raise(-1, db->ErrText().isEmpty() ? QStringLiteral("the new row was not stored") : db->ErrText());
        }
        g->ShowCell(pos, 1);
        g->SetRow(pos);
        mlngCurID = id;
        listRowsChanged();
    });
}

void Browser::openCurrentRecord(long oper, const QString& detail, RecordsetPtr parent) {
    // A record waiting on this user's decision opens for approval, as on a tab: seeing the list is enough, the
    // flow's approver list decides the rest.
    GridModel* g = grdPage->grid();
    const int idCol = g->ColIndex(QStringLiteral("ID"));
    const long id = idCol >= 0 && rowsIsDataRow(g, g->Row()) ? long(Val(g->TextMatrix(g->Row(), idCol))) : 0;
    const bool approve = oper == 3 && id > 0 && AwaitsUserDecision(mlngGridType, mstrTableName, id, UserName);
    if (approve && CheckOperPerm(mlngMsgID, 1)) return;
    if (ObjectAddEdit(approve ? 5 : oper, mCurGroupIndex, g, mlngGridType, mstrTableName, detail, parent, mstrTableGroup,
                      approve ? 0 : mlngMsgID) == 1)
        showCurrentRow();
}

void Browser::grdPage_DblClick() {
    try {
        if (mfrmOwner) {
            ReturnSelToOwner(0);
            return;
        }
        GridModel* g = grdPage->grid();
        if (mlngBrowState == 1 && !(mlngGridType == 5114 && rowsIsAdministrator())) return;
        if (mlngAuthBatch == 1) {
            const int col = g->Col();
            const QString key = col >= 0 && col < g->Cols() ? g->ColKey(col) : QString();
            if (col < 0 || key == QLatin1String("@AuthPass") || key == QLatin1String("@IsLock") ||
                key == QLatin1String("@AuthSubmit") || key == QLatin1String("@AuthNoPass"))
                return;
        }
        if (mlngMsgID == 0) mlngMsgID = 1133;
        if (mCurGroupIndex == -1) mCurGroupIndex = 0;
        const long oper = mlngAuthState == 1 ? 5 : 3;
        // A voucher list's rows open in the voucher window, with or without the navigation pane.
        if (mstrSourceTable.compare(QLatin1String("OrderList"), Qt::CaseInsensitive) == 0) {
            OpenOrderDlg(oper, mlngOrderType, g);
            return;
        }
        if (mbShowNav) {
            openCurrentRecord(oper, QString(), nullptr);
            return;
        }
        const int row = g->Row();
        if (!rowsIsDataRow(g, row)) return;
        const long id = long(Val(rowsCell(g, row, "ID")));
        // The record of the row double-clicked, also when the one held belongs to another row.
        if (!mAdoRs || mAdoRs->RecordCount() < 1 || long(Val(mAdoRs->Fields(QStringLiteral("ID")))) != id)
            mAdoRs = OpenRsByID(id, mDbAdo, mstrTableName);
        QString detail;
        RecordsetPtr parent;
        if (!mstrTableGroup.isEmpty() && mAdoRs && mAdoRs->FieldIndex(QStringLiteral("ObjID")) >= 0) {
            parent = OpenRsByID(long(Val(mAdoRs->Fields(QStringLiteral("ObjID")))), mDbAdo, mstrTableGroup);
            if (parent) detail = CStr(GetTextFromRs(mlngGridTypeG, parent.get(), 0));
        }
        if (mlngAuthStateZH == 1 || mlngBrowState == 1) {
            ProcAuthZH(mlngAuthStateZH == 1 ? 5 : 1);
        } else {
            openCurrentRecord(oper, detail, parent);
            if (mlngAuthState == 1) LoadData(QString(), 0);
        }
    } catch (...) {
        Err::Clear();
    }
}

void Browser::closeAfterPick() {
    if (auto* d = qobject_cast<QDialog*>(host_)) d->done(QDialog::Accepted);
    else if (host_) host_->close();
}

void Browser::ReturnSelToOwner(long lType) {
    if (!mfrmOwner) return;
    auto* owner = dynamic_cast<PickOwner*>(mfrmOwner.data());
    GridModel* g = grdPage->grid();
    if (lType == 0) {
        const int row = g->Row();
        if (!rowsIsDataRow(g, row)) return;
        if (mlngSoftID == 262) {
            if (rowsCell(g, row, "JSState") != QStringLiteral("闲")) {
                MsgBox(QStringLiteral("只有处于闲状态的技师才能够上钟！"), vbExclamation);
                return;
            }
            try {
                if (owner) owner->InsertMtlEx(rowsCell(g, row, "Code"), rowsCell(g, row, "Name"), rowsCell(g, row, "OrderNo"));
            } catch (...) {
                Err::Clear();
            }
        } else if (mlngSoftID == 264) {
            if (Val(rowsCell(g, row, "State")) != 0) {
                MsgBox(QStringLiteral("该房间已经处于占用状态，非可供状态，不能选用！"), vbExclamation);
                return;
            }
            try {
                if (owner) owner->InsertMtlEx(rowsCell(g, row, "Code"), rowsCell(g, row, "Name"));
            } catch (...) {
                Err::Clear();
            }
        } else {
            QList<int> picked;
            for (int r : g->SelectedRowsInOrder())
                if (rowsIsDataRow(g, r)) picked << r;
            for (int r : picked) {
                try {
                    if (owner)
                        owner->SetControlText(rowsCell(g, r, "Code"), rowsCell(g, r, "Name"),
                                              long(Val(rowsCell(g, r, "ID"))));
                } catch (...) {
                    Err::Clear();
                }
            }
            // A row handed over cannot be picked twice; the highest goes first so the others keep their place.
            std::sort(picked.begin(), picked.end());
            for (auto it = picked.crbegin(); it != picked.crend(); ++it)
                if (*it > 0 && *it < g->Rows()) g->RemoveItem(*it);
        }
        if (mlngMulInsert != 1) closeAfterPick();
    } else if (lType == 1) {
        QTreeWidgetItem* node = treeGroup->SelectedItem();
        if (node && owner) owner->SetSelGroup(GetNodeKeyID(TreeView::Key(node)), node->text(0), treeGroup->Tag());
    }
}

RecordsetPtr Browser::ImpListRows(long firstID) {
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    if (!db || mlngShowTree == 1) return nullptr;
    const QString alias = ListAlias(*this);
    const QString id = (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + QStringLiteral("ID>=") +
                       QString::number(firstID);
    QString sql;
    try {
        sql = ComposeListSql(*this, id, 0, QString());
    } catch (...) {
        Err::Clear();
        return nullptr;
    }
    RecordsetPtr rs = db->OpenRs(sql);
    return rs;
}

void Browser::ImpListRowsShown() {
    // Rows a merge changed or added are records every open list of the table shows (资产折旧 beside the
    // asset list): each reads its page again.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* list = dynamic_cast<Browser*>(w);
            list && (list == this || list->mstrTableName.compare(mstrTableName, Qt::CaseInsensitive) == 0))
            list->LoadData(list->lastCondition_, list->lastTop_);
}

QString Browser::GetTablePropList() const {
    // Empty names before the first table are dropped; later ones keep their place.
    QStringList names;
    if (mColProp)
        for (const clsProp& p : *mColProp)
            if (!names.isEmpty() || !p.TableName.isEmpty()) names << p.TableName;
    return names.join(u'|');
}
