-- The goods picker's property tabs: stock per warehouse and the goods' price rows.

INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (21, 0, 'JXC_CKCJB', '库存信息', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (21, 'CKName', '仓库', '仓库', 1600, 1, '', 8, 0, 1, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (21, 'Amount', '库存数量', '库存数量', 1100, 7, '0.00', 5, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (21, 'UpAmount', '上限', '上限', 1000, 7, '0.00', 5, 0, 3, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (21, 'DownAmount', '下限', '下限', 1000, 7, '0.00', 5, 0, 4, 0, '', 1, 'tpEdit', 0, 0);

INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (22, 0, 'Pub_CJPrice', '价格信息', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'Name', '名称', '名称', 1800, 1, '', 8, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'Unit', '单位', '单位', 600, 1, '', 8, 0, 3, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'CostPrice', '成本价', '成本价', 1000, 7, '0.00', 5, 0, 4, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'SalePrice', '销售价', '销售价', 1000, 7, '0.00', 5, 0, 5, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'CJPrice', '成交价', '成交价', 1000, 7, '0.00', 5, 0, 6, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'Price', '含税价', '含税价', 1000, 7, '0.00', 5, 0, 7, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'Remark', '备注', '备注', 1600, 1, '', 8, 0, 8, 0, '', 1, 'tpEdit', 0, 0);


-- The goods' bill of materials (the picker's third tab).
INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (154, 0, 'SC_BOM', 'BOM信息', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (154, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (154, 'Amount', '数量', '数量', 1000, 7, '0.00', 5, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (154, 'Remark', '备注', '备注', 2000, 1, '', 8, 0, 3, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (154, 'OrderNo', '序号', '序号', 600, 7, '', 5, 0, 4, 0, '', 1, 'tpEdit', 0, 0);
-- ---- goods window property tabs: the row keys the edits write by, the stock rows' dates ----
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (21, 'ID', 'ID', 'ID', 600, 7, '', 3, 1, 9, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (21, 'BeginDate', '开始日期', '开始日期', 1200, 1, 'yyyy-mm-dd', 7, 0, 5, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (21, 'BuildDate', '生产日期', '生产日期', 1200, 1, 'yyyy-mm-dd', 7, 0, 6, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (21, 'EndDate', '截止日期', '截止日期', 1200, 1, 'yyyy-mm-dd', 7, 0, 7, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (22, 'ID', 'ID', 'ID', 600, 7, '', 3, 1, 9, 0, '', 1, 'tpEdit', 0, 0);
