// The browser's query bar, page buttons, totals check boxes, advanced and duplicate searches.
#include "browser/Browser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <limits>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "browser/BrowserList.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridEx.h"
#include "platform/db/RecordsetFetch.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlJxc.h"
#include "services/mdlSystem.h"
#include "input/InputWidgets.h"
#include "input/dlgAdvSql.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The busy pointer for one search, with pending events run once so that it shows.
struct QueryBusy {
    QueryBusy() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
    }
    ~QueryBusy() { QApplication::restoreOverrideCursor(); }
};

} // namespace

std::function<int(QDialog*)>& Browser::RunModal() {
    static std::function<int(QDialog*)> run = [](QDialog* d) { return d->exec(); };
    return run;
}

Browser::IdleRead& Browser::IdleReading() {
    static IdleRead read;
    return read;
}

void Browser::connectQueryControls() {
    connect(cmbField, &QComboBox::activated, this, [this] { cmbField_Click(); });
    cmbValue->setInsertPolicy(QComboBox::NoInsert);
    connect(cmbValue->lineEdit(), &QLineEdit::returnPressed, this, [this] { cmbValue_KeyPress(13); });
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { txtValue_KeyPress(13); });
    connect(tbrPage, &QToolBar::actionTriggered, this, &Browser::tbrPage_ButtonClick);
    connect(txtPageSize, &QLineEdit::textChanged, this, [this] { txtPageSize_Change(); });
    connect(txtPageSize, &QLineEdit::returnPressed, this, [this] { txtPageSize_Enter(); });
    connect(cmbFile, &QComboBox::activated, this, [this] { cmbFile_Click(); });
    connect(cmdReadCard, &QAbstractButton::clicked, this, [this] { cmdReadCard_Click(); });
    grdPage->installEventFilter(this);
    connect(grdPage->grid(), &GridModel::DblClick, this, &Browser::grdPage_DblClick);
}

void Browser::cmbField_Click() {
    if (cmbField->currentIndex() < 0) return;
    const QString text = cmbField->currentText();
    const clsGridCol* col = nullptr;
    std::shared_ptr<clsGridDisp> disp;
    try {
        disp = GetGridDisp(mlngGridType);
        if (disp)
            for (const auto& c : *disp)
                if (c && c->Caption == text) {
                    col = c.get();
                    break;
                }
    } catch (...) {
        Err::Clear();
    }
    if (col) {
        cmbValue->clear();
        cmbValue->addItem(QStringLiteral("所有"));
        if (col->DataType == 7) {
            frameSql0->show();
            frameSql1->hide();
            mlngFieldMatch = 0;
        } else {
            LoadCmbList(cmbValue, col->Key, false);
            frameSql0->hide();
            frameSql1->show();
            mlngFieldMatch = 1;
        }
        try {
            LoadDateRangeMenu(Button(tbrTop[2], QStringLiteral("Find")), 0);
        } catch (...) {
            Err::Clear();
        }
        cmbFieldTag = col->Key;
    }
    txtValue->hide();
    cmbValue->show();
    cmdReadCard->hide();
}

