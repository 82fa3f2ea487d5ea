-- English captions of the login, the server connection settings, the new-user dialog and the code-and-name
-- dialog. FrmList IDs 982-984 and 989 and FrmDetail IDs 98200-98499 and 98950-98999 are kept for them. The
-- code-and-name dialog keeps its caller's caption, so its own caption has no row.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (982, 'frmLogin', '登录', 982);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98201, 98201, 982, 'frmLogin', '登录', '登录', 'Log in');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98202, 98202, 982, 'lblNote', '第一次登录用户名Admin，密码为空，为了安全请在成功登录后设置用户及密码', '第一次登录用户名Admin，密码为空，为了安全请在成功登录后设置用户及密码', 'The first login is user Admin with an empty password; set users and passwords after logging in.');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98203, 98203, 982, 'lblUser', '用户名：', '用户名：', 'User:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98204, 98204, 982, 'cmdClear', '清空', '清空', 'Clear');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98205, 98205, 982, 'lblPwd', '密  码：', '密  码：', 'Password:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98206, 98206, 982, 'chkIsSave', '记住密码', '记住密码', 'Remember password');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98207, 98207, 982, 'chkLoadDB', '从帐套中读用户名', '从帐套中读用户名', 'Users from the account set');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98208, 98208, 982, 'cmdOK', '确定(&Y)', '确定(&Y)', '&OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98209, 98209, 982, 'cmdCancel', '取消(&C)', '取消(&C)', '&Cancel');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (983, 'frmLoginDB', '数据库连接设置', 983);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98301, 98301, 983, 'frmLoginDB', '数据库连接设置', '数据库连接设置', 'Database connection');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98302, 98302, 983, 'Frame1', '数据库连接设置', '数据库连接设置', 'Connection');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98303, 98303, 983, 'Label1', '数据库服务器:', '数据库服务器:', 'Server:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98304, 98304, 983, 'lblPort', '端口：', '端口：', 'Port:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98305, 98305, 983, 'lblUserName', '用户名：', '用户名：', 'User:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98306, 98306, 983, 'lblPwd', '密码：', '密码：', 'Password:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98307, 98307, 983, 'lblDBName', '数据库：', '数据库：', 'Database:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98308, 98308, 983, 'cmdTest', '测试连接', '测试连接', 'Test connection');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98309, 98309, 983, 'cmdOK', '确  定', '确  定', 'OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98310, 98310, 983, 'cmdCancel', '取  消', '取  消', 'Cancel');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98311, 98311, 983, 'cmdApply', '应用(&A)', '应用(&A)', '&Apply');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (984, 'dlgAddUser', '增加用户', 984);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98401, 98401, 984, 'dlgAddUser', '增加用户', '增加用户', 'Add user');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98402, 98402, 984, 'lblUserName', '用 户 名', '用 户 名', 'User');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98403, 98403, 984, 'lblPwdNew', '密    码', '密    码', 'Password');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98404, 98404, 984, 'lblPwdCheck', '确认密码', '确认密码', 'Confirm');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98405, 98405, 984, 'cmdOk', '确定', '确定', 'OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98406, 98406, 984, 'cmdCancel', '取消', '取消', 'Cancel');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (989, 'dlgInputDB', '代号和名称', 989);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98951, 98951, 989, 'lblCode', '代号', '代号', 'Code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98952, 98952, 989, 'lblName', '名称', '名称', 'Name');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98953, 98953, 989, 'cmdOK', '确定(&Y)', '确定(&Y)', '&OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98954, 98954, 989, 'cmdCancel', '取消(&C)', '取消(&C)', '&Cancel');
