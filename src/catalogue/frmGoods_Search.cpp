// The goods window's search bar, its top toolbar and the printing of the current goods.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>

#include "app/AppGlobals.h"
#include "catalogue/frmGoods.h"
#include "goods/GoodsList.h"
#include "goods/MtlRow.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/clsGridCol.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridEx.h"
#include "input/dlgAdvSql.h"
#include "io/mdlIO.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridView.h"
#include "records/mdlDoc.h"
#include "services/WriteRights.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "shell/CategoryWindow.h"
#include "shell/ReportWindow.h"
#include "util/Err.h"
#include "util/ResumeNext.h"
#include "util/vb.h"

// Choosing a search field sets up the bar in two steps, each with its own error handling so that a
// failure in the first does not stop the second. The first finds the column by caption, keeps its
// key in the combo's Tag and shows either the date range or the value frame. The second chooses
// between list and text box by the field's Style. GetSqlContent later reads its condition from
// this state.
void frmGoods::cmbField_Click() {
    QString key;
    ResumeNext([&] {
        std::shared_ptr<clsGridDisp> disp = GetGridDisp(4);
        if (!disp) return;
        for (const auto& col : *disp) {
            if (col->Caption != cmbField->currentText()) continue;
            cmbValue->clear();
            cmbValue->addItem(QStringLiteral("所有"));
            if (col->DataType == 7) {
                frameSql[0]->show();
                frameSql[1]->hide();
                dateMode_ = true;
            } else {
                LoadCmbList(cmbValue, col->Key, false);
                frameSql[0]->hide();
                frameSql[1]->show();
                dateMode_ = false;
            }
            key = col->Key;
            cmbField->setProperty("Tag", key);
            break;
        }
    });
    ResumeNext([&] {
        // The second step needs the key found above; it goes into the query only after passing
        // IsPlainIdent, and quoted.
        if (!IsPlainIdent(key) || !gDbSys) return;
        RecordsetPtr rs = gDbSys->OpenRs(
            QStringLiteral("SELECT DBTblList.*, DBTblField.* FROM DBTblList INNER JOIN DBTblField ON DBTblList.ID = DBTblField.ObjID "
                           " Where DBTblField.ObjID=4 And Code=") + SqlQuote(key) + QStringLiteral(" Order By Row,Col"));
        // A field without a stored definition leaves the value list and the text box as they were.
        if (!rs || rs->Eof()) return;
        const long style = CLng(Val(CStr(rs->Fields(QStringLiteral("Style")))));
        // Exactly one of the two boxes is shown: Style 0 gives the text box, emptied of the
        // previous field's text, and any other value the list.
        cmbValue->setVisible(style != 0);
        txtValue->setVisible(style == 0);
        if (style == 0) txtValue->clear();
    });
}

QString frmGoods::GetSqlContent() const {
    GoodsSearch s;
    s.DateMode = dateMode_;
    s.Key = cmbField->property("Tag").toString();
    s.Start = dtpStart->date();
    s.End = dtpEnd->date();
    // isHidden tells whether the list itself was put away. isVisible would also be false when only
    // its frame is hidden, and the text would then come from the wrong box.
    s.ListShown = !cmbValue->isHidden();
    s.Text = s.ListShown ? cmbValue->currentText() : txtValue->text();
    s.ItemData = cmbValue->currentData();
    s.DBType = WindowDb() ? WindowDb()->DBType : 0;
    return GoodsSearchCondition(s);
}

void frmGoods::txtValue_KeyPress(int keyAscii) {
    // Enter, key code 13, starts the same search as the find button.
    if (keyAscii == 13) LoadMainRSToGrid(GetSqlContent());
}

void frmGoods::ProcAdvSearch() {
    TrapVoid(WhoOf(this), "ProcAdvSearch", [&] {
        GridModel* g = grid();
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        // The dialog is given a goods record to work with. One already open is used again;
        // otherwise the current row's record is opened, provided the list has an ID column and a
        // row below the header.
        if (!recordRs_ && g->Row() > 0 && idCol >= 0)
            recordRs_ = OpenRsByID(CLng(Val(g->TextMatrix(g->Row(), idCol))), gDbData.get(), QStringLiteral("Pub_CJB"));
        dlgAdvSql dlg(this);
        dlg.Init(4, mlngMsgID, recordRs_, QStringLiteral("Pub_CJGroup"));
        RunModal()(&dlg);
        // The list is loaded anew only if the dialog ends with 1; otherwise it keeps its present
        // content.
        if (dlg.mRet == 1) LoadMainRSToGrid(dlg.mstrSqlCont);
    });
}

