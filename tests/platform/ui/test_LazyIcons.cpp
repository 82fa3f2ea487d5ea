#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "platform/ui/LazyIcons.h"

namespace {

QImage drawn(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32); }

// The overflow icons come out as the base style draws them, and every other icon is the base style's.
TEST(LazyIconStyle, GivesTheBaseStylesIcons) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    LazyIconStyle lazy(QStyleFactory::create(QStringLiteral("Fusion")));
    for (QStyle::StandardPixmap sp : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
                                      QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton}) {
        const QImage want = drawn(fusion->standardIcon(sp));
        ASSERT_FALSE(want.isNull()) << sp;
        EXPECT_EQ(drawn(lazy.standardIcon(sp)), want) << sp;
    }
}

// A toolbar too narrow for its buttons shows its overflow button with the arrow drawn (the button takes
// the application's style).
TEST(LazyIconStyle, AnOverflowingToolbarShowsItsArrow) {
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new LazyIconStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    {
        QMainWindow w;
        auto* bar = w.addToolBar(QStringLiteral("bar"));
        for (int i = 0; i < 20; ++i) bar->addAction(QStringLiteral("命令%1").arg(i));
        w.resize(160, 120);
        w.show();
        QCoreApplication::processEvents();
        QToolButton* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(more, nullptr);
        EXPECT_TRUE(more->isVisible());
        const QImage arrow = drawn(more->icon());
        bool inked = false;
        for (int y = 0; y < arrow.height() && !inked; ++y)
            for (int x = 0; x < arrow.width() && !inked; ++x) inked = qAlpha(arrow.pixel(x, y)) > 0;
        EXPECT_TRUE(inked);
    }
    QApplication::setStyle(before);
}

} // namespace
