// Combo lists filled from the database, and the short history lists.
#include <QComboBox>
#include <QMdiSubWindow>
#include <QStandardItemModel>

#include "services/mdlControl_Combo.h"
#include "platform/db/clsDbAdo.h"
#include "settings/mdlReg.h"
#include "util/Err.h"
#include "util/vb.h"

namespace {

// The form holding a widget: its top-level window, or the form inside an MDI sub-window.
const QWidget* formOfCombo(const QWidget* w) {
    // The search starts at the parent, so a combo that has no parent stands for its own form. It
    // stops at the first ancestor that is a window or whose own parent is a QMdiSubWindow; without
    // the second test a form inside an MDI area would be passed over for the main window.
    const QWidget* p = w->parentWidget();
    while (p && !p->isWindow() && !qobject_cast<const QMdiSubWindow*>(p->parentWidget())) p = p->parentWidget();
    return p ? p : w;
}

// A real column name wins over a position: "1" is looked up as a name first and only then taken as
// the second column, counting from 0. With two columns, "2" gives -1.
int comboFieldIndex(const Recordset& rs, const QString& fieldName) {
    const int at = rs.FieldIndex(fieldName);
    if (at >= 0) return at;
    bool digits = false;
    const int pos = fieldName.toInt(&digits);
    return digits && pos >= 0 && pos < rs.FieldCount() ? pos : -1;
}

// The ID as a 32-bit whole number; integer columns skip the text round trip.
int comboItemId(const QVariant& id) {
    // The bound is applied in 64 bits before the cast, so an ID beyond the int range sticks at the
    // limit instead of wrapping to another row's ID.
    if (id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int)
        return int(qBound(qint64(INT_MIN), id.toLongLong(), qint64(INT_MAX)));
    return int(qBound<double>(INT_MIN, Round(Val(id)), INT_MAX));
}

void loadComboBySql(QComboBox* cmb, clsDbAdo* db, const QString& sql, const QString& fieldName,
                    QString& settingName, bool selectSaved) {
    if (!cmb || !db) return;
    RecordsetPtr rs = db->OpenRs(sql);
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("LoadComboListBySql"), fieldName + QLatin1Char('|') + sql,
                    db->ErrText());
        return;
    }
    // An empty result ends here, before FillComboFromRs, so settingName is not filled in and the
    // selection stays.
    if (rs->RecordCount() <= 0) return;
    FillComboFromRs(cmb, rs.get(), fieldName, settingName, selectSaved);
}

} // namespace

QString ComboSettingName(const QComboBox* cmb) {
    return cmb ? formOfCombo(cmb)->objectName() + cmb->objectName() : QString();
}

int ComboListIndex(const QComboBox* cmb) {
    if (!cmb) return -1;
    const int at = cmb->currentIndex();
    // An editable combo keeps its current index while other text is typed, so the index counts
    // only while its entry still equals the edit text.
    if (at < 0 || !cmb->isEditable()) return at;
    return cmb->itemText(at) == cmb->currentText() ? at : -1;
}

long ComboItemData(const QComboBox* cmb, int index) {
    if (!cmb || index < 0 || index >= cmb->count()) return 0;
    return cmb->itemData(index).toInt();
}

// The items are owned here on every path: deleted when there is no combo, handed to a standard
// item model, or copied and deleted for another model.
void AppendComboItems(QComboBox* cmb, const QList<QStandardItem*>& items) {
    if (!cmb || items.isEmpty()) {
        qDeleteAll(items);
        return;
    }
    auto* model = qobject_cast<QStandardItemModel*>(cmb->model());
    // Filling selects nothing: Qt would make the first item of an empty list current.
    const int oldIndex = cmb->currentIndex();
    // Typed text belongs to no entry, so it is kept apart from the index; restoring the index
    // alone would replace it.
    const QString oldText = cmb->currentText();
    // Handlers must not see the passing selection made by the insert. The former blocking state is
    // put back at the end, so a caller that had already blocked signals stays blocked.
    const bool blocked = cmb->blockSignals(true);
    if (model) {
        model->invisibleRootItem()->insertRows(model->rowCount(), items);
    } else {
        for (QStandardItem* item : items) {
            cmb->addItem(item->text(), item->data(Qt::UserRole));
            delete item;
        }
    }
    if (cmb->currentIndex() != oldIndex) {
        cmb->setCurrentIndex(oldIndex);
        if (cmb->isEditable()) cmb->setEditText(oldText);
    }
    cmb->blockSignals(blocked);
}

