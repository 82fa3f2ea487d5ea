#pragma once
// The per-user registry of the program: keys, sub-keys and typed values under HKEY_CURRENT_USER, kept in
// one INI file in the user's configuration folder (LANXU_CONFIG names another folder). A key is a section
// named by its whole path ("SOFTWARE\Norvik\lanxu\Postion\frmMain"); names match without regard to case.
//
// Values are written as   Name=dword:0000001e   (32-bit number)   and   Name="text"   (text, with \\, \",
// \r, \n escaped). By hand, an unquoted value is text too; "hex:…" and "hex(n):…" are values of another
// type, which the program reads as absent. Every call reads the file afresh and writes it whole.
#include <QString>
#include <QStringList>

#include <optional>

// The predefined root every caller names; there is only the current user's.
enum RegRoot { HKEY_CURRENT_USER };

namespace Registry {

enum class Type { Sz, Dword, Other };

struct Value {
    Type type = Type::Sz;
    QString text;      // Sz
    qint32 dword = 0;  // Dword
};

// The file that holds the registry of this user.
QString FilePath();

// A key exists when it was created or holds a sub-key.
bool KeyExists(const QString& key);
// Creates the key when missing; false when it cannot be written.
bool CreateKey(const QString& key);
// nullopt when the key or the value is missing.
std::optional<Value> QueryValue(const QString& key, const QString& name);
// Creates the key as needed and sets the value; false when it cannot be written.
bool SetValue(const QString& key, const QString& name, const Value& value);
bool DeleteValue(const QString& key, const QString& name);
// Deletes a key that has no sub-keys; false when it is missing, has sub-keys or cannot be written.
bool DeleteKey(const QString& key);
// Names of the key's direct sub-keys, in the order they were made.
QStringList SubKeys(const QString& key);

} // namespace Registry
