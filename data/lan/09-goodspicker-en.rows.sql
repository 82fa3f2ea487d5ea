-- English captions of the price dialog and the goods picker pop-up (FrmList IDs 2460-2479, FrmDetail IDs
-- 246000-247999 are kept for them).
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (2460, 'dlgPrice', '材料单价', 2460);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246001, 246001, 2460, 'dlgPrice', '材料单价', '材料单价', 'Unit price');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246002, 246002, 2460, 'lblName', '商品名称：', '商品名称：', 'Goods:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246003, 246003, 2460, 'lblUnit', '单位：', '单位：', 'Unit:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246004, 246004, 2460, 'lblAmount', '数量：', '数量：', 'Quantity:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246005, 246005, 2460, 'lblOriginPrice', '原始单价：', '原始单价：', 'List price:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246006, 246006, 2460, 'lblAgio', '折扣比例：', '折扣比例：', 'Discount:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246007, 246007, 2460, 'lblCJPrice', '成交单价：', '成交单价：', 'Deal price:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246008, 246008, 2460, 'lblCess', '税率：', '税率：', 'Tax rate:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246009, 246009, 2460, 'lblPrice', '含税单价：', '含税单价：', 'Price with tax:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246010, 246010, 2460, 'lblHK', '货款：', '货款：', 'Goods amount:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246011, 246011, 2460, 'lblSumCess', '税款：', '税款：', 'Tax:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246012, 246012, 2460, 'lblSumP', '价税合计：', '价税合计：', 'Total with tax:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246013, 246013, 2460, 'cmdOK', '确定(&Y)', '确定(&Y)', '&OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246014, 246014, 2460, 'cmdCancel', '取消(&C)', '取消(&C)', '&Cancel');
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (2461, 'popParms', '请选择', 2461);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246101, 246101, 2461, 'popParms', '请选择', '请选择', 'Choose');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246102, 246102, 2461, 'lblTil', '提示！', '提示！', 'Note!');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246103, 246103, 2461, 'Null', '置空', '置空', 'Clear');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246104, 246104, 2461, 'Find', '查找', '查找', 'Find');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246105, 246105, 2461, 'OK', '确定', '确定', 'OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246106, 246106, 2461, 'Close', '取消', '取消', 'Cancel');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246107, 246107, 2461, 'chkShowProp', '显示属性', '显示属性', 'Show properties');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246108, 246108, 2461, 'chkShowCK', '仅显示仓库商品', '仅显示仓库商品', 'Stocked goods only');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246109, 246109, 2461, '0K', '库存信息', '库存信息', 'Stock');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246110, 246110, 2461, '1K', '价格信息', '价格信息', 'Prices');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (246111, 246111, 2461, '2K', 'BOM信息', 'BOM信息', 'Bill of materials');
