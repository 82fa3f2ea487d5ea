#include "reports/PreviewCore.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "app/mdlDoc_Values.h"
#include "platform/report/ReportWorkbook.h"
#include "platform/report/mdlRpt_Values.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "records/mdlDraw.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

const QString kPreviewWho = QStringLiteral("ReportControl.");
// Web pictures of picture cells: a report waits this long for each at most.
constexpr int kPreviewPictureTimeoutMs = 5000;

// The number style of a grid column for the report, read from its display format ("#,##0.00",
// "0.0", "#.##%"): style code and decimals. A column without a format prints as the grid shows it.
std::pair<int, int> previewNumberStyle(const GridModel& g, int col) {
    if (!g.IsNumericCol(col)) return {8, 0};
    const QString f = g.ColFormat(col).trimmed();
    if (f.isEmpty()) return {0, 0};
    const qsizetype point = f.indexOf(u'.');
    int decimals = 0;
    for (qsizetype i = point + 1; point >= 0 && i < f.size() && (f[i] == u'0' || f[i] == u'#'); ++i) ++decimals;
    if (f.contains(u'%')) return {4, decimals};
    return {f.contains(u',') ? 5 : 1, decimals};
}

// Landscape paper for a sheet whose columns are wider than the portrait page's printable width.
void previewTurnPaperForWidth(ReportControl& rc) {
    QPageLayout layout = rc.PageLayout();
    if (layout.orientation() != QPageLayout::Portrait) return;
    double width = 0;
    for (int c = 1; c <= rc.GetCols(); ++c) width += rc.GetColWidth(c);
    if (width <= layout.paintRect(QPageLayout::Point).width() * 96.0 / 72.0) return;
    layout.setOrientation(QPageLayout::Landscape);
    rc.SetPageLayout(layout);
}

// The texts of many rows, each cell's UTF-8 bytes after their length, the rows end to end in blocks taken
// whole. One UTF-16 buffer grown by copies of itself held twice the texts' room at its peak, and left the
// copies behind in the heap.
class PackedRows {
public:
    void AddCell(const QString& text) {
        const QByteArray bytes = text.toUtf8();
        auto n = quint32(bytes.size());
        for (; n >= 0x80; n >>= 7)
            row_.append(char(0x80 | (n & 0x7f)));
        row_.append(char(n));
        row_.append(bytes);
    }
    void EndRow() {
        const size_t n = size_t(row_.size());
        if (blocks_.empty() || used_ + n > blocks_.back().size) {
            const size_t size = std::max(kBlockBytes, n);
            blocks_.push_back({std::make_unique<char[]>(size), size});
            used_ = 0;
        }
        std::memcpy(blocks_.back().data.get() + used_, row_.constData(), n);
        rows_.push_back({quint32(blocks_.size() - 1), quint32(used_)});
        used_ += n;
        row_.clear();
    }
    // The first `cells` texts of a row, in order, to each(index, text).
    template <class Each> void Read(int index, int cells, Each&& each) const {
        const RowAt at = rows_[size_t(index)];
        const char* p = blocks_[at.block].data.get() + at.offset;
        for (int i = 0; i < cells; ++i) {
            quint32 n = 0;
            for (int shift = 0;; shift += 7) {
                const auto b = uchar(*p++);
                n |= quint32(b & 0x7f) << shift;
                if (!(b & 0x80)) break;
            }
            each(i, QString::fromUtf8(p, qsizetype(n)));
            p += n;
        }
    }

private:
    static constexpr size_t kBlockBytes = 256 << 10;
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size = 0;
    };
    struct RowAt {
        quint32 block = 0, offset = 0;
    };
    std::vector<Block> blocks_;
    std::vector<RowAt> rows_;
    size_t used_ = 0;
    QByteArray row_;
};

} // namespace

void PreviewCore::Init(long lPriViewType, const QString& sFileName, clsDbAdo* sDBSource, RecordsetPtr rs, RecordsetPtr rsSub) {
    mlPriViewType = lPriViewType;
    mstrFileName = sFileName;
    mDbSource = sDBSource;
    mrsMain = std::move(rs);
    mrsSub = std::move(rsSub);
    mbLoaded = false;
    mbDesignEdited = false;
    mbPrintPicture = false;
    mlDirectToPrint = 0;
    mlExportExcel = 0;
}

void PreviewCore::SetExportExcel(long lngExportExcel, const QString& strExcelFile) {
    mlExportExcel = lngExportExcel;
    mstrExcelFile = strExcelFile;
}

void PreviewCore::SetPrintPicture(const QImage& picChart) {
    mbPrintPicture = true;
    mpicChart = picChart;
}

void PreviewCore::AddParm(const QString& sKey, const QString& sValue) {
    if (!mdicParms) mdicParms = std::make_shared<QVariantMap>();
    mdicParms->insert(sKey.toLower(), sValue);
}

