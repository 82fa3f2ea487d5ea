-- The voucher finder (单据查询) as a command of its own: every user may open it, the administrator holds
-- every operation.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7320, 51, '1406', '单据查询', 'ASSSSSSXXSXXXXX', 40);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7320, 'AAAAAAAXXAXXXXX', 0, 1);
