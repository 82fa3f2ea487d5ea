// The import window without a database: the Import command's checks and hand-over, the match row, the
// options kept between runs, reuse and the modal fall-back of the entries.
#include "io/ImpFiles.h"
#include "io/dlgImpData.h"
#include "io/mdlIO.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/NotBuilt.h"
#include "platform/ui/grid/GridView.h"
#include "settings/mdlReg.h"
#include "util/App.h"

#include "support/LanguageFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

const QString kNoData = QStringLiteral("无数据内容可导入！      ");
const QString kNoSel = QStringLiteral("请选定数据内容，再导入！      ");
const QString kNoMatch = QStringLiteral("请至少选定一列匹配，在第一行中下拉选择，再导入！      ");

// Stands for an opener that can take barcode rows itself. It derives from both QWidget and
// IImpMtlByBarCode, so the window can be given it as a plain QWidget and still find the interface.
// It keeps column 1 of the rows that ImpSelectedRows returns, which is enough to show which rows
// arrived and in what order.
class Opener : public QWidget, public IImpMtlByBarCode {
public:
    QStringList got;
    void GridImpMtlByBarCode(GridModel* g) override {
        for (int r : ImpSelectedRows(*g)) got << g->TextMatrix(r, 1);
    }
};

class ImpDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitRegKeys(QStringLiteral("SOFTWARE\\Norvik\\") + App::EXEName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        // Settings go to an ini file in this test's own temporary home, so options saved by one
        // test do not come back in the next.
        UseIniFile(home.File(QStringLiteral("Config.ini")));
        MsgBoxSeam::Script({});
        MsgBoxSeam::ClearLog();
        ImpEntries() = {};
    }
    void TearDown() override {
        // The hooks and the modal seam may hold lambdas that capture a test's local variables by
        // reference. Those variables are gone by now, so both are reset before the windows are
        // closed.
        ImpEntries() = {};
        mdlIOSeam::RunModal() = [](QDialog* d) { return d->exec(); };
        while (dlgImpData* d = OpenImpDataWindow()) d->close();
        // Closing leaves the deletion as a posted event, and no event loop runs here to deliver
        // it. Sending it by hand removes the window while the fixture's grid and settings file
        // still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A window set up for a kind, with two target fields, shown (loaded).
    dlgImpData* make(long kind, const QString& field = QString(), QWidget* opener = nullptr) {
        // The window has no parent and the fixture does not delete it. TearDown closes whatever
        // OpenImpDataWindow still returns, so a test may end with its window open.
        dlg = new dlgImpData;
        // Kind 1, the line import, has its own set-up call and takes the target field. The other
        // kinds share Init and differ in its last argument. Both are given dst, which the
        // hand-over test compares by address.
        if (kind == 1) dlg->InitEx(opener, &dst, 0, QString(), 0, field);
        else dlg->Init(opener, 0, 0, QString(), QStringLiteral("EquipMent"), &dst, QStringLiteral("资产"), kind);
        // Headings are matched against the caption in Name, and the matching column then gets Key
        // as its column key. The heading 资产名称 therefore gives the key Name.
        for (auto [key, caption] : {std::pair{"Name", "资产名称"}, std::pair{"Qty", "数量"}}) {
            clsCalcParm item;
            item.Key = QString::fromLatin1(key);
            item.Name = QString::fromUtf8(caption);
            dlg->Preview.FieldDict.Add(item.Key, item);
        }
        dlg->Preview.FieldList = QStringLiteral("无||资产名称|数量");
        dlg->show();
        return dlg;
    }
    // Headings and data rows into the preview, as a load leaves them.
    static void fill(GridModel& g, const QStringList& heads, int dataRows) {
        // Column 0 is not filled, so heading c goes to column c + 1. Row 0 holds the headings, row
        // 1 is the match row and data starts at row 2. Two data rows make four rows in all, and
        // the first data cell reads r2c1.
        g.SetCols(int(heads.size()) + 1);
        g.SetRows(2 + dataRows);
        for (int c = 0; c < heads.size(); ++c) g.SetTextMatrix(0, c + 1, heads[c]);
        for (int r = 2; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c) g.SetTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    // An empty log gives an empty string, so a missing message shows up as a failed comparison
    // instead of an access past the end.
    QString lastText() const { return MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text; }

    // The order of these members matters: config reads home.Path() when it is built, so home must
    // be declared first. It is also destroyed last.
    TempHome home;
    ScopedEnv config{"LANXU_CONFIG", home.Path()};
    GridModel dst;
    dlgImpData* dlg = nullptr;
};

TEST_F(ImpDataTest, ImportChecksMessagesAndHandOver) {
    struct Case {
        const char* name;
        long kind;
        QStringList heads;
        int rows;
        // Index into optRang: 0 imports all rows, 1 the selected ones.
        int rang;
        QList<int> selected;
        QString message; // empty: handed over
        QString handedTo;
    };
    // The first heading is a known caption and the second is not. One matched column is enough for
    // the import to go ahead.
    const QStringList matched{QStringLiteral("资产名称"), QStringLiteral("其他")};
    // The refused cases follow the order of the checks: data present, then a data row selected,
    // then a column matched. Selecting row 1 alone counts as no selection, because that is the
    // match row.
    const Case cases[] = {
        {"nothing loaded", 0, {}, 0, 0, {}, kNoData, {}},
        {"all rows, none there", 0, matched, 0, 0, {}, kNoData, {}},
        {"selected rows, only the match row", 0, matched, 2, 1, {1}, kNoSel, {}},
        {"no heading is a caption", 0, {QStringLiteral("无"), QStringLiteral("其他")}, 2, 0, {}, kNoMatch, {}},
        {"a caption in lower case does not match", 0, {QStringLiteral("qty")}, 1, 0, {}, kNoMatch, {}},
        {"record import", 0, matched, 2, 0, {}, {}, QStringLiteral("record")},
        {"kind 7 is a record import", 7, matched, 2, 0, {}, {}, QStringLiteral("record")},
        {"sub-record import", 2, matched, 2, 1, {3}, {}, QStringLiteral("sub")},
        {"line copy", 1, matched, 3, 0, {}, {}, QStringLiteral("copy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgBoxSeam::ClearLog();
        // Declared inside the loop and captured by reference, so the hooks below are set again in
        // each round and a case cannot see the result of the one before.
        QString handed;
        QList<int> rows;
        // The rows are read inside the hook, so they are the selection at the moment of the
        // hand-over and not what is left after it.
        ImpEntries().RecordImport = [&](dlgImpData& d) { handed = QStringLiteral("record"), rows = ImpSelectedRows(d.Preview.grdTbl); };
        ImpEntries().SubRecordImport = [&](dlgImpData& d) { handed = QStringLiteral("sub"), rows = ImpSelectedRows(d.Preview.grdTbl); };
        ImpEntries().GridCopySrcToDst = [&](GridModel* src, GridModel* to, long, const QString& mode, long, long, long,
                                            const ImportedLinePricer&) {
            handed = QStringLiteral("copy");
            rows = ImpSelectedRows(*src);
            EXPECT_EQ(to, &dst);
            EXPECT_EQ(mode, QStringLiteral("1"));
        };
        make(c.kind);
        GridModel& g = dlg->Preview.grdTbl;
        if (!c.heads.isEmpty()) fill(g, c.heads, c.rows);
        // The range is set in every case, because a new window may start with the choice that an
        // earlier one left in the settings.
        dlg->optRang[c.rang]->setChecked(true);
        for (int r : c.selected) g.SetIsSelected(r, true);
        dlg->tbrTop_ButtonClick(QStringLiteral("Import"));
        if (!c.message.isEmpty()) {
            // This stops the test before the log is indexed. It also proves that the first failed
            // check ends the command, since a second message would make the size 2.
            ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
            EXPECT_EQ(MsgBoxSeam::Log()[0].text, c.message);
            EXPECT_EQ(MsgBoxSeam::Log()[0].icon, QStringLiteral("Exclamation"));
            EXPECT_TRUE(handed.isEmpty());
        } else {
            EXPECT_TRUE(MsgBoxSeam::Log().isEmpty()) << lastText().toStdString();
            EXPECT_EQ(handed, c.handedTo);
            // Keys from the headings; the match row is never imported.
            EXPECT_EQ(g.ColKey(1), QStringLiteral("Name"));
            // 其他 is no caption, so its column goes along without a key.
            EXPECT_EQ(g.ColKey(2), QString());
            // The selected rows go over; the line copy of all rows gets every data row.
            if (c.rang == 1) {
                EXPECT_EQ(rows, c.selected);
            }
            if (c.kind == 1) {
                // The test selected nothing here, yet the copy must find all three data rows: 2 +
                // 3 gives five rows, of which 2, 3 and 4 are data.
                EXPECT_EQ(rows, (QList<int>{2, 3, 4}));
            }
        }
        // Closed before the next round, since make builds a new window each time.
        dlg->close();
    }
}

TEST_F(ImpDataTest, LineImportByBarCodeGoesToTheOpenerOrIsNotBuilt) {
    Opener opener;
    make(1, QStringLiteral("BarCode"), &opener);
    fill(dlg->Preview.grdTbl, {QStringLiteral("数量")}, 2);
    // isVisibleTo asks whether the control itself is hidden within the window, so the answer does
    // not depend on the window being on screen.
    EXPECT_FALSE(dlg->cmbGroup->isVisibleTo(dlg));
    dlg->ProcImportData();
    // Two data rows are rows 2 and 3. No copy hook is set, so these values can only have come
    // through the opener's interface.
    EXPECT_EQ(opener.got, (QStringList{QStringLiteral("r2c1"), QStringLiteral("r3c1")}));
    dlg->close();

    // A plain widget lacks the barcode interface, so the same call ends in the standard message.
    QWidget plain;
    make(1, QStringLiteral("BarCode"), &plain);
    fill(dlg->Preview.grdTbl, {QStringLiteral("数量")}, 1);
    dlg->ProcImportData();
    EXPECT_EQ(lastText(), NotBuiltText(QStringLiteral("导入")));
    // The next step expects the same text again. Without clearing, the old message would satisfy
    // it.
    MsgBoxSeam::ClearLog();
    // No line copy connected yet: the standard answer.
    dlg->InitEx(&plain, &dst, 0, QString(), 0);
    // The heading 数量 needs an entry with this caption. Otherwise the run would end at the match
    // check and not get as far as the absent copy hook.
    clsCalcParm qty;
    qty.Key = QStringLiteral("Qty");
    qty.Name = QStringLiteral("数量");
    dlg->Preview.FieldDict.Add(qty.Key, qty);
    dlg->ProcImportData();
    EXPECT_EQ(lastText(), NotBuiltText(QStringLiteral("导入")));
}

// Enter in the preview before any file is loaded, as a user presses it on opening the window: nothing to
// edit, nothing happens, and the window stays.
TEST_F(ImpDataTest, EnterOnTheEmptyPreviewDoesNothing) {
    make(1);
    GridView* view = dlg->grdTbl;
    view->setFocus();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // The space bar carries its character as text, as a real key press does, because typed
        // text can start an edit. The two Enter keys carry none.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        EXPECT_NO_THROW(QApplication::sendEvent(view, &press)) << key;
    }
    EXPECT_FALSE(dlg->Preview.grdTbl.IsEditing());
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ImpDataTest, MatchRowPicksTheFieldAndCommitsOnClose) {
    make(0);
    GridModel* g = dlg->grdTbl->grid();
    fill(*g, {QStringLiteral("A"), QStringLiteral("B")}, 2);
    // Row 1 offers the field list; other rows are plain text.
    g->MoveTo(2, 1);
    ASSERT_TRUE(g->EditCell());
    EXPECT_TRUE(g->ColComboList(1).isEmpty());
    g->CommitEdit(QStringLiteral("x"));
    EXPECT_EQ(g->TextMatrix(0, 1), QStringLiteral("A"));

    g->MoveTo(1, 1);
    ASSERT_TRUE(g->EditCell());
    EXPECT_EQ(g->ColComboList(1), QStringLiteral("无||资产名称|数量"));
    QApplication::processEvents(); // the editor is made, then watched for its list closing
    auto* cb = qobject_cast<QComboBox*>(dlg->grdTbl->Editor());
    ASSERT_NE(cb, nullptr);
    EXPECT_FALSE(cb->isEditable()); // "无|" in front: a pure pick list
    // No user opens the list here, so the signal is sent by hand with the index of the wanted
    // text. This signal alone has to commit the choice and end the edit.
    emit cb->activated(cb->findText(QStringLiteral("数量")));
    EXPECT_FALSE(g->IsEditing());
    // One pick changes three places together: the heading, the match row and the column key. The
    // key comes from the dictionary entry whose caption was picked, so 数量 gives Qty.
    EXPECT_EQ(g->TextMatrix(0, 1), QStringLiteral("数量"));
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("数量"));
    EXPECT_EQ(g->ColKey(1), QStringLiteral("Qty"));
    EXPECT_NE(g->CellBackColor(1, 1), ImpPreview::kUnmatchedColor);

    // "无" writes its text and clears the key; the match row marks the column unmatched.
    g->MoveTo(1, 1);
    ASSERT_TRUE(g->EditCell());
    g->CommitEdit(QStringLiteral("无"));
    EXPECT_EQ(g->TextMatrix(0, 1), QStringLiteral("无"));
    EXPECT_EQ(g->ColKey(1), QString());
    EXPECT_EQ(g->CellBackColor(1, 1), ImpPreview::kUnmatchedColor);

    // Lists of the line import take typed text as well.
    dlg->InitEx(nullptr, &dst, 0, QString(), 0);
    dlg->Preview.FieldList = QStringLiteral("|资产名称|数量");
    g->MoveTo(1, 2);
    ASSERT_TRUE(g->EditCell());
    QApplication::processEvents();
    cb = qobject_cast<QComboBox*>(dlg->grdTbl->Editor());
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(cb->isEditable());
    g->CommitEdit(QStringLiteral("手写"));
    EXPECT_EQ(g->TextMatrix(0, 2), QStringLiteral("手写"));
    // Typed text becomes the heading, but no entry has that caption, so the column stays without a
    // key.
    EXPECT_EQ(g->ColKey(2), QString());
}

TEST_F(ImpDataTest, OptionsComeBackAsLeftMergeIsClearedEachLoad) {
    make(0);
    // The settings file is new, so these are the defaults: the first choice in both groups.
    EXPECT_TRUE(dlg->optDbType[0]->isChecked());
    EXPECT_TRUE(dlg->optRang[0]->isChecked());
    for (QCheckBox* c : dlg->chk) c->setChecked(true);
    EXPECT_FALSE(dlg->cmbGroup->isEnabled()); // automatic groups
    dlg->optDbType[2]->setChecked(true);
    dlg->optRang[1]->setChecked(true);
    dlg->txtFile->setText(QStringLiteral("/x/y.csv"));
    dlg->tbrTop_ButtonClick(QStringLiteral("Exit"));
    EXPECT_EQ(dlg->ModalResult, 2);
    // The window is deleted when this event is delivered. After that the next make has to read the
    // options from the settings and cannot find them in a living window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenImpDataWindow(), nullptr);

    for (const char* name : {"chkCheck", "chkCheckName", "chkCodeAuto", "chkDftDate", "chkImpRowPos", "chkAutoGroup"})
        EXPECT_EQ(GetRegSetting(QStringLiteral("dlgImpData") + QString::fromLatin1(name), 0).toString(), QStringLiteral("1")) << name;
    // The default "none" tells a value that was not stored from a stored 0. The merge option must
    // not be written at all.
    EXPECT_EQ(GetRegSetting(QStringLiteral("dlgImpDatachkImpCol"), QStringLiteral("none")).toString(), QStringLiteral("none"));
    EXPECT_EQ(GetRegSetting(QStringLiteral("ImportDataDbType"), 0).toString(), QStringLiteral("2"));
    EXPECT_EQ(GetRegSetting(QStringLiteral("ImportDataRang"), 0).toString(), QStringLiteral("1"));
    EXPECT_EQ(GetRegSetting(QStringLiteral("ImportDataFile"), QString()).toString(), QStringLiteral("/x/y.csv"));

    make(0);
    EXPECT_TRUE(dlg->optDbType[2]->isChecked());
    EXPECT_TRUE(dlg->optRang[1]->isChecked());
    for (int o = 0; o < dlgImpData::OptionCount; ++o) {
        // Merge was ticked before the exit like the others, but a new load starts it cleared.
        const bool merge = o == dlgImpData::ImpCol;
        EXPECT_EQ(dlg->chk[o]->isChecked(), !merge) << dlgImpData::kOptionNames[o];
        EXPECT_EQ(dlg->OptionValue(dlgImpData::Option(o)), merge ? 0 : 1);
    }
    // The restored automatic grouping must disable the group list during loading too, not just
    // when the box is clicked.
    EXPECT_FALSE(dlg->cmbGroup->isEnabled());
    dlg->chk[dlgImpData::AutoGroup]->setChecked(false);
    EXPECT_TRUE(dlg->cmbGroup->isEnabled());
}

TEST_F(ImpDataTest, EntriesReuseOneWindowAndFallBackToModal) {
    GridModel grid;
    ProcImport(nullptr, 3, 0, QString(), QStringLiteral("EquipMent"), &grid, QStringLiteral("资产"));
    dlgImpData* first = OpenImpDataWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("导入记录[资产]"));
    EXPECT_EQ(first->ImpType(), 0);
    EXPECT_EQ(first->ImpGroup(), 3);
    // Ticked by hand as a marker: if the next entry built a new window or reset the options, the
    // tick would be lost.
    first->chk[dlgImpData::Check]->setChecked(true);

    // Another purpose prepares the same window; options stay.
    ProcImportProp(nullptr, 9, 0, QString(), QStringLiteral("Equip_Prop"), &grid, QStringLiteral("附件"));
    EXPECT_EQ(OpenImpDataWindow(), first);
    EXPECT_EQ(first->ImpType(), 2);
    EXPECT_EQ(first->GetCaption(), QStringLiteral("附件"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("导入记录[附件]"));
    EXPECT_TRUE(first->chk[dlgImpData::Check]->isChecked());
    GridImportMtl(nullptr, &grid, 0, QString(), 5);
    EXPECT_EQ(OpenImpDataWindow(), first);
    EXPECT_EQ(first->ImpType(), 1);
    EXPECT_FALSE(first->cmbGroup->isVisibleTo(first) && first->ImpType() != 1);

    // Cancel only hides; the next call shows the same window.
    first->tbrTop_ButtonClick(QStringLiteral("Cancel"));
    // Cancel differs from Exit: the window is hidden but still registered, so the pointer stays
    // valid and its state is kept.
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(OpenImpDataWindow(), first);
    first->close();
    // The old window must be gone here, so that the modal part below starts with a new one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // From a modal window: shown modally, the procedure returns when it closes.
    QDialog modal;
    modal.setModal(true);
    modal.show();
    bool wasModal = false;
    // Takes the place of exec, which would block the test. It records how the window was about to
    // be shown and returns at once with 2.
    mdlIOSeam::RunModal() = [&](QDialog* d) {
        wasModal = d->objectName() == QLatin1String("dlgImpData") && d->windowModality() != Qt::NonModal;
        return 2;
    };
    ProcImportTree(&modal, 0, 0, QString(), QStringLiteral("Pub_TypeDetail"), nullptr, QStringLiteral("导入"));
    EXPECT_TRUE(wasModal);
    ASSERT_NE(OpenImpDataWindow(), nullptr);
    EXPECT_TRUE(OpenImpDataWindow()->TreeMode());
    modal.close();
}

// In the second language the title is the language's, still naming what is imported.
TEST_F(ImpDataTest, TheTitleKeepsItsCaptionInTheSecondLanguage) {
    QTemporaryDir lanDir;
    QString err;
    ASSERT_TRUE(OpenLanguageFile(lanDir.filePath(QStringLiteral("wqLan.sys")), {"11-impdata-en.rows.sql"}, &err))
        << err.toStdString();
    LanKind = 1;
    LanMul = 1;
    GridModel grid;
    ProcImport(nullptr, 0, 0, QString(), QStringLiteral("EquipMent"), &grid, QStringLiteral("资产"));
    dlgImpData* d = OpenImpDataWindow();
    // The texts are collected first and compared after the language is switched back. A failed
    // check in between could otherwise leave the second language on for later tests. If no window
    // opened, the list stays empty and the comparison fails.
    QStringList seen;
    if (d) {
        seen << d->windowTitle() << d->chk[dlgImpData::Check]->text();
        ProcImportProp(nullptr, 9, 0, QString(), QStringLiteral("Equip_Prop"), &grid, QStringLiteral("附件"));
        seen << d->windowTitle();
    }
    LanKind = 0;
    LanMul = 0;
    // Closes the language file before the temporary folder that holds it is removed.
    gDbLan.reset();
    EXPECT_EQ(seen, (QStringList{"Import records[资产]", "Ask when the code exists", "Import records[附件]"}));
}

} // namespace
