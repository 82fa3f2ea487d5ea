-- The list command that deletes records with their dependants.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1401, 50, '1137', '删除资产', 'ASSSSSSXXSXXXXX', 11);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1401, 'ASSSSSSXASXXXXX', 0, 1);
