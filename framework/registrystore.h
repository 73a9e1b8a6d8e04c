#pragma once
// The program's settings key "SOFTWARE\QUMA\RUVO" and its sub-keys ("SLIDESHOW", "Title",
// "PhotoItem", ...), kept as a per-user INI file. Each value keeps its kind and its raw data, so the
// loading rules of the settings ("a flag is set only when its first byte is exactly 1", "the low 16
// bits of a DWORD") apply to what is stored.
#include <QByteArray>
#include <QString>
#include <optional>

class RegistryStore {
public:
    enum Kind { Sz = 1, Binary = 3, Dword = 4 };
    struct Value {
        Kind kind;
        QByteArray data;  // REG_SZ: CP932 bytes without terminator; DWORD: 4 bytes little-endian
    };

    // The store in force: the file set by setFileName, else $RUVO11_CONFIG/registry.ini when that
    // is set, else "Ruvo11/registry.ini" in the user's configuration folder.
    static RegistryStore& instance();
    static void setFileName(const QString& path);  // tests point it into their temporary folder
    static QString fileName();

    // subKey "" is the key itself; names compare case-insensitively.
    std::optional<Value> value(const QString& subKey, const QString& name) const;
    void setValue(const QString& subKey, const QString& name, const Value& v);
    void remove(const QString& subKey, const QString& name);

    std::optional<quint32> dword(const QString& subKey, const QString& name) const;  // DWORD values only
    std::optional<QString> string(const QString& subKey, const QString& name) const;  // REG_SZ only
    std::optional<QByteArray> binary(const QString& subKey, const QString& name) const;  // REG_BINARY only
    // A flag: true only when the value exists and its first byte is exactly 1; def when missing.
    bool flag(const QString& subKey, const QString& name, bool def) const;

    void setDword(const QString& subKey, const QString& name, quint32 v);
    void setString(const QString& subKey, const QString& name, const QString& v);
    void setBinary(const QString& subKey, const QString& name, const QByteArray& v);
    void setFlag(const QString& subKey, const QString& name, bool v);  // one byte, 1 or 0
};
