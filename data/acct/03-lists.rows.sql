-- The warehouse every account set starts with.
INSERT INTO JXC_CK (ID, Code, Name, OrderNo) VALUES (1, '01', '总仓库', 1);
