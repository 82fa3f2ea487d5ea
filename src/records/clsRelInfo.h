#pragma once
// One row of the customer contact log CRM_RelInfo: when, how and with whom a customer was contacted,
// about what, with what result, and when to follow up. Dates are held as text.
#include <QString>

#include <memory>

class clsRelInfo {
public:
    long ID = 0;
    long RelID = 0;
    long PropType = 0;
    long CustomerID = 0;
    QString Name;
    QString PersonType;
    QString ProjectName;
    QString RelContent;
    QString RelBeginTime;
    QString RelTime;
    QString RelAddress;
    QString RelMode;
    QString RelType;
    QString RelName;
    QString RelResult;
    QString RelCourse;
    QString NextRelDate;
    QString NextRelContent;
    QString BookinDate;
    QString Remark;
    QString Title;
    QString Cont;
    QString Result;
    QString EmpMan;
    QString RelDate;
    QString RelMan;

    // An independent copy; the caller owns it.
    std::unique_ptr<clsRelInfo> Clone() const;
    bool operator==(const clsRelInfo&) const = default;
};