QString Browser::GetSqlContent() {
    QString s;
    try {
        const QString key = cmbFieldTag;
        // In the joined form the group table has Code, Name and ID too: the column is the listed table's.
        const QString alias = ListAlias(*this);
        const QString k = alias.isEmpty() || key.isEmpty() ? key : alias + QLatin1Char('.') + key;
        if (mlngFieldMatch == 0) {
            if (!key.isEmpty()) {
                QString start = dtpStart->date().toString(QStringLiteral("yyyy-MM-dd"));
                QString end = dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd"));
                if (start.size() < 12) start += QStringLiteral(" 00:00:00");
                if (end.size() < 12) end += QStringLiteral(" 23:59:59");
                if ((mDbAdo ? mDbAdo->DBType : DBType) == 1)
                    s = QLatin1Char(' ') + k + QStringLiteral(">= '") + start + QStringLiteral("' And ") + k +
                        QStringLiteral("<='") + end + QStringLiteral("' ");
                else
                    s = QLatin1Char(' ') + k + QStringLiteral(">= #") + start + QStringLiteral("# And ") + k +
                        QStringLiteral("<=#") + end + QStringLiteral("# ");
            }
        } else if (!cmbValue->isHidden()) {
            const QString text = cmbValue->currentText();
            const int idx = cmbValue->currentIndex();
            const bool chosen = idx >= 0 && cmbValue->itemText(idx) == text;
            if (text != QStringLiteral("所有") && !key.isEmpty()) {
                if (key.toLower() == QLatin1String("memcardtype")) {
                    if (chosen) s = k + QLatin1Char('=') + CStr(Val(cmbValue->itemData(idx)));
                } else if (!text.isEmpty()) {
                    GridModel* g = grdPage->grid();
                    const int col = g->ColIndex(key);
                    if (col < 0 || !g->IsNumericCol(col))
                        s = k + QStringLiteral(" like ") + SqlQuoteLike(text); // typed wildcards are data
                    else if (!chosen)
                        s = k + QLatin1Char('=') + CStr(Val(text)); // typed: only its number reaches the statement
                    else
                        s = k + QLatin1Char('=') + CStr(Val(cmbValue->itemData(idx)));
                }
            }
        } else if (!txtValue->isHidden()) {
            if (!txtValue->text().isEmpty() && !key.isEmpty())
                s = k + QStringLiteral(" like ") + SqlQuoteLike(txtValue->text());
        }
        if (!mstrNodeIndexs.isEmpty() && chkShowSelGroup->isChecked())
            s += QStringLiteral(" and  ") + mstrParentKey + QStringLiteral(" In (") + mstrNodeIndexs + QLatin1Char(')');
    } catch (const std::exception& e) {
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
        WriteErrLog(WhoOf(this), QStringLiteral("GetSqlContent"), s, QString());
        return QString();
    }
    return s;
}

bool Browser::QueryDateRefused() {
    if (mlngFieldMatch != 0 || cmbFieldTag.isEmpty()) return false;
    // A date typed but not taken stays as typed; the picker still holds its old date, which must not run.
    for (const auto& [box, caption] : {std::pair{dtpStart, "起始日期"}, std::pair{dtpEnd, "终止日期"}}) {
        const QString fault = box->TypedFault();
        if (fault.isEmpty()) continue;
        MsgBox(QStringLiteral("【") + QString::fromUtf8(caption) + QStringLiteral("】") + fault, vbExclamation);
        box->setFocus();
        return true;
    }
    return false;
}

void Browser::cmbValue_KeyPress(int keyAscii) {
    if (keyAscii == 13 && !QueryDateRefused()) LoadData(GetSqlContent(), 0);
}

void Browser::txtValue_KeyPress(int keyAscii) {
    if (keyAscii == 13) LoadData(GetSqlContent(), 0);
}

void Browser::tbrPage_ButtonClick(QAction* button) {
    if (!button || button->isSeparator()) return;
    TrapVoid(WhoOf(this), "tbrPage_ButtonClick", [&] {
        // Tree mode holds no pages.
        if (!mAdoRsPage) Err::Raise(91, QStringLiteral("no page recordset"));
        // Rows added or removed since the list was read (an import, a new card) are not in its pages: a page
        // cut from the old rows would not be what the grid and its count show, or nothing at all.
        if (!RsFetching(*mAdoRsPage) && listTotal_ >= 0 && mAdoRsPage->RecordCount() != listTotal_) {
            const long at = mlngPageNo;
            LoadData(lastCondition_, lastTop_);
            mlngPageNo = std::max(1L, std::min(at, mlngPageCount));
        }
        rereadForShownColumns();
        if (mAdoRsPage->RecordCount() == 0) MsgBox(QStringLiteral("无数据库记录"), vbOKOnly);
        const QString key = button->objectName();
        long page = mlngPageNo;
        if (key == QLatin1String("First")) {
            page = 1;
        } else if (key == QLatin1String("Next")) {
            if (mlngPageNo >= mlngPageCount) {
                MsgBox(QStringLiteral("已经是最末页了"), vbInformation);
                return;
            }
            ++page;
        } else if (key == QLatin1String("Pre")) {
            if (mlngPageNo <= 1) {
                MsgBox(QStringLiteral("已经是最前页了"), vbInformation);
                return;
            }
            --page;
        } else if (key == QLatin1String("Last")) {
            page = mlngPageCount;
        }
        mlngPageNo = page < 1 ? 1 : page;
        if (RsFetching(*mAdoRsPage)) {
            // The rows of the page that the idle reading has not reached yet.
            const long need = mlngPageSize < 2 ? -1 : mlngPageNo * mlngPageSize - mAdoRsPage->RecordCount();
            if (need != 0) RsFetchMore(*mAdoRsPage, need < 0 ? -1 : need);
        }
        LoadGridByRsSum(grdPage->grid(), mAdoRsPage.get(), false, chkShowSum->isChecked(), true, 0, mlngPageNo, mlngPageSize);
        pageLoaded();
        showPageLabel();
        // The page is cut from the rows held: the pane's read of its record waits for the window to settle.
        showFirstRow(true);
    });
}

