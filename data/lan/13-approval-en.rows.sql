-- English captions of the entry window's approval panel (on the window, FrmList 980) and of the drop-down
-- entries of its print and design buttons (the shared tool-bar captions, keyed by entry). FrmDetail IDs
-- 111000-111999 are kept for them.
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111001, 111001, 980, 'lblStepNo', '流程步骤', '流程步骤', 'Flow step');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111002, 111002, 980, 'lblAuthStatus', '流程状态', '流程状态', 'Flow state');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111003, 111003, 980, 'lblAuthResult', '审核结果', '审核结果', 'Decision');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111004, 111004, 980, 'lblAuthsug', '审核意见', '审核意见', 'Opinion');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111005, 111005, 980, 'lblAuthManList', '本阶段审核人', '本阶段审核人', 'Approvers of this step');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111006, 111006, 980, 'lblAuthManListNext', '下阶段审核人', '下阶段审核人', 'Approvers of the next step');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111007, 111007, 980, 'cmdSelAuth', '...', '...', '...');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111008, 111008, 980, 'lblAuthing', '当前正在审核 如果不通过会自动返回上一个审核步骤', '当前正在审核 如果不通过会自动返回上一个审核步骤', 'Under approval; a rejection returns it to the step before');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111009, 111009, 980, 'lblAuthed', '已审核步骤', '已审核步骤', 'Decisions made');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111010, 111010, 980, 'lblFlowInfo', '流程信息', '流程信息', 'Steps of the flow');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111011, 111011, 980, 'lblFlow', '流程选择', '流程选择', 'Flow');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111020, 111020, 951, 'PrintDirect', '直接打印', '直接打印', 'Print now');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111021, 111021, 951, 'PrintSet', '报表设置', '报表设置', 'Report template');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111022, 111022, 951, 'styleexp', '导出设计样式', '导出设计样式', 'Export layout style');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111023, 111023, 951, 'styleimp', '导入设计样式', '导入设计样式', 'Import layout style');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111024, 111024, 951, 'SetField', '设置校验字段', '设置校验字段', 'Check fields');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111025, 111025, 951, 'setcryptfield', '设置保密字段', '设置保密字段', 'Secret fields');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111026, 111026, 951, 'setfieldstrict', '设置严管字段', '设置严管字段', 'Strict fields');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (111027, 111027, 951, 'setfieldpermgrade', '设置分级录入权限', '设置分级录入权限', 'Entry rights by level');
