#include "shell/frmSplash.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <cmath>

#include "app/AppGlobals.h"
#include "util/App.h"
#include "platform/ui/Twips.h"
#include "settings/FontWarmUp.h"
#include "shell/CommandIcons.h"

namespace {

QFont songTi(int points, bool bold = false) {
    // The serif CJK face stands in for the Song face of the design. Its bold is drawn from the regular
    // face: the bold collection is another 27 MB file read at start-up for the title alone.
    QFont f(QStringLiteral("Noto Serif CJK SC"), points);
    f.setStyleHint(QFont::Serif);
    f.setStyleName(QStringLiteral("Regular"));
    f.setBold(bold);
    return f;
}

QPixmap picture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x1d, 0x4e, 0x93));
    g.setColorAt(1, QColor(0x3b, 0x82, 0xd6));
    // In bands: Qt spreads a fill of more than about a hundred rows over a thread pool, whose threads cost
    // a start more than the fill. The gradient is the painter's, so the bands join without a seam.
    constexpr int kBand = 64;
    for (int y = 0; y < size.height(); y += kBand) p.fillRect(QRect(0, y, size.width(), qMin(kBand, size.height() - y)), g);
    p.setOpacity(0.18);
    const QPixmap mark = AppIcon().pixmap(220, 220);
    p.drawPixmap(size.width() - 250, size.height() - 250, mark);
    return pm;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(songTi(9));
    setFixedSize(8616 / 15, 5616 / 15);

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setGeometry(rect());
    imgSplash->setScaledContents(true);
    imgSplash->setPixmap(picture(size()));

    const QString white = QStringLiteral("color: white; background: transparent;");
    lblTilte = new QLabel(this);
    lblTilte->setObjectName(QStringLiteral("lblTilte"));
    lblTilte->setStyleSheet(white);
    lblTilte->setAlignment(Qt::AlignCenter);
    lblTilte->setFont(songTi(24, true));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setStyleSheet(white);
    lblVersion->setFont(songTi(9));
    lblStatus = new QLabel(QStringLiteral("系统正在初始化，请稍候..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(white);
    lblStatus->setFont(songTi(9));
    Form_Load();
}

frmSplash::TitleLayout frmSplash::LayoutTitle(const QString& title, const QString& dirName, const QString& caption,
                                              const QFont& windowFont) {
    const QFontMetrics fm(windowFont);
    const long width = PixelsToTwips(fm.horizontalAdvance(title));
    if (width <= 2000) return {title, 24};
    if (width <= 2500) return {title, 20};
    const double n = double(PixelsToTwips(fm.horizontalAdvance(dirName)) - PixelsToTwips(fm.horizontalAdvance(caption))) / 360.0;
    if (n < 0) return {title, 16};
    return {dirName + QLatin1Char('\n') + QString(int(std::lround(n)), QLatin1Char(' ')) + caption, 16};
}

void frmSplash::Form_Load() {
    QCoreApplication::processEvents();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
    // The first text of the program needs the font configuration and the list of fonts, which a second
    // thread reads while the picture is drawn: waiting for its rest costs less than reading them again.
    FinishFontConfigLoad();
    const TitleLayout layout = LayoutTitle(App::Title(), SoftDirName, SoftCaption, font());
    QFont tf = lblTilte->font();
    tf.setPointSize(layout.pointSize);
    lblTilte->setFont(tf);
    lblTilte->setText(layout.text);
    lblTilte->adjustSize();
    lblTilte->move((width() - lblTilte->width()) / 2, height() / 3 - lblTilte->height() / 2);
    lblVersion->setText(QStringLiteral("版本：%1.%2.%3").arg(App::Major).arg(App::Minor).arg(App::Revision));
    lblVersion->adjustSize();
    lblVersion->move(width() - lblVersion->width() - 24, lblTilte->geometry().bottom() + 16);
    lblStatus->adjustSize();
    lblStatus->move(24, height() - lblStatus->height() - 20);
}
