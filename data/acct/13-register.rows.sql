-- Drop-down lists of the repair record and the rights of the upkeep records.

INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (133, 5, 'WXState', '维修状态', '', '', 0, 12, 133, '0,5,133', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1309, 133, 0, '01', '在修', '', 1, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1310, 133, 0, '02', '已结束', '', 2, 0, 2, NULL);
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (134, 5, 'WXType', '维修类型', '', '', 0, 12, 134, '0,5,134', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1311, 134, 0, '01', '维修', '', 1, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (1312, 134, 0, '02', '保养', '', 2, 0, 2, NULL);

INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1150, 51, '219938', '维修计划单', 'AAAAXAAXXXXXXXX', 50);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1151, 51, '220038', '检验计划单', 'AAAAXAAXXXXXXXX', 51);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1152, 51, '220138', '运行记录', 'AAAAXAAXXXXXXXX', 52);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1150, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1151, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1152, 'AAAAAAAXAAXXXXX', 0, 1);

-- The asset browser's pages of plans and running records (grid type + 10000).
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5210, 52, '16021', '维修计划', 'AAAAXAAXXXXXXXX', 10);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5211, 52, '16025', '检验计划', 'AAAAXAAXXXXXXXX', 11);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5212, 52, '16060', '运行记录', 'AAAAXAAXXXXXXXX', 12);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5210, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5211, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5212, 'AAAAAAAXAAXXXXX', 0, 1);

-- The asset card's running-day and expense pages; the expense document is entered under the page's right.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5213, 52, '15131', '运行天数', 'AAAAXAAXXXXXXXX', 13);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5214, 52, '15133', '费用单据', 'AAAAXAAXXXXXXXX', 14);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5213, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5214, 'AAAAAAAXAAXXXXX', 0, 1);

-- The asset card's movement pages: they list the movement documents' lines, which are made, changed and
-- removed in those documents, so they offer opening and export only.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5215, 52, '15141', '出入库记录', 'ASSSSSAXXXXXXXX', 15);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5216, 52, '15142', '试验记录', 'ASSSSSAXXXXXXXX', 16);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5217, 52, '15143', '调拨记录', 'ASSSSSAXXXXXXXX', 17);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5218, 52, '15144', '检验记录', 'ASSSSSAXXXXXXXX', 18);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5219, 52, '15145', '报废记录', 'ASSSSSAXXXXXXXX', 19);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5220, 52, '15146', '盘点记录', 'ASSSSSAXXXXXXXX', 20);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5215, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5216, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5217, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5218, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5219, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5220, 'AAAAAAAXAAXXXXX', 0, 1);

-- The depreciation list (资产折旧): opening it, editing an asset's depreciation settings there, running a month.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1153, 50, '1230', '资产折旧', 'AAAAXAAXXXXXXXX', 11);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1153, 'AAAAAAAXAAXXXXX', 0, 1);
-- Its page of booked months (折旧明细) lists what the runs booked, which only a run again replaces: opened and
-- exported as the movement pages are.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5223, 52, '15077', '折旧明细', 'ASSSSSAXXXXXXXX', 23);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5223, 'AAAAAAAXAAXXXXX', 0, 1);
