// The designer of the preview window's design tab: its three toolbars with the font, size and line boxes
// and the main/detail box, their commands, and the mirroring of the current cell's format.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/AppGlobals.h"
#include "platform/office/Workbook.h"
#include "platform/report/ReportWorkbook.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolbarButton.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "reports/frmPreview.h"
#include "services/WriteRights.h"
#include "services/mdlSystem.h"
#include "settings/FormLanguage.h"
#include "settings/PrintSeam.h"
#include "shell/CommandIcons.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// This caption is also the key by which RefreshDesignToolbar removes the pop-up entry before
// adding it again. Both calls must use the same text, or an old entry would stay behind beside the
// new one.
const QString kDsnAutoWrapMenu = QStringLiteral("设置文字自动换行");
const QString kDsnAutoWrapCommand = QStringLiteral("ChinaExcel.AutoWrap = Not ChinaExcel.AutoWrap");
const QString kDsnSaveFilter = QStringLiteral("报表文件(*.tab)|*.tab");

// Looks only at what follows the last dot, in any letter case: "a.XLS" and "a.xlsx" count as
// workbooks, "a.xlsx.tab" does not. saveDesign relies on it twice, on the template's name and then
// on the name the user picked.
bool IsWorkbookTemplate(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx");
}
const QString kDsnOpenFilter = QStringLiteral("报表文件(*.tab)|*.tab|所有文件(*.*)|*.*");
const QString kDsnImageFilter = QStringLiteral("所有图片文件|*.bmp;*.jpg;*.jpeg;*.png;*.gif|所有文件(*.*)|*.*");

// A button of a designer toolbar: key, tooltip, the theme icon (empty: none), checkable.
struct DsnButton {
    // Null marks a separator in the tables below. Otherwise this becomes the action's object name,
    // which is how ToolButton finds it and the click handlers tell commands apart.
    const char* key;
    // Becomes the action's text. The two button toolbars show icons only, so Qt offers this text
    // as the tooltip.
    const char* tip;
    const char* icon;
    // Left out in most table rows, so a button is a plain push button unless its row ends in true.
    bool check = false;
};

// The keys are compared literally, blanks and capitals included, in runMainCommand,
// RefreshDesignToolbar and the alignment groups. A key changed here alone leaves its button
// without effect and without mirroring.
const DsnButton kDsnMain[] = {
    {"New", "新报表", "document-new"},
    {"Open", "打开", "document-open"},
    {"Save", "保存", "document-save"},
    {"SaveAs", "另存为", "document-save-as"},
    {nullptr, nullptr, nullptr},
    {"PrintPreview", "打印预览", "document-print-preview"},
    {"Print", "打印", "document-print"},
    {"PrintPaperSet", "页面设置", "document-page-setup"},
    {"PrintSet", "打印设置", "document-properties"},
    {nullptr, nullptr, nullptr},
    {"Cut", "剪切", "edit-cut"},
    {"Copy", "拷贝", "edit-copy"},
    {"Paste", "粘贴", "edit-paste"},
    {nullptr, nullptr, nullptr},
    {"Bold", "粗体", "format-text-bold", true},
    {"Italic", "斜体", "format-text-italic", true},
    {"Underline", "下划线", "format-text-underline", true},
    {nullptr, nullptr, nullptr},
    {"AutoWrap", "设置文字自动换行", "format-justify-fill", true},
    {"Horz Left", "居左", "format-justify-left", true},
    {"Horz Center", "横向居中", "format-justify-center", true},
    {"Horz Right", "居右", "format-justify-right", true},
    {nullptr, nullptr, nullptr},
    {"Vert Top", "居上", "go-top", true},
    {"Vert Center", "纵向居中", "vert-center", true},
    {"Vert Bottom", "居下", "go-bottom", true},
    {nullptr, nullptr, nullptr},
    {"Line Style", "线型设置", "line-style"},
    {"SlashLine", "斜线设置", "slash-line"},
    {nullptr, nullptr, nullptr},
    {"ClearCellBorder", "清除画线", "edit-clear"},
    {"DrawLine", "画边框线", "border-draw"},
};

// Handled by tbRptEx_ButtonClick, which compares these keys in the same exact form. The mixed
// spelling ("insert row" but "DeleteRow") is therefore part of the contract between table and
// handler.
const DsnButton kDsnCell[] = {
    {"cell combination", "单元组合", "merge-cells"},
    {"cell uncombination", "单元取消组合", "unmerge-cells"},
    {nullptr, nullptr, nullptr},
    {"insert cell", "插入单元格", "insert-object"},
    {"insert row", "前插行", "list-add"},
    {"insert col", "前插列", "column-insert"},
    {"ClearCell", "清除单元", "edit-clear-all"},
    {"DeleteCell", "删除单元", "edit-delete"},
    {"DeleteRow", "删除行", "list-remove"},
    {"DeleteCol", "删除列", "column-delete"},
    {nullptr, nullptr, nullptr},
    {"cell backcolor", "单元背景色", "preferences-color"},
    {"text color", "字体颜色", "text-color"},
    {nullptr, nullptr, nullptr},
    {"Sum", "求和", "sum"},
    {"function", "函数列表", "function"},
    {nullptr, nullptr, nullptr},
    {"databasewizard", "数据库向导", "x-office-spreadsheet"},
    {"OnSetCellUserStringValue", "设置用户自定义字符串", "insert-text"},
    {"Format", "报表设置", "preferences-other"},
    {"SetRowLabel", "设置固定行表头", "fixed-rows", true},
};

// An entry's position is the border kind passed to SetBorders, so the order must not change: entry
// 0 draws all lines, entry 1 the outer frame. The menu loop in buildDesignToolbars counts to 11
// and needs exactly that many texts here and in the list below.
const char* const kDsnDrawKinds[] = {"画所有线", "外框线", "上表格线", "下表格线", "左表格线", "右表格线",
                                     "上下框线", "左右框线", "内框线",   "横框线",   "竖框线"};
// Runs in the same order as the drawing kinds, because one index serves both menus: clearing kind
// 4 removes the side that drawing kind 4 sets.
const char* const kDsnClearKinds[] = {"所有表线", "外框线", "上表格线", "下表格线", "左表格线", "右表格线",
                                      "上下框线", "左右框线", "内框线",   "横框线",   "竖框线"};

