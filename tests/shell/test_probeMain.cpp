/*
 * Runs the separate probe program once for each subcommand and compares the lines it prints for
 * the menu tree and the toolbar with the expected ids and captions.
 */
#include <QProcess>

#include "shell/MainFixture.h"

namespace {

using ProbeMainTest = MainFixture;

// Skipping empty parts drops the piece after the last newline. A probe that does not start gives
// an empty list, which the size assertion catches before first() is called.
QStringList probeLines(const QString& sub) {
    QProcess p;
    p.start(BinDir() + QStringLiteral("/probe"), {sub});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(ProbeMainTest, MenuTreeAndToolbarAfterStartUp) {
    const QStringList menu = probeLines(QStringLiteral("menu"));
    ASSERT_GE(menu.size(), 60);
    EXPECT_EQ(menu.first(), QStringLiteral("0 文件(&F)"));
    EXPECT_EQ(menu.at(1), QStringLiteral("  57601 打开帐套"));
    EXPECT_EQ(menu.at(2), QStringLiteral("  1078 切换用户"));
    EXPECT_TRUE(menu.contains(QStringLiteral("    1069 设置书签")));
    EXPECT_TRUE(menu.contains(QStringLiteral("  1191 单位资料")));
    EXPECT_FALSE(menu.contains(QStringLiteral("  1160 身份证验证")));
    EXPECT_EQ(menu.last(), QStringLiteral("  57664 关于"));
    EXPECT_EQ(probeLines(QStringLiteral("toolbar")).join(QLatin1Char(' ')),
              QStringLiteral("1029 1182 1191 1134 1135 1136 1151 1076 1075 1077 1159 57664"));
}

} // namespace
