-- The root "所有" of every group table a module lists: group 0, which members of no particular group
-- carry. The groups keep their IDs.
INSERT INTO equip_group (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO Pub_CusGroup (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO mem_group (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO ht_group (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO RS_EmpGroup (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO Pub_VenGroup (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
-- The list windows' export to Excel (command 1094), beside 导出数据.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (1102, 10, '1094', '导出到Excel', 'ASSSSSXXXSXXXXX', 14);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 1102, 'ASSSSSAXASXXXXX', 0, 1);
-- The vendor module's report list, empty until its analyses are added.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (901, 0, '100001', '供应商管理报表', '|', 100);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 100001, '|1|', 1, 1);