void FillComboFromRs(QComboBox* cmb, Recordset* rs, const QString& fieldName, QString& settingName, bool selectSaved) {
    if (!cmb || !rs) return;
    // 1. One item per remaining row, added to the list in one batch so that a long list costs one
    //    notification; a row whose text column is missing adds nothing.
    const int textAt = comboFieldIndex(*rs, fieldName);
    const int idAt = rs->FieldIndex(QStringLiteral("ID"));
    QList<QStandardItem*> items;
    // Reading starts at the row rs stands on and leaves it at the end, so the caller must
    // reposition it to read the rows again.
    for (; !rs->Eof(); rs->MoveNext()) {
        if (textAt < 0) continue;
        auto* item = new QStandardItem(CStr(rs->Fields(textAt)));
        item->setData(comboItemId(rs->Fields(idAt)), Qt::UserRole);
        items << item;
    }
    AppendComboItems(cmb, items);
    // 2.-5. The saved position.
    if (!selectSaved) return;
    // The derived name goes back through the reference, so the caller can save the position under
    // the same name later.
    if (settingName.isEmpty()) settingName = ComboSettingName(cmb);
    long pos = long(Round(Val(GetRegSetting(settingName, 0))));
    if (pos < 0) pos = 0;
    // A saved position past the end selects the last entry: 7 in a list of 5 gives index 4. This
    // runs after signals are released, so handlers hear of the selection unless the caller blocked
    // them.
    if (cmb->count() > 0) cmb->setCurrentIndex(int(qMin<long>(pos, cmb->count() - 1)));
}

void LoadComboListBySql(QComboBox* cmb, clsDbAdo* db, const QString& sql, const QString& fieldName,
                        QString& settingName, bool selectSaved) {
    loadComboBySql(cmb, db, sql, fieldName, settingName, selectSaved);
}

void LoadComboListBySql(QComboBox* cmb, clsDbAdo* db, const QString& sql, const QString& fieldName,
                        const QString& settingName, bool selectSaved) {
    // The copy takes the derived setting name, which this overload has no way to hand back.
    QString name = settingName;
    loadComboBySql(cmb, db, sql, fieldName, name, selectSaved);
}

void LoadComboListByTable(QComboBox* cmb, clsDbAdo* db, const QString& tableName, const QString& fieldName,
                          QString& settingName, bool selectSaved) {
    loadComboBySql(cmb, db, QStringLiteral("Select * From ") + tableName + QStringLiteral(" Order By OrderNo"),
                   fieldName, settingName, selectSaved);
}

void LoadComboListByTable(QComboBox* cmb, clsDbAdo* db, const QString& tableName, const QString& fieldName,
                          const QString& settingName, bool selectSaved) {
    QString name = settingName;
    // The non-const name picks the other overload; passing settingName itself would make this one
    // call itself without end.
    LoadComboListByTable(cmb, db, tableName, fieldName, name, selectSaved);
}

int AddToComboBoxList(QComboBox* cmb, const QString& text) {
    if (!cmb) {
        WriteErrLog(QStringLiteral("mdlPublic"), QStringLiteral("AddToComboBoxList"), QString(),
                    QStringLiteral("no combo box"));
        return 0;
    }
    const QString wanted = text.toUpper();
    for (int i = 0; i < cmb->count(); ++i)
        if (cmb->itemText(i).toUpper() == wanted) return i;
    // A known text keeps its place and gives its index; only a new one goes on top. With 8 entries
    // the insert makes 9, and the one at index 8, the oldest, is dropped.
    cmb->insertItem(0, text);
    if (cmb->count() > 8) cmb->removeItem(8);
    return 0;
}

QString GetBaseFieldKey(const QString& fieldKey) {
    struct Alias {
        const char* base;
        std::initializer_list<const char*> keys;
    };
    static const Alias aliases[] = {
        {"knowledge", {"jyknowledge"}},
        {"empman", {"empman", "lrman", "reqman", "bxman", "lyman"}},
        {"bgman", {"bgman", "newbgman", "linkman"}},
        {"address", {"newaddress", "address", "sgaddress", "syaddress"}},
        {"useteam", {"newteam", "oldteam"}},
        {"vender", {"jsdw", "vender", "fbvender", "factory", "skcorp"}},
        {"department",
         {"wxdepartment", "jsdepartment", "indepartment", "outdepartment", "usedepartment", "newdepartment",
          "olddepartment"}},
        {"projname", {"newprojname", "oldprojname"}},
    };
    // Only the comparison ignores case: "JSDW" gives "vender", while a key without an alias comes
    // back as it was spelled. Some base keys, such as "department", are not in their own list and
    // come back the same way.
    const QString lower = fieldKey.toLower();
    for (const Alias& a : aliases)
        for (const char* k : a.keys)
            if (lower == QLatin1String(k)) return QLatin1String(a.base);
    return fieldKey;
}