void Browser::showPageLabel() {
    if (!mAdoRsPage || listTotal_ < 0) {
        ShowPageInfo(mAdoRsPage.get(), mlngPageSize, mlngPageCount, mlngPageNo, lblPageInfo);
        // A list opened with its first rows only says so, and of how many rows it is.
        const long top = lastTop_.isNull() ? 0 : long(Val(lastTop_));
        clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
        if (top > 0 && db && mAdoRsPage && mAdoRsPage->RecordCount() >= top) {
            QString whole;
            try {
                whole = ComposeListSql(*this, lastCondition_, 0, mstrNodeIndexs);
            } catch (...) {
                Err::Clear();
            }
            const RecordsetPtr all =
                whole.isEmpty() ? nullptr : db->OpenRs(QStringLiteral("Select Count(*) From (") + whole + QStringLiteral(") As ListRows"));
            const long total = all && all->RecordCount() > 0 ? long(Val(all->Fields(0))) : 0;
            if (total > top)
                lblPageInfo->setText(lblPageInfo->text() + QStringLiteral("，只列出前%1条，共%2条").arg(top).arg(total));
        }
        return;
    }
    if (mlngPageSize <= 0) Err::Raise(11, QStringLiteral("Division by zero"));
    mlngPageCount = listTotal_ / mlngPageSize + (listTotal_ % mlngPageSize ? 1 : 0);
    lblPageInfo->setText(QStringLiteral("当前页[%1]共[%2]页：共[%3]条记录").arg(mlngPageNo).arg(mlngPageCount).arg(listTotal_));
}

namespace {

// The rows shown that the list's query sql does not hold: a row added while the list is narrowed (a card
// without the state the list shows) stays on screen though the query leaves it out, and counts all the same.
long listRowsOutsideQuery(const GridModel& g, clsDbAdo& db, const QString& sql) {
    const int idCol = g.ColIndex(QStringLiteral("ID"));
    if (idCol < 0) return 0;
    QStringList ids;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (const long id = CLng(Val(g.TextMatrix(r, idCol))); id > 0) ids << QString::number(id);
    long held = 0;
    constexpr qsizetype kChunk = 500;
    for (qsizetype at = 0; at < ids.size(); at += kChunk) {
        const RecordsetPtr rs = db.OpenRs(QStringLiteral("Select Count(*) From (") + sql + QStringLiteral(") As ListRows Where ListRows.ID In (") +
                                          ids.mid(at, kChunk).join(u',') + u')');
        // A list whose rows carry no plain ID is counted by its query alone.
        if (!rs || rs->RecordCount() == 0) return 0;
        held += long(Val(rs->Fields(0)));
    }
    return std::max(0L, long(ids.size()) - held);
}

} // namespace

void Browser::listRowsChanged() {
    GridModel* g = grdPage->grid();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) g->SetTextMatrixWhole(r, 0, r);
    long count = -1;
    clsDbAdo* db = mDbAdo ? mDbAdo : gDbData.get();
    if (db && !lastSql_.isEmpty() && mlngShowTree != 1) {
        RecordsetPtr rs = db->OpenRs(QStringLiteral("Select Count(*) From (") + lastSql_ + QStringLiteral(") As ListRows"));
        if (rs && rs->RecordCount() > 0) count = long(Val(rs->Fields(0)));
        if (count >= 0) count += listRowsOutsideQuery(*g, *db, lastSql_);
    }
    // A list never loaded counts the rows it shows.
    if (count < 0) count = std::max(0, g->Rows() - g->FixedRows());
    listTotal_ = count;
    if (mlngPageSize <= 0) mlngPageSize = 10;
    mlngPageCount = listTotal_ / mlngPageSize + (listTotal_ % mlngPageSize ? 1 : 0);
    if (mlngPageNo < 1) mlngPageNo = 1;
    lblPageInfo->setText(QStringLiteral("当前页[%1]共[%2]页：共[%3]条记录").arg(mlngPageNo).arg(mlngPageCount).arg(listTotal_));
}

