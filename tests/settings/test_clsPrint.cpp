#include <gtest/gtest.h>

#include <QComboBox>

#include "settings/clsPrint.h"

namespace {

QStringList items(const QComboBox& cmb) {
    QStringList out;
    for (int i = 0; i < cmb.count(); ++i) out << cmb.itemText(i);
    return out;
}

} // namespace

TEST(Printers, ListAndDefault) {
    const QStringList installed{QStringLiteral("Office Laser"), QStringLiteral(" Kitchen "), QStringLiteral("  "),
                                QStringLiteral("Label")};
    clsPrint print([&] { return installed; }, [] { return QStringLiteral(" Kitchen "); });
    EXPECT_EQ(print.GetCmbListString(), QStringLiteral("Office Laser| Kitchen |  |Label||"));
    QComboBox cmb;
    cmb.addItem(QStringLiteral("old"));
    print.LoadCmbPrint(&cmb);
    EXPECT_EQ(items(cmb), QStringList({QStringLiteral("Office Laser"), QStringLiteral(" Kitchen "),
                                       QStringLiteral("Label")}));
    EXPECT_EQ(cmb.currentText(), QStringLiteral(" Kitchen "));

    // The program's default moves; the next read sees it, the desktop's stays as it was.
    EXPECT_TRUE(print.SetPrinterAsDefault(QStringLiteral("Label")));
    EXPECT_EQ(print.GetDftPrintName(), QStringLiteral("Label"));
    EXPECT_FALSE(print.SetPrinterAsDefault(QStringLiteral("Nowhere")));
    EXPECT_FALSE(print.SetPrinterAsDefault(QString()));
    EXPECT_EQ(print.GetDftPrintName(), QStringLiteral("Label"));
    EXPECT_TRUE(print.SetPrinterAsDefault(QStringLiteral(" Kitchen ")));
    EXPECT_EQ(print.GetDftPrintName(), QStringLiteral(" Kitchen "));
}

TEST(Printers, NoPrinters) {
    int asked = 0;
    clsPrint print([&] { ++asked; return QStringList(); }, [] { return QString(); });
    EXPECT_EQ(print.GetDftPrintName(), QString());
    EXPECT_EQ(print.GetCmbListString(), QString());
    QComboBox cmb;
    print.LoadCmbPrint(&cmb);
    EXPECT_EQ(cmb.count(), 0);
    EXPECT_EQ(cmb.currentIndex(), -1);
    // Asking for the current default again needs no look at the printers.
    asked = 0;
    EXPECT_TRUE(print.SetPrinterAsDefault(QString()));
    EXPECT_EQ(asked, 0);
}

TEST(Printers, DefaultNotListedSelectsNothing) {
    clsPrint print([] { return QStringList{QStringLiteral("A"), QStringLiteral("B")}; },
                   [] { return QStringLiteral("b"); });
    QComboBox cmb;
    print.LoadCmbPrint(&cmb);
    EXPECT_EQ(cmb.currentIndex(), -1);
}
