-- Row colours shared by every module (ColorObjID 1); entry 9 is the list background.

INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, -1, '普通行', '列表', 1, 0, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 0, '选中行', '列表', 2, 0, 0, 16770764);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 1, '小计行', '列表', 3, 0, 0, 15790320);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 2, '合计行', '列表', 4, 0, 0, 13434879);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 3, '已审核', '状态', 5, 1, 0, 13434828);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 4, '未审核', '状态', 6, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 5, '已作废', '状态', 7, 1, 8421504, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 6, '即将到期', '提醒', 8, 1, 0, 13434879);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 7, '已到期', '提醒', 9, 1, 0, 13421823);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 8, '超期未处理', '提醒', 10, 1, 255, 13421823);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 9, '列表背景', '列表', 11, 0, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 10, '必填项', '编辑', 12, 1, 255, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 11, '只读项', '编辑', 13, 1, 0, 15790320);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 12, '自定义颜色1', '自定义', 14, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 13, '自定义颜色2', '自定义', 15, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 14, '自定义颜色3', '自定义', 16, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 15, '自定义颜色4', '自定义', 17, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 16, '自定义颜色5', '自定义', 18, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 17, '自定义颜色6', '自定义', 19, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 18, '自定义颜色7', '自定义', 20, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 19, '自定义颜色8', '自定义', 21, 1, 0, 16777215);
INSERT INTO Sys_Color (ObjID, ID, Name, Name1, OrderNo, RowOutlineLevel, ForeColor, BackColor) VALUES (1, 20, '自定义颜色9', '自定义', 22, 1, 0, 16777215);
