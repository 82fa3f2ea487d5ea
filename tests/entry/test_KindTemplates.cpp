// The record kinds that print ship a template of their own fields: each opens from the shipped report
// folder, names only columns its kind's tables hold, and prints a record typed into its entry window.
#include <QFileInfo>

#include "entry/EntryFixture.h"
#include "platform/report/ReportControl.h"
#include "reports/PreviewCore.h"

namespace {

// Reads each kind's definition from the system database, checks its shipped template against the
// real columns, and then prints one record through it. The fixture switches the report folder for
// the length of a test and supplies two lookups: one value from the definition tables, and the
// column names of a working table. The test uses these to find the template and build a valid row,
// opens that row in the entry window and catches the print job in the preview hook. The job is
// then rendered with PreviewCore, and a marker text written into the row must turn up in a printed
// cell.
class KindTemplateTest : public EntryTest {
protected:
    QString savedRpt;
    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedRpt = DftPathRpt;
        DftPathRpt = QStringLiteral(LANXU_SOURCE_DIR "/data/reports");
    }
    void TearDown() override {
        DftPathRpt = savedRpt;
        // The hook installed by the test captures a local of its loop by reference, so it must not
        // outlive the test.
        EntryPreview() = nullptr;
        EntryTest::TearDown();
    }
    // Gives the first column of the first row; a failed query and a missing row both come back as
    // an empty string, which callers treat as "not defined".
    QString SysText(const QString& sql) {
        RecordsetPtr rs = gDbSys->OpenRs(sql);
        return rs && !rs->Eof() ? CStr(rs->Fields(0)) : QString();
    }
    QStringList Columns(const QString& table) {
        QStringList out;
        if (table.isEmpty()) return out;
        // The condition matches no row, yet the recordset still carries its fields, so an empty
        // table works too. Names are lowered here, and callers must lower what they look up.
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
        for (int i = 0; rs && i < rs->FieldCount(); ++i) out << rs->Field(i).Name.toLower();
        return out;
    }
};
DB_ENGINES(KindTemplateTest);

