-- English captions of the re-coding dialog. FrmList ID 981 and FrmDetail IDs 98100-98199 are kept
-- for the record operations' windows.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (981, 'dlgReCode', '重新编码', 981);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98101, 98101, 981, 'dlgReCode', '重新编码', '重新编码', 'Re-code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98102, 98102, 981, 'lblTip', 'Tip', '重新编码后，编码将变得比较规范方便查找，强烈建议用户从其他数据源（Excel，Access等）导入数据后做一次重新编码工作', 'Re-coding makes codes regular and easy to find; it is strongly advised after importing data from other sources (Excel, Access and the like)');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98103, 98103, 981, 'lblTip2', 'Tip2', '注意：对于商品资料编码，Code必须唯一，可以采用规则2或者3快速生成编码规则', 'Note: goods codes must be unique; rules 2 and 3 make them quickly');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98104, 98104, 981, 'chkStartNo', 'StartNo', '应用起始编号', 'Start number');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98105, 98105, 981, 'chkReCodeNull', 'ReCodeNull', '只对空编码重新编码', 'Only rows without a code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98106, 98106, 981, 'fraRange', 'fraRange', '编码范围', 'Rows');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98109, 98109, 981, 'fraType', 'fraType', '重编编码 字段', 'Field to re-code');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98112, 98112, 981, 'fraReCodeType', 'fraReCodeType', '编码规则', 'Rule');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98116, 98116, 981, 'chkRecodeAutoExport', 'RecodeAutoExport', '重新编码完毕后，自动导出编码对照表到Excel', 'Export a table of old and new codes to Excel afterwards');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98117, 98117, 981, 'cmdOk', 'Ok', '确定', 'OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (98118, 98118, 981, 'cmdCancel', 'Cancel', '取消', 'Cancel');
