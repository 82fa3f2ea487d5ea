-- English captions of the administrator's windows: the permission editor, the system-log viewer and data
-- clearing. FrmList IDs 980-989 and FrmDetail IDs 98000-98999 are kept for them; their toolbar buttons
-- are found under ToolBar.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (980, 'dlgPerm', '用户权限设置', 980);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98001, 98001, 980, 'dlgPerm', '用户权限设置', '用户权限设置', 'User rights');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98002, 98002, 980, 'Label1', '报表查询权限设置', '报表查询权限设置', 'Report rights');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98003, 98003, 980, 'Label2', '功能权限设置', '功能权限设置', 'Function rights');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98004, 98004, 980, 'chkUserPermGorup', '采用权限授权模式', '采用权限授权模式', 'Rights by permission group');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (981, 'grdPagePerm', '功能权限', 981);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98101, 98101, 981, 'Name', '功能', '功能', 'Function');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98102, 98102, 981, 'R9', '全选', '全选', 'All');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98103, 98103, 981, 'R1', '浏览', '浏览', 'Open');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98104, 98104, 981, 'R2', '新增', '新增', 'Add');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98105, 98105, 981, 'R3', '修改', '修改', 'Edit');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98106, 98106, 981, 'R4', '删除', '删除', 'Delete');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98107, 98107, 981, 'R5', '审核', '审核', 'Approve');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98108, 98108, 981, 'R6', '执行', '执行', 'Execute');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98109, 98109, 981, 'R7', '打印', '打印', 'Print');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98110, 98110, 981, 'R10', '严管', '严管', 'Strict');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (982, 'dlgSysLog', '系统日志', 982);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98201, 98201, 982, 'dlgSysLog', '系统日志', '系统日志', 'System log');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98202, 98202, 982, 'frameSql0', '查询条件', '查询条件', 'Conditions');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98203, 98203, 982, 'lblStart', '起始日期：', '起始日期：', 'From:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98204, 98204, 982, 'lblEnd', '终止日期：', '终止日期：', 'To:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98205, 98205, 982, 'lblRsCount', '显示条数', '显示条数', 'Entries');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (983, 'dlgDBClear', '数据清除', 983);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98301, 98301, 983, 'dlgDBClear', '数据清除', '数据清除', 'Clear data');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98302, 98302, 983, 'cmdOK', '清  除', '清  除', 'Clear');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98303, 98303, 983, 'cmdCancel', '关  闭', '关  闭', 'Close');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98901, 98901, 951, 'Refresh', '刷新', '刷新', 'Refresh');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98902, 98902, 951, 'AddUser', '增加用户', '增加用户', 'Add user');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98903, 98903, 951, 'AddPerm', '增加权限', '增加权限', 'Add group');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98904, 98904, 951, 'DelPerm', '删除权限组', '删除权限组', 'Delete group');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98905, 98905, 951, 'DelUser', '删除用户', '删除用户', 'Delete user');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98906, 98906, 951, 'EditPwd', '修改密码', '修改密码', 'Password');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98907, 98907, 951, 'UserSet', '用户设置', '用户设置', 'Users');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98908, 98908, 951, 'SelAll', '全选', '全选', 'Select all');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98909, 98909, 951, 'UnSelAll', '全清', '全清', 'Clear all');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98910, 98910, 951, 'UnSel', '反选', '反选', 'Invert');
