-- English captions of the record entry window. FrmList IDs 980-984 and FrmDetail IDs 98000-98499 are kept
-- for it; its toolbar buttons are found under ToolBar (the keys no other window had are added here).
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (980, 'dlgInputEx', '增加对象窗口', 980);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98001, 98001, 980, 'dlgInputEx', '增加对象窗口', '增加对象窗口', 'Record');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98002, 98002, 980, 'cmdSelObj', '选择设备', '选择设备', 'Choose asset');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98003, 98003, 980, 'cmdReadCard', '读取卡号', '读取卡号', 'Read card');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98004, 98004, 980, 'lblFlag', '审核标志', '审核标志', 'Audit mark');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98005, 98005, 980, 'lblExec', '执行标志', '执行标志', 'Done mark');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98006, 98006, 980, 'chkCheckCode', '编码校验', '编码校验', 'Check code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98007, 98007, 980, 'cmdAddLike', '复制增加', '复制增加', 'Add a copy');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98008, 98008, 980, 'chkAddType', '连续增加', '连续增加', 'Keep adding');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98009, 98009, 980, 'lblTXM', '条码', '条码', 'Bar code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98010, 98010, 951, 'OK', '确定', '确定', 'OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98011, 98011, 951, 'Print', '打印', '打印', 'Print');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98012, 98012, 951, 'Exec', '执行', '执行', 'Execute');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98013, 98013, 951, 'Excel', '导出', '导出', 'Export');
