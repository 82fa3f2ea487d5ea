#pragma once
// Opening the report window: on the analysis list (the report commands of the main window and of the
// lists), in reminder mode (the main window's timer, when reminders are on for the module, and its
// reminder command), and the group restriction that analysis statements over master tables carry.
#include <QString>

void ShowReport(long lAnlyType, bool bShowNav);
void ShowRemind();
void ShowTipList(const QString& unused = QString());
class frmReport;
// Commands 1203 and 1204: the states of the maintenance or inspection plans refreshed, then the plan
// lists (6032, 6036) under group 38 in click-to-run mode; null for any other command.
frmReport* ShowPlanList(long lngCmdID);
// "GroupID In (…,0)" for pub_customer, equipment, member, htb, rs_employee and pub_cjb (in any case);
// empty for other tables or when the user may see every group.
QString GetTblGroupPermSql(const QString& tableName);

// Connects the main window's and the lists' report commands to these procedures.
void RegisterReportWindows();
