-- The finder's business variants as commands of their own (操作): 应收管理 and 应付管理 settle open amounts,
-- 项目审核 is the project audit desk (audit, operation 5, records results and releases projects). Every
-- user may be given them; the administrator holds every operation.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7330, 51, '1404', '应收管理', 'AXSSSSXXXSXXXXX', 41);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7331, 51, '1405', '应付管理', 'AXSSSSXXXSXXXXX', 42);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7332, 51, '4089', '项目审核', 'ASSSXSXXXSXXXXX', 43);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7330, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7331, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7332, 'AAAAAAAXXAXXXXX', 0, 1);
