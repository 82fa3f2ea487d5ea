-- English captions of the About box. FrmList ID 3010 and FrmDetail IDs 301000-301099 are kept for it; its
-- version, support and address lines are written as it loads and have no row.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (3010, 'frmAbout', '关于', 3010);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (301001, 301001, 3010, 'frmAbout', '关于', '关于', 'About');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (301002, 301002, 3010, 'cmdClose', '确定', '确定', 'OK');
