#include "profile.h"
#include "fileutil.h"
#include "programfolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <algorithm>
#include <climits>

// A small reader and writer of classic private-profile files. QSettings is not used because it
// renames a section called "General" (the bar layout lives in sections named so) and rewrites the
// whole file in its own order; here the file keeps its lines, comments and order, and a write
// changes only the line it concerns.
//
// Reading follows the classic rules: section and key names compare case-insensitively, spaces
// around names and values are dropped, and a value in matching double or single quotes loses them.
// The file is UTF-8 (a byte-order mark is skipped); lines end in LF on writing, CR LF is read too.

namespace {

struct Line {
    enum Type { Other, Section, Entry } type = Other;
    QString text;  // the line as it stands in the file
    QString name;  // section or key name (trimmed)
    QString value; // entries: the value as read (trimmed, quotes removed)
};

struct Parsed {
    QList<Line> lines;
};

QMutex g_mutex;
QString g_fileName;

// Cache of the parsed file, valid while the file's size and time stay as they were.
QString g_cachedName;
qint64 g_cachedSize = -2;
QDateTime g_cachedTime;
Parsed g_cached;

QString currentFileName() {
    return g_fileName.isEmpty() ? ProgramFolder::filePath(QStringLiteral("Ruvo11.ini")) : g_fileName;
}

Line parseLine(const QString& raw) {
    Line l;
    l.text = raw;
    const QString t = raw.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            l.type = Line::Section;
            l.name = t.mid(1, close - 1).trimmed();
        }
        return l;
    }
    if (t.isEmpty() || t.startsWith(u';')) return l;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) return l;
    l.type = Line::Entry;
    l.name = t.left(eq).trimmed();
    QString v = t.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    l.value = v;
    return l;
}

// The parsed file; called with g_mutex held.
const Parsed& load() {
    const QString name = currentFileName();
    const QFileInfo fi(name);
    const qint64 size = fi.exists() ? fi.size() : -1;
    const QDateTime time = fi.exists() ? fi.lastModified() : QDateTime();
    if (name == g_cachedName && size == g_cachedSize && time == g_cachedTime) return g_cached;
    g_cached = Parsed();
    QFile f(name);
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray bytes = f.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
        QString text = QString::fromUtf8(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList raw = text.split(u'\n');
        if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();
        for (const QString& r : raw) g_cached.lines.append(parseLine(r));
    }
    g_cachedName = name;
    g_cachedSize = size;
    g_cachedTime = time;
    return g_cached;
}

// Writes p as the file and makes it the cache; called with g_mutex held.
bool save(const Parsed& p) {
    QString text;
    for (const Line& l : p.lines) {
        text += l.text;
        text += u'\n';
    }
    const QString name = currentFileName();
    if (!FileUtil::writeFileSafely(name, text.toUtf8())) {
        g_cachedName.clear();
        return false;
    }
    const QFileInfo fi(name);
    g_cached = p;
    g_cachedName = name;
    g_cachedSize = fi.size();
    g_cachedTime = fi.lastModified();
    return true;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Range [begin, end) of the lines of section (the header line excluded); begin -1 when absent.
// end stops before trailing blank lines so that new keys go right after the last entry.
void findSection(const Parsed& p, const QString& section, int* begin, int* end) {
    *begin = -1;
    *end = -1;
    for (int i = 0; i < p.lines.size(); ++i) {
        if (p.lines[i].type == Line::Section && same(p.lines[i].name, section)) {
            *begin = i + 1;
            int j = i + 1;
            while (j < p.lines.size() && p.lines[j].type != Line::Section) ++j;
            while (j > *begin && p.lines[j - 1].text.trimmed().isEmpty()) --j;
            *end = j;
            return;
        }
    }
}

int findKey(const Parsed& p, int begin, int end, const QString& key) {
    for (int i = begin; i < end; ++i)
        if (p.lines[i].type == Line::Entry && same(p.lines[i].name, key)) return i;
    return -1;
}

bool validName(const QString& n, bool section) {
    if (n.trimmed().isEmpty() || n.trimmed() != n) return false;
    for (QChar c : n)
        if (c == u'\n' || c == u'\r' || (section ? c == u']' : c == u'=')) return false;
    if (!section && (n.startsWith(u'[') || n.startsWith(u';'))) return false;
    return true;
}

} // namespace

