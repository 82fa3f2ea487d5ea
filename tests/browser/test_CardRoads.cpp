// The asset card's rules on every road that adds or changes a card, a new card and a stored (booked) one alike:
// the card window's new card, 复制增加, 资产变更 and 资产折旧's 修改, 批量修改 of the list, the import's new row, a
// row the merge adds and one it merges. Each refuses in the card's words, stores nothing, and reconcile stays clean.
#include "support/QStringPrint.h"
#include "entry/EntryFixture.h"

#include "assets/EquipReconcile.h"
#include "assets/mdlRpt.h"
#include "browser/frmDocument.h"
#include "io/ImpRecords.h"

#include <functional>


namespace {

class CardRoadsTest : public EntryTest {
protected:
    std::unique_ptr<QWidget> host;
    Browser* list = nullptr;
    GridModel file;

    void SetUp() override {
        EntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Card A01 as a user keeps it, booked for February.
        Exec(QStringLiteral("Update EquipMent Set Amount=1, Price=12000, SumP=12000, OriginValue=12000, EndValue=0, JRate=0, "
                            "UseYears=2, ZJMethod='平均年限法', ZJType=1, BeginDate=#2026-01-10#, AuthStatus='' Where ID=1"));
        QString one = QStringLiteral("ID=1");
        ASSERT_TRUE(EquipZJFOfMonth(db, 2026, 2, one).ok);
        ASSERT_EQ(Scalar(QStringLiteral("Select SumZJVal From EquipMent Where ID=1")).toDouble(), 500);
    }
    void TearDown() override {
        host.reset();
        EntryTest::TearDown();
    }
    // The card as stored, and how many there are.
    QString Cards() {
        QStringList now{CStr(Scalar(QStringLiteral("Select Count(*) From EquipMent")))};
        for (const char* f : {"OriginValue", "EndValue", "UseYears", "Price", "SumZJVal"})
            now << CStr(Scalar(QStringLiteral("Select ") + QString::fromLatin1(f) + QStringLiteral(" From EquipMent Where ID=1")));
        now << CStr(Scalar(QStringLiteral("Select Count(*) From Equip_ZCBG")));
        return now.join(u'|');
    }
    QString Last() const { return MsgBoxSeam::Log().isEmpty() ? QString() : MsgBoxSeam::Log().last().text; }

    // The card window: the base values of a card, then the field as typed, then OK.
    void Window(long mode, long gridType, const QString& field, const QString& value) {
        Open(mode, mode == 2 ? 0 : 1, 2, gridType);
        if (mode == 2) {
            FillNew(QStringLiteral("新卡"));
            for (const auto& [k, v] : {std::pair{"OriginValue", "12000"}, {"UseYears", "2"}, {"ZJMethod", "平均年限法"},
                                       {"BeginDate", "2026-01-10"}})
                Set(QString::fromLatin1(k), QString::fromUtf8(v));
        }
        Set(field, value);
        MsgBoxSeam::ClearLog();
        w->Button(QStringLiteral("OK"))->trigger();
        w->mblnChanged = false;
    }
    // 批量修改 on the asset list, card A01 chosen.
    void Batch(const QString& field, const QString& value) {
        if (!list) {
            auto* d = MakeDocument(5);
            d->setAttribute(Qt::WA_DeleteOnClose, false);
            host.reset(d);
            list = d->browser;
            d->show();
            list->LoadData(QStringLiteral("1=1"), 0);
        }
        BatchEditCard(list, field.toLatin1().constData(), value, QStringLiteral("1"));
    }
    // The import of one row with the card's fields, the field given as in the file; code A01 is the stored card.
    void Import(bool merge, const QString& code, const QString& field, const QString& value) {
        const QList<std::pair<QString, QString>> cols{{"Code", "资产编号"},   {"Name", "资产名称"},   {"EquipType", "资产类型"},
                                                      {"Amount", "数量"},     {"OriginValue", "原值"}, {"EndValue", "残值"},
                                                      {"UseYears", "使用年限"}, {"ZJMethod", "折旧方法"}, {"BeginDate", "启用日期"}};
        QStringList row{code, QStringLiteral("车床"), QStringLiteral("固定资产"), QStringLiteral("1"), QStringLiteral("12000"),
                        QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("平均年限法"), QStringLiteral("2026-01-10")};
        file.SetRows(0);
        file.SetCols(int(cols.size()) + 1);
        file.SetRows(3);
        file.SetFixedRows(1);
        file.SetFixedCols(1);
        for (int c = 0; c < cols.size(); ++c) {
            file.SetColKey(c + 1, cols[c].first);
            file.SetTextMatrix(0, c + 1, cols[c].second);
            if (cols[c].first == field) row[c] = value;
            file.SetTextMatrix(2, c + 1, row[c]);
        }
        file.SetTextMatrix(2, 0, QStringLiteral("1"));
        ImpRecordsInput in;
        in.grdTbl = &file;
        in.table = QStringLiteral("EquipMent");
        in.impGroup = 7;
        in.impCol = merge;
        ImpRecords imp(in);
        imp.Pump = [](int) {};
        MsgBoxSeam::ClearLog();
        imp.ProcInsDataEx();
    }
};

} // namespace

