#include "registrystore.h"
#include "cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

// Each value is one INI entry whose text names its kind and holds its data, so the file stays
// readable and every value comes back with the kind and the bytes it was given:
//   dword:0000000a        REG_DWORD of exactly four bytes (the number, as regedit shows it)
//   binary:01ff           REG_BINARY, the bytes in hex
//   sz:<text>             REG_SZ whose CP932 bytes decode and encode back to the same bytes
//   raw:<kind>:<hex>      anything else (a DWORD of another size, a string of bytes that are not
//                         valid CP932): the kind number and the bytes in hex
// A sub-key is an INI group; "SOFTWARE\QUMA\RUVO" itself is the top level (QSettings' [General]).
// Registry names are case-insensitive: an existing entry is found and rewritten under the
// spelling it already has.

namespace {

QMutex g_mutex;
QString g_fileName;                    // set by setFileName; empty: the default
std::unique_ptr<QSettings> g_settings; // for g_openedName
QString g_openedName;

QString defaultFileName() {
    const QString config = qEnvironmentVariable("RUVO11_CONFIG");
    if (!config.isEmpty()) return QDir::cleanPath(config) + QStringLiteral("/registry.ini");
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/Ruvo11/registry.ini");
}

QString currentFileName() { return g_fileName.isEmpty() ? defaultFileName() : g_fileName; }

// The settings object for the file in force; called with g_mutex held.
QSettings& settings() {
    const QString name = currentFileName();
    if (!g_settings || g_openedName != name) {
        QDir().mkpath(QFileInfo(name).absolutePath());
        g_settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
        g_openedName = name;
    }
    return *g_settings;
}

// QSettings treats '/' and '\' in a key as group separators; a value name may hold them.
QString escapeName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c == u'%') out += QStringLiteral("%25");
        else if (c == u'/') out += QStringLiteral("%2F");
        else if (c == u'\\') out += QStringLiteral("%5C");
        else out += c;
    }
    return out;
}

QStringList subKeyParts(const QString& subKey) {
    QString s = subKey;
    s.replace(u'\\', u'/');
    return s.split(u'/', Qt::SkipEmptyParts);
}

// Enters the groups of subKey, each matched case-insensitively against those that exist (new
// ones keep the caller's spelling). Returns the number of groups entered.
int enterSubKey(QSettings& s, const QString& subKey) {
    const QStringList parts = subKeyParts(subKey);
    for (const QString& part : parts) {
        QString use = part;
        const QStringList groups = s.childGroups();
        for (const QString& g : groups)
            if (g.compare(part, Qt::CaseInsensitive) == 0) { use = g; break; }
        s.beginGroup(use);
    }
    return int(parts.size());
}

void leave(QSettings& s, int depth) {
    while (depth-- > 0) s.endGroup();
}

// The stored key of name in the current group, or the escaped name when there is none yet.
QString findKey(QSettings& s, const QString& name) {
    const QString escaped = escapeName(name);
    const QStringList keys = s.childKeys();
    for (const QString& k : keys)
        if (k.compare(escaped, Qt::CaseInsensitive) == 0) return k;
    return escaped;
}

QString encode(const RegistryStore::Value& v) {
    if (v.kind == RegistryStore::Dword && v.data.size() == 4) {
        const auto* b = reinterpret_cast<const uchar*>(v.data.constData());
        const quint32 n = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
        return QStringLiteral("dword:%1").arg(n, 8, 16, QLatin1Char('0'));
    }
    if (v.kind == RegistryStore::Binary)
        return QStringLiteral("binary:") + QString::fromLatin1(v.data.toHex());
    if (v.kind == RegistryStore::Sz && !v.data.contains('\0')) {
        bool ok = false;
        const QString text = Cp932::toUnicode(v.data, &ok);
        if (ok && Cp932::fromUnicode(text) == v.data) return QStringLiteral("sz:") + text;
    }
    return QStringLiteral("raw:%1:").arg(int(v.kind)) + QString::fromLatin1(v.data.toHex());
}

bool validKind(int k) {
    return k == RegistryStore::Sz || k == RegistryStore::Binary || k == RegistryStore::Dword;
}

