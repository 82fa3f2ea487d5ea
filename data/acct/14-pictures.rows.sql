-- The picture tab of the asset card is opened under its layout + 10000.
INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES (5203, 52, '11002', '图片附件', 'AAAASSAXXXXXXXX', 3);
INSERT INTO Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID) VALUES (1, 5203, 'AAAAAAAXAAXXXXX', 0, 1);
-- Picture groups: the strip of the picture tab lists the groups below the top level.
INSERT INTO HT_FileGroup (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO HT_FileGroup (ID, ParentID, Code, Name, OrderNo) VALUES (1, 0, '01', '文件分组', 1);
INSERT INTO HT_FileGroup (ID, ParentID, Code, Name, OrderNo) VALUES (2, 1, '0101', '默认分组', 1);
