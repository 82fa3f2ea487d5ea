#pragma once
// The value conversions of module mdlDoc that the layers below the record operations share.
#include <QString>

// True for the numeric ADO types: 2-6, 14, 16-21, 131.
bool IsNumericFieldType(int adoType);
// 1 numeric (ADO types 2-6, 14, 16-21, 131), 2 date and time (7, 133-135), 3 boolean (11), 0 the rest.
int GetFieldTypeClass(int adoType);
// False for empty text; "True"/"False" or a number (non-zero is true); anything else is false.
bool StrToBool(const QString& text);
// The address of an attached file: ServerHTTP (one trailing "/" taken off the setting itself), with
// "http://" before it when it starts with no scheme in any letter case, then "/" and the relative path.
QString GetAttachUrl(const QString& relPath);
