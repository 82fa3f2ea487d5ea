-- The bill window: the stored-value payment mode, the rights of the hotel commands under 其他模块 with
-- the administrator's (open, and print: a bill and its kitchen tickets print from the commands' windows).
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (27101, 56, 0, '05', '储值卡扣除', '', 5, 0, 5, NULL);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1120, 17, '1162', '宾客开单', 'AXSSSSXXXSXXXXX', 10);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1121, 17, '1163', '宾客预定', 'AXSSSSXXXSXXXXX', 11);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1122, 17, '1164', '增加消费', 'ASXSSSXXXSXXXXX', 12);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1123, 17, '1165', '续退押金', 'AXSSSSXXXSXXXXX', 13);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1124, 17, '1166', '宾客结账', 'ASSSSXXXXSXXXXX', 14);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1125, 17, '1167', '合并账单', 'ASXSSSXXXSXXXXX', 15);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1126, 17, '1168', '拆分账单', 'ASXSSSXXXSXXXXX', 16);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1127, 17, '1171', '更换房间', 'ASXSSSXXXSXXXXX', 17);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1128, 17, '1173', '更改宾客登记信息', 'ASXSSSXXXSXXXXX', 18);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1129, 17, '1180', '快餐外卖', 'AXSSSSXXXSXXXXX', 19);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1130, 17, '1194', '费用开支', 'AXSSSSXXXSXXXXX', 20);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1120, 'AASSSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1121, 'AASSSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1122, 'ASASSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1123, 'AASSSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1124, 'ASSSSAAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1125, 'ASASSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1126, 'ASASSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1127, 'ASASSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1128, 'ASASSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1129, 'AASSSSAXASXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1130, 'AASSSSAXASXXXXX', 0, 1);
-- The charging methods of billing lines (key "ratetype"): a category list, its entries' Data the rate type.
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (2710, 5, 'RateType', '计费方式', '', '', 0, 12, 2710, '0,5,2710', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (27102, 2710, 0, '01', '按天计费', '', 1, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (27103, 2710, 0, '02', '按小时计费', '', 2, 0, 2, NULL);
-- The report right of the hotel module's analyses, and the administrator's.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (921, 0, '100021', '酒店管理报表', '|', 100);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 100021, '|21|2146|2147|2150|2156|', 1, 1);
