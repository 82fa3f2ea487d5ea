-- The right of the flow settings (command 1218); the administrators hold it.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1480, 10, '1218', '流程设置', 'XXXXSSXXXSXXXXX', 20);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1480, 'AAAASSAXASXXXXX', 0, 1);
-- One-step approval flows for the kinds shipped as needing approval (unit relocations 5302, unit issues 5303):
-- the administrator starts and decides them until others are set up under 流程设置.
INSERT INTO OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm, StepS) VALUES (5302, '资产移库审批', 1, 5302, 'Admin', 0);
INSERT INTO OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) VALUES (530201, 5302, 1, '审批', 'Admin');
INSERT INTO OA_FlowList (ID, Name, OrderNo, DBID, UserListPerm, StepS) VALUES (5303, '资产出库审批', 1, 5303, 'Admin', 0);
INSERT INTO OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) VALUES (530301, 5303, 1, '审批', 'Admin');
