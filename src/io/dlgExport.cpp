/*
 * Asks how a list is to be exported and leaves the answer in public members: the kind, the folder
 * and the file name, which Target joins into one path. The caller constructs the dialog, calls
 * Init to fill the folders, the kinds and a proposed name, and after it closes reads mRet, 1 for
 * OK and 2 for Cancel. Settings and folder history come through the callbacks of dlgExportHost;
 * each is tested before its call, so the dialog also works with none set. What the last OK
 * accepted is held in a static record that the next instance reads while it is constructed.
 */
#include "io/dlgExport.h"

#include "platform/os/Shell.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "util/mdlFile.h"
#include "util/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QSignalBlocker>

namespace {

// The dialog stays loaded between exports until a Cancel unloads it: the name and folder accepted at the
// last OK and the formatting box come back with the next export.
struct KeptExport {
    // Tells a record filled by an OK from an empty one, whose blank name and folder must not be
    // taken over.
    bool loaded = false;
    QString fileName;
    QString path;
    bool excelType = false;
};

// One record for the whole process, shared by the dialog instances and built at the first call.
KeptExport& keptExport() {
    static KeptExport kept;
    return kept;
}

} // namespace

// A default record has loaded false, so the next constructor takes nothing from it. No dialog is
// needed for the call.
void dlgExport::Unload() { keptExport() = KeptExport{}; }

