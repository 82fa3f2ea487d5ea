#pragma once
// The program's application object: an error that escapes an event handler is written to the error log and
// told to the user, and the program goes on; no window's fault ends it.
#include <QApplication>

#include <functional>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs deliver; an error it throws is logged under receiver's class, told in a box, and reads as not handled.
bool DeliverGuarded(const QObject* receiver, const std::function<bool()>& deliver);