namespace Profile {

QString fileName() {
    QMutexLocker lock(&g_mutex);
    return currentFileName();
}

void setFileName(const QString& path) {
    QMutexLocker lock(&g_mutex);
    g_fileName = path;
    g_cachedName.clear();
}

QString getString(const QString& section, const QString& key, const QString& def) {
    QMutexLocker lock(&g_mutex);
    const Parsed& p = load();
    int b, e;
    findSection(p, section, &b, &e);
    if (b < 0) return def;
    const int i = findKey(p, b, e, key);
    return i < 0 ? def : p.lines[i].value;
}

int getInt(const QString& section, const QString& key, int def) {
    const QString v = getString(section, key, QString()).trimmed();
    // As the classic reader: an optional sign and the leading digits; no digits gives the default.
    int i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
    const int start = i;
    qint64 n = 0;
    while (i < v.size() && v[i] >= u'0' && v[i] <= u'9') {
        n = n * 10 + (v[i].unicode() - '0');
        if (n > qint64(INT_MAX) + 1) n = qint64(INT_MAX) + 1;
        ++i;
    }
    if (i == start) return def;
    if (negative) n = -n;
    return int(std::clamp(n, qint64(INT_MIN), qint64(INT_MAX)));
}

bool writeString(const QString& section, const QString& key, const QString& value) {
    if (!validName(section, true) || !validName(key, false)) return false;
    if (value.contains(u'\n') || value.contains(u'\r')) return false;
    QMutexLocker lock(&g_mutex);
    Parsed p = load();
    // A value that would lose spaces or quotes on reading is written in quotes.
    QString stored = value;
    if (value != value.trimmed() ||
        (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()))
        stored = u'"' + value + u'"';
    Line entry = parseLine(key + u'=' + stored);
    int b, e;
    findSection(p, section, &b, &e);
    if (b < 0) {
        if (!p.lines.isEmpty() && !p.lines.last().text.trimmed().isEmpty()) p.lines.append(parseLine(QString()));
        p.lines.append(parseLine(u'[' + section + u']'));
        p.lines.append(entry);
    } else {
        const int i = findKey(p, b, e, key);
        if (i >= 0) {
            entry = parseLine(p.lines[i].name + u'=' + stored);  // keeps the key's stored spelling
            if (p.lines[i].value == value && p.lines[i].text == entry.text) return true;
            p.lines[i] = entry;
        } else {
            p.lines.insert(e, entry);
        }
    }
    return save(p);
}

bool writeInt(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool removeKey(const QString& section, const QString& key) {
    QMutexLocker lock(&g_mutex);
    Parsed p = load();
    int b, e;
    findSection(p, section, &b, &e);
    if (b < 0) return true;
    const int i = findKey(p, b, e, key);
    if (i < 0) return true;
    p.lines.removeAt(i);
    return save(p);
}

bool removeSection(const QString& section) {
    QMutexLocker lock(&g_mutex);
    Parsed p = load();
    int b, e;
    findSection(p, section, &b, &e);
    if (b < 0) return true;
    int end = b;
    while (end < p.lines.size() && p.lines[end].type != Line::Section) ++end;
    p.lines.remove(b - 1, end - (b - 1));
    return save(p);
}

QStringList keys(const QString& section) {
    QMutexLocker lock(&g_mutex);
    const Parsed& p = load();
    int b, e;
    findSection(p, section, &b, &e);
    QStringList out;
    if (b < 0) return out;
    for (int i = b; i < e; ++i) {
        if (p.lines[i].type != Line::Entry) continue;
        bool seen = false;
        for (const QString& k : out) seen = seen || same(k, p.lines[i].name);
        if (!seen) out << p.lines[i].name;
    }
    return out;
}

QStringList sections() {
    QMutexLocker lock(&g_mutex);
    const Parsed& p = load();
    QStringList out;
    for (const Line& l : p.lines) {
        if (l.type != Line::Section) continue;
        bool seen = false;
        for (const QString& s : out) seen = seen || same(s, l.name);
        if (!seen) out << l.name;
    }
    return out;
}

} // namespace Profile
