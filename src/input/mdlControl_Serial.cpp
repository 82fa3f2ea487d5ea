// Values between the controls of a generated form and the current row of a recordset, and the check of
// required fields.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>

#include "app/AppGlobals.h"
#include "input/ControlItems.h"
#include "input/InputWidgets.h"
#include "input/mdlControl.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MsgBox.h"
#include "app/mdlDoc_Values.h"
#include "services/mdlSystem.h"
#include "util/Clock.h"
#include "util/Err.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

// The date a picker shows for a column without a date; saved back as Null.
const QString kNoDate = QStringLiteral("1901-01-01");

// Combo keys whose entries carry the record ID the column keeps.
bool serialIdKey(const QString& key) {
    // The names are in lower case and compared exactly, so callers pass a key that is already
    // lowered.
    static const char* const keys[] = {"htsftype", "groupid",  "objid", "mtltype", "colorgroupid",
                                       "sizegroupid", "jhtype", "flowid", "dbid",   "permid"};
    for (const char* k : keys)
        if (key == QLatin1String(k)) return true;
    return false;
}

// Gives -1 for a column the recordset lacks; serialSave takes that as the sign to write nothing.
int serialFieldType(const Recordset& rs, const QString& field) {
    const int at = rs.FieldIndex(field);
    return at < 0 ? -1 : int(rs.Field(at).Type);
}

// Loads the combo's list by its field key once in the life of the form.
void serialLoadListOnce(ControlItem& item) {
    // Without this flag the list would be loaded again for each row shown.
    if (item.IsLoadList) return;
    LoadCmbList(item.cmbBox, item.FieldName, true, 0);
    item.IsLoadList = true;
}

// The stored text is a path. In mode 1 it is turned into an encoded attachment address and loaded
// from there, otherwise it is opened as a local file. The picture box is touched only after a
// picture was loaded.
void serialLoadPicture(ControlItem& item, const QString& path) {
    if (!item.picBox) return;
    QPixmap picture;
    if (ImgSaveMode == 1) {
        if (path.isEmpty()) return;
        bool ok = false;
        const QImage image = LoadPicturePath(EncodeURLText(GetAttachUrl(path)), ok);
        if (!ok) return;
        picture = QPixmap::fromImage(image);
    } else {
        if (path.isEmpty() || !QFile::exists(path) || !picture.load(path)) return;
    }
    item.picBox->setPixmap(picture);
    item.picBox->update();
}

// value belongs to the caller, who logs it when a later step raises an error, so it is filled
// before the control is touched.
void serialLoad(ControlItems& items, Recordset& rs, ControlItem& item, const QString& key, QString& value) {
    value = CStr(rs.Fields(key));
    switch (item.ControlType) {
    case 0: item.SetText(value); break;
    case 1: SerialComboValue(true, &rs, &item, value); break;
    // A picker cannot be empty, so a column without a date shows kNoDate, and serialSave turns
    // that back into Null.
    case 2: item.SetText(IsDate(value) ? value : kNoDate); break;
    case 3:
        // CBool raises on text that is neither a truth value nor a number.
        item.SetText(!value.isEmpty() && CBool(value) ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case 5: serialLoadPicture(item, value); break;
    default: break;
    }
    // The leaving date can be edited only while the state reads 离职. This is set on each load, so
    // it follows the row shown.
    if (key.toLower() == QLatin1String("zzstate"))
        if (ControlItem* lz = items.GetItem(QStringLiteral("LZDate"))) lz->SetEnabled(value == QStringLiteral("离职"));
}

// Works in two steps: the control's type decides how value is read, then the column's type decides
// how it is stored. Control types other than 0 to 3 write nothing.
void serialSave(Recordset& rs, ControlItem& item, const QString& key, QString& value) {
    switch (item.ControlType) {
    case 0: value = Trim(item.Text()); break;
    case 1: SerialComboValue(false, &rs, &item, value); break;
    // An item without a picker stores today's date.
    case 2: value = item.dtp ? item.Text() : CStr(Today()); break;
    case 3: value = Trim(item.Text()); break;
    default: return;
    }
    const int type = serialFieldType(rs, key);
    // Tested after the value was read, so a combo may already have set its companion column, such
    // as zjtype, when its own column is missing.
    if (type < 0) return;
    switch (GetFieldTypeClass(type)) {
    // Val of an empty text is 0, so an emptied number box is stored as 0 and not as Null.
    case 1: rs.SetField(key, Val(value)); break;
    case 2: {
        const QString date = value == kNoDate ? QString() : value;
        // Text that is no date, the kNoDate text included, stores an invalid QVariant, which
        // stands for Null.
        rs.SetField(key, IsDate(date) ? QVariant(CDate(date)) : QVariant());
        break;
    }
    case 3: rs.SetField(key, StrToBool(value)); break;
    default: rs.SetField(key, value); break;
    }
}

} // namespace

