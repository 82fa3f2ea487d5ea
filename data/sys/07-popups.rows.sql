-- Lists of matching codes under a cell or an input field, one layout per code table.

INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (4, 0, 'Pub_CJB', '商品列表', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 1, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'Name', '名称', '名称', 2200, 1, '', 8, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'SName', '简称', '简称', 1200, 1, '', 8, 0, 3, 0, '', 0, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'XHType', '规格型号', '规格型号', 1500, 1, '', 8, 0, 4, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'BarCode', '条码', '条码', 1400, 1, '', 8, 0, 5, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'Unit', '单位', '单位', 600, 1, '', 8, 0, 6, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'CostPrice', '成本价', '成本价', 1000, 7, '0.00', 5, 0, 7, 0, '', 0, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'SalePrice', '销售价', '销售价', 1000, 7, '0.00', 5, 0, 8, 0, '', 0, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'GroupName', '分组', '分组', 1200, 1, '', 8, 0, 9, 0, '', 1, 'tpEdit', 1, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'ID', 'ID', 'ID', 600, 1, '', 5, 1, 10, 0, '', 0, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (4, 'GroupID', '分组ID', '分组ID', 600, 1, '', 5, 1, 11, 0, '', 0, 'tpEdit', 0, 0);

INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (3001, 0, 'Member', '会员列表', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (3001, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 1, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (3001, 'Name', '名称', '名称', 2200, 1, '', 8, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (3001, 'SName', '简称', '简称', 1200, 1, '', 8, 0, 3, 0, '', 1, 'tpEdit', 0, 0);

INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (2013, 0, 'Pub_Customer', '客户列表', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (2013, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 1, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (2013, 'Name', '名称', '名称', 2200, 1, '', 8, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (2013, 'SName', '简称', '简称', 1200, 1, '', 8, 0, 3, 0, '', 1, 'tpEdit', 0, 0);

INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (1001, 0, 'Pub_Vender', '供应商列表', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (1001, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 1, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (1001, 'Name', '名称', '名称', 2200, 1, '', 8, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (1001, 'SName', '简称', '简称', 1200, 1, '', 8, 0, 3, 0, '', 1, 'tpEdit', 0, 0);

INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (12, 0, 'Pub_TypeDetail', '类别列表', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (12, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 1, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (12, 'Name', '名称', '名称', 2200, 1, '', 8, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (12, 'SName', '简称', '简称', 1200, 1, '', 8, 0, 3, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (12, 'ID', '序号', '序号', 600, 7, '', 3, 1, 0, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (12, 'Data', '数值', '数值', 900, 7, '', 5, 0, 4, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (12, 'InOutType', '出入库类型', '出入库类型', 1100, 1, '', 3, 0, 5, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (12, 'BackColor', '背景颜色', '背景颜色', 900, 1, '', 3, 0, 6, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (12, 'OrderNo', '排序号', '排序号', 800, 7, '', 3, 0, 7, 0, '', 1, 'tpEdit', 0, 0);
-- The warehouses (JXC_CK) as the category window lists them: the table has no other columns.
INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (13, 0, 'JXC_CK', '仓库列表', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (13, 'ID', '序号', '序号', 600, 7, '', 3, 1, 0, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (13, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 1, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (13, 'Name', '名称', '名称', 2200, 1, '', 8, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (13, 'OrderNo', '排序号', '排序号', 800, 7, '', 3, 0, 3, 0, '', 1, 'tpEdit', 0, 0);

INSERT INTO GridList (GridType, SoftID, tblName, ChineseName, FixRows, RowHeight, WordWrap, FuncList) VALUES (7001, 0, 'RS_Employee', '员工列表', 1, 300, 0, '');
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (7001, 'Code', '编码', '编码', 1200, 1, '', 8, 0, 1, 1, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (7001, 'Name', '名称', '名称', 2200, 1, '', 8, 0, 2, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (7001, 'SName', '简称', '简称', 1200, 1, '', 8, 0, 3, 0, '', 1, 'tpEdit', 0, 0);
INSERT INTO GridDisp (GridType, Key, Caption, Name, Width, Alignment, Format, DataType, IsHidden, OrderNo, SqlNo, SortMode, SQLFlag, EditType, DBNotExist, FlagC) VALUES (7001, 'NewDepartMent', '部门', '部门', 1200, 1, '', 8, 0, 4, 0, '', 1, 'tpEdit', 0, 0);