struct DsnEntry {
    const char* key;
    const char* text;
};
// The keys reach runExMenuCommand as the entries' object names. Some repeat keys of the other
// toolbars, which does no harm because each toolbar has its own handler and lookup.
const DsnEntry kDsnCommon[] = {{"databasewizard", "设置取数向导"},
                               {"PrintPaperSet", "页面设置"},
                               {"PrintSet", "打印设置"},
                               {"SetOnePrintPageDetailZoneRows", "设置每页打印行数"},
                               {"SetMinRows", "设置每页打印最少记录数"},
                               {"SetPageFooterRows", "设置打印页脚行数"},
                               {"SetPagePreFooterRows", "设置打印页前脚行数"},
                               {"InsertImageFile", "插入图片"},
                               {"InsertImageFileCell", "插入图片到单元格"},
                               {"SetAutoImg", "设置为动态图片格式"},
                               {"SetCellFinanceHeadType", "设置财务表头"},
                               {"SetCellFinanceType", "设置财务表览"},
                               {"SetCellNormalType", "删除财务类型"}};
const DsnEntry kDsnFunc[] = {{"OnFunctionList", "公式向导"},
                             {"SumVert", "纵向求和"},
                             {"FieldPageCount", "设置分页小计"},
                             {"PAGE", "设置打印页码"},
                             {"Now", "设置打印时间"}};

// The prompts of the third toolbar: title and explanation, with their runs of blanks.
const QString kDsnRowsTitle = QStringLiteral("设置每页打印的行数");
// The blanks and line of thought in these prompts are shown as they stand; a count of 0 rows means
// that none is set and the default paging applies.
const QString kDsnRowsPrompt = QStringLiteral(
    "说明：打印时每页显示的行数,不包括表头和表尾页脚、页前脚的行数(如果为0行,则表示没有设置每页打印的行数,系统按缺省进行分页)。 "
    "请输入每页打印的行数：");
const QString kDsnFooterTitle = QStringLiteral("设置打印页脚行数");
const QString kDsnFooterPrompt = QStringLiteral(
    "说明：页脚的行从报表最后一行向上算起。   如:报表共有20行,设置页脚行数是2行,则属于页脚的是第19,20行。"
    "                 请输入设置为打印页脚行数：");
const QString kDsnPreFooterTitle = QStringLiteral("设置打印页前脚行数");
const QString kDsnPreFooterPrompt = QStringLiteral(
    "说明：页前脚的行是从报表页脚前一行开始向上算起,如果没有页脚,则从最后一行开始。 "
    "如:报表共有20行,设置的页脚行数是0行,设置的页前脚是2行,则属于页前脚的是第19,20行，如:报表共有20行,"
    "设置的页脚行数是2行,设置的页前脚是2行,则属于页脚的是第19,20行,属于页前脚的是第17,18行。         "
    "请输入设置为打印页前脚行数：");
const QString kDsnMinRowsTitle = QStringLiteral("每页最少打印记录数");
const QString kDsnMinRowsPrompt = QStringLiteral(
    "说明：设置了每页最少打印的记录数之后，如果表的记录数不足此记录数，则自动添加空行填充，如果为0则不自动填充空白行！");

// A failing step of a command that passes over its failures.
template <class F>
void dsnStep(F&& f) {
    // Takes exceptions of any type, so the steps after this one still run. Wrapping several calls
    // in one step means that a failure in the first skips the rest of that step only.
    try {
        f();
    } catch (...) {
        // Clears the error state as well, so that later code reading Err does not take this
        // skipped failure for its own.
        Err::Clear();
    }
}

// The parent widget owns the toolbar, so nobody deletes it by hand. The name is set as the object
// name.
QToolBar* dsnToolbar(QWidget* parent, const char* name) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

// Takes a half-open range, as std::begin and std::end give it, and keeps the table's order.
// Buttons are appended, so widgets that must stand before them have to be added to the bar first.
void dsnAddButtons(QToolBar* bar, const DsnButton* first, const DsnButton* last) {
    for (const DsnButton* b = first; b != last; ++b) {
        // Must come before the lines below, which read the key, tip and icon as strings; a
        // separator row holds null in all three.
        if (!b->key) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(QString::fromUtf8(b->tip));
        a->setObjectName(QLatin1String(b->key));
        a->setIcon(ThemeIcon(QLatin1String(b->icon)));
        a->setCheckable(b->check);
    }
}

// Draws the control's borders over the design sheet's cells.
class DsnSheetDelegate : public QStyledItemDelegate {
public:
    DsnSheetDelegate(const ReportControl& rc, QObject* parent) : QStyledItemDelegate(parent), rc_(rc) {}
    // Runs for each visible cell and reads the report itself, not a copy, so a border change shows
    // at the next repaint.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The ordinary cell goes first; drawn afterwards, its background would cover the lines.
        QStyledItemDelegate::paint(p, option, index);
        // The model counts rows and columns from 0, the report from 1: model cell (0, 0) is report
        // cell (1, 1). A position for which the report holds no cell keeps the plain look.
        const RptCell* c = rc_.Cell(index.row() + 1, index.column() + 1);
        if (!c) return;
        const RptCellStyle& s = c->Style;
        const QRect r = option.rect;
        auto line = [&](const RptBorder& b, QPoint a, QPoint e) {
            // A negative style means no line on that side. tbToolBar_ButtonMenuClick passes -1 to
            // SetBorders to clear a border.
            if (b.Style < 0) return;
            // The order is that of the entries in cmbLineStyle, whose index is stored as the
            // border style: 0 to 2 are solid lines, 3 dotted, 4 dashed, 5 dash-dot and 6
            // dash-dot-dot.
            static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::SolidLine, Qt::SolidLine, Qt::DotLine,
                                                  Qt::DashLine,  Qt::DashDotLine, Qt::DashDotDotLine};
            // Red sits in the high byte of the three: 0xFF8000 gives 255, 128 and 0.
            QColor color(int(b.Color >> 16 & 0xff), int(b.Color >> 8 & 0xff), int(b.Color & 0xff));
            // The three solid styles differ by width alone: style 0 is 1 pixel wide, 1 is 2 and 2
            // is 3. The clamp keeps the array index within its seven entries, so a style of 9
            // would draw as style 6, one pixel wide.
            p->setPen(QPen(color, b.Style == 1 ? 2 : b.Style == 2 ? 3 : 1, styles[std::clamp(b.Style, 0, 6)]));
            p->drawLine(a, e);
        };
        // The painter is shared with the cells drawn next, so the pen set here has to be undone by
        // the restore at the end.
        p->save();
        line(s.Top, r.topLeft(), r.topRight());
        line(s.Bottom, r.bottomLeft(), r.bottomRight());
        line(s.Left, r.topLeft(), r.bottomLeft());
        line(s.Right, r.topRight(), r.bottomRight());
        p->setPen(QPen(Qt::black, 1));
        // The diagonals are bits, not a choice: 1 runs from top left to bottom right, 2 from
        // bottom left to top right, and 3 draws both.
        if (s.Slash & 1) p->drawLine(r.topLeft(), r.bottomRight());
        if (s.Slash & 2) p->drawLine(r.bottomLeft(), r.topRight());
        // Any finance type other than 0 gets the slots, so heading cells (type 1) and amount cells
        // (type 2) line up with each other.
        if (s.Finance) {
            p->setPen(QPen(QColor(160, 160, 160), 1));
            // Ten lines cut the cell into eleven slots. Multiplying before dividing spreads the
            // rounding: in a cell 50 pixels wide the tenth line stands at 500 / 11 = 45, while 50
            // / 11 taken first would put it at 40.
            for (int k = 1; k < 11; ++k) p->drawLine(r.left() + r.width() * k / 11, r.top(), r.left() + r.width() * k / 11, r.bottom());
        }
        p->restore();
    }

