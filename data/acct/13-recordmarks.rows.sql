-- The decisions an approver chooses in the entry window's approval panel (the list of the field key
-- AuthResult); the flow acts on these two.
INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, NotDropDown, GridType, OrderNo, RelKey, IsSys) VALUES (1110, 1, 'AuthResult', '审核结果', '', '', 0, 12, 1110, '0,1,1110', 1);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (11101, 1110, 0, '01', '通过', '', 1, 0, 1, NULL);
INSERT INTO Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, SName, Data, InOutType, OrderNo, BackColor) VALUES (11102, 1110, 0, '02', '未通过', '', 2, 0, 2, NULL);

