// The voucher window's chooser list beside the lines (loaded a level at a time, read-only, its menu), the
// unit box of manual entry, and the band sizes of the window's panels restored per voucher type.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>

#include <numeric>

#include "app/AppGlobals.h"
#include "grid/mdlGridEx.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/Twips.h"
#include "platform/ui/grid/GridView.h"
#include "services/mdlSystem.h"
#include "util/ResumeNext.h"
#include "util/vb.h"
#include "vouchers/dlgOrder.h"

namespace {

// Focus on the unit box of manual entry.
class OrderUnitFocus : public QObject {
public:
    explicit OrderUnitFocus(dlgOrder* w) : QObject(w), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched == w_->cmbUnit) w_->cmbUnit_GotFocus();
        return QObject::eventFilter(watched, event);
    }

private:
    dlgOrder* w_;
};

// The band sizes once the lines' pane first has its size.
class OrderBandsOnLayout : public QObject {
public:
    explicit OrderBandsOnLayout(dlgOrder* w) : QObject(w), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && static_cast<QWidget*>(watched)->height() > 0) {
            watched->removeEventFilter(this);
            // After the event: bands set inside it resize the pane again, and the layout would then take the
            // outer event's older size, leaving the lines a strip with empty room below the footer.
            QTimer::singleShot(0, w_, [w = w_] {
                w->elcGrid->setProperty("bandsPending", false);
                w->elcMain_Layout();
            });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    dlgOrder* w_;
};

} // namespace

void dlgOrder::connectLeftList() {
    GridModel* left = grdLeft->grid();
    connect(left, &GridModel::AfterCollapse, this, [this](int row, bool collapsed) { grdLeft_AfterCollapse(row, collapsed); });
    connect(left, &GridModel::BeforeEdit, this, [this](int row, int col, bool& cancel) { grdLeft_BeforeEdit(row, col, cancel); });
    cmbUnit->installEventFilter(new OrderUnitFocus(this));
}

// ---- the chooser list ----

// The right button's menu comes with the other grids' (connectPopupMenus).

void dlgOrder::grdLeft_AfterCollapse(int row, bool collapsed) {
    GridModel* g = grdLeft->grid();
    if (row < g->FixedRows() || collapsed) return;
    int first = -1;
    ResumeNext([&] { first = g->FirstChild(row); });
    if (first < 0) return;
    long kind = 0;
    ResumeNext([&] { kind = long(Round(Val(g->RowData(first)))); });
    clsDbAdo* db = gDbData.get();
    if (kind == -1) {
        const QString link = mstrTableGroupEx.toLower() == QLatin1String("pub_cjb") ? QStringLiteral("GroupID") : QStringLiteral("ObjID");
        ResumeNext([&] { LoadGridChild(g, db, mstrTableGroupEx, row, link, QString()); });
    } else if (kind == -2) {
        ResumeNext([&] { LoadGridIndex(g, db, mstrTableGroup, row); });
    }
}

void dlgOrder::grdLeft_BeforeEdit(int, int, bool& cancel) { cancel = true; }

void dlgOrder::cmbUnit_GotFocus() {
    if (cmbUnit->count() == 0) ResumeNext([&] { LoadCmbList(cmbUnit, QStringLiteral("unit"), true, 0); });
}

// ---- band sizes ----

// The Part's bands on this window's panels: elcMain's row band 1 is its lower pane; elcBottom's column
// band 0 the chooser list's pane beside the lines; elcGrid's column bands 3 and 4 the anti-counterfeit
// and the attachment panes below the lines; elcGrid's row band 0 the manual-entry row above them.
void dlgOrder::elcMain_Layout() {
    // Without a line grid the lower half goes.
    if (mlngGridTypeC == 0) elcBottom->hide();
    // Review opinions of voucher type 9 take the pane's place.
    elcPic->setVisible(mlngShowFJ == 1 && mlngGridTypeD != 92);
    ResumeNext([&] {
        chkShowFZInPut->setChecked(mlngShowTMInput == 1);
        chkShowFZInPut_Click();
    });
    // A pane's size is shared out of its panel's measured extent: before the window's first layout the
    // panels have none, so the sizes follow that layout.
    const QList<int> measured = elcGrid->sizes();
    if (std::accumulate(measured.begin(), measured.end(), 0) <= 0) {
        if (elcGrid->count() > 0 && !elcGrid->property("bandsPending").toBool()) {
            elcGrid->setProperty("bandsPending", true);
            elcGrid->widget(0)->installEventFilter(new OrderBandsOnLayout(this));
        }
        return;
    }
    const QString id = QString::number(mlngID);
    auto restore = [&](const QString& word, QSplitter* splitter, long kind, int pane) {
        ResumeNext([&] {
            SplitterPanel panel(splitter);
            long state = 0;
            RegLoadSaveElasticPos(QStringLiteral("dlgOrder") + word + id, panel, kind, pane, state);
        });
    };
    auto narrow = [&](QSplitter* splitter, long kind, int pane) {
        ResumeNext([&] {
            SplitterPanel panel(splitter);
            panel.SetPanelSize(kind, pane, 1);
        });
    };
    restore(QStringLiteral("elcRight"), elcMain, 4, 1);
    if (mbHotel)
        if (auto* beside = elcBottom->findChild<QSplitter*>(QStringLiteral("elcRight")))
            restore(QStringLiteral("elcBottom"), beside, 5, 0);
    if (mlngBarCodeMode == 1 && mlngShowTMInput == 1) restore(QStringLiteral("elcGrid"), elcGrid, 4, 1);
    else if (mlngGridTypeD != 92) narrow(elcGrid, 4, 1);
    if (mlngShowFJ == 1) {
        restore(QStringLiteral("elcGrid"), elcGrid, 4, 2);
        // Never sized by the user yet: room for a row of attachments.
        if (elcGrid->sizes().value(2) < TwipsToPixels(600))
            ResumeNext([&] {
                SplitterPanel panel(elcGrid);
                panel.SetPanelSize(4, 2, 1500);
            });
    } else {
        narrow(elcGrid, 4, 2);
    }
    // Review opinions of voucher type 9 take the anti-counterfeit pane's place.
    if (mlngGridTypeD == 92) {
        narrow(elcGrid, 4, 2);
        restore(QStringLiteral("elcGrid"), elcGrid, 4, 1);
    }
    // Sizes saved in a taller window would leave the lines a row or two: they keep half the band at least.
    ResumeNext([&] {
        QList<int> sizes = elcGrid->sizes();
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        const int others = total - sizes.value(0);
        if (sizes.size() < 2 || others <= 0 || sizes[0] * 2 >= total) return;
        const int keep = total - (total + 1) / 2;
        int left = total;
        for (int i = 1; i < sizes.size(); ++i) left -= (sizes[i] = int(qint64(sizes[i]) * keep / others));
        sizes[0] = left;
        elcGrid->setSizes(sizes);
    });
}
