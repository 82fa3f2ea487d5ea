#pragma once
// Texts held to the lengths a test names while one lives, on both engines: the server keeps none of its own.
#include <QString>

#include <functional>
#include <vector>

#include "platform/db/Recordset.h"

class ScopedTextLengths {
public:
    struct Column {
        const char* table;
        const char* column;
        int length;
    };
    explicit ScopedTextLengths(std::vector<Column> columns) : old_(TextLengthLookup()) {
        TextLengthLookup() = [columns](const QString& table, const QString& column) {
            for (const Column& c : columns)
                if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
                    column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                    return c.length;
            return 0;
        };
    }
    ~ScopedTextLengths() { TextLengthLookup() = old_; }
    ScopedTextLengths(const ScopedTextLengths&) = delete;
    ScopedTextLengths& operator=(const ScopedTextLengths&) = delete;

private:
    std::function<int(const QString&, const QString&)> old_;
};
