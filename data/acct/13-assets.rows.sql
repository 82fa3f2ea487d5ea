-- Asset categories with their usual depreciation terms; the register itself starts empty.
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (1, 0, '01', '房屋及建筑物', 1, '0,1', 0, 5101, '平均年限法', 20, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (2, 0, '02', '机器设备', 2, '0,2', 0, 5101, '平均年限法', 10, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (3, 0, '03', '运输设备', 3, '0,3', 0, 5101, '平均年限法', 4, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (4, 0, '04', '电子设备', 4, '0,4', 0, 5101, '平均年限法', 3, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (5, 0, '05', '办公家具', 5, '0,5', 0, 5101, '平均年限法', 5, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (6, 0, '06', '其他资产', 6, '0,6', 0, 5101, '平均年限法', 5, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (7, 2, '0201', '通用设备', 1, '0,2,7', 0, 5101, '平均年限法', 10, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (8, 2, '0202', '专用设备', 2, '0,2,8', 0, 5101, '平均年限法', 10, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (9, 4, '0401', '计算机设备', 1, '0,4,9', 0, 5101, '平均年限法', 3, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (10, 4, '0402', '网络设备', 2, '0,4,10', 0, 5101, '平均年限法', 3, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (11, 4, '0403', '办公电器', 3, '0,4,11', 0, 5101, '平均年限法', 3, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (12, 9, '040101', '台式计算机', 1, '0,4,9,12', 0, 5101, '平均年限法', 3, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (13, 9, '040102', '便携式计算机', 2, '0,4,9,13', 0, 5101, '平均年限法', 3, 5);
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo, RelKey, IsHide, GridType, ZJMethod, UseYears, JRate) VALUES (14, 9, '040103', '服务器', 3, '0,4,9,14', 0, 5101, '平均年限法', 3, 5);

INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (1, '固定资产', 'OriginValue', '原值', 1);
INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (2, '固定资产', 'UseYears', '使用年限', 2);
INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (3, '固定资产', 'ZJMethod', '折旧方法', 3);
INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (4, '库存物资', 'AmountKC', '库存数量', 1);
INSERT INTO Equip_TypeX (ID, EquipType, Code, Name, OrderNo) VALUES (5, '库存物资', 'Price', '单价', 2);
