#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <algorithm>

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
    // In an order that reads the large file first and the small one later; 64 is drawn at 48.
    for (int size : {32, 48, 24, 16, 64}) {
        const QImage drawn = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = files.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(drawn.size(), QSize(std::min(size, 48), std::min(size, 48)));
        EXPECT_TRUE(drawn == expected) << size;
    }
}
