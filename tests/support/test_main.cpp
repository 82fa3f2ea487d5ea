// Test entry: a QApplication on the offscreen platform and a message-box seam that never blocks.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/MsgBox.h"
#include "shell/StartupEntries.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    MsgBoxSeam::SetNonInteractive(true);
    RegisterStartupEntries();
    return RUN_ALL_TESTS();
}
