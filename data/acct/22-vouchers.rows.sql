-- The receipt, payment and refund kinds of the combo lists, one code a row; the refund kinds end at 1.
INSERT INTO Pub_SFType (ID, SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES (1, 0, '应收款', 0, '应付款', 0, '冲抵往来');
INSERT INTO Pub_SFType (ID, SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES (2, 1, '预收款', 1, '预付款', 1, '退还货款');
INSERT INTO Pub_SFType (ID, SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES (3, 2, '预收冲应收', 2, '预付冲应付', NULL, NULL);
INSERT INTO Pub_SFType (ID, SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES (4, 3, '应收转预收', 3, '应付转预付', NULL, NULL);
