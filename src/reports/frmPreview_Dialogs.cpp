// The report control's own dialogs on the design tab: page and printer set-up, line style, diagonal
// line, the function list and the data wizard. Each runs through frmPreviewSeam::RunModal.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/db/clsDbAdo.h"
#include "reports/frmPreview.h"
#include "platform/ui/ToolbarButton.h"
#include "settings/PrintSeam.h"

namespace {

// A callable set in frmPreviewSeam::RunModal takes the place of the modal loop; while it is empty
// the dialog runs its own exec. The callers compare the result with QDialog::Accepted and then
// read the dialog's widgets, so a replacement must return a dialog code and leave the dialog
// alive.
int dlgRun(QDialog* d) {
    if (frmPreviewSeam::RunModal()) return frmPreviewSeam::RunModal()(d);
    return d->exec();
}

QDialogButtonBox* dlgButtons(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    b->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

QListWidget* dlgList(QDialog* d, const char* name, const QStringList& items, int current) {
    auto* l = new QListWidget(d);
    l->setObjectName(QLatin1String(name));
    l->addItems(items);
    l->setCurrentRow(current);
    return l;
}

// A printer for the set-up dialogs: the default one, or a PDF writer where there is none.
std::unique_ptr<QPrinter> dlgPrinter() {
    QString err;
    // With a print directory set, no real printer is asked for: p stays null and the PDF branch
    // below runs, as it does when NewPrinter gives nothing.
    std::unique_ptr<QPrinter> p = PrintSeam::PrintDir().isEmpty() ? PrintSeam::NewPrinter(QPrinter::HighResolution, &err) : nullptr;
    if (!p) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The format also serves as a flag: ShowPageSetup looks at outputFormat() to tell this
        // printer from a native one.
        p->setOutputFormat(QPrinter::PdfFormat);
    }
    return p;
}

// The engine's functions as the list offers them: what is inserted and what it gives.
const std::pair<const char*, const char*> kDlgFunctions[] = {
    {"Sum(A1:A2)", "求和：区域中各单元的数值之和；以第0行结束的区域到数据区的最后一行"},
    {"Page()", "当前打印页的页码"},
    {"MaxPage()", "打印的总页数"},
    {"Now()", "打印时的日期和时间"},
    {"FieldPageCount(\"@SumP\",0)", "本页中数据字段SumP的小计"},
};

} // namespace

// Two routes lead to the same SetPageLayout call: Qt's dialog for a native printer, or a form
// built here for the PDF one. Cancelling either returns first, so the template keeps its layout.
void frmPreview::ShowPageSetup() {
    std::unique_ptr<QPrinter> printer = dlgPrinter();
    printer->setPageLayout(ExcelRpt.PageLayout());
    if (printer->outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dlg(printer.get(), this);
        dlg.setObjectName(QStringLiteral("dlgPageSetup"));
        if (dlgRun(&dlg) != QDialog::Accepted) return;
        ExcelRpt.SetPageLayout(printer->pageLayout());
        return;
    }
    // Without a printer the desktop's dialog cannot run: paper, orientation and margins of our own.
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgPageSetup"));
    dlg.setWindowTitle(QStringLiteral("页面设置"));
    auto* form = new QFormLayout(&dlg);
    const QPageLayout now = ExcelRpt.PageLayout();
    auto* cmbPaper = new QComboBox(&dlg);
    cmbPaper->setObjectName(QStringLiteral("cmbPaper"));
    for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter, QPageSize::Legal})
        cmbPaper->addItem(QPageSize::name(id), int(id));
    // A paper outside the six gets an entry of its own with data -1, which no page size id uses.
    // For A2, at is -1, the entry lands at index 6 and count() - 1 selects it.
    const int at = cmbPaper->findData(int(now.pageSize().id()));
    if (at < 0) cmbPaper->addItem(now.pageSize().name(), -1);
    cmbPaper->setCurrentIndex(at >= 0 ? at : cmbPaper->count() - 1);
    form->addRow(QStringLiteral("纸张"), cmbPaper);
    auto* cmbOrient = new QComboBox(&dlg);
    cmbOrient->setObjectName(QStringLiteral("cmbOrientation"));
    cmbOrient->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    cmbOrient->setCurrentIndex(now.orientation() == QPageLayout::Landscape ? 1 : 0);
    form->addRow(QStringLiteral("方向"), cmbOrient);
    const QMarginsF m = now.margins(QPageLayout::Millimeter);
    QDoubleSpinBox* margins[4];
    const char* names[] = {"txtLeft", "txtTop", "txtRight", "txtBottom"};
    const char* captions[] = {"左边距(毫米)", "上边距(毫米)", "右边距(毫米)", "下边距(毫米)"};
    const double values[] = {m.left(), m.top(), m.right(), m.bottom()};
    for (int k = 0; k < 4; ++k) {
        margins[k] = new QDoubleSpinBox(&dlg);
        margins[k]->setObjectName(QLatin1String(names[k]));
        // The range is set before the value because the spin box clamps: a margin of 120 is shown
        // as 100, and OK then stores 100.
        margins[k]->setRange(0, 100);
        margins[k]->setValue(values[k]);
        form->addRow(QString::fromUtf8(captions[k]), margins[k]);
    }
    form->addRow(dlgButtons(&dlg));
    if (dlgRun(&dlg) != QDialog::Accepted) return;
    const int id = cmbPaper->currentData().toInt();
    // Data -1 means the unlisted paper was kept, so its original QPageSize is reused whole; an id
    // could not bring back a custom size.
    const QPageSize size = id >= 0 ? QPageSize(QPageSize::PageSizeId(id)) : now.pageSize();
    ExcelRpt.SetPageLayout(QPageLayout(size, cmbOrient->currentIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(margins[0]->value(), margins[1]->value(), margins[2]->value(), margins[3]->value()),
                                       QPageLayout::Millimeter));
}