void Browser::fetchStep() {
    if (!mAdoRsPage || !RsFetching(*mAdoRsPage)) {
        endListBar();
        return;
    }
    // A slice of time, not of rows: a wide list's 5 000 rows held the window (and a window still being set
    // up, whose events run) for a third of a second on a busy machine.
    QElapsedTimer slice;
    slice.start();
    do RsFetchMore(*mAdoRsPage, 1000);
    while (RsFetching(*mAdoRsPage) && slice.elapsed() < IdleReading().sliceMs);
    if (!RsFetching(*mAdoRsPage)) {
        endListBar();
        return;
    }
    // A short read ends before a bar would be seen; a long one (100 000 cards) says how far it is.
    if (listBar_ == ListBar::Shown && ProgressTurn() != listBarTurn_) listBar_ = ListBar::Left;
    if (listBar_ == ListBar::None && listTotal_ > 0 && fetchClock_.elapsed() >= IdleReading().barAfterMs &&
        !ProgressShowing()) {
        listBar_ = ListBar::Shown;
        listBarTurn_ = ProgressTurn() + 1;
        SetProgressOn(QStringLiteral("正在加载数据"));
        // Its events may have read the list anew or to its end.
        if (!mAdoRsPage || !RsFetching(*mAdoRsPage)) {
            endListBar();
            return;
        }
    }
    if (listBar_ == ListBar::Shown && listTotal_ > 0)
        SetProgressValue(int(qint64(mAdoRsPage->RecordCount()) * 100 / listTotal_));
    fetchTimer_->start();
}

void Browser::endListBar() {
    const bool mine = listBar_ == ListBar::Shown && ProgressTurn() == listBarTurn_;
    listBar_ = ListBar::None;
    if (mine) SetProgressOff();
}

void Browser::txtPageSize_Change() {
    const double v = Round(Val(txtPageSize->text()));
    if (v > double(std::numeric_limits<qint32>::max())) mlngPageSize = std::numeric_limits<qint32>::max();
    else if (v < double(std::numeric_limits<qint32>::min())) mlngPageSize = std::numeric_limits<qint32>::min();
    else mlngPageSize = long(v);
}

void Browser::txtPageSize_Enter() {
    TrapVoid(WhoOf(this), "txtPageSize_Enter", [&] {
        txtPageSize_Change();
        if (mlngPageSize < 10) mlngPageSize = 10;
        txtPageSize->setText(QString::number(mlngPageSize));
        if (!mAdoRsPage) return;
        if (listLacksShownColumn()) {
            LoadData(lastCondition_, lastTop_);
            return;
        }
        mAdoRsPage->SetPageSize(mlngPageSize);
        mlngPageNo = 1;
        if (RsFetching(*mAdoRsPage) && mAdoRsPage->RecordCount() < mlngPageSize)
            RsFetchMore(*mAdoRsPage, mlngPageSize - mAdoRsPage->RecordCount());
        LoadGridByRsSum(grdPage->grid(), mAdoRsPage.get(), false, chkShowSum->isChecked(), true, 0, 1, mlngPageSize);
        pageLoaded();
        showPageLabel();
        // The page is cut from the rows held: the pane's read of its record waits for the window to settle.
        showFirstRow(true);
    });
}

