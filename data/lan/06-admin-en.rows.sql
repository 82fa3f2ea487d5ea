-- English captions of the administrator's windows: the permission editor, the system-log viewer and data
-- clearing. FrmList IDs 985-989 and FrmDetail IDs 98500-98999 are kept for them; their toolbar buttons
-- are found under ToolBar.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (985, 'dlgPerm', '用户权限设置', 985);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98501, 98501, 985, 'dlgPerm', '用户权限设置', '用户权限设置', 'User rights');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98502, 98502, 985, 'Label1', '报表查询权限设置', '报表查询权限设置', 'Report rights');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98503, 98503, 985, 'Label2', '功能权限设置', '功能权限设置', 'Function rights');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98504, 98504, 985, 'chkUserPermGorup', '采用权限授权模式', '采用权限授权模式', 'Rights by permission group');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (986, 'grdPagePerm', '功能权限', 986);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98601, 98601, 986, 'Name', '功能', '功能', 'Function');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98602, 98602, 986, 'R9', '全选', '全选', 'All');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98603, 98603, 986, 'R1', '浏览', '浏览', 'Open');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98604, 98604, 986, 'R2', '新增', '新增', 'Add');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98605, 98605, 986, 'R3', '修改', '修改', 'Edit');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98606, 98606, 986, 'R4', '删除', '删除', 'Delete');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98607, 98607, 986, 'R5', '审核', '审核', 'Approve');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98608, 98608, 986, 'R6', '执行', '执行', 'Execute');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98609, 98609, 986, 'R7', '打印', '打印', 'Print');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98610, 98610, 986, 'R10', '严管', '严管', 'Strict');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (987, 'dlgSysLog', '系统日志', 987);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98701, 98701, 987, 'dlgSysLog', '系统日志', '系统日志', 'System log');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98702, 98702, 987, 'frameSql0', '查询条件', '查询条件', 'Conditions');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98703, 98703, 987, 'lblStart', '起始日期：', '起始日期：', 'From:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98704, 98704, 987, 'lblEnd', '终止日期：', '终止日期：', 'To:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98705, 98705, 987, 'lblRsCount', '显示条数', '显示条数', 'Entries');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (988, 'dlgDBClear', '数据清除', 988);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98801, 98801, 988, 'dlgDBClear', '数据清除', '数据清除', 'Clear data');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98802, 98802, 988, 'cmdOK', '清  除', '清  除', 'Clear');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98803, 98803, 988, 'cmdCancel', '关  闭', '关  闭', 'Close');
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
