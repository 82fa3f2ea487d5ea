/*
 * Defers the making of an icon until something draws or measures it. LazyIconStyle hands out a
 * QIcon around a StandardIconEngine, and each QIconEngine call on it goes through read(), which
 * asks the style once and keeps the result.
 */
#include "platform/ui/LazyIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

QPixmap LazyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return read(size).pixmap(size, 1.0, mode, state);
}

QPixmap LazyIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    // The size comes in device pixels but QIcon::pixmap wants logical ones: 32x32 at scale 2 asks
    // for 16x16 at ratio 2. A scale of zero or less counts as 1.
    return read(size).pixmap(scale > 0 ? size / scale : size, scale > 0 ? scale : 1.0, mode, state);
}

void LazyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    read(rect.size() * dpr).paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize LazyIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return read(size).actualSize(size, mode, state);
}

namespace {

// A standard icon of a style, asked of it when first used; of the application's style if that one went.
class StandardIconEngine : public LazyIconEngine {
public:
    StandardIconEngine(QStyle* style, QStyle::StandardPixmap icon, Qt::LayoutDirection direction)
        : style_(style), icon_(icon), direction_(direction) {}
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return read(QSize()).availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new StandardIconEngine(*this); }
    QString key() const override { return QStringLiteral("StandardIconEngine"); }

protected:
    const QIcon& read(const QSize&) override {
        if (!read_) {
            // Set before the style is asked, so an empty icon is kept as the answer and not asked
            // for again.
            read_ = true;
            QStyleOption option;
            option.direction = direction_;
            QStyle* style = style_ ? style_.data() : QApplication::style();
            if (style) made_ = style->standardIcon(icon_, &option);
        }
        return made_;
    }

private:
    QPointer<QStyle> style_;
    QStyle::StandardPixmap icon_;
    Qt::LayoutDirection direction_;
    bool read_ = false;
    QIcon made_;
};

} // namespace

LazyIconStyle::LazyIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon LazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The direction is settled now because the option and widget may be gone when the icon is
    // first drawn.
    const Qt::LayoutDirection direction = option ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    // The engine gets the base style: asking this one would only return another unread icon. The
    // QIcon owns the engine.
    return QIcon(new StandardIconEngine(baseStyle(), icon, direction));
}