void PreviewCore::SetParms(std::shared_ptr<QVariantMap> dicParms, const QString& strTitle, GridModel* Grid) {
    mdicParms = std::move(dicParms);
    mstrTitle = strTitle;
    mGrid = Grid;
}

void PreviewCore::SetDatabaseSource(clsDbAdo* db) {
    mDbSource = db;
    ExcelRpt.SetDataSource(db);
}
void PreviewCore::SetRecordset(RecordsetPtr rs) { ExcelRpt.BindRecordset(std::move(rs)); }
void PreviewCore::SetMainSubRecordSet(RecordsetPtr rsMain, RecordsetPtr rsSub) {
    ExcelRpt.BindMainSub(std::move(rsMain), std::move(rsSub));
}

QString PreviewCore::MissingTemplateText(const QString& sFileName) {
    return QStringLiteral("报表文件") + sFileName + QStringLiteral("不存在!") + u'\r' +
           QStringLiteral("请拷贝相应的文件拷贝到报表格式目录下");
}

QString PreviewCore::OpenFailedText() { return QStringLiteral("打开报表文件出错!"); }

bool PreviewCore::RefuseDamagedTemplate(const QString& sFileName, bool design) {
    const QString problem = RptTemplateProblem(sFileName, design);
    if (problem.isEmpty()) return false;
    WriteErrLog(QStringLiteral("frmPreview."), QStringLiteral("OpenRptFile"), sFileName, OpenFailedText());
    MsgBox(problem, vbExclamation);
    return true;
}

PreviewCore::OpenResult PreviewCore::OpenTemplate(const QString& sFileName, long tabIndex) {
    if (sFileName.isEmpty()) return OpenResult::NoFile;
    mbNoTemplate = true;
    if (!QFileInfo::exists(sFileName)) return OpenResult::Missing;
    const QString ext = QFileInfo(sFileName).suffix().toUpper();
    const bool sheet = ext == QLatin1String("XLS") || ext == QLatin1String("XLSX");
    if (ext != QLatin1String("TAB") && !sheet) {
        mbNoTemplate = false;
        return OpenResult::OtherKind;
    }
    if (sheet ? !RptLoadWorkbook(ExcelRpt, sFileName) : !ExcelRpt.OpenFile(sFileName)) {
        Err::Set(10002, OpenFailedText());
        WriteErrLog(QStringLiteral("frmPreview.tabRpt."), QStringLiteral("OpenRptFile"), QString::number(tabIndex),
                    OpenFailedText() + sFileName);
        return OpenResult::Failed;
    }
    mstrFileName = sFileName;
    mbNoTemplate = false;
    ExcelRpt.SetDataSource(mDbSource);
    // Our templates are always marked as templates: nothing is written back on opening.
    mvRptBuf = ExcelRpt.SaveToBuffer();
    return OpenResult::Opened;
}

bool PreviewCore::PrintPreviewEx(bool PreviewMode, long lOpentype) {
    const bool ok = Trap(kPreviewWho, "PrintPreviewEx", false, [&] {
        if (lOpentype == 1) {
            if (!mvRptBuf.isEmpty()) ExcelRpt.LoadFromBuffer(mvRptBuf);
            ExcelRpt.SetPreviewPlacement(false);
            ExcelRpt.SetDesignMode(true);
            return true;
        }
        if (lOpentype != 0) return false;
        // Every fill starts from the template as kept, not from an earlier fill.
        if (!mvRptBuf.isEmpty()) ExcelRpt.LoadFromBuffer(mvRptBuf);
        if (!BuildRptData()) return false;
        if (!mdicParms) mdicParms = std::make_shared<QVariantMap>();
        CalcRptUserValue(ExcelRpt, *mdicParms);
        SetProgressOn(QStringLiteral("正在加载报表数据，请稍侯！"));
        ExcelRpt.ResetData();
        ExcelRpt.SetPreviewPlacement(PreviewMode);
        SetProgressValue(30);
        ExcelRpt.SetDesignMode(false);
        ExcelRpt.Fill();
        FillAutoImgCells();
        // A list copied from a grid takes the widths of the screen; print needs room for every value, and
        // a list wider than the paper turns it, as a column cut at the page's edge is lost as well.
        if (ExcelRpt.GetCellUserText(1, 1) == QLatin1String("1000")) {
            ExcelRpt.WidenColumnsToText(designedCols_, [](int percent) { SetProgressValue(30 + percent / 5); });
            previewTurnPaperForWidth(ExcelRpt);
        }
        SetProgressValue(50);
        SetProgressOff();
        SetProgressOn(QStringLiteral("正在设置报表格式，请稍候！"));
        SetProgressValue(100);
        return true;
    });
    SetProgressOff();
    return ok;
}

