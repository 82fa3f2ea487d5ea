-- The report files each printing record kind offers in its entry window's list, the first its default:
-- templates shipped under Report/<ParentPath>/. 资产附属设备 also offers the batch sheet its attached items
-- print on, eight a page, under one serial code.

INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (510101, 5101, 1, '资产卡片', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (510601, 5106, 1, '资产附属设备', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (510602, 5106, 2, '附属设备流水单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (530201, 5302, 1, '资产移库', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (530301, 5303, 1, '资产出库', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (503601, 5036, 1, '清查盘点', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (600301, 6003, 1, '维修单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (602201, 6022, 1, '设备检验单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (602601, 6026, 1, '设备试验单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (602701, 6027, 1, '设备出库单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (603801, 6038, 1, '设备直接领用单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (605301, 6053, 1, '设备调拨单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (607301, 6073, 1, '设备入库单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (607401, 6074, 1, '设备报废单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (608201, 6082, 1, '部门调拨单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (501001, 5010, 1, '资产清理', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (511101, 5111, 1, '附属设备', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (511201, 5112, 1, '维修记录', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (513101, 5131, 1, '运行天数', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (513301, 5133, 1, '费用单', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (602101, 6021, 1, '维修计划', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (602501, 6025, 1, '检验计划', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (606001, 6060, 1, '运行记录', 1);
INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName, IsSys) VALUES (210101, 2101, 1, '客户资料', 1);
