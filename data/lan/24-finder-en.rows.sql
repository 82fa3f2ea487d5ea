-- English captions of the voucher finder (FrmList ID 2470, FrmDetail IDs 247001-247099).
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (2470, 'dlgFindOrder', '查找订单', 2470);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247001, 247001, 2470, 'dlgFindOrder', '查找订单', '查找订单', 'Find vouchers');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247002, 247002, 2470, 'lblType', '查找订单类型：', '查找订单类型：', 'Voucher type:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247003, 247003, 2470, 'cmdSql', '设置过滤条件', '设置过滤条件', 'Set filters');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247004, 247004, 2470, 'lblAuditStatut', '审核状态', '审核状态', 'Audit state');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247005, 247005, 2470, 'Label3', '制单员', '制单员', 'Maker');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247006, 247006, 2470, 'chkShowDel', '显示作废', '显示作废', 'Show voided');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247007, 247007, 2470, 'chkShowWSF', '仅显示未收付', '仅显示未收付', 'Open amounts only');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247008, 247008, 2470, 'lblCode', '单号：', '单号：', 'Code:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247009, 247009, 2470, 'frameHT', '请选择项目', '请选择项目', 'Choose a project');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247010, 247010, 2470, 'cmdSelHT', '选择工程项目', '选择工程项目', 'Choose project');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247011, 247011, 2470, 'cmdAudid', '允许项目结算', '允许项目结算', 'Allow settlement');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247012, 247012, 2470, 'cmdAuthTemp', '编辑审核模板', '编辑审核模板', 'Edit audit template');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247013, 247013, 2470, 'Label1', '起始日期：', '起始日期：', 'From:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247014, 247014, 2470, 'Label2', '终止日期：', '终止日期：', 'To:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247015, 247015, 2470, 'chkShowPropSum', '显示汇总', '显示汇总', 'Show totals');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247016, 247016, 2470, 'cmdSqlHide', '隐藏过滤条件', '隐藏过滤条件', 'Hide filters');
-- The settlement variants' captions.
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247061, 247061, 2470, 'Caption1404', '应收管理', '应收管理', 'Receivables');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (247062, 247062, 2470, 'Caption1405', '应付管理', '应付管理', 'Payables');
