-- English captions of the import window. FrmList IDs 1190-1194 and FrmDetail IDs 119000-119499.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (1190, 'dlgImpData', '导入记录', 1190);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119001, 119001, 1190, 'dlgImpData', '导入记录', '导入记录', 'Import records');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119002, 119002, 1190, 'fraType', '导入类型：', '导入类型：', 'Import from:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119003, 119003, 1190, 'lblFile', '从文件导入：', '从文件导入：', 'File:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119004, 119004, 1190, 'lblSheet', '工作表：', '工作表：', 'Sheet:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119005, 119005, 1190, 'cmdBrowEx', '重新载入', '重新载入', 'Reload');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119006, 119006, 1190, 'chkCheck', '编码相同时弹出提示', '编码相同时弹出提示', 'Ask when the code exists');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119007, 119007, 1190, 'chkCheckName', '名称相同时弹出提示', '名称相同时弹出提示', 'Ask when the name exists');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119008, 119008, 1190, 'chkCodeAuto', '根据编码自动填充信息', '根据编码自动填充信息', 'Fill in from the code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119009, 119009, 1190, 'chkDftDate', '日期为空时默认为当前日期', '日期为空时默认为当前日期', 'Empty dates are today');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119010, 119010, 1190, 'chkImpCol', '编码相同时合并导入内容', '编码相同时合并导入内容', 'Merge into the record with the same code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119011, 119011, 1190, 'chkImpRowPos', '导入内容插入到选定行之后', '导入内容插入到选定行之后', 'Insert after the selected row');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119012, 119012, 1190, 'chkAutoGroup', '自动匹配分组', '自动匹配分组', 'Match groups by name');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (119013, 119013, 1190, 'lblGroup', '请选择导入组', '请选择导入组', 'Import into group');