private:
    // Held by reference and not owned: the report must exist for as long as the sheet can still
    // paint.
    const ReportControl& rc_;
};

} // namespace

std::function<int(QDialog*)>& frmPreviewSeam::RunModal() {
    // One function object for the whole program, handed out by reference. Whatever is assigned
    // stays in force for every preview window until it is replaced or emptied.
    static std::function<int(QDialog*)> run;
    return run;
}

// ---- building ----

void frmPreview::buildDesignToolbars() {
    // Needs elcRpt to have a QVBoxLayout already, since the cast is not checked. The two bands are
    // appended to it, so their place depends on what was added before this call.
    auto* rv = static_cast<QVBoxLayout*>(elcRpt->layout());
    // First band: the main toolbar, the line box and the main/detail box at its right end.
    auto* band1 = new QWidget(elcRpt);
    auto* h1 = new QHBoxLayout(band1);
    h1->setContentsMargins(0, 0, 4, 0);
    tbToolBar = dsnToolbar(band1, "tbToolBar");
    dsnAddButtons(tbToolBar, std::begin(kDsnMain), std::end(kDsnMain));
    // The stretch of 1 gives the toolbar all spare width, which pushes the line box and the
    // main/detail box to the right end.
    h1->addWidget(tbToolBar, 1);
    cmbLineStyle = new QComboBox(band1);
    cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    // The index of an entry is the border style that DrawLine stores and DsnSheetDelegate::paint
    // turns into a pen. A new style needs a matching entry there, at the same position.
    cmbLineStyle->addItems({QStringLiteral("细线"), QStringLiteral("中线"), QStringLiteral("粗线"), QStringLiteral("点线"),
                            QStringLiteral("虚线"), QStringLiteral("点划线"), QStringLiteral("点点划线")});
    // Nothing is chosen at first. Drawing a border in that state takes style 0, the thin line,
    // because the handler raises -1 to 0.
    cmbLineStyle->setCurrentIndex(-1);
    h1->addWidget(cmbLineStyle);
    chkMainSub = new QCheckBox(QStringLiteral("是否为主从"), band1);
    chkMainSub->setObjectName(QStringLiteral("chkMainSub"));
    h1->addWidget(chkMainSub);
    // Second band: the cell toolbar with the font boxes, the third toolbar at its right.
    auto* band2 = new QWidget(elcRpt);
    auto* h2 = new QHBoxLayout(band2);
    h2->setContentsMargins(0, 0, 4, 0);
    tbRptEx = dsnToolbar(band2, "tbRptEx");
    cmbFontName = new QComboBox(band2);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->setToolTip(QStringLiteral("字体"));
    cmbFontName->setMinimumContentsLength(10);
    // The two font boxes are added before dsnAddButtons runs, which puts them in front of the cell
    // buttons.
    tbRptEx->addWidget(cmbFontName);
    cmbFontSize = new QComboBox(band2);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setToolTip(QStringLiteral("字号"));
    cmbFontSize->setEditable(true);
    // A typed size does not become a list entry. Entries carry the data that cmbFontSize_Click
    // computes with, and an inserted one would have none.
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    cmbFontSize->setMinimumContentsLength(4);
    tbRptEx->addWidget(cmbFontSize);
    dsnAddButtons(tbRptEx, std::begin(kDsnCell), std::end(kDsnCell));
    h2->addWidget(tbRptEx, 1);
    tbToolBarEx = dsnToolbar(band2, "tbToolBarEx");
    tbToolBarEx->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* common = tbToolBarEx->addAction(QStringLiteral("常规操作"));
    common->setObjectName(QStringLiteral("Common"));
    QAction* func = tbToolBarEx->addAction(QStringLiteral("函数公式"));
    func->setObjectName(QStringLiteral("Func"));
    h2->addWidget(tbToolBarEx);
    rv->addWidget(band1);
    rv->addWidget(band2);

    // Drop-down menus: the border kinds in menu order, the format entry, the third toolbar's two menus.
    QAction* clear = ToolButton(tbToolBar, QStringLiteral("ClearCellBorder"));
    QAction* draw = ToolButton(tbToolBar, QStringLiteral("DrawLine"));
    // The number given as key is not read back: tbToolBar_ButtonMenuClick takes the entry's
    // position in the menu. A separator or an extra entry put in between would shift the kinds
    // after it.
    for (int k = 0; k < 11; ++k) {
        AddButtonMenu(clear, QString::number(k), QString::fromUtf8(kDsnClearKinds[k]));
        AddButtonMenu(draw, QString::number(k), QString::fromUtf8(kDsnDrawKinds[k]));
    }
    AddButtonMenu(ToolButton(tbRptEx, QStringLiteral("Format")), QStringLiteral("AutoWrap"), QStringLiteral("文本自动换行"));
    for (const DsnEntry& e : kDsnCommon) AddButtonMenu(common, QLatin1String(e.key), QString::fromUtf8(e.text));
    for (const DsnEntry& e : kDsnFunc) AddButtonMenu(func, QLatin1String(e.key), QString::fromUtf8(e.text));
    for (QAction* b : {clear, draw, ToolButton(tbRptEx, QStringLiteral("Format")), common, func}) SetButtonStyle(b, tbrDropdown);

    // The alignment groups keep the last clicked button pressed; none is pressed for a general alignment.
    for (const QStringList& keys : {QStringList{QStringLiteral("Horz Left"), QStringLiteral("Horz Center"), QStringLiteral("Horz Right")},
                                    QStringList{QStringLiteral("Vert Top"), QStringLiteral("Vert Center"), QStringLiteral("Vert Bottom")}}) {
        auto* group = new QActionGroup(tbToolBar);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (const QString& k : keys) group->addAction(ToolButton(tbToolBar, k));
    }

    // Handlers: a button's own click, and its menu's entries with the button they belong to.
    auto wire = [this](QToolBar* bar, void (frmPreview::*click)(QAction*), void (frmPreview::*menu)(QAction*, QAction*)) {
        // Reads the menus as they are at this moment, so this must run after the entries are
        // added; a button whose menu is still empty gets no menu handler.
        for (QAction* b : bar->actions()) {
            // The font boxes are actions of the bar too, but have no object name. They are skipped
            // here and connected separately below.
            if (b->isSeparator() || b->objectName().isEmpty()) continue;
            // Connected to triggered and not to toggled: RefreshDesignToolbar presses buttons with
            // setChecked, which emits no triggered, so mirroring a cell does not carry out the
            // command on it.
            if (click) connect(b, &QAction::triggered, this, [this, b, click] { (this->*click)(b); });
            if (QMenu* m = ButtonMenus(b); m && !m->actions().isEmpty())
                connect(m, &QMenu::triggered, this, [this, b, menu](QAction* entry) { (this->*menu)(b, entry); });
        }
    };
    wire(tbToolBar, &frmPreview::tbToolBar_ButtonClick, &frmPreview::tbToolBar_ButtonMenuClick);
    wire(tbRptEx, &frmPreview::tbRptEx_ButtonClick, &frmPreview::tbRptEx_ButtonMenuClick);
    // The two text buttons of this bar only open menus, hence no click handler.
    wire(tbToolBarEx, nullptr, &frmPreview::tbToolBarEx_ButtonMenuClick);
    // The activated signal comes from a user's choice only. Setting the index while mirroring a
    // cell therefore does not write the font back into the selection.
    connect(cmbFontName, &QComboBox::activated, this, [this] { cmbFontName_Click(); });
    connect(cmbFontSize, &QComboBox::activated, this, [this] { cmbFontSize_Click(); });
    // With NoInsert, Enter on a size missing from the list emits no activated signal, so typed
    // sizes need this connection to take effect.
    connect(cmbFontSize->lineEdit(), &QLineEdit::returnPressed, this, [this] { cmbFontSize_Click(); });
    // Uses clicked, which setChecked does not emit, so showing an opened template's flag does not
    // count as the user changing it.
    connect(chkMainSub, &QCheckBox::clicked, this, [this] { chkMainSub_Click(); });
}

