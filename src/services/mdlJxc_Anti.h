#pragma once
// The voucher window's detail grid: the anti-counterfeit codes of a voucher (table JXC_IOCKCJBAnti,
// columns keyed BillCode, CLCode, BarCode, AntiCode, Amount) and, for kind 9, its approval steps
// (OA_AuthStep, keyed BillCode, AuthMan, AuthTime, AuthCont, AuthResult). Rows above the grid's first
// data row are its header rows.
class GridModel;
class clsOrder;

// Rewrites the voucher's codes from every data row of the grid, empty rows too, in one transaction (the
// caller's when one is open): a row that cannot be stored (an Amount that is no number) leaves the
// stored codes as they were, logged. An empty Amount cell stores no quantity.
void SaveDetail(GridModel* grid, const clsOrder& cOrder);
// Cuts the grid to its header rows and appends one row per stored code; a null value shows as empty.
void LoadDetail(GridModel* grid, const clsOrder& cOrder);
// Cuts the grid to its header rows and appends the voucher's approval steps of the record type and its
// flow, by step ID; AuthCont and AuthResult only where the grid has them (on a column above 0) and the
// step table has them.
void LoadOrderAuth(GridModel* grid, long dbId, const clsOrder& cOrder);
