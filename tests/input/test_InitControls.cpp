// The layout builder: placement from layout rows, its special styles and keys, its failures, and the
// asset card of the installation's data.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QImage>
#include <QProcess>

#include "input/ControlItems.h"
#include "input/InputFixture.h"
#include "platform/db/SchemaDdl.h"
#include "util/vb.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"

namespace {

// Lays out controls from handwritten layout rows and checks their places, styles and log lines,
// then does the same for the layout of 5101 and for the output of the separate probe program.
// Field() adds one row to the Lay table, Build() reads the rows back in the order they were added
// and runs InitControls into items, and At() gives a finished control's place in twips. A test
// calls Field first, then Build, then looks at the form and the collection. The probe tests start
// the program with a subcommand and compare the text it prints.
class InitControlsTest : public InputFixture {
protected:
    // Declared before items and so destroyed after it: the widgets outlive the collection that
    // points to them.
    std::unique_ptr<QWidget> form{MakeHostForm()};
    ControlItems items;

    void SetUp() override {
        InputFixture::SetUp();
        OpenSys();
        items.SetForm(form.get());
        // A text field several rows high, such as Memo below, is put into a remark box, so these
        // have to be registered before a build.
        items.SetRemarkTextBox(form.get(), 3);
        // A voucher-style layout: form columns on every field row (lblWidth 1000, ColWidth 2000,
        // SpaceColWidth 200, RowHeight 300, SpaceRowHeight 60).
        ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral(
            "Create Table Lay (lblWidth Text, ColWidth Text, RowHeight Text, SpaceColWidth Text, SpaceRowHeight Text, "
            "Code Text, Title Text, Style Text, Row Text, Col Text, RowCount Text, ColCount Text, HasButton Text, "
            "DataType Text, DataFormat Text, IsLocked Text, [NotNull] Text, CmbStyle Text, Seq Integer)")))
            << gDbSys->ErrText().toStdString();
    }
    int seq = 0;
    // The insert names no columns, so its 19 values must match Lay in number and order. %1, %2 and
    // %9 stand without quotes because SqlQuote adds them. %10 is isLocked and %11 is notNull, the
    // reverse of the parameter order. QString::arg fills the lowest placeholder left, so a code or
    // title must not contain a percent sign followed by a digit.
    void Field(const QString& code, const QString& title, int style, int row, int col, int rowCount = 1,
               int colCount = 1, int hasButton = 0, int notNull = 0, int isLocked = 0, const QString& dataFormat = "0") {
        const bool ok = gDbSys->ExecSQL(QStringLiteral("Insert Into Lay Values ('1000', '2000', '300', '200', '60', %1, %2, '%3', '%4', "
                                       "'%5', '%6', '%7', '%8', '', %9, '%10', '%11', '0', %12)")
                            .arg(SqlQuote(code), SqlQuote(title))
                            .arg(style)
                            .arg(row)
                            .arg(col)
                            .arg(rowCount)
                            .arg(colCount)
                            .arg(hasButton)
                            .arg(SqlQuote(dataFormat))
                            .arg(isLocked)
                            .arg(notNull)
                            .arg(++seq));
        EXPECT_TRUE(ok) << gDbSys->ErrText().toStdString();
    }
    // Returns the recordset so that a test can see how far the builder read it. The check is an
    // EXPECT because ASSERT macros work only in functions returning void.
    RecordsetPtr Build() {
        RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From Lay Order By Seq"));
        EXPECT_TRUE(rs) << gDbSys->ErrText().toStdString();
        InitControls(items, rs.get());
        return rs;
    }
    // The name must be one the build created: an input goes by its code, its label by lbl plus the
    // code.
    QRect At(const QString& name) { return TwipsRect(form->findChild<QWidget*>(name)); }
};

