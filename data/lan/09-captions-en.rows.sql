-- English captions of the window-services windows. FrmList IDs 901-949 and FrmDetail IDs 90100-94999
-- are kept for them; captions captured later take IDs after the largest.
INSERT INTO FrmList (ID, Code, Name, OrderNo) VALUES (901, 'frmOption', '界面方案', 901);
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90101, 90101, 901, 'frmOption', '界面方案', '界面方案', 'Appearance');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90102, 90102, 901, 'lblColorScheme', '颜色设置:', '颜色设置:', 'Colour scheme:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90103, 90103, 901, 'lblFontSize', '字体:', '字体:', 'Font size:');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90104, 90104, 901, 'frmOptions', '皮肤选项', '皮肤选项', 'Skin options');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90105, 90105, 901, 'chkApplyFrameSkin', 'Apply Frame Skin', 'Apply Frame Skin', 'Apply Frame Skin');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90106, 90106, 901, 'chkApplyMetrics', 'Apply Metrics', 'Apply Metrics', 'Apply Metrics');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90107, 90107, 901, 'chkApplyColors', 'Apply Colors', 'Apply Colors', 'Apply Colors');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90108, 90108, 901, 'frmThemes', 'CommandBars 外观', 'CommandBars 外观', 'Command bar look');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90109, 90109, 901, 'chkSaveToolBar', '允许工具栏自定义保存', '允许工具栏自定义保存', 'Keep my toolbar layout');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90110, 90110, 901, 'Label1', '说明：如果是64位操作系统要选择皮肤的话，请选择exe 右键属性兼容性设置禁用视觉元素禁用桌面主题', '说明：如果是64位操作系统要选择皮肤的话，请选择exe 右键属性兼容性设置禁用视觉元素禁用桌面主题', 'Note: on 64-bit Windows a skin needs the program''s compatibility settings "disable visual themes" and "disable desktop composition".');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90111, 90111, 901, 'cmdOK', '确  定', '确  定', 'OK');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90112, 90112, 901, 'cmdCancel', '取  消', '取  消', 'Cancel');
INSERT INTO FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) VALUES (90113, 90113, 901, 'cmdApply', '应用(&A)', '应用(&A)', '&Apply');