// Builds the controls, connects them and then restores the stored choices. The list of kinds and
// the folder list are still empty afterwards: Init must run before the dialog is shown.
dlgExport::dlgExport(dlgExportHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
    setObjectName(QStringLiteral("dlgExport"));
    setWindowTitle(QStringLiteral("导出向导"));
    // Naming the flags outright leaves out the minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Whole-number division: 8892 / 15 gives a width of 592 and 5928 / 15 a height of 395.
    setFixedSize(8892 / 15, 5928 / 15);

    lblType = Named(new QLabel(QStringLiteral("导出类型："), this), "lblType");
    lstType = Named(new QListWidget(this), "lstType");
    Label4 = Named(new QLabel(QStringLiteral("描述："), this), "Label4");
    lblNote = Named(new QLineEdit(this), "lblNote");
    lblNote->setReadOnly(true);
    chkUseRptTemp = Named(new QCheckBox(QStringLiteral("导出Excel使用默认报表模板"), this), "chkUseRptTemp");
    chkExcelType = Named(new QCheckBox(QStringLiteral("导出到Excel时自动调整格式"), this), "chkExcelType");
    lblFileName = Named(new QLabel(QStringLiteral("文件名称："), this), "lblFileName");
    txtFileName = Named(new QLineEdit(this), "txtFileName");
    cmbBrowFile = Named(new QToolButton(this), "cmbBrowFile");
    cmbBrowFile->setText(QStringLiteral("…"));
    lblFilePath = Named(new QLabel(QStringLiteral("文件路径："), this), "lblFilePath");
    cmbFilePath = Named(new QComboBox(this), "cmbFilePath");
    // Not editable, so folders come from the history, the default folder or the browse button,
    // never from typing.
    cmbFilePath->setEditable(false);
    cmbBrowFilePath = Named(new QToolButton(this), "cmbBrowFilePath");
    cmbBrowFilePath->setText(QStringLiteral("…"));
    cmdBrowFolder = Named(new QPushButton(QStringLiteral("打开"), this), "cmdBrowFolder");
    // Push buttons in a QDialog are auto-default; left so, Enter in the name box could open the
    // folder.
    cmdBrowFolder->setAutoDefault(false);
    const OkCancelRow row = MakeOkCancelRow(this, QStringLiteral("确定"), QStringLiteral("取消"));
    cmdOK = row.ok;
    cmdCancel = row.cancel;
    // Neither button answers Enter here.
    cmdOK->setDefault(false);
    cmdOK->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblType, 0, 0);
    grid->addWidget(lstType, 1, 0, 4, 1);
    grid->addWidget(Label4, 0, 1);
    grid->addWidget(lblNote, 1, 1, 1, 3);
    grid->addWidget(chkUseRptTemp, 2, 1, 1, 3);
    grid->addWidget(chkExcelType, 3, 1, 1, 3);
    grid->addWidget(lblFileName, 5, 0);
    grid->addWidget(txtFileName, 5, 1, 1, 2);
    grid->addWidget(cmbBrowFile, 5, 3);
    grid->addWidget(lblFilePath, 6, 0);
    grid->addWidget(cmbFilePath, 6, 1);
    grid->addWidget(cmbBrowFilePath, 6, 2);
    grid->addWidget(cmdBrowFolder, 6, 3);
    grid->addLayout(row.layout, 7, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    // This signal also comes when code changes the row, so setCurrentRow in Init reaches
    // lstType_Click too, as do the arrow keys.
    connect(lstType, &QListWidget::currentRowChanged, this, [this] { lstType_Click(); });
    // clicked comes from the user alone, so restoring the tick below does not save the setting
    // again.
    connect(chkUseRptTemp, &QCheckBox::clicked, this, [this] { chkUseRptTemp_Click(); });
    connect(cmbBrowFilePath, &QToolButton::clicked, this, [this] { cmbBrowFilePath_Click(); });
    connect(cmdBrowFolder, &QPushButton::clicked, this, [this] { cmdBrowFolder_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Form_Load
    mlngUseRptTemp =
        long(Val(host_.getSetting ? host_.getSetting(QStringLiteral("UseRptTemp"), 1) : QVariant(1)));
    // Any stored number but 0 ticks the box. Without a getSetting callback the default 1 applies,
    // so it starts ticked.
    chkUseRptTemp->setChecked(mlngUseRptTemp != 0);
    // The name and folder go into the members, not into the boxes. The formatting tick passes from
    // one export to the next through this record alone; no setting holds it.
    if (const KeptExport& kept = keptExport(); kept.loaded) {
        mstrFileName = kept.fileName;
        mstrPath = kept.path;
        chkExcelType->setChecked(kept.excelType);
    }
}

// The folder history as it is kept: first the folder given (if any), each folder once, at most eight.
void dlgExport::TidyFolderHistory(QComboBox* combo, const QString& first) {
    // Collected apart from the combo box, which is still being read while the new order is built.
    QStringList kept;
    const auto add = [&](const QString& folder) {
        // Blank entries are dropped, and once eight are kept the rest are left out, so folders at
        // the end of the list fall away first.
        if (folder.trimmed().isEmpty() || kept.size() == 8) return;
        for (const QString& k : std::as_const(kept))
            if (k.compare(folder, Qt::CaseInsensitive) == 0) return;
        // The first spelling met stays: after D:\Out, a later d:\out is a repeat.
        kept << folder;
    };
    // Added before the stored ones to take the top: with D:\B given and the list D:\A, D:\B, D:\C
    // the result is D:\B, D:\A, D:\C.
    add(first);
    for (int i = 0; i < combo->count(); ++i) add(combo->itemText(i));
    // Read before clear empties the box: with no folder given, the current one is chosen again
    // below.
    const QString current = first.trimmed().isEmpty() ? combo->currentText() : first;
    // Held to the end of the function, so listeners hear neither the emptying nor the new choice.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(kept);
    // Stays 0 when the current folder was cut from the list, which chooses the top entry.
    int at = 0;
    for (int i = 0; i < kept.size(); ++i)
        if (kept[i].compare(current, Qt::CaseInsensitive) == 0) at = i;
    combo->setCurrentIndex(kept.isEmpty() ? -1 : at);
}

void dlgExport::Init(long lType, QWidget* frmDoc, const QString& strCaption) {
    TrapVoid(WhoOf(this), "Init", [&] {
        cmbFilePath->clear();
        if (host_.loadHistory) host_.loadHistory(this, cmbFilePath);
        // With no first folder the loaded order stays; blanks, repeats and entries past the eighth
        // go.
        TidyFolderHistory(cmbFilePath, QString());
        caption_ = strCaption;
        if (cmbFilePath->currentText().isEmpty() || cmbFilePath->currentIndex() < 0) {
            // Without the shared combo-list helper the export folder is found or put at the top plainly.
            const QString folder = host_.defaultFolder ? host_.defaultFolder() : QString();
            if (cmbFilePath->findText(folder, Qt::MatchFixedString) < 0) cmbFilePath->insertItem(0, folder);
            cmbFilePath->setCurrentIndex(0);
        }
        const int saved = int(
            Val(host_.getSetting ? host_.getSetting(QStringLiteral("ImpExpcmbFilePath"), 0) : QVariant(0)));
        // The index belongs to the list as saved at the last OK. Out of range it is ignored: with
        // three folders, a stored 5 leaves the choice as it is.
        if (saved >= 0 && saved < cmbFilePath->count()) cmbFilePath->setCurrentIndex(saved);
        // Must be set before lstType_Click runs below, which picks the setting name ExportType or
        // ImportType by it.
        mlImpExpType = lType;
        frmDoc_ = frmDoc;
        cmbBrowFile->hide();
        lblType->setText(QStringLiteral("导出类型："));
        {
            // Keeps clear and the refilling from calling lstType_Click on a half-built list. It
            // ends with this block, so the row chosen below is heard.
            const QSignalBlocker block(lstType);
            lstType->clear();
            const QString kinds[3] = {QStringLiteral("Excel文件"), QStringLiteral("导出到 Access文件"),
                                      QStringLiteral("导出到 CSV 文件")};
            for (int i = 0; i < 3; ++i) {
                auto* item = new QListWidgetItem(kinds[i], lstType);
                // The kind's number travels with the item, and TargetOf turns it into the
                // extension: 0 .xlsx, 1 .mdb, 2 .csv.
                item->setData(Qt::UserRole, i);
            }
            // The list is as wide as its longest kind.
            lstType->setMinimumWidth(lstType->sizeHintForColumn(0) + 2 * lstType->frameWidth() + 8);
        }
        int type =
            int(Val(host_.getSetting ? host_.getSetting(QStringLiteral("ExportType"), 0) : QVariant(0)));
        // The list has rows 0 to 2, so any other stored number falls back to Excel.
        if (type >= 3 || type < 0) type = 0;
        lstType->setCurrentRow(type);
        // setCurrentRow signals only a change of row; the direct call sets the note and the export
        // type in any case.
        lstType_Click();
        QString name = strCaption.isEmpty() ? QStringLiteral("导出文件") : strCaption;
        name += Now().toString(QStringLiteral("yyyyMMdd"));
        // Windows allows no | in a file name: the caption Items|All becomes ItemsAll followed by
        // the eight digits of the day.
        txtFileName->setText(name.remove(QLatin1Char('|')));
    });
}

void dlgExport::lstType_Click() {
    TrapVoid(WhoOf(this), "lstType_Click", [&] {
        QListWidgetItem* item = lstType->currentItem();
        // An empty list has no current item; the last choice then stands.
        if (!item) return;
        const long data = item->data(Qt::UserRole).toInt();
        switch (data) {
        case 0:
            lblNote->setText(QStringLiteral("导出为 Excel 文件格式"));
            break;
        case 1:
            lblNote->setText(QStringLiteral("导出为 Access 文件格式"));
            break;
        case 4:
            lblNote->setText(QStringLiteral("导出为 Xml 文件格式"));
            break;
        case 5:
            lblNote->setText(QStringLiteral("导出为 Pdf 文件格式"));
            break;
        default:
            lblNote->clear();
            break;
        }
        mlngExportType = data;
        // Before any name was accepted the proposed one stays: an empty box would only be refused at OK.
        if (!mstrFileName.isEmpty()) txtFileName->setText(mstrFileName);
        // Hiding the box keeps its tick for a return to Excel.
        chkExcelType->setVisible(data == 0);
        // The row is saved, not the kind; the two agree because Init adds kinds 0 to 2 in that
        // order.
        if (host_.saveSetting)
            host_.saveSetting(mlImpExpType != 0 ? QStringLiteral("ExportType") : QStringLiteral("ImportType"),
                              lstType->currentRow());
    });
}

void dlgExport::chkUseRptTemp_Click() {
    mlngUseRptTemp = chkUseRptTemp->isChecked() ? 1 : 0;
    // Saved at the click and not at OK, so a later Cancel does not take it back.
    if (host_.saveSetting) host_.saveSetting(QStringLiteral("UseRptTemp"), int(mlngUseRptTemp));
}

void dlgExport::cmbBrowFilePath_Click() {
    const QString folder = BrowseFolderEx(this, cmbFilePath->currentText());
    if (folder.isEmpty()) return;
    int i = host_.addToHistory ? host_.addToHistory(cmbFilePath, folder)
                               : cmbFilePath->findText(folder, Qt::MatchFixedString);
    // Without the callback a new folder gives -1 and goes on top, while a known one is merely
    // selected.
    if (i < 0) {
        cmbFilePath->insertItem(0, folder);
        i = 0;
    }
    cmbFilePath->setCurrentIndex(i);
}

void dlgExport::cmdBrowFolder_Click() {
    const QString folder = cmbFilePath->currentText();
    if (!folder.isEmpty()) Shell::Open(folder);
}

// Of the typed name only the base name counts; a folder part and the last extension are cut off.
// For kind 0, C:\tmp\list.v2.xls becomes list.v2.xlsx in the given folder.
QString dlgExport::TargetOf(const QString& folder, const QString& fileName, long exportType) {
    const QString base =
        QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    const char* ext = exportType == 0 ? ".xlsx" : exportType == 1 ? ".mdb" : ".csv";
    return JoinPath(folder, base + QString::fromLatin1(ext));
}

// Works from the members and not from the boxes, so it is meaningful once cmdOK_Click has stored
// folder and name.
QString dlgExport::Target() const {
    return TargetOf(mstrPath, mstrFileName, mlngExportType);
}

// For an export a refused check returns with the dialog still open. The history and the folder
// index are saved before the overwrite question, so they stay even when the user declines it.
void dlgExport::cmdOK_Click() {
    TrapVoid(WhoOf(this), "cmdOK_Click", [&] {
        if (mlImpExpType == 1) {
            if (txtFileName->text().isEmpty()) {
                MsgBox(QStringLiteral("文件名不能为空！请重新输入！"), vbExclamation);
                txtFileName->setFocus();
                return;
            }
            // The folder used goes first; a history grown with repeats is kept to its eight folders.
            TidyFolderHistory(cmbFilePath, cmbFilePath->currentText());
            if (host_.saveHistory) host_.saveHistory(this, cmbFilePath);
            if (host_.saveSetting)
                host_.saveSetting(QStringLiteral("ImpExpcmbFilePath"), cmbFilePath->currentIndex());
            mstrPath = cmbFilePath->currentText();
            mstrFileName = txtFileName->text();
            QListWidgetItem* item = lstType->currentItem();
            // Built from the current item, because mlngExportType is taken over only after the
            // questions.
            const QString target =
                TargetOf(mstrPath, mstrFileName, item ? item->data(Qt::UserRole).toInt() : 0);
            if (QFileInfo::exists(target) &&
                MsgBox(QStringLiteral("文件") + target + QStringLiteral("已经存在！确实要覆盖吗？"),
                       vbInformation + vbOKCancel) != vbOK) {
                txtFileName->setFocus();
                return;
            }
            if (!item) {
                MsgBox(QStringLiteral("请选择导出文件类型！"), vbExclamation);
                return;
            }
            mlngExportType = item->data(Qt::UserRole).toInt();
            // Reached only when the checks have passed, so a declined overwrite leaves the last
            // accepted choice in place.
            keptExport() = KeptExport{true, mstrFileName, mstrPath, chkExcelType->isChecked()};
        } else if (mlImpExpType == 0) {
            // For type 0 the name box holds the path of a file to read, which must exist; the
            // folder box plays no part.
            if (!QFileInfo::exists(txtFileName->text())) {
                MsgBox(QStringLiteral("文件") + txtFileName->text() + QStringLiteral("不存在！请重新选择？"),
                       vbInformation);
                return;
            }
        }
        mRet = 1;
        hide();
        setResult(QDialog::Accepted);
        done(QDialog::Accepted);
    });
}

void dlgExport::cmdCancel_Click() {
    mRet = 2;
    Unload();
    done(QDialog::Rejected);
}

// Leads to the same mRet of 2 as the button. done does not call reject, so this does not come
// round again.
void dlgExport::reject() {
    cmdCancel_Click();
}
