// probe subcommands of entry/: the record entry window opened as the record operations open it, driven by
// its fields and buttons, on the account set of --db/--pg as --user (default Admin).
#include "Probe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "app/Globals.h"
#include "entry/dlgInputEx.h"
#include "input/ControlItem.h"
#include "input/InputWidgets.h"
#include "platform/db/clsDbAdo.h"
#include "util/vb.h"

namespace {

const char* const kEntryUse = "entry GRIDTYPE MODE ID [--obj N] [--set KEY=VALUE]... [--tick NAME=0|1]... [--press KEY]...";

QString entryTable(long gridType) {
    if (!gDbSys) return QString();
    RecordsetPtr rs = gDbSys->OpenRs(QStringLiteral("Select tblName From DBTblList Where ID=") + QString::number(gridType));
    return rs && !rs->Eof() ? CStr(rs->Fields(0)) : QString();
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Focuses the field, writes the value as a user would and leaves the field.
void entrySet(ControlItem& item, const QString& value) {
    item.SetFocus();
    item.OnGotFocus();
    if (item.cmbBox) {
        const int at = item.cmbBox->findText(value, Qt::MatchFixedString);
        if (at >= 0) item.cmbBox->setCurrentIndex(at);
        else item.SetText(value);
        item.OnClick();
    } else if (item.chkBox) {
        item.SetValue(Val(value));
    } else {
        item.SetText(value);
    }
    item.OnValidate();
    item.OnLostFocus();
}

QString entryFieldText(const ControlItem& item) {
    const QString text = item.Text();
    if (item.ControlType == 2 && IsDate(text)) return CDate(text).date().toString(QStringLiteral("yyyy-MM-dd"));
    return text;
}

int cmdEntry(Ctx& c) {
    const QString use = QString::fromLatin1(kEntryUse);
    if (c.args.size() < 3) return usage(use);
    const long gridType = c.args[0].toLong(), mode = c.args[1].toLong(), id = c.args[2].toLong();
    long obj = 0;
    QList<QPair<QString, QString>> actions;
    for (int i = 3; i < c.args.size(); ++i) {
        const QString opt = c.args[i];
        if (i + 1 >= c.args.size()) return usage(use);
        const QString arg = c.args[++i];
        if (opt == QLatin1String("--obj")) obj = arg.toLong();
        else if (opt == QLatin1String("--set") || opt == QLatin1String("--tick") || opt == QLatin1String("--press"))
            actions.append({opt.mid(2), arg});
        else return usage(use);
    }
    if (!ProbeStartAs(c)) return 1;
    RegisterEntryWindow();

    // As the record operations: the row by its ID (none for 0), an empty recordset for a new record.
    const QString table = entryTable(gridType);
    RecordsetPtr rs;
    if (!table.isEmpty() && gDbData) {
        if (mode == 2) rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID= -1 Order By ID"));
        else if (id > 0)
            rs = gDbData->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + QString::number(id) +
                                 QStringLiteral(" Order By ID"));
    }
    auto w = std::make_unique<dlgInputEx>();
    w->Init(mode, gridType, obj, nullptr, rs, QString(), nullptr, QString(), 0);
    w->SetNeedAuth(0);
    const bool shown = w->LoadAndShow();

    for (const auto& [verb, arg] : actions) {
        if (verb == QLatin1String("set")) {
            const qsizetype eq = arg.indexOf(u'=');
            const QString key = eq < 0 ? arg : arg.left(eq), value = eq < 0 ? QString() : arg.mid(eq + 1);
            ControlItem* item = w->mCtrlItems ? w->mCtrlItems->GetItem(key) : nullptr;
            if (!item) {
                println(QStringLiteral("nofield\t") + key);
                continue;
            }
            entrySet(*item, value);
        } else if (verb == QLatin1String("tick")) {
            const qsizetype eq = arg.indexOf(u'=');
            const QString name = arg.left(eq);
            const bool on = arg.mid(eq + 1).toInt() != 0;
            if (name == QLatin1String("chkAddType")) {
                w->chkAddType->setChecked(on);
            } else if (name == QLatin1String("chkCheckCode")) {
                w->chkCheckCode->setChecked(on);
                w->chkCheckCode_Click();
            } else {
                return usage(use);
            }
        } else {
            if (arg.compare(QLatin1String("cmdAddLike"), Qt::CaseInsensitive) == 0) {
                if (w->cmdAddLike->isHidden() || !w->cmdAddLike->isEnabled()) println(QStringLiteral("refused\t") + arg);
                else w->cmdAddLike_Click();
                continue;
            }
            QAction* b = w->Button(arg);
            if (!b || !b->isVisible() || !b->isEnabled()) {
                println(QStringLiteral("refused\t") + arg);
                continue;
            }
            w->tbrTop_ButtonClick(b->objectName());
        }
    }

    println(QStringLiteral("shown\t") + flag(shown));
    println(QStringLiteral("caption\t") + w->windowTitle());
    println(QStringLiteral("mRet\t") + QString::number(w->mRet));
    println(QStringLiteral("ID\t") + QString::number(w->mlngID));
    if (w->mCtrlItems)
        for (ControlItem* item : *w->mCtrlItems)
            println(QStringLiteral("field\t") + item->FieldName + u'\t' + entryFieldText(*item) + u'\t' +
                    flag(item->mCtrl && item->mCtrl->isEnabled()) + u'\t' + flag(item->mCtrl && !item->mCtrl->isHidden()));
    for (const QString& key : w->ButtonKeys()) {
        QAction* b = w->Button(key);
        println(QStringLiteral("button\t") + key + u'\t' + b->text() + u'\t' + flag(b->isVisible()) + u'\t' + flag(b->isEnabled()));
    }
    for (QLabel* l : {w->lblFlag, w->lblExec})
        println(QStringLiteral("label\t") + l->objectName() + u'\t' + l->text() + u'\t' + flag(!l->isHidden()));
    w.reset();
    return 0;
}

const ProbeRegistrar entryCommands{{"entry", cmdEntry}};

} // namespace
