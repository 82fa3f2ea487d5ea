// The report window's filter rows: one per query column of the analysis's layout (up to six), their
// lists, the Enter look-up of customers and vendors, and the pickers that hand a choice back.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "browser/Browser.h"
#include "browser/dlgCustomer.h"
#include "grid/mdlGridEx.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridView.h"
#include "reports/frmReport.h"
#include "reports/ReportCalls.h"
#include "reports/ShowReport.h"
#include "services/mdlSystem.h"
#include "trees/dlgTree.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// Steps of the filter set-up: a failing one is logged and the rest goes on.
template <class F>
void rptFilterStep(const QString& who, const char* proc, F&& body) {
    TrapVoid(who, proc, std::forward<F>(body));
}

} // namespace

// The six rows are hidden first, then the layout's columns are walked in order and a row is used
// up only by a column whose SQLFlag is 1. The rows therefore fill without gaps, and a seventh
// query column gets none. A grid type of 0 returns before the hiding, so the rows then stay as
// they were.
void frmReport::LoadFilterCombos(long lGridType) {
    if (lGridType == 0) return;
    for (int i = 0; i < 6; ++i) {
        lblField[size_t(i)]->hide();
        cmbField[size_t(i)]->hide();
        cmdField[size_t(i)]->hide();
    }
    QString g = TableGroup;
    const std::shared_ptr<clsGridDisp> disp = GetGridDisp(lGridType);
    if (!disp) return;
    GridModel* grid = PageGrid();
    int i = 0;
    for (const auto& col : *disp) {
        if (i >= 6) break;
        if (col->SQLFlag != 1) continue;
        QLabel* label = lblField[size_t(i)];
        QComboBox* cmb = cmbField[size_t(i)];
        QPushButton* button = cmdField[size_t(i)];
        const QString key = col->Key.toLower();
        rptFilterStep(WhoOf(this), "LoadFilterCombos", [&] {
            QString caption = col->Caption;
            if (LanMul == 1 && LanKind == 1) {
                // In the second language the label follows the heading the grid already shows in
                // row 0. A column the grid lacks, or one at index 0, keeps the layout's caption.
                const int c = grid->ColIndex(col->Key);
                if (c > 0) caption = grid->TextMatrix(0, c);
            }
            label->setText(caption);
            label->show();
            cmb->show();
            // Undoes the lock that an earlier analysis may have put on this row in the empman step
            // below.
            cmb->setEnabled(true);
            cmb->clear();
            cmb->addItem(QStringLiteral("所有"));
            // Without a TableGroup the group table is picked from the caption. The tests are not
            // exclusive and the last match wins: a caption holding both 客户 and 合同 ends on
            // HT_Group.
            if (g.isEmpty()) {
                g = QStringLiteral("Pub_CJGroup");
                if (col->Caption.contains(QStringLiteral("客户"))) g = QStringLiteral("Pub_CusGroup");
                if (col->Caption.contains(QStringLiteral("供应商"))) g = QStringLiteral("Pub_VenGroup");
                if (col->Caption.contains(QStringLiteral("商品"))) g = QStringLiteral("Pub_CJGroup");
                if (col->Caption.contains(QStringLiteral("合同"))) g = QStringLiteral("HT_Group");
            }
            // cmdField_Click hands this table name to the tree picker, so the button and the
            // groupid list below draw on the same group table.
            button->setProperty("Tag", g);
        });
        rptFilterStep(WhoOf(this), "LoadFilterCombos", [&] {
            if (key == QLatin1String("groupid")) {
                LoadComboListBySql(cmb, gDbData.get(), QStringLiteral("Select * From ") + g + QStringLiteral("  Order By OrderNo"),
                                   QStringLiteral("Name"));
            } else {
                LoadCmbList(cmb, col->Key, false);
                if (key == QLatin1String("billman")) cmb->setEditText(QStringLiteral("所有"));
            }
        });
        rptFilterStep(WhoOf(this), "LoadFilterCombos", [&] {
            const long a = Anly.AnlyType;
            // In these four analyses an operator denied either right can filter by no name but
            // their own: the list shrinks to UserName and the box is locked. The reset to "所有"
            // below leaves a disabled box on its current entry, so the lock holds.
            if (key == QLatin1String("empman") && (a == 305 || a == 306 || a == 317 || a == 318) &&
                (IsOperDenied(MsgIDUserSet, 1) || IsOperDenied(MsgIDSysAdmin, 1))) {
                cmb->clear();
                cmb->addItem(UserName);
                cmb->setCurrentIndex(0);
                cmb->setEnabled(false);
            }
        });
        // After the list: the category look-up writes its list ID there, and the row is known by its key.
        cmb->setProperty("Tag", col->Key);
        static const QStringList picked{QStringLiteral("clcode"),  QStringLiteral("clname"),   QStringLiteral("vender"),
                                        QStringLiteral("customer"), QStringLiteral("projname"), QStringLiteral("address"),
                                        QStringLiteral("xmname"),  QStringLiteral("groupid"),  QStringLiteral("groupname")};
        button->setVisible(picked.contains(GetBaseFieldKey(key)));
        // The row starts on "所有", which filters nothing.
        cmb->setCurrentIndex(cmb->count() > 0 && cmb->isEnabled() ? 0 : cmb->currentIndex());
        ++i;
    }
}

