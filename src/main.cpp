#include <QApplication>
#include <QMainWindow>

#include "platform/os/App.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(App::Title());
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
