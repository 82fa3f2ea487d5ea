-- English captions of the input box, the code pop-up and the category dialog. FrmList IDs 1020-1029 and FrmDetail IDs
-- 102000-102999 are kept for the group-maintenance and category windows.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (1020, 'dlgInput', '输入框', 1020);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (102001, 102001, 1020, 'dlgInput', '输入框', '输入框', 'Input');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (102002, 102002, 1020, 'lblInput', '请选择相应字段', '请选择相应字段', 'Choose a field');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (102003, 102003, 1020, 'cmdOK', '确  定', '确  定', 'OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (102004, 102004, 1020, 'cmdCancel', '取  消', '取  消', 'Cancel');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (1021, 'popBillCode', '编码列表', 1021);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (102101, 102101, 1021, 'popBillCode', '编码列表', '编码列表', 'Code list');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (1022, 'dlgTypeSet', '类别维护', 1022);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (102201, 102201, 1022, 'dlgTypeSet', '类别维护', '类别维护', 'Categories');
