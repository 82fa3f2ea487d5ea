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