// Enter (13) in a customer or vendor row looks the typed name up; other keys and other fields are
// ignored. The row is recognised by the Tag that LoadFilterCombos stored.
void frmReport::cmbField_KeyPress(int index, int keyAscii) {
    if (keyAscii != 13 || index < 0 || index >= 6) return;
    QComboBox* cmb = cmbField[size_t(index)];
    const QString field = cmb->property("Tag").toString().toLower();
    QString table, groups;
    if (field == QLatin1String("customer")) {
        table = QStringLiteral("Pub_Customer");
        groups = QStringLiteral("Pub_CusGroup");
    } else if (field == QLatin1String("vender")) {
        table = QStringLiteral("Pub_Vender");
        groups = QStringLiteral("Pub_VenGroup");
    } else {
        return;
    }
    TrapVoid(WhoOf(this), "cmbField_KeyPress", [&] {
        QString perm = GetGroupPermSql(groups, QStringLiteral("GroupID"));
        // The permission condition is appended after "And", so an empty one must become a
        // condition that is true for every row or the statement would not parse.
        if (perm.isEmpty()) perm = QStringLiteral(" 1=1");
        const QString text = cmb->currentText();
        RecordsetPtr rs = gDbData ? gDbData->OpenRsParams(QStringLiteral("Select * From ") + table +
                                                              QStringLiteral(" Where Name=? And ") + perm,
                                                          {text})
                                  : nullptr;
        // A failed query and a name that exists exactly both end here. The pop-up list is for text
        // that matches no permitted row.
        if (!rs || !rs->Eof()) return;
        QString code = text, name = text;
        if (ShowPopCodeListByTextBoxEx(cmb, code, table, name, perm)) cmb->setEditText(name);
    });
}

// The row's Tag decides which picker opens. PickFieldName is set before the picker is shown,
// because SetControlText finds the row to fill by it; the goods picker answers through SetMtl,
// which needs no such note.
void frmReport::cmdField_Click(int index) {
    if (index < 0 || index >= 6) return;
    TrapVoid(WhoOf(this), "cmdField_Click", [&] {
        QComboBox* cmb = cmbField[size_t(index)];
        const QString field = cmb->property("Tag").toString();
        const QString base = GetBaseFieldKey(field.toLower());
        if (base == QLatin1String("clcode") || base == QLatin1String("clname")) {
            RptCalls::ShowGoodsPicker(this);
        } else if (base == QLatin1String("vender") || base == QLatin1String("customer")) {
            PickFieldName = base == QLatin1String("vender") ? QStringLiteral("Vender") : QStringLiteral("Customer");
            auto* dlg = new dlgCustomer(this);
            // The dialog is shown without blocking and outlives this method, so it is created on
            // the heap and deletes itself when closed.
            dlg->setAttribute(Qt::WA_DeleteOnClose);
            dlg->browser->Init(base == QLatin1String("vender") ? 1 : 2, this);
            dlg->setModal(false);
            dlg->show();
        } else if (base == QLatin1String("xmname")) {
            PickFieldName = QStringLiteral("XMName");
            RptCalls::ShowProjectList(this);
        } else if (base == QLatin1String("groupid")) {
            PickFieldName = field;
            const int cur = ComboListIndex(cmb);
            // Entry 0 is "所有", which stands for no group, so an ID is handed over for preselection
            // only from entry 1 on.
            const long preselected = cur > 0 ? ComboItemData(cmb, cur) : 0;
            dlgTree picker(this);
            picker.Init(gDbData.get(), this, cmdField[size_t(index)]->property("Tag").toString(), 0, preselected);
            picker.SetAllRight(0);
            frmReportSeam::RunModal()(&picker);
        } else if (base == QLatin1String("address")) {
            PickFieldName = field;
            // This picker returns its choice directly instead of calling back; an empty result
            // leaves the text as it is.
            if (std::optional<QString> picked = RptCalls::PickCategory(this, field)) cmb->setEditText(*picked);
        }
    });
}

// Fills every row keyed CLCode with the code and every row keyed CLName with the name, so a layout
// that queries both gets both from one choice.
void frmReport::SetMtl(const QString& code, const QString& name) {
    for (QComboBox* cmb : cmbField) {
        const QString field = cmb->property("Tag").toString();
        if (field == QLatin1String("CLCode")) cmb->setEditText(code);
        else if (field == QLatin1String("CLName")) cmb->setEditText(name);
    }
}

// Writes the choice into the first row whose key equals PickFieldName, ignoring case, and stops
// there. While no field has been noted, no row is touched.
void frmReport::SetControlText(const QString&, const QString& sText, long lID) {
    const QString pick = PickFieldName.toLower();
    for (QComboBox* cmb : cmbField) {
        if (cmb->property("Tag").toString().toLower() != pick || pick.isEmpty()) continue;
        cmb->setEditText(sText);
        if (pick == QLatin1String("department") || pick == QLatin1String("usedepartment") || pick == QLatin1String("groupid")) {
            for (int i = 0; i < cmb->count(); ++i) {
                // The isValid test keeps an entry without data, which would read as 0, from
                // matching an ID of 0.
                if (Val(CStr(cmb->itemData(i))) == double(lID) && cmb->itemData(i).isValid()) {
                    cmb->setCurrentIndex(i);
                    // Selecting the entry replaces the edit text with the entry's own, so the
                    // picked text is written again.
                    cmb->setEditText(sText);
                    break;
                }
            }
        }
        return;
    }
}