TEST_P(CardRoadsTest, EveryRoadThatAddsOrChangesACardKeepsTheCardsRules) {
    const struct {
        const char* field;
        const char* value;
        const char* words;
    } rules[] = {
        {"OriginValue", "", "原值不能为空"},
        {"OriginValue", "-5000", "原值不能为负数！"},
        {"EndValue", "20000", "残值不能大于原值！"},
        {"UseYears", "0.05", "使用年限不能少于一个月（1/12 年）！"},
    };
    const struct {
        const char* name;
        bool stored; // the road changes card A01, else it adds one
        std::function<void(const QString&, const QString&)> apply;
    } roads[] = {
        {"新增资产", false, [this](const QString& f, const QString& v) { Window(2, 5101, f, v); }},
        {"复制增加", false, [this](const QString& f, const QString& v) { Window(8, 5101, f, v); }},
        {"资产变更", true, [this](const QString& f, const QString& v) { Window(3, 5101, f, v); }},
        {"资产折旧 › 修改", true, [this](const QString& f, const QString& v) { Window(3, 5076, f, v); }},
        {"批量修改", true, [this](const QString& f, const QString& v) { Batch(f, v); }},
        {"导入新增", false, [this](const QString& f, const QString& v) { Import(false, QStringLiteral("ZN01"), f, v); }},
        {"合并新增", false, [this](const QString& f, const QString& v) { Import(true, QStringLiteral("ZN01"), f, v); }},
        {"合并", true, [this](const QString& f, const QString& v) { Import(true, QStringLiteral("A01"), f, v); }},
    };
    const QString was = Cards();
    for (const auto& road : roads)
        for (const auto& rule : rules) {
            SCOPED_TRACE(std::string(road.name) + ' ' + rule.field + ' ' + rule.value);
            road.apply(QString::fromLatin1(rule.field), QString::fromLatin1(rule.value));
            EXPECT_TRUE(Last().contains(QString::fromUtf8(rule.words))) << Last().toStdString();
            // A road that changes A01 names it where the card is not the window's own.
            if (road.stored && QString::fromUtf8(road.name) == QStringLiteral("批量修改")) {
                EXPECT_TRUE(Last().startsWith(QStringLiteral("资产【A01 车床】"))) << Last().toStdString();
            }
            EXPECT_EQ(Cards(), was);
            QStringList lines;
            ASSERT_TRUE(ReconcileAssetFigures(lines));
            EXPECT_EQ(lines, QStringList());
        }
}

DB_ENGINES(CardRoadsTest);
