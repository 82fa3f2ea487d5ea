-- English captions of the report preview window. FrmList ID 997 and FrmDetail IDs 99700-99799 are kept
-- for it.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (997, 'frmPreview', '报表预览', 997);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99701, 99701, 997, 'frmPreview', '报表预览', '报表预览', 'Report Preview');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (99702, 99702, 997, 'chkMainSub', '是否为主从', '是否为主从', 'Main/detail');
