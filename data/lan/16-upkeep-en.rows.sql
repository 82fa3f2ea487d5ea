-- English names of the upkeep analyses and reminders in the report tree (FrmDetail IDs 99200-99299).
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99200, 99200, 991, '38K', '维修检验计划', '维修检验计划', 'Repair and inspection plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99201, 99201, 991, '6032K', '维修计划', '维修计划', 'Repair plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99202, 99202, 991, '6036K', '检验计划', '检验计划', 'Inspection plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99203, 99203, 991, '6041K', '已过期维修计划', '已过期维修计划', 'Overdue repair plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99204, 99204, 991, '6042K', '今日维修计划', '今日维修计划', 'Today''s repair plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99205, 99205, 991, '6043K', '明日维修计划', '明日维修计划', 'Tomorrow''s repair plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99206, 99206, 991, '6044K', '30日内维修计划', '30日内维修计划', 'Repair plans within 30 days');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99207, 99207, 991, '6045K', '更长时间维修计划', '更长时间维修计划', 'Later repair plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99208, 99208, 991, '6051K', '已过期检验计划', '已过期检验计划', 'Overdue inspection plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99209, 99209, 991, '6052K', '今日检验计划', '今日检验计划', 'Today''s inspection plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99210, 99210, 991, '6053K', '明日检验计划', '明日检验计划', 'Tomorrow''s inspection plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99211, 99211, 991, '6054K', '30日内检验计划', '30日内检验计划', 'Inspection plans within 30 days');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99212, 99212, 991, '6055K', '更长时间检验计划', '更长时间检验计划', 'Later inspection plans');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99213, 99213, 991, '5029K', '设备维护到期提醒', '设备维护到期提醒', 'Maintenance due');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99214, 99214, 991, '6065K', '设备完好利用月统计', '设备完好利用月统计', 'Monthly availability and use');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99215, 99215, 991, '2073K', '一类服务到期提醒', '一类服务到期提醒', 'Class 1 service due');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99216, 99216, 991, '2074K', '二类服务到期提醒', '二类服务到期提醒', 'Class 2 service due');
