#include "platform/office/OfficeLibs.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

namespace {

TEST(OfficeLibs, EachLoadsWithEveryEntry) {
    using office::OfficeLib;
    for (OfficeLib lib : {OfficeLib::Xlsx, OfficeLib::Zip, OfficeLib::FreeXl, OfficeLib::Mdb}) {
        QString err;
        EXPECT_TRUE(office::OfficeLibLoaded(lib, &err)) << qPrintable(err);
        EXPECT_TRUE(err.isEmpty());
    }
    EXPECT_NE(office::XlsxLib().worksheet_write_string, nullptr);
    EXPECT_NE(office::ZipLib().zip_fread, nullptr);
    EXPECT_NE(office::FreeXlLib().freexl_get_cell_value, nullptr);
    EXPECT_NE(office::MdbLib().mdb_fetch_row, nullptr);
}

// The libraries loaded when first used stay out of the program's start: the dynamic loader's own list of
// what it maps for the program (it lists them and ends without running it).
TEST(OfficeLibs, ProgramStartsWithoutThem) {
    const QString program = BinDir() + QStringLiteral("/lanxu");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << qPrintable(program);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(program, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString mapped = QString::fromLocal8Bit(p.readAllStandardOutput());
    ASSERT_TRUE(mapped.contains(QLatin1String("libQt6Core"))) << qPrintable(mapped);
    for (const char* lib : {"libxlsxwriter", "libzip", "libfreexl", "libmdb", "libpq"})
        EXPECT_FALSE(mapped.contains(QLatin1String(lib))) << lib << " is mapped at start:\n" << qPrintable(mapped);
}

} // namespace
