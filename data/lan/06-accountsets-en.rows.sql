-- English captions of the account-set chooser and its list, the backup and restore dialog and the system
-- log's list. FrmList IDs 3001-3009 and FrmDetail IDs 300100-300999 (ID*100+n) are kept for them; their
-- toolbar buttons are found under ToolBar.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (3001, 'dlgWzdFile', '帐套选择', 3001);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300101, 300101, 3001, 'dlgWzdFile', '帐套选择', '帐套选择', 'Account sets');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (3002, 'grdPage101', '网格设置101', 3002);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300201, 300201, 3002, 'ChineseName', '帐套名称', '帐套名称', 'Name');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300202, 300202, 3002, 'DBName', '帐套编号', '帐套编号', 'Code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300203, 300203, 3002, 'DBSource', '数据位置', '数据位置', 'Location');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300204, 300204, 3002, 'CreateTime', '创建时间', '创建时间', 'Created');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300205, 300205, 3002, 'IsDft', '默认', '默认', 'Default');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (3003, 'dlgBackRestore', '备份恢复', 3003);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300301, 300301, 3003, 'dlgBackRestore', '备份恢复', '备份恢复', 'Backup and restore');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300302, 300302, 3003, 'Frame1', '数据库类别：', '数据库类别：', 'Database kind:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300303, 300303, 3003, 'lblDB', '数据库：', '数据库：', 'Database:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300304, 300304, 3003, 'lblFileName', '备份库：', '备份库：', 'Backup file:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300305, 300305, 3003, 'lblFolder', '文件夹：', '文件夹：', 'Folder:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300306, 300306, 3003, 'cmdBrowFolder', '打开', '打开', 'Open');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300307, 300307, 3003, 'cmdBackup', '备份(&B)', '备份(&B)', '&Backup');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300308, 300308, 3003, 'cmdRestore', '恢复(&R)', '恢复(&R)', '&Restore');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300309, 300309, 3003, 'cmdClose', '关闭(&C)', '关闭(&C)', '&Close');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300310, 300310, 3003, 'lblMsg', '注意：网络版的备份文件保存在本机，恢复时请选择本机上的备份文件', '注意：网络版的备份文件保存在本机，恢复时请选择本机上的备份文件', 'Note: the network edition keeps its backup files on this computer; restore from a file on this computer.');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (3004, 'grdPage110', '网格设置110', 3004);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300401, 300401, 3004, 'ID', '序号', '序号', 'No.');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300402, 300402, 3004, 'OccurTime', '发生时间', '发生时间', 'Time');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300403, 300403, 3004, 'LoginUserName', '操作员', '操作员', 'User');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300404, 300404, 3004, 'Operation', '操作对象', '操作对象', 'Object');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300405, 300405, 3004, 'Action', '操作内容', '操作内容', 'Action');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300406, 300406, 3004, 'BillCode', '单据编号', '单据编号', 'Bill No.');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300407, 300407, 3004, 'ComputerName', '计算机名', '计算机名', 'Computer');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300408, 300408, 3004, 'ComputerIP', 'IP地址', 'IP地址', 'IP address');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300409, 300409, 3004, 'ComputerUser', '系统用户', '系统用户', 'System user');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (300410, 300410, 3004, 'Resultion', '登录状态', '登录状态', 'Login state');
