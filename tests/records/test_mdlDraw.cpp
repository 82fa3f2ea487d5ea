// Record pictures and stored files: adding, renaming, deleting and opening pictures in a list offscreen,
// the single photo, writing a stored file back, paths that would leave their folder, and the index page.
#include "records/RecordsFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "app/AppGlobals.h"
#include "platform/os/Shell.h"
#include "platform/ui/DialogParts.h"
#include "platform/ui/MsgBox.h"
#include "records/mdlDraw.h"
#include "support/TestEnv.h"

namespace {

// Gives each test two assets and a temporary folder that holds both the source files and the
// picture folder. Opening a file and answering a dialog go through seams: the shell only logs what
// it would open, and the dialogs take their answers from a script, in order. The folders and
// switches are globals of the program, so SetUp and TearDown have to set and reset them around
// each test.
class DrawTest : public RecordsTest {
protected:
    QTemporaryDir files;
    QString photoDir;

    void SetUp() override {
        RecordsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        photoDir = files.filePath(QStringLiteral("photo"));
        QDir().mkpath(photoDir);
        DftPathPhoto = photoDir;
        // In a dry run an opened file becomes a log line "open " plus its path, which the tests
        // compare.
        ShellSeam::SetDryRun(true);
        ShellSeam::ClearLog();
        // An empty script drops answers an earlier test may have left unused.
        MsgBoxSeam::Script({});
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (1, 'A01', '车床')"));
        Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (2, 'A02', '铣床')"));
    }
    // GoogleTest calls this even after a skipped or failed SetUp, so the resets must not rely on
    // anything SetUp made.
    void TearDown() override {
        ShellSeam::SetDryRun(false);
        DftPathPhoto.clear();
        UseServerShare.clear();
        ServerSharePath.clear();
        FileSaveToDB = 0;
        RecordsTest::TearDown();
    }
    // QImage picks the format by the name's suffix, so b.jpg really is a JPEG and front.png a PNG.
    QString Picture(const QString& name, const QColor& colour = Qt::red) {
        QImage img(16, 8, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = files.filePath(name);
        img.save(path);
        return path;
    }
    // Writes the bytes unchanged, and an empty array gives a file of length zero. Opening a file
    // does not create folders, so a name with a subfolder needs that folder made first.
    QString File(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};
DB_ENGINES(DrawTest);

TEST_P(DrawTest, PicturesAreAddedRenamedListedAndDeleted) {
    QListWidget list;
    // The tag ends up in each item's key after the letter K: the picture with ID 1 gets "1K6".
    list.setProperty("Tag", QStringLiteral("6"));
    const QString pic = Picture(QStringLiteral("front.png"));
    MsgBoxSeam::Script({QStringLiteral("正面")});
    const long first = AddPic(pic, &list, &db, QStringLiteral("Equip_Pic"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 1);
    ASSERT_GT(first, 0);
    // The same file again gets a numbered copy; an empty name keeps the file's name.
    MsgBoxSeam::Script({QString()});
    const long second = AddPic(pic, &list, &db, QStringLiteral("Equip_Pic"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 1);
    ASSERT_GT(second, first);
    EXPECT_TRUE(QFileInfo::exists(photoDir + QStringLiteral("/front.png")));
    EXPECT_TRUE(QFileInfo::exists(photoDir + QStringLiteral("/front_1.png")));
    // The name comes from the chosen file, not from its numbered copy front_1.png.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select FileName From Equip_Pic Where ID=%1").arg(second))), QStringLiteral("front"));
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From Equip_Pic Where ID=%1").arg(first)), 1);
    // Only the server edition keeps the bytes.
    EXPECT_EQ(Scalar(QStringLiteral("Select ContB From Equip_Pic Where ID=%1").arg(first)).isNull(), !Pg());

    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From Equip_Pic Where ObjID=1 Order By ID"));
    // Taken after both AddPic calls, so that only thumbnails drawn by the loading itself would
    // change the count.
    const int drawn = PictureDrawCount();
    LoadListViewPic(&list, rs.get());
    // Loading must replace the items AddPic already put into the list; appending would give more
    // than two.
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("正面"));
    EXPECT_EQ(list.item(0)->data(PicKeyRole).toString(), QString::number(first) + QStringLiteral("K6"));
    EXPECT_FALSE(list.item(0)->icon().isNull());
    EXPECT_EQ(PictureDrawCount(), drawn); // drawn when added, not again

    // Renaming, opening and deleting below act on the current item, so one has to be chosen first.
    list.setCurrentRow(0);
    // The apostrophe must reach the row intact and not end the SQL literal.
    MsgBoxSeam::Script({QStringLiteral("O'Neil")});
    ListViewRenamePic(&list, &db, QStringLiteral("Equip_Pic"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select FileName From Equip_Pic Where ID=%1").arg(first))), QStringLiteral("O'Neil"));
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("O'Neil"));

    // The asset gets the full path of the copy in the picture folder, not that of the file first
    // chosen.
    ListViewSetMainPic(&list, &db, QStringLiteral("Equip_Pic"), 1, QStringLiteral("EquipMent"));
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select ImgUrl From EquipMent Where ID=1"))), photoDir + QStringLiteral("/front.png"));

    ListViewOpenFile(&list, &db, QStringLiteral("Equip_Pic"));
    EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + photoDir + QStringLiteral("/front.png")});
    // A desktop without a picture viewer: said so, not silence.
    ShellSeam::SetNoDesktopProgram(true);
    MsgBoxSeam::ClearLog();
    ListViewOpenFile(&list, &db, QStringLiteral("Equip_Pic"));
    // Switched back before the ASSERT, which would leave the test at once; TearDown does not reset
    // this flag itself.
    ShellSeam::SetNoDesktopProgram(false);
    ASSERT_EQ(MsgBoxSeam::Log().size(), 1);
    EXPECT_EQ(MsgBoxSeam::Log()[0].text, NoViewerText(photoDir + QStringLiteral("/front.png")));

    MsgBoxSeam::Script({QStringLiteral("No")});
    ListViewDelPic(&list, &db, QStringLiteral("Equip_Pic"));
    EXPECT_EQ(list.count(), 2);
    MsgBoxSeam::Script({QStringLiteral("Yes")});
    ListViewDelPic(&list, &db, QStringLiteral("Equip_Pic"));
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_Pic")), 1);
}

// The picture dialog gets the pictures' filter in the dialog's own form; Cancel at the name adds nothing,
// neither the file nor a row, nor the files chosen after it.
TEST_P(DrawTest, CancelAtThePicturesNameAddsNothing) {
    QListWidget list;
    list.setProperty("Tag", QStringLiteral("6"));
    const QString a = Picture(QStringLiteral("a.png")), b = Picture(QStringLiteral("b.jpg"));
    MsgBoxSeam::ClearLog();
    // The first answer serves the file dialog, with both paths joined by a bar; the second answers
    // the name prompt for a.png.
    MsgBoxSeam::Script({a + u'|' + b, QStringLiteral("Cancel")});
    ListViewAddPic(&list, &db, QStringLiteral("Equip_Pic"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 1, 0);
    // The entries 0 and 1 are read next, so the test must stop here if fewer were logged.
    ASSERT_GE(MsgBoxSeam::Log().size(), 2);
    EXPECT_EQ(MsgBoxSeam::Log()[0].filter,
              QStringLiteral("所有图片文件 (*.jpg *.bmp *.png *.ico *.jpeg *.gif);;所有文件 (*)"));
    EXPECT_EQ(MsgBoxSeam::Log()[1].text, QStringLiteral("请输入图片名称"));
    EXPECT_EQ(MsgBoxSeam::Log().size(), 2); // the second file is not asked for
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_Pic")), 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(photoDir + QStringLiteral("/a.png")));
    // Called directly, AddPic reports a cancelled name as 0, which is why the other tests ask for
    // an ID above 0.
    MsgBoxSeam::Script({QStringLiteral("Cancel")});
    EXPECT_EQ(AddPic(a, &list, &db, QStringLiteral("Equip_Pic"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 1), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_Pic")), 0);
}

// The server edition keeps a picture's bytes; an empty file is told by its path and stores none.
TEST_P(DrawTest, AnEmptyPictureFileIsToldAndStoresNoContent) {
    QListWidget list;
    const QString empty = File(QStringLiteral("empty.jpg"), QByteArray());
    MsgBoxSeam::ClearLog();
    MsgBoxSeam::Script({QStringLiteral("空图")});
    const long id = AddPic(empty, &list, &db, QStringLiteral("Equip_Pic"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 1);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(Scalar(QStringLiteral("Select ContB From Equip_Pic Where ID=%1").arg(id)).isNull());
    QStringList told;
    // The name prompt is logged as well, so the message is searched for among all texts and not
    // expected at a fixed place.
    for (const auto& m : MsgBoxSeam::Log()) told << m.text;
    EXPECT_EQ(told.contains(empty + QStringLiteral(" 无内容或不存在 !")), Pg());
}

TEST_P(DrawTest, AnUnreadablePictureGetsABlankThumbnail) {
    QListWidget list;
    MsgBoxSeam::Script({QStringLiteral("坏图")});
    // The suffix says JPEG but the bytes do not decode. The row and the list item are made all the
    // same, and the item still needs an icon.
    const long id = AddPic(File(QStringLiteral("broken.jpg"), "not a picture"), &list, &db, QStringLiteral("Equip_Pic"),
                           QStringLiteral("ContB"), QStringLiteral("ObjID"), 1);
    ASSERT_GT(id, 0);
    ASSERT_EQ(list.count(), 1);
    EXPECT_FALSE(list.item(0)->icon().isNull());
}

TEST_P(DrawTest, ThePhotoReplacesTheOwnersRowsAndNeverTouchesOtherTables) {
    QLabel box;
    const QString pic = Picture(QStringLiteral("p.png"));
    MsgBoxSeam::Script({pic});
    SavePicFiles(&box, &db, QStringLiteral("Equip_Pic"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 1);
    MsgBoxSeam::Script({pic});
    SavePicFiles(&box, &db, QStringLiteral("Equip_Pic"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 1);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_Pic Where ObjID=1")), 1);
    // The first p.png still lies in the picture folder, so the second copy is p_1.png. Here the
    // row takes the copy's name, whereas AddPic kept the name of the chosen file.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select FileName From Equip_Pic Where ObjID=1"))), QStringLiteral("p_1"));
    EXPECT_EQ(box.property("Tag").toString(), pic);

    // The master table has no picture columns: nothing is asked, deleted or added.
    MsgBoxSeam::Script({pic});
    SavePicFiles(&box, &db, QStringLiteral("EquipMent"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 1);
    // Saving a photo removes the owner's earlier rows, so a table taken by mistake would lose
    // records; both assets must survive.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent")), 2);
}

TEST_P(DrawTest, StoredFilesOpenInsideTheirFoldersOnly) {
    FileSaveToDB = 1;
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 21 characters and two bytes make 23.
    const QByteArray bytes("%PDF-1.4 stored bytes\x00\x01", 23);
    // The FilePath does not exist, so the file that opens can only come from the stored bytes.
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName, FileExt, FilePath, RelPath) "
                        "Values (5, 1, 'plan', 'pdf', '/nowhere/plan.pdf', 'docs')"));
    if (Pg()) {
        RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From Equip_Pic Where ID=5"), 2, 3, 3, 300);
        ASSERT_TRUE(rs && !rs->Eof());
        rs->SetField(QStringLiteral("ContB"), bytes);
        ASSERT_TRUE(rs->Update()) << rs->ErrText().toStdString();
    }
    GridModel g;
    LoadList(g, QStringLiteral("Select ID, FilePath, RelPath, FileName, FileExt From Equip_Pic Where ID=5"));
    // OpenRowFile takes the record from the grid's current row, so loading and choosing the row
    // must come before each opening.
    g.SetRow(1);
    // Clears the count so that only the opening below is measured.
    BusyCursorSeam::Clear();
    OpenRowFile(&g, QString(), QStringLiteral("Equip_Pic"));
    // The hourglass shows while the row is read and, on the server, written back; it is gone once the file
    // opens.
    EXPECT_EQ(BusyCursorSeam::Shown(), Pg() ? 2 : 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Picture folder, then RelPath, then name and extension: docs and plan.pdf.
    const QString copy = photoDir + QStringLiteral("/docs/plan.pdf");
    if (Pg()) {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
        EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + copy});
        // A second opening finds the copy.
        ShellSeam::ClearLog();
        OpenRowFile(&g, QString(), QStringLiteral("Equip_Pic"));
        EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + copy});
    } else {
        EXPECT_FALSE(QFileInfo::exists(copy));
    }

    // A relative folder that climbs out of the picture folder writes and opens nothing.
    ShellSeam::ClearLog();
    // Seen from the photo folder, two steps up lead beside the temporary folder itself. The checks
    // below look there and also one step up, inside the temporary folder.
    Exec(QStringLiteral("Update Equip_Pic Set RelPath='../../escape' Where ID=5"));
    // The grid still holds the old RelPath until it is loaded again.
    LoadList(g, QStringLiteral("Select ID, FilePath, RelPath, FileName, FileExt From Equip_Pic Where ID=5"));
    g.SetRow(1);
    OpenRowFile(&g, QString(), QStringLiteral("Equip_Pic"));
    EXPECT_TRUE(ShellSeam::Log().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(files.filePath(QStringLiteral("escape/plan.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(photoDir).filePath(QStringLiteral("../../escape/plan.pdf"))));

    // On the share a folder named by the row stays inside the share.
    UseServerShare = QStringLiteral("1");
    ServerSharePath = files.filePath(QStringLiteral("share"));
    QDir().mkpath(ServerSharePath + QStringLiteral("/dept"));
    File(QStringLiteral("share/dept/plan.pdf"), "x");
    // With RelPath empty, the folder comes only from the argument of OpenRowFile.
    Exec(QStringLiteral("Update Equip_Pic Set RelPath='' Where ID=5"));
    LoadList(g, QStringLiteral("Select ID, FilePath, RelPath, FileName, FileExt From Equip_Pic Where ID=5"));
    g.SetRow(1);
    OpenRowFile(&g, QStringLiteral("dept"), QStringLiteral("Equip_Pic"));
    // The file on the share is the one opened, even on the server, where the row has stored bytes
    // as well.
    EXPECT_EQ(ShellSeam::Log(), QStringList{QStringLiteral("open ") + ServerSharePath + QStringLiteral("/dept/plan.pdf")});
    ShellSeam::ClearLog();
    OpenRowFile(&g, QStringLiteral("../outside"), QStringLiteral("Equip_Pic"));
    // On the server the stored copy inside the picture folder may serve; nothing outside it opens.
    for (const QString& line : ShellSeam::Log())
        EXPECT_TRUE(Pg() && line.startsWith(QStringLiteral("open ") + photoDir + u'/')) << line.toStdString();
    // A refused folder must not be created either.
    EXPECT_FALSE(QDir(files.filePath(QStringLiteral("outside"))).exists());
}

// Needs no database, so it is a plain TEST without the fixture. The steps up are resolved before
// comparing: /a/b/c/../d.txt is /a/b/d.txt and inside, /a/b/../c.txt is /a/c.txt and outside.
TEST(DrawPaths, InsideTellsWhereAPathEnds) {
    EXPECT_TRUE(IsPathInside(QStringLiteral("/a/b"), QStringLiteral("/a/b/c/d.txt")));
    EXPECT_TRUE(IsPathInside(QStringLiteral("/a/b"), QStringLiteral("/a/b/c/../d.txt")));
    EXPECT_FALSE(IsPathInside(QStringLiteral("/a/b"), QStringLiteral("/a/b/../c.txt")));
    // The text /a/bc begins with /a/b but names another folder, so the comparison has to end at a
    // separator.
    EXPECT_FALSE(IsPathInside(QStringLiteral("/a/b"), QStringLiteral("/a/bc/d.txt")));
    // An empty folder contains nothing; otherwise a folder setting left empty would let every path
    // through.
    EXPECT_FALSE(IsPathInside(QString(), QStringLiteral("/a")));
    EXPECT_EQ(GetPicFolderName(QStringLiteral("N"), QString(), QStringLiteral("C"), 1), QStringLiteral("N/C"));
    // The last argument chooses the form of the name. In form 2 the underscore stays even though
    // the second argument is empty, and form 3 gives no folder at all.
    EXPECT_EQ(GetPicFolderName(QStringLiteral("N"), QString(), QStringLiteral("C"), 2), QStringLiteral("N_"));
    EXPECT_EQ(GetPicFolderName(QStringLiteral("N"), QString(), QStringLiteral("C"), 3), QString());
}

TEST_P(DrawTest, TheIndexPageLinksEachFileAndEscapesNames) {
    ServerHTTP = QStringLiteral("files.example/");
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName, FileExt, FilePath) Values (1, 1, 'plan', 'doc', 'a/b')"));
    // The upper-case extension must still count as a picture, which is shown as its own thumbnail,
    // while doc and mp4 get the fixed images word.jpg and video.jpg.
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName, FileExt, FilePath) Values (2, 1, 'P1', 'JPG', 'a')"));
    // The brackets need two escapes: %3C and %3E in the link, &lt; and &gt; in the caption.
    Exec(QStringLiteral("Insert Into Equip_Pic (ID, ObjID, FileName, FileExt, FilePath) Values (3, 1, '<b>x', 'mp4', 'v')"));
    RecordsetPtr rs = db.OpenRs(QStringLiteral("Select * From Equip_Pic Order By ID"));
    GridModel g;
    const QString page = LoadHttpPic(nullptr, &g, rs.get());
    EXPECT_EQ(page,
              QStringLiteral("<table><tr>"
                             "<td><a href=http://files.example/a/b/plan.doc target=_blank><img width=100 height =100 "
                             "src=http://files.example/word.jpg border=0 alt=点击查看相应文档 ></a></td>"
                             "<td><a href=http://files.example/a/P1.JPG target=_blank><img width=100 height =100 "
                             "src=http://files.example/a/P1.JPG border=0 alt=点击查看大图 ></a></td>"
                             "<td><a href=http://files.example/v/%3Cb%3Ex.mp4 target=_blank><img width=100 height =100 "
                             "src=http://files.example/video.jpg border=0 alt=点击查看视频 ></a></td>"
                             "</tr><tr><td>plan.doc </td><td>P1.JPG </td><td>&lt;b&gt;x.mp4 </td></tr></table>"));
    QFile f(HttpPicPagePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved page is UTF-8 and ends with one line break more than the returned text.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), page + QLatin1Char('\n'));
    // TearDown does not reset this global, so the test does it.
    ServerHTTP.clear();
}


// The probe's picture subcommands on the same account set: a picture added under its typed name, opened,
// listed on the index page, and the folder names.
TEST_P(DrawTest, ProbeAddsOpensAndListsPictures) {
    QTemporaryDir inst, cfg;
    {
        QProcess p;
        p.start(BinDir() + QStringLiteral("/probe"), {QStringLiteral("install"), inst.path()});
        p.waitForFinished(120000);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // Runs the probe as a new process and returns its output lines without empty ones. The checks
    // inside are EXPECT because ASSERT returns without a value, which a function returning a list
    // cannot do.
    auto probe = [&](const QStringList& args, const QString& answers = QString()) {
        QProcess p;
        // Starts from the current environment, so the process keeps what it needs to start, and
        // then replaces single variables.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANXU_HOME"), inst.path());
        env.insert(QStringLiteral("LANXU_CONFIG"), cfg.path());
        // The message box script lives in this process only; the probe gets its answers through
        // the environment.
        env.insert(QStringLiteral("LANXU_MSGBOX_ANSWERS"), answers);
        // The picture folder lies under the user's home: a throw-away one.
        env.insert(QStringLiteral("HOME"), cfg.path());
        p.setProcessEnvironment(env);
        // Points the probe at the test's own database, so that rows it writes can be read here
        // through db.
        const QStringList target = Pg() ? QStringList{QStringLiteral("--pg"), *TestPgConnInfo() + QStringLiteral(" dbname=") + pgName}
                                        : QStringList{QStringLiteral("--db"), db.DBSource};
        p.start(BinDir() + QStringLiteral("/probe"), target + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const QStringList added = probe({"addpic", "Equip_Pic", "2", Picture(QStringLiteral("side.png"))}, QStringLiteral("侧面"));
    ASSERT_EQ(added.size(), 1);
    const long id = long(Val(added[0]));
    ASSERT_GT(id, 0);
    // Read through the test's own connection: the probe must have written to the same database,
    // under asset 2.
    EXPECT_EQ(CStr(Scalar(QStringLiteral("Select FileName From Equip_Pic Where ID=%1 And ObjID=2").arg(id))), QStringLiteral("侧面"));

    const QStringList opened = probe({"openpic", "Equip_Pic", QString::number(id)});
    ASSERT_EQ(opened.size(), 1);
    // The picture folder belongs to the probe's own process, so only the start of the line and the
    // file name are compared.
    EXPECT_TRUE(opened[0].startsWith(QLatin1String("open ")) && opened[0].endsWith(QLatin1String("side.png"))) << opened[0].toStdString();
    const QStringList row = probe({"openrowfile", "Equip_Pic", QString::number(id)});
    ASSERT_EQ(row.size(), 1);
    EXPECT_TRUE(row[0].endsWith(QLatin1String("side.png"))) << row[0].toStdString();

    const QStringList page = probe({"httppage", QStringLiteral("Select * From Equip_Pic Where ID=%1").arg(id)});
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page[0].startsWith(QLatin1String("<table><tr>")));
    EXPECT_TRUE(page.join(QLatin1Char('\n')).contains(QStringLiteral("<td>侧面.png </td>")));

    // The probe must print just what the function returns when called here with the same
    // arguments.
    EXPECT_EQ(probe({"picfolder", "车床", "A", "资产图片", "0"}),
              QStringList{GetPicFolderName(QStringLiteral("车床"), QStringLiteral("A"), QStringLiteral("资产图片"), 0)});
}

} // namespace
