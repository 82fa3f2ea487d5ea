#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "shell/CommandIcons.h"
#include "shell/CommandIds.h"

// A theme icon reads its files when it is first drawn, and then draws as one made of those files: each
// of its sizes from its own file, the same picture in the main window's toolbar and its menus.
TEST(CommandIcons, ThemeIconsDrawTheirFilesAtEachSize) {
    const QString small = QStringLiteral("/usr/share/icons/Adwaita/24x24/legacy/edit-cut.png");
    const QString large = QStringLiteral("/usr/share/icons/Adwaita/48x48/legacy/edit-cut.png");
    if (!QFileInfo::exists(small) || !QFileInfo::exists(large)) GTEST_SKIP() << "no icon theme";
    const QIcon icon = CommandIcon(ID_EDIT_CUT);
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(CommandIcon(ID_FILE_CONVERTUSER + 900000).isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(24, 24), QSize(48, 48)}));
    QIcon files;
    files.addFile(small);
    files.addFile(large);
    for (int size : {24, 48, 32}) {
        const QImage drawn = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = files.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(drawn.size(), QSize(size, size));
        EXPECT_TRUE(drawn == expected) << size;
    }
}
