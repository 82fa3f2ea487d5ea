// The baseline of the start-up benchmark: the smallest Qt widgets program that shows a window and ends
// as the program does under LANXU_QUIT_AFTER_START.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QTimer::singleShot(qEnvironmentVariableIntValue("LANXU_QUIT_AFTER_START"), &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
