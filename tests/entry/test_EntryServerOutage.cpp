// The asset card on a server that goes down and comes back while the window is open (a cluster of the
// test's own): the save says once, in Chinese, that the server cannot be reached, keeps what was typed,
// and saves once the server is back.
#include "entry/EntryFixture.h"

#include "support/OwnPgCluster.h"

namespace {

using EntryOutageTest = OnOwnServer<EntryTest>;
INSTANTIATE_TEST_SUITE_P(Server, EntryOutageTest, ::testing::Values(1L));

} // namespace

TEST_P(EntryOutageTest, ACardSavedWhileTheServerIsDownKeepsWhatWasTypedAndIsSavedWhenItIsBack) {
    const long before = Assets();
    Open(2);
    FillNew(QStringLiteral("甲"));
    ASSERT_TRUE(server->Stop());
    MsgBoxSeam::ClearLog();
    EXPECT_FALSE(w->SaveData(true));
    const QStringList told = Told();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(ServerLostText())) << told[0].toStdString();
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(T(QStringLiteral("Name")), QStringLiteral("甲"));
    EXPECT_EQ(w->mlngID, 0);

    ASSERT_TRUE(server->Start());
    MsgBoxSeam::ClearLog();
    EXPECT_TRUE(w->SaveData(true)) << Texts().join(u'\n').toStdString();
    EXPECT_EQ(Assets(), before + 1);
    EXPECT_EQ(CStr(Col(w->mlngID, "Name")), QStringLiteral("甲"));
}
