-- The goods groups' root "所有", as every group table a module lists has one: it lists all goods in the
-- goods catalogue and holds the goods of no particular group. A new account set takes its goods and groups
-- from the goods file made of these files, so the root lives here.
INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) VALUES (0, 0, '', '所有', 0);