bool PreviewCore::BuildRptData() {
    return Trap(kPreviewWho, "BuildRptData", false, [&] {
        const QString code = ExcelRpt.GetCellUserText(1, 1);
        if (code == QLatin1String("1001") || code == QLatin1String("1003")) {
            // The template's own query, on the account set handed over; a refusal is logged there.
            ExcelRpt.BindDataQuery();
        } else if (code == QLatin1String("1000")) {
            // The page goes back however the copy ends.
            struct PageBack {
                const std::function<void(bool)>& f;
                ~PageBack() {
                    if (f) f(false);
                }
            } back{mGridWhole};
            if (mGridWhole) mGridWhole(true);
            BuildRptFromGrid(mGrid);
        } else {
            BindRptRecordsets();
        }
        return true;
    });
}

void PreviewCore::BindRptRecordsets() {
    if (ExcelRpt.GetCellUserValue(1, 1) == 1 && mrsMain) {
        const long n = long(ExcelRpt.GetCellUserValue(1, 2));
        long add = 0;
        if (n > 0) {
            if (!mrsSub) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
            const long r = mrsSub->RecordCount() % n;
            if (r > 0) add = n - r;
        }
        ExcelRpt.BindMainSub(mrsMain, mrsSub, add);
    } else {
        ExcelRpt.BindRecordset(mrsSub);
    }
}

bool PreviewCore::BuildRptFromGrid(GridModel* grid) {
    designedCols_.clear();
    if (!grid) return false;
    SetProgressOn(QStringLiteral("开始从网格导入数据"));
    if (grid->Rows() < 1) {
        SetProgressOff();
        return false;
    }
    const bool ok = Trap(kPreviewWho, "BuildRptData", false, [&] {
        // A later fill replaces the title.
        if (!mstrTitle.isEmpty()) {
            if (!mdicParms) mdicParms = std::make_shared<QVariantMap>();
            mdicParms->insert(QStringLiteral("rpttitle"), mstrTitle);
        }
        // A column the template gives a width of its own keeps it; the others take the grid's.
        for (int c = 1; c <= ExcelRpt.GetCols(); ++c)
            if (ExcelRpt.GetColWidth(c) != ReportControl::kDefaultColWidth) designedCols_.insert(c);
        std::vector<int> cols;
        for (int col = grid->FixedCols(); col < grid->Cols(); ++col) {
            if (grid->ColHidden(col)) continue;
            cols.push_back(col);
        }
        const int j = int(cols.size());
        ExcelRpt.SetCols(j);
        for (int i = 1; i <= j; ++i)
            if (!designedCols_.contains(i)) ExcelRpt.SetColWidth(i, i, int(std::lround(grid->ColWidth(cols[size_t(i - 1)]) / 15.0)), 1);
        int s = int(ExcelRpt.GetCellUserValue(2, 1));
        if (s < 3) s = 3;
        const int fixed = grid->FixedRows();
        if (ExcelRpt.GetRows() < s + fixed - 1) ExcelRpt.SetRows(s + fixed - 1);
        for (int h = 0; h < fixed; ++h)
            for (int i = 1; i <= j; ++i) ExcelRpt.SetCellText(s + h, i, MergeText(grid->TextMatrix(h, cols[size_t(i - 1)])));
        // Room for the data: whole rows, so the template's rows below keep their columns together. A long
        // list is laid out as its first row, one row standing for the middle ones and its last; the middle
        // rows are made from that one when a page shows them, from a copy of their texts (the grid may
        // change or go while the preview stays open).
        const int d = s + fixed, data = grid->Rows() - fixed;
        const bool repeat = data > 3;
        const int laid = repeat ? 3 : data;
        auto gridRow = [&](int k) { return repeat && k == laid - 1 ? grid->Rows() - 1 : fixed + k; };
        std::vector<int> styles(size_t(j) + 1, 8);
        // A column shown through a format (dates) mostly repeats its values: each is formatted once.
        std::vector<QHash<QString, QString>> formatted(size_t(j) + 1);
        auto text = [&](int g, int i) {
            const int col = cols[size_t(i - 1)];
            if (styles[size_t(i)] != 8) return grid->TextMatrix(g, col);
            if (grid->ColFormat(col).isEmpty()) return grid->DisplayText(g, col);
            QHash<QString, QString>& seen = formatted[size_t(i)];
            const QString held = grid->TextMatrix(g, col);
            if (const auto it = seen.constFind(held); it != seen.constEnd()) return *it;
            QString shown = grid->DisplayText(g, col);
            if (seen.size() < 4096) seen.insert(held, shown);
            return shown;
        };
        if (laid > 0) ExcelRpt.InsertCells(d, 1, d + laid - 1, std::max(1, ExcelRpt.GetCols()), true);
        for (int i = 1; i <= j; ++i) {
            // Numbers stay numbers in their column's style; other cells print as the grid shows them.
            const auto [style, decimals] = previewNumberStyle(*grid, cols[size_t(i - 1)]);
            styles[size_t(i)] = style;
            if (laid > 0) ExcelRpt.SetNumberStyle(d, i, d + laid - 1, i, style, decimals);
        }
        for (int k = 0; k < laid; ++k)
            for (int i = 1; i <= j; ++i) ExcelRpt.SetCellText(d + k, i, text(gridRow(k), i));
        // The middle rows' texts, packed: a text of its own per cell held twice the memory of a long list.
        std::shared_ptr<PackedRows> middle;
        if (repeat) {
            middle = std::make_shared<PackedRows>();
            for (int g = fixed + 1; g < grid->Rows() - 1; ++g) {
                for (int i = 1; i <= j; ++i)
                    middle->AddCell(text(g, i));
                middle->EndRow();
                if (g % 4096 == 0) SetProgressValue(int(std::llround(double(g) * 100.0 / grid->Rows())));
            }
        }
        // The header: equal texts top and bottom merge down, runs of equal texts in its first row across.
        const int C = ExcelRpt.GetCols();
        const int bottom = s + fixed - 1;
        int runBegin = 0, runEnd = 0;
        for (int k = 1; k <= C && fixed > 0; ++k) {
            const QString t = ExcelRpt.GetCellText(s, k), before = ExcelRpt.GetCellText(s, k - 1),
                          after = ExcelRpt.GetCellText(s, k + 1);
            if (t == ExcelRpt.GetCellText(bottom, k)) ExcelRpt.MergeCells(s, bottom, k, k);
            if (after == t && before != t) runBegin = k;
            if (before == t && after != t) runEnd = k;
            if (runBegin < runEnd) ExcelRpt.MergeCells(s, s, runBegin, runEnd);
        }
        const int R = ExcelRpt.GetRows();
        if (fixed > 0) ExcelRpt.SetHeader(s, 1, bottom, C, 2);
        // The column headings come back on every page with the template's own fixed rows.
        if (fixed > 0 && ExcelRpt.GetFixedRows() >= s - 1) ExcelRpt.SetFixedRows(bottom);
        ExcelRpt.SetRangeSwitch(s, 1, R, C, true);
        ExcelRpt.SetBorders(s, 1, R, C, 0, 0, 0);
        ExcelRpt.SetBorders(s, 1, R, C, 1, 1, 1);
        ExcelRpt.SetRangeSwitch(1, 1, R, C, true);
        if (middle)
            ExcelRpt.RepeatRowMade(d + 1, data - 2, [middle, j](int index, std::vector<RptCell>& cells) {
                middle->Read(index, std::min(j, int(cells.size())),
                             [&](int i, QString text) { cells[size_t(i)].Text = std::move(text); });
            });
        return true;
    });
    SetProgressOff();
    return ok;
}

