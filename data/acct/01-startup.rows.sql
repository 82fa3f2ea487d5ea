-- Version 15: departments are Sys_UGroup and rights are kept by permission group.
INSERT INTO Sys_DBInfo (ID, DBVer, UpdateTime, Memo) VALUES (1, 15, '2026-01-01 00:00:00', '帐套结构版本');

-- Company facts shown by the company-information dialog and printed as l_<code>.
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (1, 'CorpName', '单位名称', 1, '', 1);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (2, 'CorpShortName', '单位简称', 1, '', 2);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (3, 'Address', '单位地址', 1, '', 3);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (4, 'PostCode', '邮政编码', 1, '', 4);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (5, 'TelePhone', '联系电话', 1, '', 5);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (6, 'Fax', '传真', 1, '', 6);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (7, 'Mobile', '手机', 1, '', 7);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (8, 'Email', '电子邮件', 1, '', 8);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (9, 'URL', '网址', 1, '', 9);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (10, 'BankName', '开户银行', 1, '', 10);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (11, 'BankAccount', '银行帐号', 1, '', 11);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (12, 'TaxCode', '税号', 1, '', 12);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (13, 'LegalMan', '法人代表', 1, '', 13);
INSERT INTO Sys_Info (ID, Code, Name, IsOrg, Cont, OrderNo) VALUES (14, 'ZYLB', '行业类别', 1, '资产管理', 14);

-- The defaults the store itself would append (ParentID 1), then the options every account set starts with.
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (1, 1, 'NeedAudit', '单据需审核', 1, '1', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (2, 1, 'AllowSameMakeOrder', '制单人可审核', 2, '1', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (3, 1, 'AllowZeroKC', '允许零库存出库', 3, '1', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (4, 1, 'AllowFKCJZ', '允许负库存结转', 4, '1', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (5, 1, 'THAutoCalcDD', '退货重算订单', 5, '1', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (6, 1, 'GoodsPriceCalcType', '成本计算方法', 6, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (7, 1, 'AutoBuildLLD', '自动生成领料单', 7, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (8, 1, 'AmountLen', '数量小数位', 8, '2', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (9, 1, 'MoneyLen', '金额小数位', 9, '2', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (10, 0, 'Cess', '默认税率', 10, '17', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (11, 0, 'ZDDays', '每月制度天数', 11, '22', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (12, 0, 'WHDays', '每月完好天数', 12, '22', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (13, 0, 'UseZRDaysLY', '按日历天数计使用天数', 13, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (14, 0, 'UseZRDaysWH', '按日历天数计完好天数', 14, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (15, 0, 'UsePermGroup', '采用权限授权模式', 15, '1', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (16, 0, 'UseGroup', '权限分组显示', 16, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (17, 0, 'UseDftDept', '默认本人部门', 17, '1', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (18, 0, 'UseSysUGruopDept', '用户组作为部门', 18, '1', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (19, 0, 'UseServerShare', '文件保存到共享目录', 19, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (20, 0, 'ServerSharePath', '共享目录', 20, '', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (21, 0, 'FileSaveToDB', '附件保存到数据库', 21, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (22, 0, 'ImgSaveMode', '图片保存方式', 22, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (23, 0, 'PrintOne', '非管理员只能打印一次', 23, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (24, 0, 'OnlySeeMe', '只能查看本人单据', 24, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (25, 0, 'OnlyOperMe', '只能修改本人单据', 25, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (26, 0, 'OnlySeeDept', '只能查看本部门记录', 26, '0', 1);
INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value, IsSys) VALUES (27, 0, 'DelState', '删除改为作废', 27, '0', 1);

INSERT INTO Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (1, '台', '台', 1, 1, 1);
INSERT INTO Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (2, '套', '套', 1, 2, 1);
INSERT INTO Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (3, '个', '个', 1, 3, 1);
INSERT INTO Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (4, '件', '件', 1, 4, 1);
INSERT INTO Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (5, '箱', '件', 12, 5, 0);
INSERT INTO Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (6, '千克', '千克', 1, 6, 1);
INSERT INTO Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (7, '吨', '千克', 1000, 7, 0);
INSERT INTO Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (8, '米', '米', 1, 8, 1);

-- The last row by OrderNo names the base currency.
INSERT INTO Sys_MoneyTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (1, '美元', '人民币', 7.1, 1, 0);
INSERT INTO Sys_MoneyTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (2, '欧元', '人民币', 7.8, 2, 0);
INSERT INTO Sys_MoneyTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (3, '港币', '人民币', 0.91, 3, 0);
INSERT INTO Sys_MoneyTran (ID, Name, BaseUnit, XS, OrderNo, IsStandard) VALUES (4, '人民币', '人民币', 1, 4, 1);
