-- English captions of the company-information dialog. FrmList IDs 970-974 and FrmDetail IDs 97000-97499
-- are kept for it; its toolbar buttons are found under ToolBar.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (970, 'dlgSysInfo', '公司(单位)资料', 970);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (97001, 97001, 970, 'dlgSysInfo', '公司(单位)资料', '公司(单位)资料', 'Company information');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (971, 'grdPage529', '网格设置529', 971);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (97101, 97101, 971, 'Code', '参数编码', '参数编码', 'Code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (97102, 97102, 971, 'Name', '参数名称', '参数名称', 'Name');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (97103, 97103, 971, 'IsOrg', '系统参数', '系统参数', 'System');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (97104, 97104, 971, 'Cont', '参数内容', '参数内容', 'Value');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (97201, 97201, 951, 'Edit', '修改', '修改', 'Edit');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (97202, 97202, 951, 'Delete', '删除', '删除', 'Delete');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (97203, 97203, 951, 'Save', '保存', '保存', 'Save');