TEST_F(InitControlsTest, PlacementFollowsRowsAndColumns) {
    Field("Name", "名称", 0, 1, 2, 1, 1, 0, 1);
    Field("Qty", "数量", 0, 1, 4);
    Field("Half", "半", 0, 1, 1);
    Field("Memo", "说明", 0, 2, 2, 3, 2);
    Field("Next", "后", 0, 2, 6);
    Field("Last", "末", 0, 3, 2);
    const RecordsetPtr rs = Build();
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Eof());
    // One column pair is 1000 + 2000 + 200 = 3200 wide. Column 2 is the first pair at 120, column
    // 4 the next at 3320, and column 1 lies half a pair further left, at 120 - 1600.
    EXPECT_EQ(At("lblName"), QRect(120, 230, 1000, 300));
    // The input starts at 120 + 1000 - 200 = 920 and is 3200 - 1000 = 2200 wide. Its label sits 50
    // lower, at 230 against 180.
    EXPECT_EQ(At("Name"), QRect(920, 180, 2200, 300));
    EXPECT_EQ(qobject_cast<QLabel*>(form->findChild<QWidget*>("lblName"))->text(), QStringLiteral("名称*"));
    EXPECT_EQ(At("lblQty").left(), 3320);
    EXPECT_EQ(At("lblHalf").left(), 120 - 1600);
    // Two columns wide and three rows high, in a remark box.
    auto* memo = items.GetItem("Memo");
    ASSERT_NE(memo, nullptr);
    EXPECT_NE(memo->txtBoxMul, nullptr);
    // Layout row 2 starts at 180 + 300 + 60 = 540. The height is 3 * 300 = 900, without the gaps
    // between rows.
    EXPECT_EQ(TwipsRect(memo->mCtrl), QRect(920, 540, 2 * 3200 - 1000, 900));
    // The next layout row goes below the field placed last, not below the tall one.
    EXPECT_EQ(At("Last").top(), 540 + 300 + 60);
    EXPECT_EQ(items.RowHeight, 300);
    // Rows counts text rows, not layout rows: row 2 adds 3 because of Memo, the other two add 1
    // each.
    EXPECT_EQ(items.Rows, 1 + 3 + 1);
    EXPECT_EQ(ErrLines(), 0);
}

// A caption wider than the label column widens the column for every field: the caption shows whole in
// front of its input, each input keeps its width and the next column moves along.
TEST_F(InitControlsTest, ALongCaptionWidensTheLabelColumn) {
    Field("Net", "不含税金额合计", 0, 1, 2, 1, 1, 0, 1);
    Field("Qty", "数量", 0, 1, 4, 1, 1, 1);
    Build();
    EXPECT_EQ(ErrLines(), 0) << ErrLog().toStdString();
    auto* label = form->findChild<QLabel*>("lblNet");
    ASSERT_NE(label, nullptr);
    // Measured in pixels with the label's own font, and therefore compared with x() and not with
    // the twips that At() returns.
    const int text = label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_GE(form->findChild<QWidget*>("Net")->x() - label->x(), text);
    // The widened column depends on the font, so its width is read from the form. The next label
    // is then expected at 120 + 2000 + column + 200, the pair width with 1000 replaced.
    const long column = At("lblNet").width();
    EXPECT_GT(column, 1000);
    EXPECT_EQ(At("lblQty"), QRect(120 + 2000 + column + 200, 230, column, 300));
    EXPECT_EQ(At("Net").width(), 2200);
    // The button takes its 350 out of the input's width, so the field still ends where it would
    // without one.
    EXPECT_EQ(At("Qty").width(), 2200 - 350);
}

// A field spanning more columns than the layout has ends with the layout's last column.
TEST_F(InitControlsTest, AWideFieldEndsWithTheLayoutsLastColumn) {
    Field("Qty", "数量", 0, 1, 2, 1, 1);
    Field("Note", "备注", 0, 2, 2, 1, 5);
    Field("Memo", "说明", 0, 3, 4, 1, 5);
    // Cols can only be added after the Field calls, since their insert without a column list fits
    // the table as SetUp creates it.
    ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral("Alter Table Lay Add Cols Text")));
    ASSERT_TRUE(gDbSys->ExecSQL(QStringLiteral("Update Lay Set Cols='4'")));
    Build();
    EXPECT_EQ(ErrLines(), 0) << ErrLog().toStdString();
    EXPECT_EQ(At("Qty").width(), 2200);
    // Four columns make two pairs. Note starts in the first, so its span of 5 is cut to 2 and
    // gives 6400 - 1000 = 5400; Memo starts in the second and keeps one pair, 2200.
    EXPECT_EQ(At("Note").width(), 2 * 3200 - 1000);
    EXPECT_EQ(At("Memo").width(), 2200);
}

