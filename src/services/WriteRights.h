#pragma once
#include <QString>

// The rights of the commands that write or put data out: one rule for every window, on the permission test
// of mdlSystem.h.

// 导出数据: the export right of the windows that show no kind of record.
inline constexpr long MsgIDExport = 1075;

// What only the administrator may change (shared layouts, the installation's settings, account sets): true
// when refused, after the message.
bool CheckAdminPerm();
// Whether the right msgId has operation oper at all: 'S' in its string marks an operation that does not apply.
bool PermOffers(long msgId, long oper);
// A write of a window: operation oper (2 add, 3 edit, 4 delete, 5 audit) of the right msgId; a window that
// guards no kind of record, or whose right has no such operation, needs administration. True when refused,
// after the message, which comes before any question of the command.
bool CheckWritePerm(long msgId, long oper);
// CheckWritePerm without the message, for controls that are locked beforehand.
bool IsWriteDenied(long msgId, long oper);
// Every export and print: 打印 (7) of the window's right msgId, or of 导出数据 (MsgIDExport) where the window
// guards no kind of record or its right has no such operation. True when refused, after the message.
bool CheckOutputPerm(long msgId);

// The owner rule (无审核权限仅能修改删除自己的单据), one for records and vouchers on every road that changes or
// deletes them: with the option OnlyOperMe, what another user made (maker) is refused to a user without
// operation 5 of msgId; without the option, never.
bool IsOthersRecordDenied(long msgId, const QString& maker);
// The refusal of the owner rule, naming the maker.
QString OthersRecordText(const QString& maker);
