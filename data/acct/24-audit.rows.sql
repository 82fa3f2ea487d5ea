-- The audit template a project designer ships: the documents a project hands in and which of them
-- must be agreed before the project is released for settlement (管线表 is not asked of other kinds,
-- 罐清洗 not of pipeline projects).
INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) VALUES (1, 1, '立项批复', '项目立项批复文件及审批表', 1, 1);
INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) VALUES (2, 2, '施工合同', '双方签章的施工合同原件', 1, 2);
INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) VALUES (3, 3, '管线表', '管线走向及材料清单，施工单位盖章', 1, 3);
INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) VALUES (4, 4, '罐清洗', '储罐清洗记录及检测报告', 1, 4);
INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) VALUES (5, 5, '隐蔽工程记录', '隐蔽工程验收记录，监理签字', 1, 5);
INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) VALUES (6, 6, '竣工验收单', '建设、监理、施工三方签字的竣工验收单', 1, 6);
INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) VALUES (7, 7, '结算书', '施工单位编制的工程结算书', 1, 7);
INSERT INTO HT_AUTHTemp (ID, OrderType, OrderCaption, AuthRequire, NeedAuth, OrderNo) VALUES (8, 8, '现场照片', '施工前、中、后的现场照片', 0, 8);
-- The template as a category list: the category window edits HT_AUTHTemp itself (grid type 4090).
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (308, 1, 'AuthTemp', '项目审核模板', 'HT_AUTHTemp', '', 0, 4090, 308, '0,1,308', 1);
-- The review box's phrases (category list "AuthCont"); a settlement counts only "同意".
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (309, 1, 'AuthCont', '审核意见', '', '', 0, 12, 309, '0,1,309', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (3091, 309, 0, '01', '同意', '', 0, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (3092, 309, 0, '02', '不同意', '', 0, 0, 2, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (3093, 309, 0, '03', '资料不全，请补充', '', 0, 0, 3, NULL);
