// The report window's run: the dispatch to the builders by grid type, the statement road with paging and
// totals, the conditions read from the controls, and the pie chart.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <optional>

#include "app/AppGlobals.h"
#include "assets/mdlRpt.h"
#include "grid/mdlGridEx.h"
#include "input/mdlControl.h"
#include "platform/db/CacheScope.h"
#include "platform/ui/PieChart.h"
#include "platform/db/clsDbAdo.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "reports/ReportConds.h"
#include "reports/frmReport.h"
#include "reports/mdlRpt_Frame.h"
#include "reports/mdlRpt_Ledger.h"
#include "reports/mdlRpt_Money.h"
#include "reports/mdlRpt_IO.h"
#include "reports/mdlRpt_Contract.h"
#include "reports/mdlRpt_Stock.h"
#include "records/mdlDoc_Flow.h"
#include "services/mdlSystem.h"
#include "platform/ui/NotBuilt.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The grid types the dispatch lists; those whose builder this version has are run, the others answer
// that they are not available yet.
const QSet<long>& rptListedBuilders() {
    static const QSet<long> listed{51,   161,  61,   171,  52,   162,  62,   172,  53,   163,  63,   173,  519,  64,
                                   174,  65,   175,  71,   181,  72,   182,  73,   75,   183,  185,  74,   184,  76,
                                   186,  420,  423,  81,   191,  82,   192,  83,   84,   210,  313,  405,  413,  415,
                                   505,  2073, 2074, 2146, 2147, 2150, 2156, 4140, 4141, 4142, 4143, 4144, 4145, 4146,
                                   4172, 4173, 5026, 5035, 5074, 5029, 5117, 6097, 6122};
    return listed;
}

