-- Rights of the property tabs of the contract, employee, customer and vendor cards (grid type + 10000).
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (42, 4, '0', '合同属性页', NULL, 3);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4201, 42, '14241', '收款记录', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4201, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4202, 42, '14249', '付款申请', 'AAAAXAAXXXXXXXX', 2);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4202, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4203, 42, '14252', '结算记录', 'AAAAXAAXXXXXXXX', 3);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4203, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4204, 42, '14243', '发票记录', 'AAAAXAAXXXXXXXX', 4);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4204, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4205, 42, '14244', '成本记录', 'AAAAXAAXXXXXXXX', 5);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4205, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4206, 42, '14245', '工程进度', 'AAAAXAAXXXXXXXX', 6);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4206, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4207, 42, '14246', '审批人员', 'AAAAXAAXXXXXXXX', 7);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4207, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4208, 42, '14248', '租赁物', 'AAAAXAAXXXXXXXX', 8);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4208, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (72, 7, '0', '员工属性页', NULL, 3);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7201, 72, '17241', '调动记录', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7201, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7202, 72, '17242', '考勤记录', 'AAAAXAAXXXXXXXX', 2);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7202, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (22, 2, '0', '客户属性页', NULL, 3);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (2201, 22, '12241', '联系记录', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 2201, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1750, 17, '0', '供应商属性页', NULL, 3);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1751, 1750, '11241', '供应商评分', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1751, 'AAAAAAAXAAXXXXX', 0, 1);

-- Rights of the record lists of the contract, customer, member, employee and vendor modules (grid type +
-- 10000): each list's add, edit and delete are given on its own row, in the editor of its module.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (4101, 4, '14101', '合同记录', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 4101, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (2101, 2, '12101', '客户记录', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 2101, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (3101, 3, '13101', '会员记录', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 3101, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (7101, 7, '17101', '员工记录', 'AAAAXAAXXXXXXXX', 1);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 7101, 'AAAAAAAXAAXXXXX', 0, 1);
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1131, 17, '11101', '供应商记录', 'AAAAXAAXXXXXXXX', 21);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1131, 'AAAAAAAXAAXXXXX', 0, 1);
