INSERT INTO hotel_group (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO yl_hotelgroup (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO cy_group (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
INSERT INTO yl_spgroup (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
