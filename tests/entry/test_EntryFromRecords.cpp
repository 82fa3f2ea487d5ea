// The record operations open the real entry window through its registration.
#include "EntryFixture.h"

#include <QApplication>
#include <QTimer>

#include "records/mdlDoc.h"

namespace {

class EntryFromRecordsTest : public EntryTest {
protected:
    void TearDown() override {
        SetEntryWindowFactory(nullptr);
        AutoLog = 0;
        EntryTest::TearDown();
    }
};
DB_ENGINES(EntryFromRecordsTest);

// A window closed without a save changed nothing, and the log says nothing of it.
TEST_P(EntryFromRecordsTest, EditOpensTheWindowModallyAndLogsNothingWhenCancelled) {
    RegisterEntryWindow();
    AutoLog = 1;
    Exec(QStringLiteral("Delete From Sys_Log"));
    QString shownTitle;
    long shownMode = 0;
    // Cancels the window as soon as it runs modally.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<dlgInputEx*>(QApplication::activeModalWidget());
        if (!d) return;
        closer.stop();
        shownTitle = d->objectName();
        shownMode = d->mlngOperType;
        static_cast<QDialog*>(d)->reject();
    });
    closer.start();
    EXPECT_EQ(ObjectAddEdit(3, 0, nullptr, 5101, QStringLiteral("EquipMent"), QString(), nullptr, QString(), 0, nullptr,
                            0, 0, 0, 2),
              2);
    EXPECT_EQ(shownTitle, QStringLiteral("dlgInputEx"));
    EXPECT_EQ(shownMode, 3);
    EXPECT_EQ(Scalar(QStringLiteral("Select Count(*) From Sys_Log Where Action='修改'")).toLongLong(), 0);
}

} // namespace