void frmGoods::tbrTop_ButtonClick(const QString& key) {
    TrapVoid(WhoOf(this), "tbrTop_ButtonClick", [&] {
        // Keys are compared in lower case, so the toolbar may spell them in either case. A key
        // without a branch does nothing.
        const QString k = key.toLower();
        GridModel* g = grid();
        if (k == QLatin1String("add") || k == QLatin1String("addsame")) {
            if (refused(2)) return;
            // Both ways of adding share one call and differ only in the mode, 2 for add and 8 for
            // addsame.
            ObjectAddEdit(k == QLatin1String("add") ? 2 : 8, mCurGroupIndex, g, 4, goodsTable_, QString(), nullptr,
                          groupTable_, 0, WindowDb());
        } else if (k == QLatin1String("edit")) {
            ProcCmd(1061);
        } else if (k == QLatin1String("delete")) {
            // No right is asked here because ProcDelMtlInfo makes its own check before deleting.
            ProcDelMtlInfo();
        } else if (k == QLatin1String("import")) {
            // Imported goods are added ones: the add right first.
            if (refused(2)) return;
            // No group clicked yet (a catalogue of its root alone): the goods go under the root.
            ProcImport(this, std::max(mCurGroupIndex, 0L), 4, groupTable_, goodsTable_, g, QStringLiteral("商品资料"));
        } else if (k == QLatin1String("export")) {
            if (CheckOutputPerm(RightsID())) return;
            ProcExportExcel(this, g);
        } else if (k == QLatin1String("top") || k == QLatin1String("bottom") || k == QLatin1String("up") ||
                   k == QLatin1String("down")) {
            // The list need not show ID or OrderNo: the order is written by the rows' goods.
            if (refused(3) || g->Row() < g->FixedRows()) return;
            // The row is moved first and the IDs are gathered afterwards from top to bottom, so
            // their sequence is the new order that SaveGoodsOrder receives.
            GridGotoPosEx(g, k);
            QList<qlonglong> ids;
            for (int r = g->FixedRows(); r < g->Rows(); ++r) ids << qlonglong(rowMtl(r, false)->ID);
            const int orderCol = g->ColIndex(QStringLiteral("OrderNo"));
            // The shown numbers are counted from 1 below the header: with one fixed row, grid row
            // 4 gets 4, and with two it gets 3.
            if (orderCol >= 0)
                for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetTextMatrix(r, orderCol, QString::number(r - g->FixedRows() + 1));
            QString err;
            if (WindowDb() && !SaveGoodsOrder(*WindowDb(), goodsTable_, ids, &err))
                WriteErrLog(WhoOf(this), QStringLiteral("tbrTop_ButtonClick"), key, err);
        } else if (k == QLatin1String("set")) {
            if (!isAdministrator()) {
                refuseNotAdmin();
                return;
            }
            OpenCategoryWindow(this);
        } else if (k == QLatin1String("recode")) {
            if (refused(6)) return;
            ObjectReCode(g, goodsTable_);
        } else if (k == QLatin1String("find")) {
            LoadMainRSToGrid(GetSqlContent());
        } else if (k == QLatin1String("advsql")) {
            ProcAdvSearch();
        } else if (k == QLatin1String("exit")) {
            close();
        }
    });
}

void frmGoods::ProcPrintPreview(long mode, long direct) {
    TrapVoid(WhoOf(this), "ProcPrintPreview", [&] {
        // Values of an earlier print are dropped first, so a code since removed from Sys_Info does
        // not linger in the new one.
        printParms_.clear();
        if (CheckOperPerm(mlngMsgID, 7)) return;
        if (RecordsetPtr info = gDbData->OpenRs(QStringLiteral("Select * From Sys_Info ")))
            for (; !info->Eof(); info->MoveNext())
                printParms_.insert(QStringLiteral("l_") + CStr(info->Fields(QStringLiteral("Code"))).toLower(),
                                   CStr(info->Fields(QStringLiteral("Cont"))));
        QString caption = mstrPrintCaption;
        // The caption may come with or without its extension. Cutting it off first means the path
        // below ends in .tab once, not twice.
        if (caption.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive)) caption.chop(4);
        const QString path = QDir(DftPathRpt).filePath(QStringLiteral("仓库管理/") + caption + QStringLiteral(".tab"));
        if (!QFile::exists(path)) {
            MsgBox(QStringLiteral("报表文件[") + QDir::toNativeSeparators(path) +
                       QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"),
                   vbExclamation);
            return;
        }
        GridModel* g = grid();
        std::shared_ptr<clsMtl> printed;
        const int idCol = g->ColIndex(QStringLiteral("ID"));
        // Without a current row printed stays null, and the two detail queries below are passed
        // over.
        if (g->Row() >= g->FixedRows() && g->Row() < g->Rows()) {
            printed = rowMtl(g->Row(), false);
            // The record is opened afresh for the current row, so the print does not use one left
            // from another goods by an earlier print or search.
            if (idCol >= 0) recordRs_ = OpenRsByID(CLng(Val(g->TextMatrix(g->Row(), idCol))), gDbData.get(), goodsTable_);
        }
        PreviewRequest req;
        req.MsgID = RightsID();
        // A mode other than 1 is passed on as 0.
        req.Mode = mode == 1 ? 1 : 0;
        req.Direct = direct;
        req.Template = path;
        req.Db = gDbData.get();
        // The goods record becomes the main data only once LoadProp has filled a tab; before that
        // the request carries an empty one.
        req.Main = propFilled_ ? recordRs_ : RecordsetPtr();
        // The detail follows the tab on show: the parts list prints its lines and the batch view
        // its batches, both in the order of the screen. In all other cases the main record serves
        // as detail too.
        if (TabProp->currentIndex() == 2 && printed)
            req.Detail = gDbData->OpenRsParams(QStringLiteral("Select * From SC_BOM Where ParentCode=? Order By OrderNo"),
                                               {printed->Code});
        // The batch view prints the batches it shows, not the goods row once more.
        else if (TabProp->currentIndex() == 0 && mlngPropGridType == 93 && printed && req.Main)
            req.Detail = gDbData->OpenRsParams(QStringLiteral("Select * From JXC_CKCJBPH Where CLCode=? Order By PiHao"),
                                               {printed->Code});
        else
            req.Detail = req.Main;
        req.Parms = printParms_;
        OpenPreviewWindow(this, req);
    });
}
