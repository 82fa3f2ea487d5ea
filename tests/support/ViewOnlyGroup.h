#pragma once
// A permission group made as an administrator makes it in the permission editor of the current module:
// 增加权限 with the code and name given, 全清, 浏览 in the "全选列" row, every report ticked, 保存. Given a
// function's message ID and an operation, that one cell is ticked too before the save.
#include <gtest/gtest.h>

#include "accounts/PermGrid.h"
#include "accounts/dlgPerm.h"
#include "platform/db/clsDbAdo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/grid/GridModel.h"
#include "trees/dlgInputDB.h"
#include "trees/mdlIndex.h"
#include "util/vb.h"

// The new group's ID; 0 (with a test failure) when the editor did not make or save it.
inline long MakeViewOnlyGroup(clsDbAdo& db, const QString& code, const QString& name, long msgId = 0, int oper = 0) {
    dlgPerm dlg;
    dlg.Form_Load();
    IndexRunModal() = [&](QDialog* d) {
        auto* ask = qobject_cast<dlgInputDB*>(d);
        ask->txtCode->setText(code);
        ask->txtName->setText(name);
        ask->cmdOK_Click();
        return 1;
    };
    dlg.tbrTop_ButtonClick(QStringLiteral("AddPerm"));
    IndexRunModal() = [](QDialog* d) { return d->exec(); };
    RecordsetPtr rs = db.OpenRsParams(QStringLiteral("Select ID From Sys_PermGroup Where Name=?"), {name});
    const long group = rs && !rs->Eof() ? CLng(Nz(rs->Fields(0), 0)) : 0;
    EXPECT_GT(group, 2) << "增加权限 made no group";
    MsgBoxSeam::ClearLog();
    dlg.tblSel_ButtonClick(QStringLiteral("UnSelAll"));
    GridModel* g = dlg.grid();
    const int all = g->FixedRows(), r1 = g->ColIndex(QStringLiteral("R1"));
    g->SetTextMatrix(all, r1, QStringLiteral("True"));
    emit g->AfterEdit(all, r1);
    SelectTree(dlg.treeRpt, QStringLiteral("selall"));
    // No bulk tick asks anything: it never reaches the administrator rows.
    EXPECT_TRUE(MsgBoxSeam::Log().isEmpty());
    if (msgId != 0) {
        const int row = FindPermRow(g, msgId), col = g->ColIndex(QStringLiteral("R") + QString::number(oper));
        EXPECT_GT(row, 0) << "the editor has no row " << msgId;
        if (row > 0) {
            g->SetTextMatrix(row, col, QStringLiteral("True"));
            emit g->AfterEdit(row, col);
        }
    }
    const bool saved = dlg.SavePermission();
    EXPECT_TRUE(saved) << dlg.LastMessage.toStdString();
    return saved ? group : 0;
}
