-- Asset categories with their usual depreciation terms; the register itself starts empty.
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (1, 0, '01', '房屋及建筑物', 1, '0,1', 0, 5101, '平均年限法', 20, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (2, 0, '02', '机器设备', 2, '0,2', 0, 5101, '平均年限法', 10, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (3, 0, '03', '运输设备', 3, '0,3', 0, 5101, '平均年限法', 4, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (4, 0, '04', '电子设备', 4, '0,4', 0, 5101, '平均年限法', 3, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (5, 0, '05', '办公家具', 5, '0,5', 0, 5101, '平均年限法', 5, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (6, 0, '06', '其他资产', 6, '0,6', 0, 5101, '平均年限法', 5, 5);

INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (1, '固定资产', 'OriginValue', '原值', 1);
INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (2, '固定资产', 'UseYears', '使用年限', 2);
INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (3, '固定资产', 'ZJMethod', '折旧方法', 3);
INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (4, '库存物资', 'AmountKC', '库存数量', 1);
INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (5, '库存物资', 'Price', '单价', 2);
