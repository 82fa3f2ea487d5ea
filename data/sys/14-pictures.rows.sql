-- The asset card's picture tab: the pictures and files of the current asset, its file list by layout 1002.
INSERT INTO TabPropInfo (ID, SoftID, ObjID, OrderNo, TabCaption, TabVisible, TabData, ControlType, GridType, GridChild, GridChildWidth, ChildTableName, TableName, ViewName, OrderType, HasToolBar) VALUES (6, 5, 1, 6, '图片附件', 1, 6, 6, 1002, 0, 0, '', 'Equip_Pic', '', 0, 1);