// These names are left out in both directions, whatever their case, so neither loading nor saving
// touches their controls.
bool IsSkipField(const QString& fieldKey) {
    const QString key = fieldKey.toLower();
    return key == QLatin1String("pwdex") || key == QLatin1String("oldpwd") || key == QLatin1String("groupname") ||
           key == QLatin1String("objname");
}

// Needs a current row; without one it returns false with no message. Saving sets the fields of
// that row and does not itself send the row to the database.
bool SerialAdoRs(ControlItems* ctrlItems, Recordset* rs, bool load) {
    if (!rs || !ctrlItems || rs->RecordCount() <= 0 || rs->Eof() || rs->Bof()) return false;
    // Declared outside the try so that the message and the log can name the field that failed and
    // the value it had.
    QString key, value;
    try {
        for (ControlItem* item : *ctrlItems) {
            key = item->FieldName;
            value.clear();
            if (IsSkipField(key)) continue;
            if (load) {
                // Labels, buttons and type 6 are left out before the column is read. When saving,
                // serialSave turns them away itself.
                if (item->ControlType == -1 || item->ControlType == 4 || item->ControlType == 6) continue;
                serialLoad(*ctrlItems, *rs, *item, key, value);
            } else {
                serialSave(*rs, *item, key, value);
            }
        }
        return true;
    } catch (const VbError& e) {
        // The error is kept first, because the message and the log entry come later and the log
        // reads it back through Err::Description.
        Err::Set(e.Number, e.Description);
    } catch (const std::exception& e) {
        Err::Set(-1, QString::fromLocal8Bit(e.what()));
    }
    MsgBox(QStringLiteral("字段【") + key + QStringLiteral("】设计数据类型设置可能有问题，请检查一下设计样式里面该字段对应的Style！"),
           vbExclamation);
    WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("SerialAdoRs"),
                QStringLiteral("sField=") + key + QStringLiteral(" sValue=") + value, Err::Description());
    return false;
}

// The load and save halves belong together: what loading leaves in the combo's properties and the
// item's tag is what saving reads. For loading, value must already hold the column's text, as
// serialLoad provides it.
void SerialComboValue(bool load, Recordset* rs, ControlItem* item, QString& value) {
    if (!rs || !item || !item->cmbBox) return;
    QComboBox* cmb = item->cmbBox;
    const QString key = item->FieldName.toLower();
    if (load) {
        // A combo whose column the row lacks keeps its state.
        if (rs->FieldIndex(item->FieldName) < 0) return;
        const QString text = CStr(rs->Fields(item->FieldName));
        const bool numeric = IsNumericFieldType(serialFieldType(*rs, item->FieldName));
        // zjmethod is matched by text, yet it needs its list as well, since saving takes zjtype
        // from the chosen entry's data.
        if (numeric || key == QLatin1String("zjmethod")) {
            serialLoadListOnce(*item);
            const long wanted = long(Round(Val(text)));
            int at = -1;
            // The search runs to the end, so among entries with the same ID or text the last one
            // is chosen.
            for (int i = 0; i < cmb->count(); ++i)
                if (numeric ? ComboItemData(cmb, i) == wanted : cmb->itemText(i) == value) at = i;
            if (at >= 0) {
                cmb->setCurrentIndex(at);
            } else {
                // A stored value the list lacks is shown as it is, never as the list's first entry; an ID
                // column's 0 is no entry chosen and shows empty.
                cmb->setCurrentIndex(-1);
                // An editable combo for groupid shows nothing for a stored 0 but "17" for a stored
                // 17 that the list lacks. A text column shows its text.
                if (cmb->isEditable()) cmb->setEditText(!numeric ? value : serialIdKey(key) && wanted == 0 ? QString() : text);
            }
        } else {
            item->SetText(value);
        }
        // What the row held, as the combo showed it: saved back unchanged while the user leaves it so.
        cmb->setProperty("storedShown", cmb->currentText());
        // The raw text of the column is kept next to the shown one, since the two differ when an
        // entry's caption stands for an ID.
        cmb->setProperty("storedValue", text);
        // yhtype keeps a second column's value in the tag, and saving writes it back to YHTypeVal.
        if (key == QLatin1String("yhtype")) item->SetTag(CStr(rs->Fields(QStringLiteral("YHTypeVal"))));
        else if (key == QLatin1String("memgrade")) item->SetTag(CStr(rs->Fields(QStringLiteral("YHAgio"))));
        return;
    }
    value.clear();
    const int at = ComboListIndex(cmb);
    const bool numeric = IsNumericFieldType(serialFieldType(*rs, item->FieldName));
    const QVariant shown = cmb->property("storedShown");
    // Left as loaded with a value its list lacks: the stored value goes back unchanged.
    const bool storedLeft = at < 0 && shown.isValid() && shown.toString() == cmb->currentText();
    // ID columns come first because typed text must not be stored in them. With no entry chosen
    // and the text changed, value stays empty, which serialSave stores as 0 in a number column.
    if (serialIdKey(key)) {
        if (at >= 0) value = QString::number(ComboItemData(cmb, at));
        else if (storedLeft) value = cmb->property("storedValue").toString();
    } else if (numeric && at >= 0 && cmb->itemData(at).isValid()) {
        // A number column keeps the entry's item data, as the load selected it by.
        value = QString::number(ComboItemData(cmb, at));
    } else if (numeric && storedLeft) {
        value = cmb->property("storedValue").toString();
    } else if (key == QLatin1String("yhtype")) {
        value = cmb->currentText();
        rs->SetField(QStringLiteral("YHTypeVal"), Val(item->Tag()));
    } else if (key == QLatin1String("zjmethod")) {
        value = cmb->currentText();
        // The chosen entry's data goes to zjtype beside the text. With no entry chosen zjtype
        // keeps its value.
        if (at >= 0) rs->SetField(QStringLiteral("zjtype"), qlonglong(ComboItemData(cmb, at)));
    } else {
        value = item->Text();
    }
}

