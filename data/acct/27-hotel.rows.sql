INSERT INTO yl_spgroup (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
