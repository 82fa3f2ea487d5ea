-- English captions of the group tree picker and of the toolbar buttons it shares with the group
-- windows. FrmList IDs 950-959 and FrmDetail IDs 95000-95999 are kept for the group-tree windows.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (950, 'dlgTree', '树形选择', 950);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (95001, 95001, 950, 'dlgTree', '树形选择', '树形选择', 'Choose a group');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (951, 'ToolBar', 'ToolBar', 951);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (95101, 95101, 951, 'GroupAdd', '同级', '同级', 'Sibling');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (95102, 95102, 951, 'GroupAddChild', '下级', '下级', 'Child');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (95103, 95103, 951, 'GroupEdit', '修改', '修改', 'Edit');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (95104, 95104, 951, 'GroupDel', '删除', '删除', 'Delete');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (95105, 95105, 951, 'Sel', '选择', '选择', 'Select');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (95106, 95106, 951, 'Exit', '退出', '退出', 'Exit');