QString rptPeriodText(const QDateTimeEdit* picker) {
    if (!picker) return QString();
    const QDateTime v = picker->dateTime();
    return v.time() == QTime(0, 0) ? v.toString(QStringLiteral("yyyy-MM-dd"))
                                   : v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Restores the pointer on every way out of a run.
struct RptBusy {
    bool& flag;
    explicit RptBusy(bool& f) : flag(f) {
        flag = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RptBusy() {
        QApplication::restoreOverrideCursor();
        flag = false;
    }
};

} // namespace

QString frmReport::startText() const {
    const long k = Anly.SqlConType;
    return rptPeriodText(k >= 0 && k < 7 && dtpStart[size_t(k)] ? dtpStart[size_t(k)] : dtpStart[0]);
}

QString frmReport::yearText() const {
    const long k = Anly.SqlConType;
    const QLineEdit* box = k >= 0 && k < 7 && txtYear[size_t(k)] ? txtYear[size_t(k)] : txtYear[0];
    return box ? box->text() : QString();
}

QString frmReport::endText() const {
    const long k = Anly.SqlConType;
    return rptPeriodText(k >= 0 && k < 7 && dtpEnd[size_t(k)] ? dtpEnd[size_t(k)] : dtpEnd[0]);
}

RptCondInput frmReport::CondInput() {
    RptCondInput in;
    in.AnlyType = Anly.AnlyType;
    in.GridType = Anly.GridType;
    in.SqlConType = Anly.SqlConType;
    in.TipDays = Anly.TipDays;
    in.IsTip = Anly.IsTip;
    in.SqlQuery = Anly.SqlQuery;
    in.DateCode = Anly.DateCode;
    in.GridOrderBy = GetGridOrderBy(Anly.GridType, false);
    in.DBType = gDbData ? gDbData->DBType : DBType;
    in.DayTimeStart = DayTimeStart;
    in.Today = Now();
    const long k = Anly.SqlConType;
    if (k >= 0 && k < 7) {
        const size_t i = size_t(k);
        if (dtpStart[i]) in.Start = dtpStart[i]->dateTime();
        if (dtpEnd[i]) in.End = dtpEnd[i]->dateTime();
        if (txtYear[i]) in.YearText = txtYear[i]->text();
        if (cmbPeriod[i] && cmbPeriod[i]->currentIndex() >= 0)
            in.Period = long(Val(CStr(cmbPeriod[i]->currentData())));
    }
    GridModel* g = PageGrid();
    for (int i = 0; i < 6; ++i) {
        QComboBox* c = cmbField[size_t(i)];
        RptFilterRow row;
        row.visible = !c->isHidden();
        row.field = c->property("Tag").toString();
        row.text = c->currentText();
        const int col = g->ColIndex(row.field);
        row.dataType = col > 0 ? g->ColDataType(col) : 0;
        int cur = ComboListIndex(c);
        // A text typed as an entry reads is that entry, as if picked.
        if (cur < 0 && !row.text.trimmed().isEmpty()) cur = c->findText(row.text.trimmed(), Qt::MatchFixedString);
        row.picked = cur >= 0;
        if (row.picked) row.itemData = c->itemData(cur);
        in.Rows << row;
    }
    in.SqlLike = SqlLike == 1;
    in.ShowUnExec = ShowUnExec == 1;
    in.AutoCalcCMtlAmount = AutoCalcCMtlAmount;
    in.DeptRestricted = IsOperDenied(MsgIDUserSet, 1) || IsOperDenied(MsgIDSysAdmin, 1);
    in.CurDept = CurDept;
    in.UserName = UserName;
    // The register's lists leave scrapped assets out when asked.
    if ((Anly.AnlyType == 5126 || Anly.AnlyType == 5127) && !chkHideBF->isHidden() && chkHideBF->isChecked())
        in.ExtraCond = QStringLiteral("(DelFlag=0 Or DelFlag Is Null)");
    // 待我审批的单据: the waiting documents whose step names the user.
    if (Anly.AnlyType == kAwaitingUserAnalysis) {
        QStringList ids;
        for (const long id : FlowRowsAwaitingUser(UserName)) ids << QString::number(id);
        in.ExtraCond = ids.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("ID In (") + ids.join(u',') + u')';
    }
    return in;
}

QString frmReport::BuildFilterCond() { return ::BuildFilterCond(CondInput()); }

QString frmReport::BuildDateRangeCond() {
    RptCondInput in = CondInput();
    const long before = in.Period;
    const QString cond = ::BuildDateRangeCond(in);
    // The quarter frame takes the current quarter when none is chosen, and shows it.
    if (Anly.SqlConType == 6 && before != in.Period && cmbPeriod[6])
        cmbPeriod[6]->setCurrentIndex(cmbPeriod[6]->findData(int(in.Period)));
    return cond;
}

QString frmReport::SpliceDateCond() {
    RptCondInput in = CondInput();
    const long before = in.Period;
    const QString statement = ::SpliceDateCond(in);
    if (Anly.SqlConType == 6 && before != in.Period && cmbPeriod[6])
        cmbPeriod[6]->setCurrentIndex(cmbPeriod[6]->findData(int(in.Period)));
    return statement;
}

QString frmReport::GetFilterProjectName() { return ::GetFilterProjectName(CondInput().Rows); }

void frmReport::LoadRsToGrid(long) {
    // A run asked for while one is going (a builder lets events run) is ignored.
    if (running_) return;
    RptBusy busy(running_);
    bool success = false;
    QString statement;
    try {
        if (CheckRptPerm(Anly.AnlyType)) {
            success = true;
            Anly.ShowXJ = !chkShowXJ->isHidden() && chkShowXJ->isChecked() ? 1 : 0;
            Anly.ShowZJ = !chkShowZJ->isHidden() && chkShowZJ->isChecked() ? 1 : 0;
            ResultDic.reset();
            wholeStatement_.clear();
            pages_.reset();
            if (Anly.BuildType == 1) {
                runBuilder();
            } else if (!Anly.SqlQuery.isEmpty() && !RptQueryRefusal(Anly.SqlQuery).isEmpty()) {
                // A stored statement that is not one query that reads is never run, whoever stored it.
                success = false;
                Err::Set(-1, RptQueryRefusal(Anly.SqlQuery));
                MsgBox(RptSqlRefusedText(), vbExclamation);
            } else if (!Anly.SqlQuery.isEmpty()) {
                statement = SpliceDateCond();
                if (const QString narrow = layoutColumnsStatement(statement); !narrow.isEmpty()) {
                    wholeStatement_ = statement;
                    statement = narrow;
                }
                success = runStatement(statement);
            }
            // Whatever filled the grid, a figure wider than its column would show cut at its left.
            if (grdPage) grdPage->FitColumns();
        }
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(WhoOf(this), QStringLiteral("LoadRsToGrid"),
                    QStringLiteral("lAnlyType=") + QString::number(Anly.AnlyType) + QStringLiteral(" , ") + e.Description,
                    QString());
        MsgBox(e.Description, vbExclamation);
    } catch (const std::exception& e) {
        const QString text = QString::fromLocal8Bit(e.what());
        Err::Set(-1, text);
        WriteErrLog(WhoOf(this), QStringLiteral("LoadRsToGrid"),
                    QStringLiteral("lAnlyType=") + QString::number(Anly.AnlyType) + QStringLiteral(" , ") + text, QString());
        MsgBox(text, vbExclamation);
    }
    if (!success)
        WriteErrLog(WhoOf(this), QStringLiteral("LoadRsToGrid"),
                    QStringLiteral("SQL=") + statement + QStringLiteral(" ,  ") + Err::Description(), QString());
}

void frmReport::runBuilder() {
    GroupCodeFor();
    const long type = Anly.GridType;
    switch (type) {
    case 5026:
    case 5035:
    case 5074: {
        QString filter = BuildFilterCond();
        AnlyEquipZJF(ResultRs, PageGrid(), startText(), endText(), filter, type == 5026 ? 0 : type == 5035 ? 1 : 2,
                     chkHideBF->isChecked() ? 1 : 0, &wholeStatement_);
        return;
    }
    case 5029: {
        QString date = Today().toString(QStringLiteral("yyyy-MM-dd"));
        AnlyEquipWX(ResultRs, PageGrid(), date, Anly.TipDays);
        return;
    }
    case 5117:
    case 6097: {
        QString filter = BuildFilterCond();
        AnlyEquipIO(ResultRs, PageGrid(), startText(), endText(),
                    type == 5117 ? QStringLiteral("固定资产") : QStringLiteral("库存物资"), filter,
                    chkShowXJ->isChecked() ? 1 : 0, chkShowZJ->isChecked() ? 1 : 0);
        return;
    }
    case 6122:
        AnlySBTJ(ResultRs, PageGrid(), startText(), endText(), BuildFilterCond());
        return;
    case 2146: {
        QString condition = BuildFilterCond();
        AnlyHotel(ResultRs, PageGrid(), ResultDic, startText(), endText(), condition);
        return;
    }
    case 2147:
        AnlyHotelPHB(ResultRs, PageGrid(), startText(), endText(), BuildFilterCond());
        return;
    case 2156:
        AnlyHotelXFList(ResultRs, PageGrid(), startText(), endText(), !chkShowXJ->isHidden() && chkShowXJ->isChecked(),
                        !chkShowZJ->isHidden() && chkShowZJ->isChecked());
        return;
    case 2150:
        AnlyHotelYear(ResultRs, PageGrid());
        return;
    case 72:
    case 182:
        AnlyCKKCByMonth(ResultRs, PageGrid(), yearText(), Anly.GroupCode);
        return;
    case 73:
    case 75:
    case 183:
    case 185:
    case 74:
    case 184:
    case 76:
    case 186:
    case 420:
    case 423: {
        // The stock summary takes the two boxes' values whether they are shown or not.
        const bool byWarehouse = type == 74 || type == 184;
        const long unitMerge = type == 76 || type == 186 ? 1 : 0;
        const long groupMode = type == 420 ? 1 : type == 423 ? 2 : 0;
        AnlyCKCJB(byWarehouse, ResultRs, PageGrid(), startText(), endText(), BuildFilterCond(), Anly.GroupCode,
                  chkShowXJ->isChecked() ? 1 : 0, chkShowZJ->isChecked() ? 1 : 0, ShowSizeColor, unitMerge, groupMode,
                  QMShowZero, ShowPiHao);
        return;
    }
    case 405:
    case 413:
    case 415: {
        // The ledger's rows are listed by the statement it returns, which the window pages. A ledger over
        // years holds a row per line: its work tables stay in memory until the window has read them.
        std::optional<CacheScope> cache;
        if (gDbData) cache.emplace(*gDbData, QStringLiteral("temp"), kRptTempCacheKiB);
        const QString statement = AnlyCJBMX(type == 405, ResultRs, PageGrid(), startText(), endText(), Anly.GroupCode,
                                            BuildFilterCond(), ShowZero, ShowSizeColor, ShowPiHao);
        Anly.UsePaging = true;
        if (statement.isEmpty()) {
            PageGrid()->SetRows(PageGrid()->FixedRows());
            ResultRs.reset();
            return;
        }
        // The pages read only the columns the grid shows, each page by itself: a ledger over years holds
        // more rows than its first page should wait for. A chart reads every row.
        const QString narrow = layoutColumnsStatement(statement);
        wholeStatement_ = statement;
        if (Val(Anly.ChartType) == 0 && gDbData) pages_ = std::make_unique<ResultPages>(*gDbData, narrow.isEmpty() ? statement : narrow);
        runStatement(narrow.isEmpty() ? statement : narrow);
        return;
    }
    case 71:
    case 181:
        AnlyCKKCJG(ResultRs, PageGrid(), yearText(), Anly.GroupCode);
        return;
    case 505:
        AnlyBankIO(ResultRs, PageGrid(), startText(), endText());
        return;
    case 83:
    case 84:
        AnlyYSF(type == 83 ? 1 : -1, ResultRs, PageGrid(), startText(), endText(), BuildFilterCond());
        return;
    case 81:
    case 191:
    case 82:
    case 192:
        AnlySFB(type == 82 || type == 192 ? -1 : 1, ResultRs, PageGrid(), Today());
        return;
    case 210:
    case 313:
        AnlyIOMoneyType(type == 210 ? 1 : -1, ResultRs, PageGrid(), SpliceDateCond());
        return;
    case 51:
    case 161:
    case 61:
    case 171:
        AnlyIOPrice(type == 51 || type == 161 ? 1 : -1, ResultRs, PageGrid(), startText(), endText(), Anly.GroupCode);
        return;
    case 52:
    case 162:
    case 62:
    case 172:
        AnlyIOAmountByMonth(type == 52 || type == 162 ? 1 : -1, ResultRs, PageGrid(), yearText(), Anly.GroupCode);
        return;
    case 53:
    case 163:
    case 63:
    case 173:
    case 519: {
        const long k = Anly.SqlConType;
        AnlyIOAmountByPeriod(type == 53 || type == 163 ? 1 : -1, k >= 0 && k < 7 ? cmbPeriod[size_t(k)] : nullptr, ResultRs,
                             PageGrid(), yearText(), Anly.GroupCode);
        return;
    }
    case 64:
    case 174:
        AnlySalesByMonthInYear(-1, ResultRs, PageGrid(), yearText());
        return;
    case 65:
    case 175:
        AnlyIOStockByPeriod(ResultRs, PageGrid(), startText(), endText(), BuildFilterCond(), ShowSizeColor,
                            chkShowZJ->isChecked() ? 1 : 0, Anly.GroupCode);
        return;
    case 2073:
    case 2074:
        AnlyCrmWX(ResultRs, PageGrid(), type == 2073 ? QStringLiteral("BYDate1") : QStringLiteral("BYDate2"),
                  type == 2073 ? QStringLiteral("BYPeriod1") : QStringLiteral("BYPeriod2"),
                  Today().toString(QStringLiteral("yyyy-MM-dd")), Anly.TipDays);
        return;
    case 4172:
    case 4173:
        AnlyHTSFByPeriod(type, ResultRs, PageGrid(), startText(), endText(), BuildFilterCond(),
                         chkShowXJ->isChecked() ? 1 : 0, chkShowZJ->isChecked() ? 1 : 0);
        return;
    case 4140:
    case 4141:
    case 4142:
    case 4143:
    case 4144:
    case 4145:
    case 4146:
        AnlyHTSFByMonth(type, GetFilterProjectName(), ProjectRs, ResultRs, PageGrid(), startText(), endText(),
                        BuildFilterCond(), chkShowXJ->isChecked() ? 1 : 0, chkShowZJ->isChecked() ? 1 : 0);
        return;
    default:
        break;
    }
    if (!rptListedBuilders().contains(type)) return;
    // A listed builder of a later version: the grid is not left showing another analysis's rows.
    PageGrid()->SetRows(PageGrid()->FixedRows());
    ResultRs.reset();
    ShowNotBuilt(Anly.AnlyName);
}

void frmReport::GroupCodeFor() { Anly.GroupCode = RptGroupList(ShowSizeColor, ShowPiHao); }

bool frmReport::runStatement(const QString& statement) {
    LastSql = statement;
    // The previous result goes first: its memory serves the new one instead of fresh pages beside it.
    ResultRs.reset();
    if (pages_) {
        ResultRs = pages_->Count() < 0 ? nullptr : pages_->Page(1, long(Round(Val(txtPageSize->text()))));
    } else {
        // The stored statement is text anyone with the layout's right may have written: it may only read.
        ResultRs = gDbData ? gDbData->OpenRsReadOnly(statement) : nullptr;
    }
    GridModel* g = PageGrid();
    std::optional<bool> loaded;
    if (!Anly.UsePaging) {
        // A statement that failed still leaves the grid without the previous rows.
        if (!ResultRs) g->SetRows(g->FixedRows());
        loaded = LoadGridByRsSum(g, ResultRs.get(), Anly.ShowXJ != 0, Anly.ShowZJ != 0, true, Megre, 0, 0);
        setPageBarShown(false);
    } else {
        setPageBarShown(true);
        PageSize = long(Round(Val(txtPageSize->text())));
        CurPage = 1;
        if (!ResultRs) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
        ResultRs->SetPageSize(PageSize);
        ShowPageInfo(ResultCount(), PageSize, PageCount, CurPage, lblPageInfo);
        // A result read a page at a time holds only the page.
        loaded = LoadGridByRsSum(g, ResultRs.get(), Anly.ShowXJ != 0, Anly.ShowZJ != 0, true, Megre, pages_ ? 1 : CurPage, PageSize);
    }
    if (Val(Anly.ChartType) > 0) LoadCharToGrid(msChartRpt, ResultRs.get());
    // A filter that matches nothing is an answer, not a failure to log.
    return ResultRs && loaded.value_or(true);
}

QString frmReport::layoutColumnsStatement(const QString& statement) {
    // The chart reads its own fields of the result.
    if (!gDbData || Val(Anly.ChartType) > 0) return QString();
    static const QRegularExpression table(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = table.match(statement);
    if (!m.hasMatch()) return QString();
    const QStringList columns = GridTableColumns(*gDbData, m.captured(1), PageGrid());
    return SelectOnlyColumns(statement, columns);
}

long frmReport::ResultCount() {
    if (pages_) return std::max(0L, pages_->Count());
    return ResultRs ? ResultRs->RecordCount() : 0;
}

bool frmReport::ShowPage(long page) {
    if (!pages_) return LoadGridByRsSum(PageGrid(), ResultRs.get(), Anly.ShowXJ != 0, Anly.ShowZJ != 0, true, 0, page, PageSize)
                         .value_or(true);
    RecordsetPtr rs = pages_->Page(page, PageSize);
    if (!rs) Err::Raise(-1, gDbData ? gDbData->ErrText() : QString());
    ResultRs = std::move(rs);
    return LoadGridByRsSum(PageGrid(), ResultRs.get(), Anly.ShowXJ != 0, Anly.ShowZJ != 0, true, 0, 1, PageSize).value_or(true);
}

std::function<void(bool, const std::function<void(int)>&)> frmReport::WholeGridRows() {
    if (!Anly.UsePaging || !ResultRs || ResultCount() <= PageSize) return {};
    return [self = QPointer<frmReport>(this)](bool whole, const std::function<void(int)>& moved) {
        // A preview kept open may outlive the result it was made for.
        if (!self || !self->Anly.UsePaging || !self->ResultRs || self->ResultCount() <= self->PageSize) return;
        if (!whole) {
            self->ShowPage(self->CurPage);
            return;
        }
        // The rows the page reads, every one of them: a result read a page at a time is read whole once.
        const RecordsetPtr all = self->pages_ ? self->pages_->Page(1, 0) : self->ResultRs;
        if (!all) Err::Raise(-1, gDbData ? gDbData->ErrText() : QString());
        std::function<void(long, long)> rowsPut;
        if (moved) rowsPut = [&moved](long done, long of) { moved(int(qint64(done) * 100 / std::max(1L, of))); };
        LoadGridByRsSum(self->PageGrid(), all.get(), self->Anly.ShowXJ != 0, self->Anly.ShowZJ != 0, true, 0, 1, 0, rowsPut);
    };
}

RecordsetPtr frmReport::WholeResult() {
    if (wholeStatement_.isEmpty() || !gDbData) return ResultRs;
    return gDbData->OpenRs(wholeStatement_, 2, 3, 3, 300);
}

void frmReport::LoadCharToGrid(QWidget* view, Recordset* rs) {
    if (!view || Val(Anly.ChartType) == 0 || !rs || rs->RecordCount() < 1) return;
    TrapVoid(WhoOf(this), "LoadCharToGrid", [&] {
        const QList<RptSlice> slices = RptChartSlices(*rs);
        // The legend names each slice; the labels at the slices give their shares.
        QList<PieSlice> pie;
        for (const RptSlice& s : slices) pie << PieSlice{s.Value, s.Percent, s.Label};
        ShowPieChart(view, Anly.AnlyName, pie);
        chartSlices_ = slices;
    });
}
