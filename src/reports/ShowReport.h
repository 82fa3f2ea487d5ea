#pragma once
// Opening the report window: on the analysis list (the report commands of the main window and of the
// lists), in reminder mode (the main window's timer, when reminders are on for the module, and its
// reminder command), and the group restriction that analysis statements over master tables carry.
#include <QString>

void ShowReport(long lAnlyType, bool bShowNav);
void ShowRemind();
void ShowTipList(const QString& unused = QString());
// "GroupID In (…,0)" for pub_customer, equipment, member, htb, rs_employee and pub_cjb (in any case);
// empty for other tables or when the user may see every group.
QString GetTblGroupPermSql(const QString& tableName);

// Connects the main window's and the lists' report commands to these procedures.
void RegisterReportWindows();
