-- The right of the flow settings (command 1218); the administrators hold it.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1480, 10, '1218', '流程设置', 'XXXXSSSXXSXXXXX', 20);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1480, 'AAAASSAXASXXXXX', 0, 1);
