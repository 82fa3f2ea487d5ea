-- Drop-down lists of the movement documents and the rights of their entries.

INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (130, 5, 'ZCIOType', '出入库类型', '', '', 0, 12, 130, '0,5,130', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1301, 130, 0, '01', '入库', '', 1, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1302, 130, 0, '02', '出库', '', 2, 0, 2, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1303, 130, 0, '03', '直接领用', '', 3, 0, 3, NULL);
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (131, 5, 'DBState', '调拨状态', '', '', 0, 12, 131, '0,5,131', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1304, 131, 0, '01', '进行中', '', 1, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1305, 131, 0, '02', '已完成', '', 2, 0, 2, NULL);
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (132, 5, 'JYState', '检验状态', '', '', 0, 12, 132, '0,5,132', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1306, 132, 0, '01', '在检', '', 1, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1307, 132, 0, '02', '合格', '', 2, 0, 2, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1308, 132, 0, '03', '不合格', '', 3, 0, 3, NULL);

INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1140, 51, '219338', '设备直接领用单', 'AAAAXAAXXXXXXXX', 40);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1141, 51, '219438', '设备调拨单', 'AAAAXAAXXXXXXXX', 41);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1142, 51, '219538', '部门调拨单', 'AAAAXAAXXXXXXXX', 42);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1143, 51, '219638', '设备报废单', 'AAAAXAAXXXXXXXX', 43);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1144, 51, '219738', '清查盘点', 'AAAAXAAXXXXXXXX', 44);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1145, 51, '219838', '设备检验单', 'AAAAXAAXXXXXXXX', 45);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1146, 51, '1206', '调拨管理', 'ASSSSSSXXSXXXXX', 46);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1140, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1141, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1142, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1143, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1144, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1145, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1146, 'ASSSSSSXASXXXXX', 0, 1);
