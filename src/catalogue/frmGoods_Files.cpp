// The goods window's goods files: export, import and browsing a file in place of the account set.
#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/AppGlobals.h"
#include "app/SystemSetup.h"
#include "catalogue/frmGoods.h"
#include "goods/GoodsFile.h"
#include "goods/GoodsEdit.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/mdlFile_Dialogs.h"
#include "services/mdlSystem.h"
#include "trees/mdlIndex.h"
#include "util/Err.h"
#include "util/mdlFile.h"

namespace {
// The message of a copy that did not go whole (nothing was changed).
void reportFailure(const GoodsFileResult& r) {
    // The message needs the name of the table that failed; a result without one brings up no box.
    if (r.Table.isEmpty()) return;
    MsgBox(QStringLiteral("表") + r.Table + QStringLiteral("的数据没有全部复制，没有做任何修改！\n") + r.Err, vbExclamation);
}
} // namespace

void frmGoods::ProcSaveDBFile() {
    TrapVoid(WhoOf(this), "ProcSaveDBFile", [&] {
        const QString path = ShowSaveFileDlg(QDir(DftPathOutput).filePath(QStringLiteral("导出商品库.mtl")), QStringLiteral("mtl"));
        if (path.isEmpty()) return;
        // The wait cursor covers the copy alone and is restored before either message box, so the
        // user answers with a normal pointer.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const GoodsFileResult r = SaveGoodsFile(WindowDb(), path, groupTable_, goodsTable_);
        QApplication::restoreOverrideCursor();
        if (r.Ok) MsgBox(QStringLiteral("保存成功!"), vbExclamation);
        else reportFailure(r);
    });
}

void frmGoods::ProcImpMtlFile() {
    TrapVoid(WhoOf(this), "ProcImpMtlFile", [&] {
        // Import asks for an administrator before the file dialog opens, so other users do not
        // choose a file in vain.
        if (!isAdministrator()) {
            MsgBox(QStringLiteral("需要有管理员操作权限才能执行此操作，") + RightsRoadText(),
                   vbExclamation);
            return;
        }
        const QString path = ShowOpenFileDlg(DftPathOutput + QStringLiteral("/"), QStringLiteral("mtl"));
        if (path.isEmpty() || !QFile::exists(path)) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A unit change of a goods with movements is asked as its edit asks it.
        const auto confirmUnits = [this](const QStringList& changes) {
            // ImportGoodsFile calls this while the wait cursor is set. Qt keeps override cursors
            // on a stack, so the restore here must be matched by the set below, or the restore
            // after the import would have nothing left to undo.
            QApplication::restoreOverrideCursor();
            const bool yes = MsgBox(changes.join(QStringLiteral("\r")) + QStringLiteral("\r") + GoodsMovedQuestion(),
                                    vbOKCancel + vbQuestion) == vbOK;
            // The right is looked up only after the user agrees, so a cancel brings no second box.
            // The import gets true only when the user agreed and no refusal text came back.
            const QString no = yes ? GoodsMovedRightRefusal(RightsID()) : QString();
            if (!no.isEmpty()) MsgBox(no, vbExclamation);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return yes && no.isEmpty();
        };
        const GoodsFileResult r = ImportGoodsFile(WindowDb(), path, groupTable_, goodsTable_, confirmUnits);
        QApplication::restoreOverrideCursor();
        // The outcomes are told apart in this order: success, with the goods whose cost price was
        // kept if there are some; then goods with stock or movements that the file lacks, which
        // the user can put right; then a table that was not copied whole.
        if (r.Ok)
            MsgBox(QStringLiteral("导入成功，请退出该界面后，再重新开启！") +
                       (r.CostKept.isEmpty() ? QString()
                                             : QStringLiteral("\r已有库存或出入库记录、成本价由出入库记录计算，未按文件更新：") +
                                                   r.CostKept.join(QStringLiteral("、"))),
                   vbExclamation);
        else if (!r.HeldMissing.isEmpty())
            MsgBox(QStringLiteral("导入商品库会删除以下已有库存或出入库记录的商品，没有做任何修改：") +
                       r.HeldMissing.join(QStringLiteral("、")) + QStringLiteral("\r请先把它们加入商品库文件，或删除这些单据。"),
                   vbExclamation);
        else reportFailure(r);
    });
}

void frmGoods::ProcOpenDBFile() {
    TrapVoid(WhoOf(this), "ProcOpenDBFile", [&] {
        const QString path = ShowOpenFileDlg(GoodsFileTemplate(), QStringLiteral("mtl"));
        std::unique_ptr<clsDbAdo> file = OpenGoodsFile(path);
        // Without an opened file the window stays on the database it had, with its group and tree
        // unchanged.
        if (!file) return;
        // fileDb_ owns the connection and db_ only points to it. The assignment closes a file
        // opened earlier, so db_ must be set anew at once, before anything reads through it.
        fileDb_ = std::move(file);
        db_ = fileDb_.get();
        CreateGroupView(db_, groupTable_, goodsTable_, viewName_, QStringLiteral("GroupID"));
        // A group of the file with the ID of the one listed must list again.
        mCurGroupIndex = -1;
        // The old nodes are cleared before LoadIndex fills the tree from db_, so groups of the
        // previous database do not stand among those of the file.
        treeGroup->ClearNodes();
        LoadIndex(treeGroup, db_, nullptr, 0, mlngShowCode != 0, QString(), QString());
    });
}