// The comparison is exact and the first match wins. Callers must be ready for null, which a
// missing bar gives as well as an unknown key.
QAction* frmPreview::ToolButton(QToolBar* bar, const QString& key) {
    if (!bar) return nullptr;
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && a->objectName() == key) return a;
    return nullptr;
}

QAction* frmPreview::ToolMenuEntry(QToolBar* bar, const QString& key, int n) {
    QMenu* m = ButtonMenus(ToolButton(bar, key));
    if (!m) return nullptr;
    // Separators are not counted: with entry, separator, entry, n = 2 gives the last one. An n of
    // 0 or less matches nothing, because the count is raised before it is compared.
    int i = 0;
    for (QAction* a : m->actions())
        if (!a->isSeparator() && ++i == n) return a;
    return nullptr;
}

void frmPreview::SelectRange(int r1, int c1, int r2, int c2) {
    // The corners may come in any order. For (5, 3) to (2, 1) the current cell is sheet row 4,
    // column 2, counted from 0, while the marked range covers rows 1 to 4 and columns 0 to 2.
    sheetRpt->setCurrentCell(r1 - 1, c1 - 1);
    // Making a cell current also selects it, so that selection is dropped before the range is
    // marked.
    sheetRpt->clearSelection();
    sheetRpt->setRangeSelected(QTableWidgetSelectionRange(std::min(r1, r2) - 1, std::min(c1, c2) - 1, std::max(r1, r2) - 1,
                                                          std::max(c1, c2) - 1),
                               true);
    // Comes last, so the report ends with the whole range even if the sheet's own signals set a
    // single cell on the way. The corners are passed on as given, not sorted.
    ExcelRpt.SetSelection(r1, c1, r2, c2);
}

bool frmPreview::IsTopmost() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void frmPreview::setTopmost(bool on) {
    // Without this, a call that changes nothing would still hide and show the window.
    if (IsTopmost() == on) return;
    // Read before the flag changes, since the change itself hides the window. A window that was
    // hidden before stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // A change of the window's flags hides it.
    if (shown) show();
}

void frmPreview::reloadSheet() {
    // Taken before the load, which rebuilds the sheet and may move the current cell.
    const RptRange s = ExcelRpt.Selection();
    LoadDesignSheet();
    // Marks the cell moves that follow as the program's own, for handlers that test the flag; it
    // is lowered again once the selection is back.
    loadingSheet_ = true;
    // A command may have removed the selected rows or columns. With rows 8 to 10 selected and 6
    // rows left, both ends come to row 6. The inner max keeps the limits valid for a report
    // without rows, which gives cell (1, 1).
    const int r1 = std::clamp(s.Row1, 1, std::max(1, ExcelRpt.GetRows())), c1 = std::clamp(s.Col1, 1, std::max(1, ExcelRpt.GetCols()));
    const int r2 = std::clamp(s.Row2, r1, std::max(1, ExcelRpt.GetRows())), c2 = std::clamp(s.Col2, c1, std::max(1, ExcelRpt.GetCols()));
    sheetRpt->setCurrentCell(r1 - 1, c1 - 1);
    sheetRpt->clearSelection();
    sheetRpt->setRangeSelected(QTableWidgetSelectionRange(r1 - 1, c1 - 1, r2 - 1, c2 - 1), true);
    ExcelRpt.SetSelection(r1, c1, r2, c2);
    loadingSheet_ = false;
}

// ---- the main toolbar ----

void frmPreview::tbToolBar_ButtonClick(QAction* Button) {
    if (!Button) return;
    // The window gives up its place above all others while the command runs, as many commands open
    // dialogs; it is put on top again afterwards.
    setTopmost(false);
    const QString key = Button->objectName();
    TrapVoid(WhoOf(this), "tbToolBar_ButtonClick", [&] { runMainCommand(key, Button); });
    setTopmost(true);
}

