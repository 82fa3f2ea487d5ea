// Small services of single windows: scale bar codes, short codes of names, the older approval model's
// next step, a row's grid type and pictures by path or web address.
#include <QFile>
#include <QUrl>

#include <vector>

#include "app/AppGlobals.h"
#include "app/StartupWindows.h"
#include "platform/db/DbTransaction.h"
#include "platform/os/WebFetch.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "services/mdlSystem.h"
#include "util/Err.h"
#include "util/mdlFile.h"
#include "util/mdlString.h"
#include "util/vb.h"

namespace {

// The largest picture fetched from a web address.
constexpr qint64 kPictureMaxBytes = 20 * 1024 * 1024;

} // namespace

// Each character of the code goes to the field named by the mask letter at the same position; a
// letter other than F, W, N or E drops the character. With the default mask, 2112345012507 splits
// into 21, 12345, 01250 and 7: the goods code is 12345, the quantity 12.5, and the amount 0, as
// that mask has no E.
void ParseBarCode(const QString& code, QString& goodsCode, double& quantity, double& amount) {
    // The default is written into the shared setting itself, so later readers of StrBarCodeMode
    // see it too.
    if (StrBarCodeMode.isEmpty()) StrBarCodeMode = QStringLiteral("FFWWWWWNNNNNC");
    const QString& mask = StrBarCodeMode;
    QString flag, goods, qty, money;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // Characters beyond the mask are ignored. A code shorter than the mask leaves its last
        // fields short: 2112345012 yields the quantity digits 012, hence 0.12.
        if (i >= mask.size()) break;
        switch (mask[i].unicode()) {
        case u'F': flag += code[i]; break;
        case u'W': goods += code[i]; break;
        case u'N': qty += code[i]; break;
        case u'E': money += code[i]; break;
        default: break;
        }
    }
    goodsCode = goods;
    // The digits carry two implied decimals, so 01250 means 12.50.
    quantity = Val(qty) / 100;
    amount = Val(money) / 100;
}

// Stores the initials of every row's name in one transaction, so that either all codes are saved
// or none. A failed row does not stop the loop; the remaining rows are still gone through and the
// failures counted for the final message.
void BuildPinyinCode(GridModel* grid, const QString& table) {
    if (!grid) return;
    // With the heading row alone there is nothing to convert. This test also keeps the divisor
    // rows - 1 of the percentage above zero.
    if (grid->Rows() - 1 < 1) {
        MsgBox(QStringLiteral("列表中没有记录，没有可生成的拼音码！"), vbInformation);
        return;
    }
    const int idCol = grid->ColIndex(QStringLiteral("ID"));
    const int nameCol = grid->ColIndex(QStringLiteral("Name"));
    const int snCol = grid->ColIndex(QStringLiteral("SName"));
    SetProgressOn(QStringLiteral("开始转换，请耐心等待！"));
    const QString sql = QStringLiteral("Update ") + table + QStringLiteral(" Set SName=? Where ID=?");
    const int rows = grid->Rows();
    long failed = 0;
    QString firstError;
    // The grid shows the new codes only once they are stored.
    std::vector<std::pair<int, QString>> written;
    {
        clsDbAdo* db = gDbData.get();
        DbTransaction trans(db);
        // Starting at -1 makes the first percentage show even when it is 0.
        int shown = -1;
        for (int r = grid->FixedRows(); r < rows; ++r) {
            // Without an ID column the text stays empty and the row counts as failed further down
            // instead of being skipped.
            const QString idText = idCol >= 0 ? grid->TextMatrix(r, idCol) : QString();
            // Plain digits are read directly; anything else as VB reads a number.
            bool plain = false;
            long id = idText.toInt(&plain);
            if (idCol >= 0 && !plain) {
                if (!IsNumeric(idText)) continue; // subtotal and group rows carry no ID
                // A text can look numeric and still not convert, for example when it is too large.
                // Such a row is skipped without counting as a failure, and the error state is
                // cleared so that it does not linger.
                try {
                    id = CLng(idText);
                } catch (const VbError&) {
                    Err::Clear();
                    continue;
                }
            }
            const QString initials = nameCol >= 0 ? GetPinyinInitials(grid->TextMatrix(r, nameCol)) : QString();
            // db is used only behind trans.Open(), so a transaction that did not open turns each
            // row into a failure without running a statement.
            bool ok = trans.Open() && idCol >= 0 && nameCol >= 0;
            if (ok) {
                ok = db->ExecSQLParams(sql, {initials, QVariant(qlonglong(id))});
                if (!ok && firstError.isEmpty()) firstError = db->ErrText();
            }
            if (ok)
                written.emplace_back(r, initials);
            else
                ++failed;
            // Integer rounding to the nearest percent: with 4 rows, row 2 gives (400 + 3) / 6 =
            // 67, and the last row gives 100. The 64-bit product keeps large grids from
            // overflowing.
            const int percent = int((qint64(r) * 200 + (rows - 1)) / (2 * qint64(rows - 1)));
            // The display is refreshed only when the whole percentage changes, not for each row.
            if (percent != shown) SetProgressValue(shown = percent);
        }
        // Commit is reached only without failures. If it fails itself, none of the rows written so
        // far is stored, so all of them are counted as failed.
        if (failed == 0 && !trans.Commit()) {
            failed = long(written.size());
            firstError = db ? db->ErrText() : QString();
        }
    }
    if (failed == 0) {
        // The grid need not have an SName column; the database has been updated either way.
        if (snCol >= 0)
            for (const auto& [r, initials] : written) grid->SetTextMatrix(r, snCol, initials);
        MsgBox(QStringLiteral("拼音码生成成功！"), vbInformation);
    } else {
        // No error text here means that no statement reported one, so the reason is chosen by
        // whether a connection exists.
        if (firstError.isEmpty()) firstError = gDbData ? QStringLiteral("表中没有 ID 或 Name 列") : QStringLiteral("没有打开账套");
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("BuildPinyinCode"), sql, firstError);
        MsgBox(QStringLiteral("拼音码生成失败：共有 ") + QString::number(failed) +
                   QStringLiteral(" 行未能写入，没有保存任何拼音码！"),
               vbExclamation);
    }
    SetProgressOff(QString());
}