std::optional<RegistryStore::Value> decode(const QString& s) {
    auto hex = [](QStringView text, QByteArray* out) {
        if (text.size() % 2 != 0) return false;
        for (QChar c : text)
            if (!isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0)) return false;
        *out = QByteArray::fromHex(text.toLatin1());
        return true;
    };
    RegistryStore::Value v{RegistryStore::Binary, {}};
    if (s.startsWith(QStringLiteral("dword:"))) {
        bool ok = false;
        const QStringView digits = QStringView(s).mid(6);
        const quint32 n = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8) return std::nullopt;
        v.kind = RegistryStore::Dword;
        v.data.resize(4);
        for (int i = 0; i < 4; ++i) v.data[i] = char((n >> (8 * i)) & 0xFF);
        return v;
    }
    if (s.startsWith(QStringLiteral("binary:"))) {
        if (!hex(QStringView(s).mid(7), &v.data)) return std::nullopt;
        v.kind = RegistryStore::Binary;
        return v;
    }
    if (s.startsWith(QStringLiteral("sz:"))) {
        v.kind = RegistryStore::Sz;
        v.data = Cp932::fromUnicode(s.mid(3));
        return v;
    }
    if (s.startsWith(QStringLiteral("raw:"))) {
        const qsizetype colon = s.indexOf(u':', 4);
        if (colon < 0) return std::nullopt;
        bool ok = false;
        const int kind = QStringView(s).mid(4, colon - 4).toInt(&ok);
        if (!ok || !validKind(kind) || !hex(QStringView(s).mid(colon + 1), &v.data)) return std::nullopt;
        v.kind = RegistryStore::Kind(kind);
        return v;
    }
    return std::nullopt;
}

} // namespace

RegistryStore& RegistryStore::instance() {
    static RegistryStore store;
    return store;
}

void RegistryStore::setFileName(const QString& path) {
    QMutexLocker lock(&g_mutex);
    if (g_settings) g_settings->sync();
    g_settings.reset();
    g_openedName.clear();
    g_fileName = path;
}

QString RegistryStore::fileName() {
    QMutexLocker lock(&g_mutex);
    return currentFileName();
}

std::optional<RegistryStore::Value> RegistryStore::value(const QString& subKey, const QString& name) const {
    QMutexLocker lock(&g_mutex);
    QSettings& s = settings();
    const int depth = enterSubKey(s, subKey);
    const QString key = findKey(s, name);
    const QVariant raw = s.value(key);
    leave(s, depth);
    if (!raw.isValid()) return std::nullopt;
    // A value holding a comma comes back as a list when the file was edited by hand without quotes.
    const QString text = raw.typeId() == QMetaType::QStringList ? raw.toStringList().join(u',') : raw.toString();
    return decode(text);
}

void RegistryStore::setValue(const QString& subKey, const QString& name, const Value& v) {
    QMutexLocker lock(&g_mutex);
    QSettings& s = settings();
    const int depth = enterSubKey(s, subKey);
    s.setValue(findKey(s, name), encode(v));
    leave(s, depth);
    s.sync();
}

void RegistryStore::remove(const QString& subKey, const QString& name) {
    QMutexLocker lock(&g_mutex);
    QSettings& s = settings();
    const int depth = enterSubKey(s, subKey);
    s.remove(findKey(s, name));
    leave(s, depth);
    s.sync();
}

std::optional<quint32> RegistryStore::dword(const QString& subKey, const QString& name) const {
    const auto v = value(subKey, name);
    if (!v || v->kind != Dword) return std::nullopt;
    // A DWORD stored with fewer than four bytes reads as if the rest were zero.
    quint32 n = 0;
    for (int i = 0; i < 4 && i < v->data.size(); ++i) n |= quint32(uchar(v->data[i])) << (8 * i);
    return n;
}

std::optional<QString> RegistryStore::string(const QString& subKey, const QString& name) const {
    const auto v = value(subKey, name);
    if (!v || v->kind != Sz) return std::nullopt;
    QByteArray bytes = v->data;
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);  // a string ends at its first terminator
    return Cp932::toUnicode(bytes);
}

std::optional<QByteArray> RegistryStore::binary(const QString& subKey, const QString& name) const {
    const auto v = value(subKey, name);
    if (!v || v->kind != Binary) return std::nullopt;
    return v->data;
}

bool RegistryStore::flag(const QString& subKey, const QString& name, bool def) const {
    const auto v = value(subKey, name);
    if (!v) return def;
    return !v->data.isEmpty() && uchar(v->data[0]) == 1;
}

void RegistryStore::setDword(const QString& subKey, const QString& name, quint32 v) {
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i) data[i] = char((v >> (8 * i)) & 0xFF);
    setValue(subKey, name, {Dword, data});
}

void RegistryStore::setString(const QString& subKey, const QString& name, const QString& v) {
    setValue(subKey, name, {Sz, Cp932::fromUnicode(v)});
}

void RegistryStore::setBinary(const QString& subKey, const QString& name, const QByteArray& v) {
    setValue(subKey, name, {Binary, v});
}

void RegistryStore::setFlag(const QString& subKey, const QString& name, bool v) {
    setValue(subKey, name, {Binary, QByteArray(1, v ? '\1' : '\0')});
}