void frmPreview::runMainCommand(const QString& key, QAction* button) {
    const RptRange s = ExcelRpt.Selection();
    // Points into the report's cells, so it is good only until the first change. The code below
    // reads it before changing anything and looks the cell up again afterwards.
    const RptCell* cur = ExcelRpt.Cell(s.Row1, s.Col1);
    auto toggle = [&](bool RptCellStyle::*flag) {
        // The first cell decides for the whole selection: if it is bold and the others are not,
        // the click makes all of them not bold, and a second click makes all of them bold.
        const bool now = cur && cur->Style.*flag;
        ExcelRpt.SetCellStyles(s.Row1, s.Col1, s.Row2, s.Col2, [&](RptCellStyle& st) { st.*flag = !now; });
        const RptCell* back = ExcelRpt.Cell(s.Row1, s.Col1);
        // The click has already flipped the button, whatever the report did. Setting it from the
        // cell read back keeps it true to the style actually stored.
        button->setChecked(back && back->Style.*flag);
        reloadSheet();
    };
    auto align = [&](int h, int v) {
        ExcelRpt.SetCellStyles(s.Row1, s.Col1, s.Row2, s.Col2, [&](RptCellStyle& st) {
            // 0 means "leave this direction alone", so one helper serves both groups. Horizontal
            // values are stored as given, 1 to 3; vertical ones are stored from 0, so 居上 arrives
            // as 1 and is kept as 0.
            if (h) st.HAlign = h;
            if (v) st.VAlign = v - 1;
        });
        reloadSheet();
    };
    if (key == QLatin1String("Open")) {
        const QString path = GetOpenFileName(QStringLiteral("打开"), DftPathRpt, kDsnOpenFilter, QStringLiteral("tab"));
        if (path.isEmpty()) return;
        // On failure the command ends before the window's file name, kept copy and edit flag are
        // touched.
        if (!ExcelRpt.OpenFile(path)) {
            WriteErrLog(WhoOf(this), QStringLiteral("OpenRptFile"), path, OpenFailedText());
            MsgBox(RptDamagedTemplateText(path, true), vbExclamation);
            return;
        }
        mstrFileName = ExcelRpt.FileName();
        mbNoTemplate = false;
        // The opened template is the one a tab switch goes back to.
        mvRptBuf = ExcelRpt.SaveToBuffer();
        mbDesignEdited = false;
        chkMainSub->blockSignals(true);
        // The main/detail setting travels in the template as the user value of cell (1, 1), where
        // 1 means on.
        chkMainSub->setChecked(ExcelRpt.GetCellUserValue(1, 1) == 1);
        chkMainSub->blockSignals(false);
        reloadSheet();
    } else if (key == QLatin1String("Save")) {
        // Asked here although saveDesign asks again, because the branch for a sheet never saved
        // writes the file without going through saveDesign.
        if (designSaveRefused()) return;
        if (mstrFileName.left(2) == QStringLiteral("表格")) {
            // A sheet never saved: the control's own save dialog.
            const QString path = GetSaveFileName(QStringLiteral("另存为..."), DftPathRpt, kDsnSaveFilter, QStringLiteral("tab"));
            if (path.isEmpty()) return;
            if (!ExcelRpt.SaveFile(path)) Err::Raise(75, QStringLiteral("不能保存文件：") + path);
            if (TemplateSaved) TemplateSaved(path);
            return;
        }
        const QString target = mstrFileName;
        const DesignSaved saved = saveDesign();
        // Cancelled also covers a refused right; in both cases the command ends without a message.
        if (saved == DesignSaved::Cancelled) return;
        if (saved == DesignSaved::Failed) Err::Raise(75, QStringLiteral("不能保存文件：") + target);
        // Uses mstrFileName and not target: a workbook template has been saved as a .tab by now,
        // and its new name is the one to show.
        MsgBox(QStringLiteral("保存文件【") + mstrFileName + QStringLiteral("】成功！"), vbInformation);
    } else if (key == QLatin1String("SaveAs")) {
        if (designSaveRefused()) return;
        // Beside the template opened, so a copy stays in the folder its report window lists.
        const QFileInfo opened(mstrFileName);
        // A name without a full path, or one whose folder no longer exists, falls back to the
        // default report folder.
        const QString folder = opened.isAbsolute() && opened.dir().exists() ? opened.absolutePath() : DftPathRpt;
        const QString path = ShowSaveFileDlg(folder + u'/' + opened.completeBaseName(), QStringLiteral("tab"), QString());
        if (path.isEmpty()) return;
        // The window goes on with the template it opened: its name, its kept copy and whether it has
        // changes since stay.
        const bool modified = ExcelRpt.Modified();
        const QString current = ExcelRpt.FileName();
        const bool ok = ExcelRpt.SaveFile(path);
        // Put back before the result is looked at, so a failed write also leaves the window with
        // its own name and state.
        ExcelRpt.SetModified(modified);
        ExcelRpt.SetFileName(current);
        if (!ok) Err::Raise(75, QStringLiteral("不能保存文件：") + path);
        if (TemplateSaved) TemplateSaved(path);
        MsgBox(QStringLiteral("另存为文件【") + path + QStringLiteral("】成功！"), vbInformation);
    } else if (key == QLatin1String("PrintPreview")) {
        // The template as designed now is filled; the design tab keeps it unfilled.
        const QByteArray design = ExcelRpt.SaveToBuffer(), kept = mvRptBuf;
        // Read now because the preview and the reload further down can change it.
        const bool modified = ExcelRpt.Modified();
        // The design stands in for the kept copy only while the preview runs. Restoring the copy
        // afterwards means that a preview does not count as accepting the edits.
        mvRptBuf = design;
        PrintPreviewEx(true, 0);
        mvRptBuf = kept;
        // Puts the design back only if the window is still on the design tab. The modified flag is
        // set after the load, so that the load cannot decide it.
        if (tabRpt->currentIndex() == 1) {
            ExcelRpt.LoadFromBuffer(design);
            ExcelRpt.SetModified(modified);
            ExcelRpt.SetDesignMode(true);
            stkRpt->setCurrentWidget(sheetRpt);
            reloadSheet();
        }
    } else if (key == QLatin1String("Print")) {
        if (OutputRefused()) return;
        if (mbNoTemplate) {
            MsgBox(OpenFailedText(), vbExclamation);
            return;
        }
        QString err;
        if (!PrintSeam::PrintReport(ExcelRpt, &err)) Err::Raise(482, err);
    } else if (key == QLatin1String("PrintPaperSet")) {
        ExcelRpt.Switch().Paper = true;
        ShowPageSetup();
    } else if (key == QLatin1String("PrintSet")) {
        ShowPrintSetup();
    } else if (key == QLatin1String("Bold")) {
        toggle(&RptCellStyle::Bold);
    } else if (key == QLatin1String("Italic")) {
        toggle(&RptCellStyle::Italic);
    } else if (key == QLatin1String("Underline")) {
        toggle(&RptCellStyle::Underline);
    } else if (key == QLatin1String("AutoWrap")) {
        ExcelRpt.SetAutoWrap(!ExcelRpt.AutoWrap());
        reloadSheet();
    } else if (key == QLatin1String("Horz Left")) {
        align(1, 0);
    } else if (key == QLatin1String("Horz Center")) {
        align(2, 0);
    } else if (key == QLatin1String("Horz Right")) {
        align(3, 0);
    } else if (key == QLatin1String("Vert Top")) {
        align(0, 1);
    } else if (key == QLatin1String("Vert Center")) {
        align(0, 2);
    } else if (key == QLatin1String("Vert Bottom")) {
        align(0, 3);
    } else if (key == QLatin1String("Line Style")) {
        ShowLineStyleDialog();
    } else if (key == QLatin1String("SlashLine")) {
        ShowSlashLineDialog();
    }
    // "New", "Cut", "Copy", "Paste" and a click on the two border buttons do nothing.
}