QString PreviewCore::MergeText(const QString& sText) {
    const qsizetype p = sText.indexOf(u'\r');
    if (p < 0) return sText;
    const QString left = sText.left(p), right = sText.right(sText.size() - p - 1);
    return right == left ? left : sText;
}

void PreviewCore::FillAutoImgCells() {
    for (int r = 1; r <= ExcelRpt.GetRows(); ++r)
        for (int c = 1; c <= ExcelRpt.GetCols(); ++c) {
            if (ExcelRpt.GetCellUserValue(r, c) != 1005) continue;
            const QString t = ExcelRpt.GetCellText(r, c).trimmed();
            QString why;
            if (ImgSaveMode != 1) {
                // Files only from inside the picture folder.
                const QString folder = QDir::cleanPath(DftPathPhoto);
                QString path = t;
                path.replace(u'\\', u'/');
                if (QFileInfo(path).isRelative()) path = folder + u'/' + path;
                if (t.isEmpty()) why = QString();
                else if (folder.isEmpty() || !IsPathInside(folder, path)) why = QStringLiteral("outside the picture folder");
                else if (!ExcelRpt.SetCellPictureFile(r, c, path, 2)) why = QStringLiteral("no picture");
            } else if (!t.isEmpty()) {
                const QString url = EncodeURLText(GetAttachUrl(t));
                const QString scheme = QUrl(url).scheme().toLower();
                bool ok = false;
                QImage picture;
                if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
                    picture = LoadPicturePath(url, ok, kPreviewPictureTimeoutMs);
                if (ok) ExcelRpt.SetCellPicture(r, c, picture);
                else why = QStringLiteral("no picture");
            }
            if (!why.isEmpty()) WriteErrLog(kPreviewWho, QStringLiteral("FillAutoImgCells"), t, why);
            ExcelRpt.SetCellText(r, c, QString());
        }
}
