-- English names of the hotel analyses in the report tree (FrmDetail IDs 127000-127099, under the report tree's
-- AnlyList row).
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (127001, 127001, 991, '21K', '酒店管理报表', '酒店管理报表', 'Hotel reports');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (127002, 127002, 991, '2146K', '酒店营业日报表', '酒店营业日报表', 'Hotel day and month report');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (127003, 127003, 991, '2147K', '消费及收款排行', '消费及收款排行', 'Rankings of items and payments');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (127004, 127004, 991, '2156K', '客房消费明细表', '客房消费明细表', 'Room consumption list');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (127005, 127005, 991, '2150K', '酒店年度经营对比', '酒店年度经营对比', 'Hotel year comparison');
