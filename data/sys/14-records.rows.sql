-- An asset card takes its repairs, plans, upkeep, movements, transfers, running records and attached
-- items with it; a document takes its lines.
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES (1, 'EquipMent', 'ObjID', '', 'Equip_WX|Equip_WXJH|Equip_JYJH|Equip_BY|Equip_ZCIO|Equip_DBGL|Equip_YX');
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES (2, 'EquipMent', 'PID', '', 'Equip_FS|Equip_MX');
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES (3, 'Equip_IOM', 'PID', '', 'Equip_IOD');
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES (4, 'Equip_SYM', 'PID', '', 'Equip_SYD');
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES (5, 'Equip_DBM', 'PID', '', 'Equip_DBD|EQUIP_DBAUTH');
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES (6, 'Equip_JYJLM', 'PID', '', 'Equip_JYJLD');
INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES (7, 'Equip_FYM', 'PID', '', 'Equip_FY');
