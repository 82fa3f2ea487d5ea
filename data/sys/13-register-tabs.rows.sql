-- The second page strip of the asset browser: what happened to the asset. A page is opened under its
-- grid type + 10000; the pages follow those of the first strip in the set's order.

INSERT INTO TabPropM (ID, SoftID, OrderNo, TabData, TabCaption, TabVisible, GridType, ControlType) VALUES (130, 5, 2, 2, '业务记录', 1, 0, 0);
INSERT INTO TabPropInfo (ID, SoftID, ObjID, OrderNo, TabCaption, TabVisible, TabData, ControlType, GridType, GridChild, GridChildWidth, ChildTableName, TableName, ViewName, OrderType, HasToolBar) VALUES (131, 5, 2, 6, '维修计划', 1, 131, 5, 6021, 0, 0, '', 'Equip_WXJH', 'v_Equip_WXJH', 0, 1);
INSERT INTO TabPropInfo (ID, SoftID, ObjID, OrderNo, TabCaption, TabVisible, TabData, ControlType, GridType, GridChild, GridChildWidth, ChildTableName, TableName, ViewName, OrderType, HasToolBar) VALUES (132, 5, 2, 7, '检验计划', 1, 132, 5, 6025, 0, 0, '', 'Equip_JYJH', 'v_Equip_JYJH', 0, 1);
INSERT INTO TabPropInfo (ID, SoftID, ObjID, OrderNo, TabCaption, TabVisible, TabData, ControlType, GridType, GridChild, GridChildWidth, ChildTableName, TableName, ViewName, OrderType, HasToolBar) VALUES (133, 5, 2, 8, '运行记录', 1, 133, 5, 6060, 0, 0, '', 'Equip_YX', 'v_Equip_YX', 0, 1);
