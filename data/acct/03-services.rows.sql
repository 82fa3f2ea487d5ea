-- Voucher-type counters (stepped down when a voucher window closes; never read).

INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (1, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (2, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (3, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (4, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (9, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (31, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (33, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (35, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (36, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (41, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (42, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (43, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (44, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (45, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (48, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (51, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (52, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (53, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (54, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (55, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (56, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (57, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (58, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (71, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (81, 0);
INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (101, 0);

INSERT INTO Mem_YHType (ID, Code, Name, Agio, YHType, OrderNo) VALUES (1, '01', '无折扣', 1, 0, 1);
INSERT INTO Mem_YHType (ID, Code, Name, Agio, YHType, OrderNo) VALUES (2, '02', '九五折', 0.95, 1, 2);
INSERT INTO Mem_YHType (ID, Code, Name, Agio, YHType, OrderNo) VALUES (3, '03', '九折', 0.9, 1, 3);
INSERT INTO Mem_YHType (ID, Code, Name, Agio, YHType, OrderNo) VALUES (4, '04', '八五折', 0.85, 1, 4);

-- A member above Data points reaches the grade.
INSERT INTO Mem_Grade (ID, Code, Name, Data, Agio, OrderNo) VALUES (1, '01', '普通会员', 0, 1, 1);
INSERT INTO Mem_Grade (ID, Code, Name, Data, Agio, OrderNo) VALUES (2, '02', '银卡会员', 1000, 0.95, 2);
INSERT INTO Mem_Grade (ID, Code, Name, Data, Agio, OrderNo) VALUES (3, '03', '金卡会员', 5000, 0.9, 3);