void frmPreview::tbToolBar_ButtonMenuClick(QAction* Button, QAction* ButtonMenu) {
    if (!Button || !ButtonMenu) return;
    const QString key = Button->objectName();
    // The position in the menu is the border kind, from 0, in the order of kDsnDrawKinds and
    // kDsnClearKinds.
    const int kind = ButtonMenus(Button)->actions().indexOf(ButtonMenu);
    const RptRange s = ExcelRpt.Selection();
    if (key == QLatin1String("DrawLine")) {
        int style = 0;
        quint32 color = 0;
        // The three steps are guarded one by one: if the style or the colour cannot be read, the
        // line is still drawn, thin and black by the defaults above.
        dsnStep([&] { style = std::max(0, cmbLineStyle->currentIndex()); });
        // The colour of the selection's first cell's text.
        dsnStep([&] {
            const RptCell* c = ExcelRpt.Cell(s.Row1, s.Col1);
            // A negative colour means that the cell has none of its own; the line then stays
            // black.
            if (c && c->Style.ForeColor >= 0) color = quint32(c->Style.ForeColor);
        });
        dsnStep([&] { ExcelRpt.SetBorders(s.Row1, s.Col1, s.Row2, s.Col2, style, color, kind); });
    } else if (key == QLatin1String("ClearCellBorder")) {
        // Style -1 removes the sides that the kind names; the colour has no meaning here.
        dsnStep([&] { ExcelRpt.SetBorders(s.Row1, s.Col1, s.Row2, s.Col2, -1, 0, kind); });
    }
    reloadSheet();
}

// ---- the cell toolbar ----

void frmPreview::tbRptEx_ButtonClick(QAction* Button) {
    if (!Button) return;
    const QString key = Button->objectName();
    const RptRange s = ExcelRpt.Selection();
    auto color = [&](qint64 RptCellStyle::*which, const QString& title) {
        const RptCell* c = ExcelRpt.Cell(s.Row1, s.Col1);
        // -1 stands for "no colour set", also when the cell does not exist, and makes the dialog
        // start at white.
        const qint64 now = c ? c->Style.*which : -1;
        const QColor start = now >= 0 ? QColor(int(now >> 16 & 0xff), int(now >> 8 & 0xff), int(now & 0xff)) : QColor(Qt::white);
        const QColor chosen = GetColor(start, title);
        // Closing the dialog without a choice gives an invalid colour, and the selection keeps its
        // own.
        if (!chosen.isValid()) return;
        // Packs the bytes in the order in which the delegate takes border colours apart: red 255,
        // green 128 and blue 0 give 0xFF8000.
        const qint64 rgb = (qint64(chosen.red()) << 16) | (chosen.green() << 8) | chosen.blue();
        ExcelRpt.SetCellStyles(s.Row1, s.Col1, s.Row2, s.Col2, [&](RptCellStyle& st) { st.*which = rgb; });
    };
    dsnStep([&] {
        // MergeCells takes both rows first and then both columns, unlike the neighbouring calls,
        // which take corner by corner. "insert cell", "insert row" and "insert col" go by the
        // first selected cell and add one, however much is selected, while the delete commands
        // cover the whole selection.
        if (key == QLatin1String("cell combination")) ExcelRpt.MergeCells(s.Row1, s.Row2, s.Col1, s.Col2);
        else if (key == QLatin1String("cell uncombination")) ExcelRpt.UnmergeCells(s.Row1, s.Col1, s.Row2, s.Col2);
        else if (key == QLatin1String("insert cell")) ExcelRpt.InsertCells(s.Row1, s.Col1, s.Row1, s.Col1, true);
        else if (key == QLatin1String("insert row")) ExcelRpt.InsertCells(s.Row1, 1, s.Row1, std::max(1, ExcelRpt.GetCols()), true);
        else if (key == QLatin1String("insert col")) ExcelRpt.InsertCols(s.Col1, s.Col1);
        else if (key == QLatin1String("ClearCell")) ExcelRpt.ClearCells(s.Row1, s.Col1, s.Row2, s.Col2);
        else if (key == QLatin1String("DeleteCell")) ExcelRpt.DeleteCells(s.Row1, s.Col1, s.Row2, s.Col2);
        else if (key == QLatin1String("DeleteRow")) ExcelRpt.DeleteRows(s.Row1, s.Row2);
        else if (key == QLatin1String("DeleteCol")) ExcelRpt.DeleteCols(s.Col1, s.Col2);
        else if (key == QLatin1String("cell backcolor")) color(&RptCellStyle::BackColor, QStringLiteral("单元背景色"));
        else if (key == QLatin1String("text color")) color(&RptCellStyle::ForeColor, QStringLiteral("字体颜色"));
        else if (key == QLatin1String("Sum")) {
            ExcelRpt.SumCells(s.Row1, s.Col1, s.Row2, s.Col2, 3);
            ExcelRpt.Refresh();
        } else if (key == QLatin1String("function")) ShowFunctionList();
        else if (key == QLatin1String("databasewizard")) ShowDataWizard();
        else if (key == QLatin1String("OnSetCellUserStringValue")) RunMenuCommand(QStringLiteral("ChinaExcel.OnSetCellUserStringValue"));
        else if (key == QLatin1String("SetRowLabel")) {
            // The button works as a switch: with a fixed header in place, a click removes it
            // wherever the selection stands; without one, it sets it.
            if (ExcelRpt.GetFixedRows() > 0) {
                ExcelRpt.SetFixedHeaderRows(0);
                Button->setChecked(false);
                // Leaves only the lambda, so the sheet is still reloaded below.
                return;
            }
            // The header runs from row 1 to the first selected row: with row 3 selected, rows 1 to
            // 3 are fixed. If the report refuses, the button is released again, since the click
            // had already pressed it.
            const int n = s.Row1;
            if (ExcelRpt.SetFixedHeaderRows(n)) {
                MsgBox(QStringLiteral("已经成功设置将前【") + QString::number(n) + QStringLiteral("】行固定行表头！"), vbInformation);
                Button->setChecked(true);
            } else {
                MsgBox(QStringLiteral("设置固定表头失败，不能选择具有组合行的单元设置,请选择没有组合行的行设置！"), vbCritical);
                Button->setChecked(false);
            }
        }
        // "Format" has no action of its own.
    });
    // Runs even when the command failed, so the sheet shows whatever the report holds now.
    reloadSheet();
}

