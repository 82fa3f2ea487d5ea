#pragma once
// Icons read when first drawn or measured. Reading a picture file as the widget is made costs start-up its
// decoding, and Qt's first reading of a file by its name loads every picture-format plug-in, with their
// libraries, to ask each whether it reads the format.
#include <QIcon>
#include <QIconEngine>
#include <QProxyStyle>

// Forwards everything to the icon that read() gives for the size wanted, which the subclass makes on
// first use.
class LazyIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    // size in device pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;

protected:
    virtual const QIcon& read(const QSize& wanted) = 0;
};

// A style drawn by another that hands out the icons of the overflow buttons of menu bars and toolbars
// unread: every main window's bars make such a button, which shows only when a bar runs out of room.
class LazyIconStyle : public QProxyStyle {
public:
    explicit LazyIconStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
