-- English captions of the asset split dialog. FrmList IDs 1120-1129 and FrmDetail IDs 112000-112999.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (1120, 'dlgSplit', '资产拆分', 1120);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (112001, 112001, 1120, 'dlgSplit', '资产拆分', '资产拆分', 'Split asset');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (112002, 112002, 1120, 'fraInfo', '资产信息', '资产信息', 'Asset');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (112003, 112003, 1120, 'lblAmount', '请输入预生成数量', '请输入预生成数量', 'Number of parts');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (112004, 112004, 1120, 'OK', '确定', '确定', 'OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (112005, 112005, 1120, 'Build', '预生成', '预生成', 'Build');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (112006, 112006, 1120, 'Set', '列设置', '列设置', 'Columns');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (112007, 112007, 1120, 'Cancel', '取消', '取消', 'Cancel');