void ProcSendMsg(GridModel*, Recordset*) {
    // Nothing is sent; the pointer was never changed, so there is nothing to put back.
}

// Finds the step a record stands at and returns that step's name; step is both input and result.
// If the latest entry is number 2 and approved, step becomes 3; if it is not approved, step stays
// 2. The name is empty when the flow has no such step, as after the last one.
QString GetNextFlowStep(long gridType, long recordId, const QString& table, long& step) {
    QString name;
    TrapVoid(
        QStringLiteral("mdlSystem"), "GetNextFlowStep",
        [&] {
            if (!gDbData) Err::Raise(91, QStringLiteral("Object variable or With block variable not set"));
            RecordsetPtr rs = gDbData->OpenRs(QStringLiteral("Select Top 1 FlowCurNo,AuthResult From ") + table +
                                              QStringLiteral(" Where ObjID=") + QString::number(recordId) +
                                              QStringLiteral(" Order By FlowCurNo Desc"));
            // No approval entry yet, or a query that did not open, means the flow begins at step
            // 1.
            if (!rs || rs->RecordCount() == 0) {
                step = 1;
            } else {
                // A column the table lacks leaves the step as passed, and counts as not approved.
                if (rs->FieldIndex(QStringLiteral("FlowCurNo")) >= 0) step = CLng(Val(rs->Fields(QStringLiteral("FlowCurNo"))));
                if (CStr(rs->Fields(QStringLiteral("AuthResult"))) == QStringLiteral("通过")) ++step;
            }
            if (rs) rs->Close();
            const QString sql = QStringLiteral("Select * From OA_FLowDetail Where ObjID=") + QString::number(gridType) +
                                QStringLiteral(" And OrderNo=") + QString::number(step);
            RecordsetPtr steps = gDbData->OpenRs(sql);
            // Unlike the first query, one that does not open is an error here, since an empty name
            // would read as the end of the flow.
            if (!steps) Err::Raise(3146, gDbData->ErrText());
            if (!steps->Eof()) name = CStr(steps->Fields(QStringLiteral("Name")));
            steps->Close();
        },
        table);
    return name;
}

// Two results mean different things: an invalid QVariant says the query could not be run, while 0
// says that the row does not exist or its value could not be converted.
QVariant GetGridTypeByID(const QString& table, long id) {
    RecordsetPtr rs = gDbData ? gDbData->OpenRs(QStringLiteral("Select GridType From ") + table +
                                                QStringLiteral(" Where ID=") + QString::number(id))
                              : nullptr;
    if (!rs) return QVariant();
    long gridType = 0;
    if (!rs->Eof()) {
        try {
            gridType = CLng(Val(rs->Fields(QStringLiteral("GridType"))));
        } catch (const VbError& e) {
            MsgBox(e.Description, vbExclamation);
            Err::Clear();
        }
    }
    rs->Close();
    return QVariant(qlonglong(gridType));
}

// Accepts web addresses, file: addresses and plain paths. The caller can tell success from ok; on
// failure the returned image is null.
QImage LoadPicturePath(const QString& path, bool& ok, int timeoutMs) {
    ok = false;
    QImage picture;
    const QString target = path.trimmed();
    if (target.isEmpty()) return picture;
    const QUrl url(target);
    const QString scheme = url.scheme().toLower();
    // A drive path such as C:/a.png parses with the scheme c, so anything other than http and
    // https is treated as a file.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        bool fetched = false;
        const QByteArray data = FetchWebFile(url, timeoutMs, kPictureMaxBytes, &fetched);
        if (fetched) picture.loadFromData(data);
    } else {
        QString file = scheme == QLatin1String("file") ? url.toLocalFile() : target;
        // Outside Windows a backslash is an ordinary character of a file name, so such a path
        // would not be found.
        file.replace(u'\\', u'/'); // paths written by the Windows-era data
        picture.load(file);
    }
    // Decided by the decoded image, not by the transfer: a page that downloads well but is no
    // picture still yields false.
    ok = !picture.isNull();
    return picture;
}