TEST_P(KindTemplateTest, EachPrintingKindPrintsItsRecordThroughItsOwnTemplate) {
    for (long kind : {5010L, 5111L, 5112L, 5131L, 5133L, 6021L, 6025L, 6060L, 2101L}) {
        SCOPED_TRACE(kind);
        const QString k = QString::number(kind);
        const QString table = SysText(QStringLiteral("Select tblName From DBTblList Where ID=") + k);
        QString sub = SysText(QStringLiteral("Select TableSubView From DBTblList Where ID=") + k);
        // The view is preferred for the line columns; if both entries are empty, the kind has no
        // lines.
        if (sub.isEmpty()) sub = SysText(QStringLiteral("Select TableSub From DBTblList Where ID=") + k);
        const QString path = DftPathRpt + u'/' + SysText(QStringLiteral("Select ParentPath From DBTblList Where ID=") + k) + u'/' +
                             SysText(QStringLiteral("Select RptFileName From DBTblList Where ID=") + k) + QStringLiteral(".tab");
        ReportControl t;
        ASSERT_TRUE(t.OpenFile(path)) << path.toStdString();
        // The first entry in the kind's report list must name the same file as the kind itself.
        EXPECT_EQ(SysText(QStringLiteral("Select FileName From DBTblDftRpt Where ObjID=") + k + QStringLiteral(" And OrderNo=1")),
                  SysText(QStringLiteral("Select RptFileName From DBTblList Where ID=") + k));
        // Head fields from the kind's table, line fields from its lines.
        // A kind without lines prints its record as the lines (the window hands it so beside its asset).
        const QStringList head = Columns(table), lines = Columns(sub.isEmpty() ? table : sub);
        for (int r = 1; r <= t.GetRows(); ++r)
            for (int c = 1; c <= t.GetCols(); ++c) {
                // The first character picks the column list and the rest is the column name:
                // "#Code" looks for "code" among the head columns, "@Code" among the line columns.
                const QString text = t.GetCellText(r, c);
                if (text.startsWith(u'#')) { EXPECT_TRUE(head.contains(text.mid(1).toLower())) << text.toStdString(); }
                if (text.startsWith(u'@')) { EXPECT_TRUE(lines.contains(text.mid(1).toLower())) << text.toStdString(); }
            }

        // A record of the kind with what its window requires, its first text field marked, printed from its
        // window.
        QString first;
        // Both lists run in parallel, with ID at index 0.
        QStringList cols{QStringLiteral("ID")}, values{QStringLiteral("901")};
        RecordsetPtr layout =
            gDbSys->OpenRs(QStringLiteral("Select Code, [NotNull] From DBTblField Where ObjID=") + k + QStringLiteral(" Order By Row, Col"));
        RecordsetPtr empty = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
        ASSERT_TRUE(layout && empty);
        for (; !layout->Eof(); layout->MoveNext()) {
            const int i = empty->FieldIndex(CStr(layout->Fields(0)));
            // A layout field that is no column of the table cannot be written, so it is left out.
            if (i < 0) continue;
            const FieldType type = empty->Field(i).Type;
            // Only the first text column takes the marker, required or not. With an optional text
            // Code, a required date and an optional text Note, the row gets ID, Code 'T-901' and
            // the date, but no Note.
            const bool mark = first.isEmpty() && IsTextType(type);
            if (!mark && Val(layout->Fields(1)) == 0) continue;
            if (mark) first = empty->Field(i).Name;
            cols << empty->Field(i).Name;
            values << (mark ? QStringLiteral("'T-901'")
                            : IsTextType(type)     ? QStringLiteral("'x'")
                            : IsNumericType(type)  ? QStringLiteral("1")
                                                   : QStringLiteral("#2024-05-20#"));
        }
        ASSERT_FALSE(first.isEmpty());
        // A kind over the register prints one of its assets: the fixture's first, whole.
        const bool asset = table.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0;
        if (asset) {
            QStringList sets;
            // Starts at 1 because the asset keeps its own ID.
            for (int i = 1; i < cols.size(); ++i) sets << cols[i] + u'=' + values[i];
            Exec(QStringLiteral("Update EquipMent Set ") + sets.join(u',') + QStringLiteral(" Where ID=1"));
        } else {
            // A record of an asset's page belongs to the fixture's first asset; a voucher over assets names it.
            if (empty->FieldIndex(QStringLiteral("ObjID")) >= 0 && !cols.contains(QStringLiteral("ObjID"), Qt::CaseInsensitive))
                cols << QStringLiteral("ObjID"), values << QStringLiteral("1");
            // The line is written to the table itself, even where the columns were checked against
            // a view; the RelField column ties it to record 901.
            const QString subTable = SysText(QStringLiteral("Select TableSub From DBTblList Where ID=") + k);
            if (!subTable.isEmpty()) {
                const QString rel = SysText(QStringLiteral("Select RelField From DBTblList Where ID=") + k);
                Exec(QStringLiteral("Delete From ") + subTable + QStringLiteral(" Where ID=901"));
                Exec(QStringLiteral("Insert Into ") + subTable + QStringLiteral(" (ID, ObjID, ") + rel + QStringLiteral(") Values (901, 1, 901)"));
            }
            // All kinds run on one database, so a row 901 left by an earlier kind on the same
            // table would clash with the insert.
            Exec(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID=901"));
            Exec(QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + cols.join(u',') + QStringLiteral(") Values (") +
                 values.join(u',') + u')');
        }
        Open(3, asset ? 1 : 901, asset ? 0 : 1, kind, table);
        EntryPrintJob job;
        EntryPreview() = [&job](dlgInputEx&, const EntryPrintJob& j) { job = j; };
        MsgBoxSeam::ClearLog();
        w->tbrTop_ButtonClick(QStringLiteral("Print"));
        EXPECT_TRUE(MsgBoxSeam::Log().isEmpty()) << MsgBoxSeam::Log().value(0).text.toStdString();
        // The template was opened from this path above, so its canonical form is not empty, and a
        // job without a template fails here. Canonical forms let differently spelled paths to one
        // file match.
        ASSERT_EQ(QFileInfo(job.Template).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        PreviewCore p;
        p.Init(0, path, &db, job.Main, job.Detail);
        auto vars = std::make_shared<QVariantMap>();
        for (auto it = job.Vars.cbegin(); it != job.Vars.cend(); ++it) vars->insert(it.key(), it.value());
        p.SetParms(vars);
        ASSERT_EQ(p.OpenTemplate(path, 0), PreviewCore::OpenResult::Opened);
        ASSERT_TRUE(p.PrintPreviewEx(false, 0));
        QStringList shown;
        // The bounds come from the rendered sheet, not from the template read earlier. The marker
        // must be the whole text of a cell.
        for (int r = 1; r <= p.ExcelRpt.GetRows(); ++r)
            for (int c = 1; c <= p.ExcelRpt.GetCols(); ++c) shown << p.ExcelRpt.ShownText(r, c);
        EXPECT_TRUE(shown.contains(QStringLiteral("T-901"))) << shown.join(u'|').toStdString();
        // Closes this kind's window before the next round writes its rows and opens its own.
        w.reset();
    }
}

} // namespace