TEST_F(InitControlsTest, StylesButtonsAndKeys) {
    // After the style come row, column, row count, column count, button, required, locked and date
    // format.
    Field("Flag", "启用", 3, 0, 2, 1, 1, 0, 1);
    Field("Kind", "类别", 1, 0, 4, 1, 1, 0, 0, 1);
    Field("When", "日期", 2, 0, 6, 1, 1, 0, 1, 0, "1");
    Field("ignored", "请注意", 8, 5, 2, 1, 3, 1);
    Field("Act", "动作", 4, 6, 2, 1, 1, 1);
    Field("Cnt", "次数", 6, 6, 4, 1, 1, 2);
    Field("PWD", "密码", 7, 7, 2, 1, 1, 0, 0, 1);
    Field("FilePath", "文件", 0, 7, 4, 1, 1, 1);
    Field("Photo", "照片", 5, 8, 2);
    Build();
    EXPECT_EQ(ErrLines(), 0) << ErrLog().toStdString();
    // Row 0 starts at the top, and the required check box carries the mark itself.
    auto* flag = form->findChild<QCheckBox*>("Flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->text(), QStringLiteral("启用*"));
    EXPECT_EQ(TwipsRect(flag).top(), 120);
    EXPECT_EQ(form->findChild<QLabel*>("lblFlag"), nullptr);
    auto* kind = dynamic_cast<CmbBox*>(form->findChild<QComboBox*>("Kind"));
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->Locked());
    // The build creates the combo but loads no entries into it.
    EXPECT_EQ(kind->count(), 0);
    // The row asks for a required date, yet the control keeps 0.
    EXPECT_EQ(items.GetItem("When")->NotNull, 0);
    EXPECT_EQ(items.GetItem("When")->dtp->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The remark label: blue, across the whole field, keyed by row and column, with its button.
    auto* remark = form->findChild<QLabel*>("lblrem_ark52");
    // Row 5 and column 2 give the key rem_ark52; the row's own code is not used, so GetItem does
    // not find it.
    ASSERT_NE(remark, nullptr);
    EXPECT_EQ(remark->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // The label column of 1000 is added to the field's 3 * 3200 - 1000 = 8600, which makes 9600.
    // The button does not shorten it.
    EXPECT_EQ(TwipsRect(remark).width(), 1000 + 3 * 3200 - 1000);
    EXPECT_NE(form->findChild<QPushButton*>("cmdrem_ark52"), nullptr);
    EXPECT_EQ(items.GetItem("ignored"), nullptr);
    // Styles 4 and 6: a label only, plus what HasButton asks for.
    EXPECT_NE(form->findChild<QLabel*>("lblAct"), nullptr);
    EXPECT_EQ(TwipsRect(form->findChild<QWidget*>("cmdAct")).width(), 350);
    EXPECT_EQ(items.GetItem("Act")->ControlType, 4);
    EXPECT_EQ(items.GetItem("Cnt")->ControlType, 6);
    // Style 7 is a text box; PWD shows stars and is locked.
    auto* pwd = form->findChild<QLineEdit*>("PWD");
    ASSERT_NE(pwd, nullptr);
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    // Locking a text box makes it read-only and also disables it.
    EXPECT_TRUE(pwd->isReadOnly());
    EXPECT_FALSE(pwd->isEnabled());
    auto* open = form->findChild<QPushButton*>("cmdFilePathopen");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("查看"));
    // The field's buttons end where the field ends, clear of the next column's label.
    EXPECT_EQ(TwipsRect(open), QRect(3320 + 1000 - 200 + 2200 - 1050 + 350, TwipsRect(pwd).top(), 700, 300));
    EXPECT_EQ(TwipsRect(form->findChild<QWidget*>("FilePath")).width(), 2200 - 1050);
    EXPECT_NE(form->findChild<QWidget*>("picPhoto"), nullptr);
}

TEST_F(InitControlsTest, RepeatedCodesAndFailures) {
    Field("Same", "一", 0, 1, 2);
    Field("Same", "二", 0, 1, 4);
    Field("Bad", "坏", 0, 2, 2);
    Field("After", "后", 0, 3, 2);
    // Style is a text column, so it can hold a value that is no number. The change has to come
    // before Build reads the rows.
    gDbSys->ExecSQL(QStringLiteral("Update Lay Set Style='x' Where Code='Bad'"));
    Build();
    // The repeated code gets neither label nor input; the bad style ends the build with one line.
    EXPECT_EQ(items.Count(), 1);
    // The one line edit belongs to the first Same row; After comes later than the bad row and is
    // not reached.
    EXPECT_EQ(form->findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(items.GetItem("After"), nullptr);
    EXPECT_EQ(ErrLines(), 1);
    EXPECT_TRUE(ErrLog().contains(QStringLiteral("InitControls")));

    // No rows: the build ends at once, the collection untouched.
    ControlItems other;
    other.SetForm(form.get());
    other.RowHeight = 77;
    RecordsetPtr none = gDbSys->OpenRs(QStringLiteral("Select * From Lay Where Seq < 0"));
    InitControls(other, none.get());
    EXPECT_EQ(other.RowHeight, 77);
    // The empty recordset adds a log line of its own to the one from the bad style.
    EXPECT_EQ(ErrLines(), 2);
}

TEST_F(InitControlsTest, TheAssetCardHasNoFieldOverAnother) {
    RecordsetPtr rs = gDbSys->OpenRs(FormLayoutSql(5101));
    // Without rows the comparison below would have nothing to compare.
    ASSERT_TRUE(rs && rs->RecordCount() > 0);
    InitControls(items, rs.get());
    EXPECT_EQ(ErrLines(), 0) << ErrLog().toStdString();
    EXPECT_EQ(items.GetItem("Code")->ControlType, 0);
    EXPECT_EQ(items.GetItem("GroupID")->ControlType, 1);
    EXPECT_EQ(items.GetItem("BuyDate")->ControlType, 2);
    EXPECT_NE(items.GetItem("Remark")->txtBoxMul, nullptr);
    const QList<ControlItem*> all = items.CreationOrder();
    // Starting j at i + 1 compares each pair once and no control with itself.
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j) {
            // A label reaches under its own input by the column gap, as laid out.
            if (all[i]->FieldName == all[j]->FieldName && (all[i]->ControlType == -1 || all[j]->ControlType == -1))
                continue;
            // These are pixel rectangles relative to the parent widget. QRect does not count edges
            // that merely touch as intersecting.
            const QRect a = all[i]->mCtrl->geometry(), b = all[j]->mCtrl->geometry();
            EXPECT_FALSE(a.intersects(b)) << all[i]->mCtrl->objectName().toStdString() << " "
                                          << all[j]->mCtrl->objectName().toStdString();
        }
}


} // namespace