// Nothing is printed here. Of what the print dialog offers, only paper and orientation are copied
// to the report; copies, page range and the like go away with the printer.
void frmPreview::ShowPrintSetup() {
    std::unique_ptr<QPrinter> printer = dlgPrinter();
    printer->setPageLayout(ExcelRpt.PageLayout());
    QPrintDialog dlg(printer.get(), this);
    dlg.setObjectName(QStringLiteral("dlgPrintSet"));
    if (dlgRun(&dlg) != QDialog::Accepted) return;
    // The paper and its orientation chosen there; the margins stay the template's.
    QPageLayout layout = ExcelRpt.PageLayout();
    layout.setPageSize(printer->pageLayout().pageSize());
    layout.setOrientation(printer->pageLayout().orientation());
    ExcelRpt.SetPageLayout(layout);
}

// The rows offered come from the line style box and the DrawLine button's menu, and their row
// numbers go straight to SetBorders. Reordering either source therefore changes what a chosen row
// means.
void frmPreview::ShowLineStyleDialog() {
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgLineStyle"));
    dlg.setWindowTitle(QStringLiteral("线型设置"));
    auto* v = new QVBoxLayout(&dlg);
    QStringList styles;
    for (int i = 0; i < cmbLineStyle->count(); ++i) styles << cmbLineStyle->itemText(i);
    QListWidget* lstStyle = dlgList(&dlg, "lstStyle", styles, std::max(0, cmbLineStyle->currentIndex()));
    QStringList kinds;
    for (QAction* a : ButtonMenus(ToolButton(tbToolBar, QStringLiteral("DrawLine")))->actions()) kinds << a->text();
    QListWidget* lstKind = dlgList(&dlg, "lstKind", kinds, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(lstStyle);
    h->addWidget(lstKind);
    v->addLayout(h);
    v->addWidget(dlgButtons(&dlg));
    if (dlgRun(&dlg) != QDialog::Accepted) return;
    const RptRange s = ExcelRpt.Selection();
    // Without a current row currentRow() is -1, which std::max turns into 0, the first entry.
    ExcelRpt.SetBorders(s.Row1, s.Col1, s.Row2, s.Col2, std::max(0, lstStyle->currentRow()), 0, std::max(0, lstKind->currentRow()));
}

// The row number is the stored Slash value, so the order of the four entries is fixed: 0 is none
// and 3 is both diagonals. The list opens on the value of the selection's top-left cell, or on 0
// where no cell exists, and OK gives the choice to the whole selection.
void frmPreview::ShowSlashLineDialog() {
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgSlashLine"));
    dlg.setWindowTitle(QStringLiteral("斜线设置"));
    auto* v = new QVBoxLayout(&dlg);
    const RptRange s = ExcelRpt.Selection();
    const RptCell* c = ExcelRpt.Cell(s.Row1, s.Col1);
    QListWidget* lst = dlgList(&dlg, "lstSlash",
                               {QStringLiteral("无斜线"), QStringLiteral("左上至右下"), QStringLiteral("左下至右上"),
                                QStringLiteral("双斜线")},
                               c ? c->Style.Slash : 0);
    v->addWidget(lst);
    v->addWidget(dlgButtons(&dlg));
    if (dlgRun(&dlg) != QDialog::Accepted) return;
    const int slash = std::clamp(lst->currentRow(), 0, 3);
    // The lambda changes Slash alone, so the rest of a cell's style stays as it was, even where
    // the selected cells differ.
    ExcelRpt.SetCellStyles(s.Row1, s.Col1, s.Row2, s.Col2, [slash](RptCellStyle& st) { st.Slash = slash; });
}

// Rows of lstFunction and entries of kDlgFunctions share one index, so the list must keep the
// table's order: sorting it would show the wrong explanation.
void frmPreview::ShowFunctionList() {
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgFunctionList"));
    dlg.setWindowTitle(QStringLiteral("函数列表"));
    auto* v = new QVBoxLayout(&dlg);
    QStringList names;
    for (const auto& [f, what] : kDlgFunctions) names << QString::fromUtf8(f);
    QListWidget* lst = dlgList(&dlg, "lstFunction", names, 0);
    auto* lbl = new QLabel(&dlg);
    lbl->setObjectName(QStringLiteral("lblInfo"));
    lbl->setWordWrap(true);
    auto info = [lbl, lst] {
        const int i = lst->currentRow();
        lbl->setText(i >= 0 && i < int(std::size(kDlgFunctions)) ? QString::fromUtf8(kDlgFunctions[i].second) : QString());
    };
    connect(lst, &QListWidget::currentRowChanged, &dlg, info);
    // dlgList set the current row before the signal was connected, so the first explanation has to
    // be filled in by hand.
    info();
    v->addWidget(lst);
    v->addWidget(lbl);
    v->addWidget(dlgButtons(&dlg));
    if (dlgRun(&dlg) != QDialog::Accepted || lst->currentRow() < 0) return;
    // Into the current cell: a formula there takes the function at its end, any other text gives way.
    const RptRange s = ExcelRpt.Selection();
    const QString now = ExcelRpt.GetCellText(s.Row1, s.Col1);
    const QString f = lst->currentItem()->text();
    // "=1+" with Page() chosen becomes "=1+Page()", while "Total" or an empty cell becomes
    // "=Page()".
    ExcelRpt.SetCellText(s.Row1, s.Col1, now.startsWith(u'=') ? now + f : u'=' + f);
}

// Choosing a table writes a query, the fields button runs it to list its columns, and OK stores
// the query and puts the ticked columns into cells. Until OK the report is not touched.
void frmPreview::ShowDataWizard() {
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgDataWizard"));
    dlg.setWindowTitle(QStringLiteral("设置取数向导"));
    dlg.resize(520, 420);
    auto* v = new QVBoxLayout(&dlg);
    auto* form = new QFormLayout;
    auto* cmbTable = new QComboBox(&dlg);
    cmbTable->setObjectName(QStringLiteral("cmbTable"));
    form->addRow(QStringLiteral("数据表"), cmbTable);
    auto* txtSql = new QPlainTextEdit(ExcelRpt.GetDataQuery(), &dlg);
    txtSql->setObjectName(QStringLiteral("txtSql"));
    form->addRow(QStringLiteral("查询语句"), txtSql);
    v->addLayout(form);
    auto* cmdFields = new QPushButton(QStringLiteral("查看字段"), &dlg);
    cmdFields->setObjectName(QStringLiteral("cmdFields"));
    v->addWidget(cmdFields);
    auto* lstFields = new QListWidget(&dlg);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    v->addWidget(lstFields, 1);
    auto* lblInfo = new QLabel(&dlg);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    v->addWidget(lblInfo);
    auto* optDetail = new QRadioButton(QStringLiteral("明细字段(@)"), &dlg);
    optDetail->setObjectName(QStringLiteral("optDetail"));
    optDetail->setChecked(true);
    auto* optMain = new QRadioButton(QStringLiteral("主表字段(#)"), &dlg);
    optMain->setObjectName(QStringLiteral("optMain"));
    auto* h = new QHBoxLayout;
    h->addWidget(optDetail);
    h->addWidget(optMain);
    h->addStretch(1);
    v->addLayout(h);
    v->addWidget(dlgButtons(&dlg));

    clsDbAdo* db = ExcelRpt.DataSource();
    if (db) {
        // DBType 1 is asked through information_schema, limited to the current schema; any other
        // value goes to sqlite_master, where names beginning with sqlite are left out.
        const QString sql = db->DBType == 1 ? QStringLiteral("Select table_name From information_schema.tables Where "
                                                             "table_schema = current_schema() Order By table_name")
                                            : QStringLiteral("Select name From sqlite_master Where type In ('table','view') "
                                                             "And name Not Like 'sqlite%' Order By name");
        if (RecordsetPtr rs = db->OpenRs(sql))
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) cmbTable->addItem(rs->Fields(0).toString());
    }
    cmbTable->setCurrentIndex(-1);
    // activated comes only from the user's own choice, so filling and resetting the box above does
    // not overwrite the report's query.
    connect(cmbTable, &QComboBox::activated, &dlg, [cmbTable, txtSql] {
        const QString t = cmbTable->currentText();
        // Names from the database itself, still written only when they are plain names.
        if (IsPlainIdent(t)) txtSql->setPlainText(QStringLiteral("Select * From ") + t);
    });
    connect(cmdFields, &QPushButton::clicked, &dlg, [&] {
        lstFields->clear();
        lblInfo->clear();
        const QString err = RptQueryRefusal(txtSql->toPlainText());
        if (!err.isEmpty()) {
            lblInfo->setText(err);
            return;
        }
        // rs is null both without a data source and after a failed query; the message below tells
        // the two apart by db.
        RecordsetPtr rs = db ? db->OpenRsReadOnly(RptQueryBody(txtSql->toPlainText())) : nullptr;
        if (!rs) {
            lblInfo->setText(db ? db->ErrText() : QStringLiteral("没有数据源"));
            return;
        }
        for (int i = 0; i < rs->FieldCount(); ++i) {
            auto* it = new QListWidgetItem(rs->Field(i).Name, lstFields);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    });
    if (dlgRun(&dlg) != QDialog::Accepted) return;

    // The template's own query, and the ticked fields from the current cell rightwards.
    const QString sql = txtSql->toPlainText().trimmed();
    ExcelRpt.SetDataQuery(sql);
    const QString code = ExcelRpt.GetCellUserText(1, 1);
    // A user text of 1001 or 1003 in cell (1, 1) is kept; any other becomes 1001, but only with a
    // non-empty query. Clearing the query leaves the code as it was.
    if (!sql.isEmpty() && code != QLatin1String("1001") && code != QLatin1String("1003"))
        ExcelRpt.SetCellUserText(1, 1, QStringLiteral("1001"));
    const RptRange s = ExcelRpt.Selection();
    const QChar mark = optMain->isChecked() ? u'#' : u'@';
    int c = s.Col1;
    for (int i = 0; i < lstFields->count(); ++i) {
        if (lstFields->item(i)->checkState() != Qt::Checked) continue;
        // The grid grows one column at a time as needed. With four columns, the cursor in column 4
        // and two fields ticked, the first goes to column 4, then c is 5 and SetCols(5) makes room
        // for the second. Unticked fields use up no column.
        if (c > ExcelRpt.GetCols()) ExcelRpt.SetCols(c);
        ExcelRpt.SetCellText(s.Row1, c++, mark + lstFields->item(i)->text());
    }
}
