-- Rights of the voucher kinds and of the spare-part commands (1092 and 1094 are commands, shared).
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7301, 51, '1210', '配件入库', 'AAAAAAAXXXXXXXX', 21);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7302, 51, '1211', '配件领用', 'AAAAAAAXXXXXXXX', 22);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7303, 51, '1221', '采购订单', 'AAAAAAAXXXXXXXX', 23);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7304, 51, '1083', '销售订单', 'AAAAAAAXXXXXXXX', 24);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7305, 51, '1611', '采购订单审批', 'AAAAAAAXXXXXXXX', 25);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7306, 51, '1381', '采购入库单', 'AAAAAAAXXXXXXXX', 26);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7307, 51, '1080', '采购退货单', 'AAAAAAAXXXXXXXX', 27);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7308, 51, '1084', '销售出库单', 'AAAAAAAXXXXXXXX', 28);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7309, 51, '1086', '销售退货单', 'AAAAAAAXXXXXXXX', 29);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7310, 51, '1090', '领料出库单', 'AAAAAAAXXXXXXXX', 30);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7311, 51, '1382', '库存报溢单', 'AAAAAAAXXXXXXXX', 31);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7312, 51, '1082', '采购付款单', 'AAAAAAAXXXXXXXX', 32);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7313, 51, '1085', '销售收款单', 'AAAAAAAXXXXXXXX', 33);
