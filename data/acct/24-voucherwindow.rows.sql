-- Rights of the voucher kinds and of the spare-part commands (1092 and 1094 are commands, shared): every
-- user may open them, the administrator holds every operation, others are granted the rest.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7301, 51, '1210', '配件入库', 'ASSSSSSXXSXXXXX', 21);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7302, 51, '1211', '配件领用', 'ASSSSSSXXSXXXXX', 22);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7303, 51, '1221', '采购订单', 'ASSSSSSXXSXXXXX', 23);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7304, 51, '1083', '销售订单', 'ASSSSSSXXSXXXXX', 24);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7305, 51, '1611', '采购订单审批', 'ASSSSSSXXSXXXXX', 25);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7306, 51, '1381', '采购入库单', 'ASSSSSSXXSXXXXX', 26);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7307, 51, '1080', '采购退货单', 'ASSSSSSXXSXXXXX', 27);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7308, 51, '1084', '销售出库单', 'ASSSSSSXXSXXXXX', 28);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7309, 51, '1086', '销售退货单', 'ASSSSSSXXSXXXXX', 29);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7310, 51, '1090', '领料出库单', 'ASSSSSSXXSXXXXX', 30);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7311, 51, '1382', '库存报溢单', 'ASSSSSSXXSXXXXX', 31);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7312, 51, '1082', '采购付款单', 'ASSSSSSXXSXXXXX', 32);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7313, 51, '1085', '销售收款单', 'ASSSSSSXXSXXXXX', 33);
-- Transfers and assemblies have rights of their own, apart from the commands they once shared.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7314, 51, '1457', '库存调拨单', 'ASSSSSSXXSXXXXX', 34);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7315, 51, '1458', '组装拆卸单', 'ASSSSSSXXSXXXXX', 35);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7301, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7302, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7303, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7304, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7305, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7306, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7307, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7308, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7309, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7310, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7311, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7312, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7313, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7314, 'AAAAAAAXXAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7315, 'AAAAAAAXXAXXXXX', 0, 1);
