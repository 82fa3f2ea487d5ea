-- Rights of the asset browser's property tabs: a grid or file tab is opened under its grid type + 10000.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (52, 5, '0', '资产属性页', NULL, 3);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5201, 52, '15111', '附属设备', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5202, 52, '15112', '维修记录', 'AAAAXAAXXXXXXXX', 2);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5201, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5202, 'AAAAAAAXAAXXXXX', 0, 1);