void frmPreview::tbRptEx_ButtonMenuClick(QAction* Button, QAction* ButtonMenu) {
    // The format menu's one entry ("autowrap", compared lower-cased) has no action.
    (void)Button;
    (void)ButtonMenu;
}

// ---- the third toolbar ----

void frmPreview::tbToolBarEx_ButtonMenuClick(QAction* Button, QAction* ButtonMenu) {
    if (!Button || !ButtonMenu) return;
    setTopmost(false);
    const QString key = ButtonMenu->objectName();
    TrapVoid(WhoOf(tbToolBarEx), "tbToolBarEx_ButtonMenuClick", [&] { runExMenuCommand(key); },
             QString::number(tabRpt->currentIndex()));
    unsetCursor();
    // Stands outside the trap above, so it needs a guard of its own; a failed redraw is passed
    // over.
    dsnStep([&] { reloadSheet(); });
}

void frmPreview::runExMenuCommand(const QString& key) {
    const RptRange s = ExcelRpt.Selection();
    if (key == QLatin1String("databasewizard")) ShowDataWizard();
    else if (key == QLatin1String("PrintPaperSet")) ShowPageSetup();
    else if (key == QLatin1String("PrintSet")) ShowPrintSetup();
    else if (key == QLatin1String("SetOnePrintPageDetailZoneRows") || key == QLatin1String("SetMinRows") ||
             key == QLatin1String("SetPageFooterRows") || key == QLatin1String("SetPagePreFooterRows"))
        savePrompt(key);
    else if (key == QLatin1String("InsertImageFile") || key == QLatin1String("InsertImageFileCell")) {
        const QString path = GetOpenFileName(QStringLiteral("插入图片"), QString(), kDsnImageFilter);
        // A cancelled dialog ends the command quietly; only a file that was chosen but not
        // accepted as a picture raises an error.
        if (path.isEmpty()) return;
        const bool ok = key == QLatin1String("InsertImageFile") ? ExcelRpt.InsertFloatPicture(s.Row1, s.Col1, path)
                                                                 : ExcelRpt.SetCellPictureFile(s.Row1, s.Col1, path);
        if (!ok) Err::Raise(481, QStringLiteral("图片无效：") + path);
    } else if (key == QLatin1String("SetAutoImg")) ExcelRpt.SetCellUserValue(s.Row1, s.Col1, s.Row2, s.Col2, 1005);
    else if (key == QLatin1String("SetCellFinanceHeadType")) ExcelRpt.SetFinanceType(s.Row1, s.Col1, s.Row2, s.Col2, 1);
    else if (key == QLatin1String("SetCellFinanceType")) ExcelRpt.SetFinanceType(s.Row1, s.Col1, s.Row2, s.Col2, 2);
    else if (key == QLatin1String("SetCellNormalType")) {
        for (int r = s.Row1; r <= s.Row2; ++r)
            for (int c = s.Col1; c <= s.Col2; ++c) ExcelRpt.SetFinanceType(r, c, r, c, 0);
    } else if (key == QLatin1String("OnFunctionList")) ShowFunctionList();
    else if (key == QLatin1String("SumVert")) {
        // Columns past Z take two letters (AA, AB …).
        const QString col = office::ColumnLetters(s.Col1);
        ExcelRpt.SetCellText(s.Row1 + 1, s.Col1, QStringLiteral("=Sum(") + col + QString::number(s.Row1) + u':' + col + QStringLiteral("0)"));
        ExcelRpt.Refresh();
    } else if (key == QLatin1String("FieldPageCount")) putFormula(QStringLiteral("=FieldPageCount(\"@SumP\",0)"), true);
    else if (key == QLatin1String("PAGE")) putFormula(QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""), false);
    else if (key == QLatin1String("Now")) putFormula(QStringLiteral("=Now()"), false);
}

void frmPreview::putFormula(const QString& text, bool message) {
    const RptRange s = ExcelRpt.Selection();
    // Only the first cell of the selection receives the formula, and its former text is replaced.
    ExcelRpt.SetCellText(s.Row1, s.Col1, text);
    ExcelRpt.Refresh();
    if (message)
        MsgBox(QStringLiteral("已经成功设置缺省对SumP字段做分页小计，如果要对其他字段做分页小计，请修改SumP"), vbExclamation);
}

// Writes no file: it asks for one of four row counts, offering the present value, and hands the
// answer to the report. The key picks both the texts and the setter, so a new count needs a branch
// in each half; an unknown key would show the texts of the minimum rows.
void frmPreview::savePrompt(const QString& key) {
    QString title, prompt;
    long current = 0;
    if (key == QLatin1String("SetOnePrintPageDetailZoneRows")) title = kDsnRowsTitle, prompt = kDsnRowsPrompt, current = ExcelRpt.GetPageRows();
    else if (key == QLatin1String("SetPageFooterRows")) title = kDsnFooterTitle, prompt = kDsnFooterPrompt, current = ExcelRpt.GetFooterRows();
    else if (key == QLatin1String("SetPagePreFooterRows"))
        title = kDsnPreFooterTitle, prompt = kDsnPreFooterPrompt, current = ExcelRpt.GetPreFooterRows();
    else title = kDsnMinRowsTitle, prompt = kDsnMinRowsPrompt, current = long(ExcelRpt.GetCellUserValue(1, 2));
    const QString answer = InputBox(prompt, title, QString::number(current));
    // An emptied box and a cancelled one look the same here and change nothing. To switch a
    // setting off the user has to enter 0.
    if (answer.isEmpty()) return;
    // A text that is no number, or out of the integer's range, raises here and is logged.
    if (key == QLatin1String("SetMinRows")) {
        // The report has no setter of its own in use for this count: it is kept as the user value
        // of cell (1, 2), beside the main/detail flag in (1, 1), and read back from there above.
        ExcelRpt.SetCellUserValue(1, 2, 1, 2, double(CLng(answer)));
        return;
    }
    const int n = CInt(answer);
    if (key == QLatin1String("SetOnePrintPageDetailZoneRows")) ExcelRpt.SetPageRows(n);
    else if (key == QLatin1String("SetPageFooterRows")) ExcelRpt.SetFooterRows(n);
    else ExcelRpt.SetPreFooterRows(n);
}

// ---- the boxes ----

void frmPreview::cmbFontName_Click() {
    const RptRange s = ExcelRpt.Selection();
    const QString name = cmbFontName->currentText();
    // Applies to the whole selection and changes the family only; size, weight and the other style
    // fields of each cell stay as they were.
    ExcelRpt.SetCellStyles(s.Row1, s.Col1, s.Row2, s.Col2, [&](RptCellStyle& st) { st.FontName = name; });
    ExcelRpt.Refresh();
    reloadSheet();
}

