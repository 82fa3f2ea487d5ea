-- Version 16: the depreciation analysis shows the start of the period and the depreciation within it.
INSERT INTO Sys_DBInfo (ID, DBVer, UpdateTime, Memo) VALUES (16, 16, '2026-12-01 00:00:00', '折旧分析期间列');
