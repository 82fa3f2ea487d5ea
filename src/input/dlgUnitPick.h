#pragma once
// The units (资产明细, Equip_MX) of one asset to tick for a unit document's 资产明细 field: each unit with its bar
// code, warehouse, place and state; the units the field names already come ticked.
#include <QDialog>
#include <QString>

class QListWidget;
class clsDbAdo;

class dlgUnitPick : public QDialog {
public:
    explicit dlgUnitPick(QWidget* parent = nullptr);
    // Lists the asset's units; false (after the message) when it has none or they cannot be read.
    bool Load(clsDbAdo& db, long objId, const QString& current);
    // The ticked units' IDs, in the list's order, separated by ",".
    QString Chosen() const;

    QListWidget* list = nullptr;
};

// Opens the picker over owner (through the grid layer's modal seam); true with *text set when confirmed.
bool PickAssetUnits(QWidget* owner, clsDbAdo& db, long objId, QString* text);
