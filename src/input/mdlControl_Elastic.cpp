// Row heights and column widths of sizer panels kept in RegPostion, with their expanded state.
#include <QSplitter>

#include <numeric>

#include "app/AppGlobals.h"
#include "input/SizerPanel.h"
#include "input/mdlControl.h"
#include "platform/ui/Twips.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

RecordsetPtr openElasticEntry(const QString& sRegName) {
    if (!gDbSys) Err::Raise(91, QStringLiteral("system database not open"));
    // The name may come from a window or panel name: quoted, never pasted.
    RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select * From RegPostion Where Name =") + SqlQuote(sRegName));
    if (!rs) Err::Raise(-1, gDbSys->ErrText());
    return rs;
}

// Stored values read as whole numbers from their text; a missing column is a failure here.
long elasticField(const Recordset& rs, const char* name) {
    const QString field = QLatin1String(name);
    if (rs.FieldIndex(field) < 0) Err::Raise(3265, QStringLiteral("Item not found in this collection: ") + field);
    return long(Round(Val(rs.Fields(field))));
}

void elasticSetField(Recordset& rs, const char* name, const QVariant& value) {
    const QString field = QLatin1String(name);
    if (rs.FieldIndex(field) < 0) Err::Raise(3265, QStringLiteral("Item not found in this collection: ") + field);
    rs.SetField(field, value);
}

} // namespace

void RegLoadSaveElasticPos(const QString& sRegName, SizerPanel& panel, long setting, long index, long& state) {
    TrapVoid(QStringLiteral("sRegName"), "RegLoadSaveElasticPos", [&] {
        RecordsetPtr rs = openElasticEntry(sRegName);
        long size = 0;
        long newState = 1;
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            newState = elasticField(*rs, "State");
            size = elasticField(*rs, setting == 4 ? "Height" : "Width");
            // One row keeps a panel's width and height: the one never stored (no size is stored below 21)
            // stays as the window laid it out, not closed.
            if (size < 21) size = panel.PanelSize(setting, index);
        } else {
            size = panel.PanelSize(setting, index);
        }
        panel.SetPanelSize(setting, index, newState == 1 ? size : 0);
        state = newState;
    });
}

void RegSaveElasticPos(const QString& sRegName, SizerPanel& panel, long setting, long index, long state) {
    TrapVoid(QStringLiteral("sRegName"), "RegSaveElasticPos", [&] {
        const long size = panel.PanelSize(setting, index);
        RecordsetPtr rs = openElasticEntry(sRegName);
        if (rs->RecordCount() > 0) rs->MoveFirst();
        else rs->AddNew();
        elasticSetField(*rs, "Name", sRegName);
        elasticSetField(*rs, "State", qint64(state));
        // A collapsed pane's size would overwrite the size to come back to.
        if (size >= 21) elasticSetField(*rs, setting == 4 ? "Height" : "Width", qint64(size));
        if (!rs->Update()) Err::Raise(-1, rs->ErrText());
    });
}

long SplitterPanel::PanelSize(long, long index) const {
    if (!splitter_) return 0;
    const QList<int> sizes = splitter_->sizes();
    if (index < 0 || index >= sizes.size()) Err::Raise(381, QStringLiteral("Invalid property array index"));
    return PixelsToTwips(sizes[int(index)]);
}

void SplitterPanel::SetPanelSize(long, long index, long size) {
    if (!splitter_) return;
    QList<int> sizes = splitter_->sizes();
    if (index < 0 || index >= sizes.size()) Err::Raise(381, QStringLiteral("Invalid property array index"));
    const int px = TwipsToPixels(qMax(0L, size));
    // The other panes share what this one gives or takes, so the splitter keeps its size. A splitter not
    // shown yet has measured no pane: its own extent is shared out, so the others are not closed.
    int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    const bool measured = total > 0;
    if (!measured)
        total = std::max(0, (splitter_->orientation() == Qt::Horizontal ? splitter_->width() : splitter_->height()) -
                                splitter_->handleWidth() * int(sizes.size() - 1));
    const int rest = total - sizes[int(index)];
    const int restNew = qMax(0, total - px);
    for (int i = 0; i < sizes.size(); ++i) {
        if (i == index) continue;
        sizes[i] = measured && rest > 0 ? int(qint64(sizes[i]) * restNew / rest) : restNew / qMax(1, int(sizes.size()) - 1);
    }
    sizes[int(index)] = px;
    splitter_->setSizes(sizes);
}

long SplitterGridPanel::PanelSize(long setting, long index) const {
    return setting == 4 ? SplitterPanel(rows_).PanelSize(4, index) : SplitterPanel(cols_).PanelSize(5, index);
}

void SplitterGridPanel::SetPanelSize(long setting, long index, long size) {
    if (setting == 4) SplitterPanel(rows_).SetPanelSize(4, index, size);
    else SplitterPanel(cols_).SetPanelSize(5, index, size);
}