void frmPreview::cmbFontSize_Click() {
    const RptRange s = ExcelRpt.Selection();
    dsnStep([&] {
        const int i = cmbFontSize->findText(cmbFontSize->currentText(), Qt::MatchExactly);
        // A listed size is computed from the entry's data, kept in quarters: data of 42 gives
        // 10.5. This lets an entry's text be something other than a number. A typed text that
        // matches no entry is read as the size itself.
        const float size = i >= 0 ? float(cmbFontSize->itemData(i).toDouble() / 4) : float(Val(cmbFontSize->currentText()));
        ExcelRpt.SetCellStyles(s.Row1, s.Col1, s.Row2, s.Col2, [&](RptCellStyle& st) { st.FontSize = size; });
    });
    dsnStep([&] { ExcelRpt.Refresh(); });
    reloadSheet();
}

// ---- the cell notification ----

void frmPreview::RefreshDesignToolbar() {
    // Index 1 is the design tab; on the other tab the toolbars keep their last state.
    if (tabRpt->currentIndex() != 1) return;
    const RptRange s = ExcelRpt.Selection();
    const RptCell* c = ExcelRpt.Cell(s.Row1, s.Col1);
    // A copy, so later calls on the report cannot change it midway. Where no cell exists, the
    // default style is shown.
    const RptCellStyle st = c ? c->Style : RptCellStyle{};
    auto press = [&](QToolBar* bar, const char* key, bool on) {
        if (QAction* a = ToolButton(bar, QLatin1String(key))) a->setChecked(on);
    };
    dsnStep([&] {
        press(tbToolBar, "Horz Left", st.HAlign == 1);
        press(tbToolBar, "Horz Center", st.HAlign == 2);
        press(tbToolBar, "Horz Right", st.HAlign == 3);
        // The stored value counts from 0, so 1 is added to compare it with the same 1 to 3 that
        // align takes in runMainCommand.
        press(tbToolBar, "Vert Top", st.VAlign + 1 == 1);
        press(tbToolBar, "Vert Center", st.VAlign + 1 == 2);
        press(tbToolBar, "Vert Bottom", st.VAlign + 1 == 3);
    });
    dsnStep([&] {
        press(tbToolBar, "Bold", st.Bold);
        press(tbToolBar, "Italic", st.Italic);
        press(tbToolBar, "Underline", st.Underline);
        // Unlike the three above, this is a setting of the report, not of the cell, so moving to
        // another cell does not change it.
        press(tbToolBar, "AutoWrap", ExcelRpt.AutoWrap());
    });
    dsnStep([&] { press(tbRptEx, "SetRowLabel", ExcelRpt.GetFixedRows() > 0); });
    dsnStep([&] {
        const double size = st.FontSize > 0 ? st.FontSize : ReportControl::kDefaultFontSize;
        // The size is shown as a whole number, halves rounded up: 10.5 appears as 11. A cell with
        // no size of its own shows the control's default.
        cmbFontSize->setEditText(QString::number(std::lround(size)));
        const QString name = st.FontName.isEmpty() ? QStringLiteral("宋体") : st.FontName;
        // A family the list lacks shows none, never the family of the cell shown before.
        cmbFontName->setCurrentIndex(cmbFontName->findText(name));
    });
    dsnStep([&] { ExcelRpt.Refresh(); });
    mbDesignEdited = true;
    dsnStep([&] {
        // Removed first because this runs again and again; adding alone would give the pop-up menu
        // one more entry each time. Adding it anew also brings its check mark up to date.
        ExcelRpt.RemoveMenuItem(kDsnAutoWrapMenu);
        ExcelRpt.AddMenuItem(kDsnAutoWrapMenu, kDsnAutoWrapCommand, 2, ExcelRpt.AutoWrap());
    });
}

void frmPreview::setUpDesignSheet() {
    // The sheet draws the control's borders, diagonals and finance slots over its cells.
    sheetRpt->setItemDelegate(new DsnSheetDelegate(ExcelRpt, sheetRpt));
    sheetRpt->installEventFilter(this);
}

// Delete and Backspace on the sheet clear the selection's texts, as in a spreadsheet (a cell being typed
// into has them itself: its editor takes the keys).
bool frmPreview::eventFilter(QObject* o, QEvent* e) {
    if (o == sheetRpt && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Only the bare keys count, so combinations such as Shift+Delete go on to the sheet as
        // usual.
        if ((k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) && k->modifiers() == Qt::NoModifier) {
            const RptRange s = ExcelRpt.Selection();
            ExcelRpt.ClearCells(s.Row1, s.Col1, s.Row2, s.Col2);
            mbDesignEdited = true;
            reloadSheet();
            // Reports the key as handled, which keeps the table from acting on it too.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// A spreadsheet template is saved as a .tab the user names beside it: the control writes its own format,
// which would leave the workbook unreadable. The window then goes on with the .tab.
// Templates are the installation's, shared by every user: saving one needs 修改 of 统计报表.
bool frmPreview::designSaveRefused() { return CheckOperPerm(1077, 3); }

frmPreview::DesignSaved frmPreview::saveDesign() {
    // A refused right counts as Cancelled and not as Failed, so the caller does not add an error
    // message about the file.
    if (designSaveRefused()) return DesignSaved::Cancelled;
    QString path = mstrFileName;
    if (IsWorkbookTemplate(path)) {
        const QFileInfo fi(path);
        // Proposes the same folder and base name with the new ending: for "sales.xlsx" it offers
        // "sales.tab".
        path = GetSaveFileName(QStringLiteral("另存为..."), fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".tab"),
                               kDsnSaveFilter, QStringLiteral("tab"));
        if (path.isEmpty()) return DesignSaved::Cancelled;
        // The user can still type a workbook's name in the dialog. It is turned down before
        // anything is written, which leaves the workbook as it was.
        if (IsWorkbookTemplate(path)) return DesignSaved::Failed;
    }
    // Nothing of the window's state has changed up to here, so after a failure it still has its
    // old name, its kept copy and its edit flag.
    if (!ExcelRpt.SaveFile(path)) return DesignSaved::Failed;
    const bool renamed = path != mstrFileName;
    mstrFileName = path;
    // Only a new name is announced, because a file saved in place is listed already. The name is
    // stored first, so a listener that looks at the window finds the new one.
    if (renamed && TemplateSaved) TemplateSaved(path);
    // The saved design becomes the copy that a tab switch goes back to; without this, a switch
    // would bring back the state from before the save.
    mvRptBuf = ExcelRpt.SaveToBuffer();
    mbDesignEdited = false;
    return DesignSaved::Saved;
}
