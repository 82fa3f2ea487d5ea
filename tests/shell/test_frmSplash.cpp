/*
 * Checks how a splash title's measured width picks its point size and line split, then the label
 * texts a newly built splash holds.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "shell/frmSplash.h"

namespace {

// A title of roughly the given width in twips in the font.
QString titleOf(const QFont& font, long twips) {
    // Widths are in twips at 15 per pixel, so 1900 allows 126 pixels. The loop stops before
    // passing the limit, so the title can fall almost one glyph short; keep case widths clear of a
    // size boundary.
    const QFontMetrics fm(font);
    QString s = QStringLiteral("岚");
    while (fm.horizontalAdvance(s + QStringLiteral("栩")) * 15 <= twips) s += QStringLiteral("栩");
    return s;
}

TEST(SplashTest, TitleSizeAndLinesFollowItsWidth) {
    frmSplash splash;
    const QFont font = splash.font();
    const QString brand = QStringLiteral("岚栩软件软件软件");
    const QString edition = QStringLiteral("资产");
    const struct {
        long twips;
        int size;
        bool twoLines;
    } cases[] = {{1900, 24, false}, {2000, 24, false}, {2400, 20, false}, {2500, 20, false}, {4000, 16, true}};
    for (const auto& c : cases) {
        const QString title = titleOf(font, c.twips);
        const auto layout = frmSplash::LayoutTitle(title, brand, edition, font);
        EXPECT_EQ(layout.pointSize, c.size) << c.twips;
        EXPECT_EQ(layout.text.contains(QLatin1Char('\n')), c.twoLines) << c.twips;
        // Only the brand line and the ending are pinned; what precedes the edition on line two is
        // unchecked.
        if (c.twoLines) {
            EXPECT_TRUE(layout.text.startsWith(brand + QLatin1Char('\n')));
            EXPECT_TRUE(layout.text.endsWith(QLatin1Char(' ') + edition));
        }
    }
    // An edition title wider than the brand keeps the one-line title, at the small size.
    const auto wide = frmSplash::LayoutTitle(titleOf(font, 4000), edition, brand, font);
    // Brand and edition are swapped in this call, making the edition the wider text.
    EXPECT_EQ(wide.pointSize, 16);
    EXPECT_FALSE(wide.text.contains(QLatin1Char('\n')));

    // LayoutTitle is static and the splash is never shown, so these texts must come from
    // construction.
    EXPECT_EQ(splash.lblStatus->text(), QStringLiteral("系统正在初始化，请稍候..."));
    EXPECT_TRUE(splash.lblVersion->text().startsWith(QStringLiteral("版本：")));
}

} // namespace
