/*
 * Fills a combo with the report templates of a voucher type and prints vouchers through a
 * template. PrintOrder reads head and lines into recordsets, lets the builder add print values,
 * and passes all of it to PrintFilledTemplate, which opens, binds and fills the template before
 * PrintSeam prints it. The preview opener and the builder are function slots kept as statics, to
 * be assigned from elsewhere. A failure travels back as text in why, and PrintOrder writes it to
 * the log.
 */
#include "vouchers/mdlRpt_Orders.h"

#include <QComboBox>

#include "app/AppGlobals.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportWorkbook.h"
#include "platform/report/mdlRpt_Values.h"
#include "platform/ui/NotBuilt.h"
#include "services/clsOrder.h"
#include "services/mdlControl_Combo.h"
#include "services/mdlJxc.h"
#include "settings/PrintSeam.h"
#include "vouchers/mdlJxc_Print.h"
#include "util/Err.h"

namespace {

// The remembered choice is a position in OrderNo order, so renumbering or adding rows in
// OrderDftRpt can make the same setting point at another file.
void fillOrderRptList(long lngOrderType, QComboBox* cmbFile) {
    QString setting = ComboSettingName(cmbFile) + QString::number(lngOrderType);
    LoadComboListBySql(cmbFile, gDbSys.get(),
                       QStringLiteral("Select * From OrderDftRpt Where ObjID=") + QString::number(lngOrderType) +
                           QStringLiteral(" Order By OrderNo"),
                       QStringLiteral("FileName"), setting, true);
}

// A name missing from a filled list changes nothing: with entries A and B, B selected and C
// wanted, B stays selected. Only an empty list takes the name as a new entry.
void selectOrderRpt(const QString& strRptFileName, QComboBox* cmbFile) {
    for (int i = 0; i < cmbFile->count(); ++i)
        if (cmbFile->itemText(i) == strRptFileName) {
            cmbFile->setCurrentIndex(i);
            return;
        }
    if (cmbFile->count() == 0) {
        cmbFile->addItem(strRptFileName);
        cmbFile->setCurrentIndex(0);
    }
}

} // namespace

void LoadOrderDftRptList(long lngOrderType, QString strRptFileName, QComboBox* cmbFile) {
    if (!cmbFile) return;
    fillOrderRptList(lngOrderType, cmbFile);
    selectOrderRpt(strRptFileName, cmbFile);
}

void LoadOrderRptChoice(long lngOrderType, QString& strRptFileName, QComboBox* cmbFile) {
    if (!cmbFile) return;
    fillOrderRptList(lngOrderType, cmbFile);
    // The template the user chose last for the kind is the window's file from now on.
    if (cmbFile->currentIndex() >= 0) strRptFileName = cmbFile->currentText();
    // On an empty list this adds the caller's name, which was left unchanged above. On a filled
    // one it finds the text just taken, moving to the first entry if the file name occurs twice.
    selectOrderRpt(strRptFileName, cmbFile);
}

// Created on the first call, so start-up code can assign it whatever the order of static
// initialisation. Test it before calling: an empty std::function throws.
std::function<void(QWidget*, const PreviewRequest&)>& OrderPreview() {
    static std::function<void(QWidget*, const PreviewRequest&)> open;
    return open;
}

RptParmBuilderFn& RptParmBuilder() {
    static RptParmBuilderFn builder;
    return builder;
}

bool PrintFilledTemplate(ReportControl& ExcelRpt, const QString& sFileName, const RecordsetPtr& rsHead,
                         const RecordsetPtr& rsLines, const QVariantMap* dicParms, QString& why) {
    if (!ExcelRpt.OpenFile(sFileName)) {
        why = RptTemplateProblem(sFileName);
        if (why.isEmpty()) why = QStringLiteral("打开报表文件出错!") + sFileName;
        return false;
    }
    // The mark sits in the template itself, so binding has to follow OpenFile. Without the mark
    // rsHead is not bound, and head values can reach the cells only through dicParms.
    if (!rsLines) ExcelRpt.BindRecordset(rsHead);
    else if (ExcelRpt.GetCellUserValue(1, 1) == 1) ExcelRpt.BindMainSub(rsHead, rsLines);
    else ExcelRpt.BindRecordset(rsLines);
    ExcelRpt.ResetData();
    ExcelRpt.Fill();
    // After the fill: named values overwrite filled cells.
    if (dicParms) CalcRptUserValue(ExcelRpt, *dicParms);
    return PrintSeam::PrintReport(ExcelRpt, &why);
}

bool PrintOrder(const clsOrder& cOrder, ReportControl& ExcelRpt, const QString& sFileName) {
    QString why;
    // Each early return sets why first, so the single log call after the lambda covers them all.
    auto print = [&]() -> bool {
        clsDbAdo* db = gDbData.get();
        const long type = cOrder.OrderType();
        const QString headTable = GetOrderTableName(type);
        const QString lineTable = GetDetailTableName(type);
        if (!db) {
            why = QStringLiteral("没有打开的账套");
            return false;
        }
        if (headTable.isEmpty()) {
            why = QStringLiteral("单据类型[") + QString::number(type) + QStringLiteral("]没有单据表");
            return false;
        }
        // The statements of the voucher window's print: a voucher prints alike from its window and from a list.
        const OrderPrintSource none;
        RecordsetPtr rsHead = OpenOrderRptRs(none, cOrder, headTable, type);
        // A null recordset means the statement failed; an open one without rows means the voucher
        // is not there. The two get different texts.
        if (!rsHead) {
            why = db->ErrText();
            return false;
        }
        if (rsHead->RecordCount() <= 0) {
            why = QStringLiteral("单据[") + cOrder.Code + QStringLiteral("]不存在");
            return false;
        }
        RecordsetPtr rsLines;
        if (!lineTable.isEmpty()) {
            rsLines = db->OpenRs(BuildOrderDetailSql(none, cOrder, type, lineTable, 0, 0, 0));
            if (!rsLines) {
                why = db->ErrText();
                return false;
            }
        }
        QVariantMap dicParms;
        if (RptParmBuilder()) {
            RptParmBuilder()(dicParms, cOrder, type, lineTable);
        } else {
            WriteErrLog(QStringLiteral("mdlJxc"), QStringLiteral("BuildRptParm"), QString(), NotBuiltText(QStringLiteral("BuildRptParm")));
        }
        return PrintFilledTemplate(ExcelRpt, sFileName, rsHead, rsLines, &dicParms, why);
    };
    bool ok = false;
    // Exceptions become a plain false here, so one bad voucher does not break off a caller's run
    // through a list.
    try {
        ok = print();
    } catch (const VbError& e) {
        why = e.Description;
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    }
    if (!ok) WriteErrLog(QStringLiteral("mdlRpt"), QStringLiteral("PrintOrder"), QString(), why);
    return ok;
}
