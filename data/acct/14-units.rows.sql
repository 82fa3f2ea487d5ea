-- The rights of the unit relocation and issue lists.

INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5302, 51, '530238', '资产移库', 'AAAAXAAXXXXXXXX', 60);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5303, 51, '530338', '资产出库', 'AAAAXAAXXXXXXXX', 61);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5302, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5303, 'AAAAAAAXAAXXXXX', 0, 1);

-- The asset pages that list them.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5221, 52, '15302', '资产移库', 'AAAAXAAXXXXXXXX', 21);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5222, 52, '15303', '资产出库', 'AAAAXAAXXXXXXXX', 22);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5221, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5222, 'AAAAAAAXAAXXXXX', 0, 1);

-- The issue kinds a unit issue offers (出库方式); an issue from one warehouse into another is a transfer.
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (135, 5, 'LYType', '出库方式', '', '', 0, 12, 135, '0,5,135', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1313, 135, 0, '01', '领用出库', '', 1, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1314, 135, 0, '02', '调拨出库', '', 2, 0, 2, NULL);