namespace {

class ProbeInputTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        OpenSys();
    }
    // Waits up to 60 seconds and returns the standard output read as UTF-8; error output is not
    // part of the result. The arguments go in as a list, so spaces and quotes in an SQL text need
    // no shell quoting.
    QString Run(const QStringList& args) {
        QProcess p;
        p.start(BinDir() + QStringLiteral("/probe"), args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(ProbeInputTest, SubcommandsPrintWhatTheProceduresDid) {
    const QString png = home.File(QStringLiteral("card.png"));
    // The output ends with a line break, so the split leaves an empty last entry and the last real
    // line is at size() - 2. value() gives an empty string past the end, so short output fails a
    // comparison instead of crashing the test.
    const QStringList form = Run({"form", "5101", "--frame", "fraA", "--png", png}).split(QLatin1Char('\n'));
    // The fields are control type, object name, field name, left, top, width, height and text. The
    // frame name goes into the object name, after lbl for a label.
    EXPECT_EQ(form.value(0), QStringLiteral("-1\tlblfraACode\tCode\t120\t250\t1100\t300\t资产编号*\t-"));
    EXPECT_EQ(form.value(1), QStringLiteral("0\tfraACode\tCode\t1020\t200\t2600\t300\t\tR"));
    EXPECT_TRUE(form.contains(QStringLiteral("0\ttxtRemark0\tRemark\t1020\t3240\t10000\t600\t\tM")));
    EXPECT_EQ(form.value(form.size() - 2), QStringLiteral("rows\t10"));
    EXPECT_TRUE(QImage(png).width() > 600);
    EXPECT_EQ(Run({"basekey", "LRMan", "ProjName"}), QStringLiteral("empman\nProjName\n"));
    // The first line is the position: b finds B at 1 regardless of case and the list stays as it
    // was. In the next call c is not in the list, so it goes in front at position 0.
    EXPECT_EQ(Run({"combohistory", "b", "A", "B"}), QStringLiteral("1\nA\nB\n"));
    EXPECT_EQ(Run({"combohistory", "c", "A", "B"}), QStringLiteral("0\nc\nA\nB\n"));
    EXPECT_EQ(Run({"panelsize", "save", "frmXelc", "4", "0", "900", "0"}), QString());
    // The stored state 0 wins over the current size of 500 given here: the panel comes back
    // collapsed.
    EXPECT_EQ(Run({"panelsize", "load", "frmXelc", "4", "0", "500"}), QStringLiteral("0\t0\n"));
    EXPECT_EQ(Run({"combolist", "--sys", "Select * From DBTblList Where ID In (5101, 5120) Order By ID", "Caption"}),
              QStringLiteral("资产卡片\t5101\t0\n资产明细\t5120\t0\n"));
    SaveRegSetting(QStringLiteral("pos"), 1);
    EXPECT_EQ(Run({"combolist", "--sys", "--table", "GridGroup", "Name", "--setting", "pos"}), QString());
}


TEST_F(ProbeInputTest, RecordsThroughAFormAndQueryConditions) {
    const QString file = home.File(QStringLiteral("Data/acct.sys"));
    {
        // This block closes the database before the probe process opens the same file.
        clsDbAdo acct;
        acct.DBSource = file;
        ASSERT_TRUE(acct.CreateDB()) << acct.ErrText().toStdString();
        QString err;
        ASSERT_TRUE(ApplySchemaFolder(acct, QStringLiteral(LANXU_SOURCE_DIR "/data/acct"), &err)) << err.toStdString();
        ASSERT_TRUE(acct.ExecSQL(QStringLiteral(
            "Insert Into EquipMent (ID, Code, Name, GroupID, ZJMethod, EquipType, Amount, AmountDJ) "
            "Values (1, 'A001', '电脑', 0, '平均年限法', '通用设备', 1, 1)")));
        acct.CloseDB();
    }
    // Loads record 1, sets two fields, moves the focus to a combo and saves. In the printed lines
    // a combo's entries are joined with bars.
    const QStringList fields = Run({"--db", file, "fields", "5101", "--load", "EquipMent", "1", "Name=打印机",
                                    "GroupID=办公设备", "--focus", "UseDepartMent", "--save"})
                                   .split(QLatin1Char('\n'));
    EXPECT_EQ(fields.value(0), QStringLiteral("saved"));
    EXPECT_TRUE(fields.contains(QStringLiteral("Name\t0\t打印机\t1\t"))) << fields.join(u'\n').toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("UseDepartMent\t1\t\t1\t办公室|财务部|设备部|生产部|仓储部")));
    EXPECT_TRUE(fields.contains(QStringLiteral("ZJMethod\t1\t平均年限法\t1\t不计提折旧|平均年限法|年数总和法|双倍差额法")));
    {
        clsDbAdo acct;
        acct.DBSource = file;
        ASSERT_TRUE(acct.OpenDB());
        // Opened afresh, so this reads what the other process wrote. The insert above gave no
        // ZJType; 1 is the place of 平均年限法 in the printed list, counted from 0.
        RecordsetPtr rs = acct.OpenRs(QStringLiteral("Select Name, ZJType From EquipMent Where ID=1"));
        ASSERT_TRUE(rs && !rs->Eof());
        EXPECT_EQ(CStr(rs->Fields(0)), QStringLiteral("打印机"));
        EXPECT_EQ(CStr(rs->Fields(1)), QStringLiteral("1"));
    }
    const QStringList form = Run({"--db", file, "queryform", "5101"}).split(QLatin1Char('\n'));
    // Unlike on the card, the caption carries no star, as a query requires no field.
    EXPECT_EQ(form.value(0), QStringLiteral("-1\tlblCode\tCode\t120\t170\t1100\t300\t资产编号\t-"));
    EXPECT_EQ(Run({"--db", file, "where", "5101", "Name=O'Neil"}), QStringLiteral(" and Name='O''Neil'\n"));
    // The typed percent sign is escaped and so matches itself; the outer two are the wildcards of
    // the fuzzy search.
    EXPECT_EQ(Run({"--db", file, "where", "5101", "--fuzzy", "Name=5%"}), QStringLiteral(" and Name like '%5\\%%' ESCAPE '\\'\n"));
}

} // namespace
