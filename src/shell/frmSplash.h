#pragma once
// The start-up picture, shown while the settings, the system database and the main window load.
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* imgSplash;
    QLabel* lblTilte;
    QLabel* lblVersion;
    QLabel* lblStatus;

    void Form_Load();

    // The title's text and point size for a title measured with the window's font: one line at 24 up
    // to 2000 twips, at 20 up to 2500, and beyond that the brand over the edition title at 16.
    struct TitleLayout {
        QString text;
        int pointSize;
    };
    static TitleLayout LayoutTitle(const QString& title, const QString& dirName, const QString& caption,
                                   const QFont& windowFont);
};