// Stops at the first required field that is empty, so the user gets one message at a time with the
// focus on that field. A null list has nothing to check and passes.
bool IsValidData(ControlItems* ctrlItems) {
    if (!ctrlItems) return true;
    QString key;
    try {
        for (ControlItem* item : *ctrlItems) {
            key = item->FieldName;
            if (item->NotNull != 1) continue;
            bool empty = false;
            // A disabled control passes, since the user could not fill it. Controls with neither a
            // text box nor a combo are not tested.
            if (item->txtBox || item->txtBoxMul)
                empty = item->Enabled() && Trim(item->Text()).isEmpty();
            else if (item->cmbBox)
                empty = item->Enabled() && Trim(item->Text()).isEmpty() && ComboListIndex(item->cmbBox) < 0;
            if (!empty) continue;
            MsgBox(item->Caption() + QStringLiteral("不能为空"), vbExclamation);
            item->SetFocus();
            return false;
        }
    } catch (const VbError& e) {
        Err::Set(e.Number, e.Description);
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("IsValidData"), key, e.Description);
    }
    return true;
}

bool IsTypedDataTaken(ControlItems* ctrlItems) {
    if (!ctrlItems) return true;
    for (ControlItem* item : *ctrlItems)
        // Each 确定 that is refused says why, also when leaving the field said it before.
        if (item->Visible() && !item->TellTypedFault(true)) return false;
    return true;
}

NumberLimits NumberLimitsOf(FieldType type) {
    switch (type) {
    case FieldType::SmallInt: return {true, -32768, 32767};
    case FieldType::Integer: return {true, -2147483648.0, 2147483647.0};
    // The limits are doubles, which hold whole numbers exactly up to about 9e15. Staying within
    // 1e15 keeps each typed whole number exact.
    case FieldType::BigInt: return {true, -1e15, 1e15};
    default: return {};
    }
}

// Text boxes take the number rules and the length from their column, while combos take the length
// alone. Fields the columns lack keep their settings.
void ApplyColumnLimits(ControlItems* ctrlItems, const Recordset& columns,
                       const std::function<int(const QString&)>& textLength) {
    if (!ctrlItems) return;
    for (ControlItem* item : *ctrlItems) {
        const int at = columns.FieldIndex(item->FieldName);
        if (at < 0 || item->ControlType != 0) {
            if (at >= 0 && item->ControlType == 1) {
                const FieldInfo f = columns.Field(at);
                if (IsTextType(f.Type) && f.Type != FieldType::LongText) {
                    const int size = textLength ? textLength(f.Name) : 0;
                    // A length from the callback wins when it is above 0. With 50 from the
                    // callback and a defined size of 255 the limit is 50; with 0 it is 255.
                    item->MaxLength = size > 0 ? size : f.DefinedSize;
                    item->ApplyMaxLength();
                }
            }
            continue;
        }
        const FieldInfo f = columns.Field(at);
        item->IsNumber = IsNumericType(f.Type);
        // Column types without limits get the defaults of NumberLimits, so values from an earlier
        // call do not linger.
        const NumberLimits limits = NumberLimitsOf(f.Type);
        item->WholeNumber = limits.whole;
        item->MinValue = limits.min;
        item->MaxValue = limits.max;
        // Long text columns are left without a length limit.
        if (IsTextType(f.Type) && f.Type != FieldType::LongText) {
            const int size = textLength ? textLength(f.Name) : 0;
            item->MaxLength = size > 0 ? size : f.DefinedSize;
            item->ApplyMaxLength();
        }
    }
}