WholeListRows Browser::wholeListRows() {
    if (!mAdoRsPage || (!RsFetching(*mAdoRsPage) && mAdoRsPage->RecordCount() <= mlngPageSize)) return {};
    return [this](bool whole, const std::function<void(int)>& moved) {
        if (whole) rereadForShownColumns();
        if (!mAdoRsPage) return;
        if (whole) RsFetchMore(*mAdoRsPage, -1);
        std::function<void(long, long)> rowsPut;
        if (moved) rowsPut = [&moved](long done, long of) { moved(int(qint64(done) * 100 / std::max(1L, of))); };
        LoadGridByRsSum(grdPage->grid(), mAdoRsPage.get(), false, chkShowSum->isChecked(), true, 0,
                        whole ? 1 : mlngPageNo, whole ? 0 : mlngPageSize, rowsPut);
        if (!whole) pageLoaded();
    };
}

void Browser::cmbFile_Click() { mstrRptFileName = cmbFile->currentText(); }

void Browser::chkShowSum_Click() {
    mlngShowSum = chkShowSum->isChecked() ? 1 : 0;
    grdPage->setHorizontalScrollBarPolicy(mlngShowSum ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    elcMain_Layout();
    grdSum->setVisible(mlngShowSum != 0);
}

void Browser::chkShowPropSum_Click() {
    mlngShowPropSum = chkShowPropSum->isChecked() ? 1 : 0;
    grdProp->setHorizontalScrollBarPolicy(mlngShowPropSum ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    elcMain_Layout();
    grdPropSum->setVisible(mlngShowPropSum != 0);
}

void Browser::ProcAdvSearch(long lType) {
    TrapVoid(WhoOf(this), "ProcAdvSearch", [&] {
        if (!mAdoRs) {
            GridModel* g = grdPage->grid();
            const int col = g->ColIndex(QStringLiteral("ID"));
            const int row = g->Row();
            const long id = col >= 0 && row >= g->FixedRows() && row < g->Rows() ? long(Val(g->TextMatrix(row, col))) : 0;
            mAdoRs = OpenRsByID(id, mDbAdo, mstrTableName);
        }
        // The query page of the left pane is never shown, so no condition comes from it.
        if (lType != 0) return;
        dlgAdvSql dlg(host_);
        dlg.Init(mlngGridType, mlngMsgID, mAdoRs, mstrTableGroup);
        RunModal()(&dlg);
        if (dlg.mRet != 1) return;
        const QString cond = dlg.mstrSqlCont;
        QueryBusy busy;
        LoadData(cond, 0);
    });
}

void Browser::FindSameRows(const QString& field) {
    static const QHash<QString, QString> kCaptions{{QStringLiteral("Code"), QStringLiteral("编码")},
                                                   {QStringLiteral("BarCode"), QStringLiteral("条形码")},
                                                   {QStringLiteral("Name"), QStringLiteral("名称")},
                                                   {QStringLiteral("Mobile"), QStringLiteral("手机")},
                                                   {QStringLiteral("CorpName"), QStringLiteral("单位名称")}};
    const QString caption = kCaptions.value(field, field);
    TrapVoid(WhoOf(this), "FindSameRows", [&] {
        // A column of the listed table only: the name goes into the statement.
        if (!mAdoRsPage || mAdoRsPage->FieldIndex(field) < 0) {
            RecordsetPtr probe = mDbAdo ? mDbAdo->OpenRs(QStringLiteral("Select * From ") + mstrTableName +
                                                         QStringLiteral(" Where 1=-1"))
                                        : nullptr;
            if (!probe || probe->FieldIndex(field) < 0) {
                MsgBox(QStringLiteral("该列表没有") + caption + QStringLiteral("栏目，无法查找") + caption +
                           QStringLiteral("相同的记录！"),
                       vbInformation);
                return;
            }
        }
        const QString alias = ListAlias(*this);
        const QString outer = alias.isEmpty() ? field : alias + QLatin1Char('.') + field;
        QueryBusy busy;
        // Through the pager like every query of the list, so its count and pages tell the twins found.
        if (!LoadData(QStringLiteral("(((") + outer + QStringLiteral(") In (SELECT [") + field + QStringLiteral("] FROM [") +
                          mstrTableName + QStringLiteral("] As Tmp GROUP BY [") + field +
                          QStringLiteral("] HAVING Count(*)>1 )))"),
                      0))
            return;
        GridModel* g = grdPage->grid();
        if (g->Rows() <= g->FixedRows())
            MsgBox(QStringLiteral("没有找到") + caption + QStringLiteral("相同的记录！"), vbInformation);
    });
}
