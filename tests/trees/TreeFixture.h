#pragma once
// A three-level group table on each engine, a tree control over it whose Expand reads the opened level,
// and the error log of a temporary program folder.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/db_TestDb.h"
#include "platform/ui/TreeView.h"
#include "trees/mdlIndex.h"
#include "util/mdlFile.h"

// grp:   1 A ─ 11 A1 ─ 111 A1a, 112 A1b
//            └ 12 A2
//        2 B ─ 21 B1
//        3 C
inline const char* kTreeGroupSchema = R"(
CREATE TABLE grp (
  ID LONG PRIMARY KEY, ParentID LONG NOT NULL DEFAULT 0, Code TEXT(50), Name TEXT(50) NOT NULL DEFAULT '',
  OrderNo LONG DEFAULT 0, RelKey TEXT(250), IsHide LONG DEFAULT 0
);
CREATE TABLE nocode (ID LONG PRIMARY KEY, ParentID LONG NOT NULL DEFAULT 0, Name TEXT(50), OrderNo LONG DEFAULT 0);
CREATE TABLE member (ID LONG PRIMARY KEY, GroupID LONG, Code TEXT(50), Name TEXT(50), OrderNo LONG DEFAULT 0);
)";
inline const char* kTreeGroupRows = R"(
INSERT INTO grp (ID, ParentID, Code, Name, OrderNo) VALUES (1, 0, '01', 'A', 1);
INSERT INTO grp (ID, ParentID, Code, Name, OrderNo) VALUES (2, 0, '02', 'B', 2);
INSERT INTO grp (ID, ParentID, Code, Name, OrderNo) VALUES (3, 0, '03', 'C', 3);
INSERT INTO grp (ID, ParentID, Code, Name, OrderNo) VALUES (11, 1, '0101', 'A1', 1);
INSERT INTO grp (ID, ParentID, Code, Name, OrderNo) VALUES (12, 1, '0102', 'A2', 2);
INSERT INTO grp (ID, ParentID, Code, Name, OrderNo) VALUES (111, 11, '010101', 'A1a', 1);
INSERT INTO grp (ID, ParentID, Code, Name, OrderNo) VALUES (112, 11, '010102', 'A1b', 2);
INSERT INTO grp (ID, ParentID, Code, Name, OrderNo) VALUES (21, 2, '0201', 'B1', 1);
INSERT INTO nocode (ID, ParentID, Name, OrderNo) VALUES (1, 0, 'N1', 1);
INSERT INTO member (ID, GroupID, Code, Name, OrderNo) VALUES (7, 11, 'M7', 'm seven', 2);
INSERT INTO member (ID, GroupID, Code, Name, OrderNo) VALUES (8, 11, 'M8', 'm eight', 1);
)";

class TreeTest : public DbTest {
protected:
    TempHome home;
    TreeView tree;
    QString extra;   // the extra condition the owner passes when a node opens
    bool ex = false; // the owner's handler reads with LoadIndexEx

    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Apply(QString::fromUtf8(kTreeGroupSchema), QString::fromUtf8(kTreeGroupRows));
        tree.SetTag(QStringLiteral("grp"));
        QObject::connect(&tree, &TreeView::Expand, [this](QTreeWidgetItem* node) {
            if (ex) LoadIndexEx(&tree, &db, node, 0, false, QString());
            else LoadIndex(&tree, &db, node, 0, false, QString(), extra);
        });
    }
    // Every node as "key:text:tag", in collection order; a placeholder as "key~".
    QStringList Dump() const {
        QStringList out;
        for (QTreeWidgetItem* n : tree.Nodes()) {
            const QString key = TreeView::Key(n);
            if (key.endsWith(QStringLiteral("\rT"))) out << key.chopped(2) + QLatin1Char('~');
            else out << key + QLatin1Char(':') + n->text(0) + QLatin1Char(':') + TreeView::NodeTag(n).toString();
        }
        return out;
    }
    QString ErrLog() const {
        QFile f(ErrLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTreeWidgetItem* Node(const QString& key) { return tree.NodeByKey(key); }
};
