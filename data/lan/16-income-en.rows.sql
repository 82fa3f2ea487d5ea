-- English names of the income statistics and the movement registers in the report tree (FrmDetail IDs
-- 116000-116499, under the report tree's AnlyList row).
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (116001, 116001, 991, '6122K', '设备收入成本统计', '设备收入成本统计', 'Equipment income and cost');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (116002, 116002, 991, '5117K', '固定资产登记簿', '固定资产登记簿', 'Fixed asset register');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (116003, 116003, 991, '6097K', '库存物资登记簿', '库存物资登记簿', 'Stock item register');
