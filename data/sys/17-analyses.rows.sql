-- Report tree roots, one per module (SoftParm.RptStrIndex); the analyses are added beneath them.
INSERT INTO AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, BuildType, SqlConType) VALUES (2, 0, '客户管理报表', 2, 0, 0, 0, 0, -1);
INSERT INTO AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, BuildType, SqlConType) VALUES (3, 0, '会员管理报表', 3, 0, 0, 0, 0, -1);
INSERT INTO AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, BuildType, SqlConType) VALUES (4, 0, '合同管理报表', 4, 0, 0, 0, 0, -1);
INSERT INTO AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, BuildType, SqlConType) VALUES (5, 0, '资产管理报表', 5, 0, 0, 0, 0, -1);
INSERT INTO AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, BuildType, SqlConType) VALUES (6, 0, '设备管理报表', 6, 0, 0, 0, 0, -1);
INSERT INTO AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, BuildType, SqlConType) VALUES (7, 0, '人事管理报表', 7, 0, 0, 0, 0, -1);
INSERT INTO AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, BuildType, SqlConType) VALUES (8, 0, '工资管理报表', 8, 0, 0, 0, 0, -1);
