#include "model/fileops/albumnames.h"

#include "framework/cp932.h"
#include "framework/prompt.h"
#include "framework/strings.h"

#include <algorithm>

namespace {

enum {
    IDS_MORE_NAMES = 9607,       // "ほか %s 件"
    IDS_NAME_CHAR_REFUSED = 9880,
    IDS_NAMES_CHANGED = 9881,
};

// The most changed names a message names one by one.
constexpr int kMaxNamedChanges = 10;

// The character CP932 gives back for ch: 0 when it gives back nothing or more than one character,
// or has no code for it.
char32_t backOf(char32_t ch) {
    const QString one = QString::fromUcs4(&ch, 1);
    bool ok = false;
    const QByteArray bytes = Cp932::fromUnicode(one, &ok);
    if (!ok) return 0;
    const QList<uint> back = Cp932::toUnicode(bytes, &ok).toUcs4();
    return ok && back.size() == 1 ? char32_t(back.first()) : 0;
}

// Walks the code points of name: kept ones are copied, replaced ones taken, and refused(ch) says
// what a refused one becomes (false ends the walk).
template <typename OnRefused>
QString convert(const QString& name, OnRefused refused) {
    // ASCII comes back as it is, and most other names come back whole: one conversion each way.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; })) return name;
    bool ok = false;
    const QString back = Cp932::toUnicode(Cp932::fromUnicode(name, &ok));
    if (ok && back == name) return name;
    QString out;
    out.reserve(name.size());
    for (const uint ch : name.toUcs4()) {
        const char32_t c = char32_t(ch);
        switch (AlbumNames::KindOf(c)) {
        case AlbumNames::Kept: out += QString::fromUcs4(&c, 1); break;
        case AlbumNames::Replaced: {
            const char32_t r = backOf(c);
            out += QString::fromUcs4(&r, 1);
            break;
        }
        case AlbumNames::Refused:
            if (!refused(c, &out)) return QString();
            break;
        }
    }
    return out;
}

} // namespace

namespace AlbumNames {

CharKind KindOf(char32_t ch) {
    if (ch < 0x80) return Kept;
    // A lone half of a surrogate pair is no character at all.
    if (ch >= 0xD800 && ch <= 0xDFFF) return Refused;
    const char32_t back = backOf(ch);
    if (back == ch) return Kept;
    // A look-alike from the same plane: one that is ASCII would be read as something else ("\" as a
    // separator, "~"), and nothing at all would make the name another.
    if (back >= 0x80 && back <= 0xFFFF && ch <= 0xFFFF) return Replaced;
    return Refused;
}

QString RoundTrip(const QString& name) {
    return Cp932::toUnicode(Cp932::fromUnicode(name));
}

Typed FromUser(const QString& name) {
    Typed typed;
    typed.name = convert(name, [&](char32_t c, QString*) {
        typed.refused = c;
        return false;
    });
    return typed;
}

QString RefusalMessage(char32_t ch) {
    const QString code = QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
    return FormatText(Strings::get(IDS_NAME_CHAR_REFUSED), {QString::fromUcs4(&ch, 1), code});
}

bool CheckTyped(const QString& name, QString* out) {
    const Typed typed = FromUser(name);
    if (typed.refused) {
        Prompt::warn(RefusalMessage(typed.refused));
        return false;
    }
    if (out) *out = typed.name;
    return true;
}

QString FromDisk(const QString& name) {
    return convert(name, [](char32_t, QString* out) {
        *out += u'_';
        return true;
    });
}

QString Key(const QString& name) {
    return FromDisk(name).toCaseFolded();
}

QSet<QString> Keys(const QStringList& names) {
    QSet<QString> keys;
    keys.reserve(names.size());
    for (const QString& n : names) keys.insert(Key(n));
    return keys;
}

QString UniqueIn(const QString& name, QSet<QString>* taken, bool isFile) {
    const QString album = FromDisk(name);
    QString candidate = album;
    if (taken->contains(candidate.toCaseFolded())) {
        qsizetype dot = isFile ? album.lastIndexOf(u'.') : -1;
        if (dot <= 0) dot = album.size();
        for (int n = 2;; ++n) {
            candidate = album.left(dot) + QStringLiteral("～(%1)").arg(n) + album.mid(dot);
            if (!taken->contains(candidate.toCaseFolded())) break;
        }
    }
    taken->insert(candidate.toCaseFolded());
    return candidate;
}

QString SameNameIn(const QString& name, const QStringList& names, const QSet<QString>* claimed) {
    if (names.contains(name)) return name;
    const QString key = Key(name);
    for (const QString& n : names)
        if ((!claimed || !claimed->contains(n)) && Key(n) == key) return n;
    return QString();
}

namespace {
thread_local Changes* t_command = nullptr;
}

Changes::Changes() : m_outer(t_command) {
    if (!t_command) t_command = this;
}

Changes::~Changes() {
    if (t_command == this) t_command = nullptr;
}

Changes* Changes::outermost() const {
    return m_outer ? m_outer : const_cast<Changes*>(this);
}

void Changes::Add(const QString& from, const QString& to) {
    if (from != to) outermost()->m_lines << from + QStringLiteral(" → ") + to;
}

void Changes::Note(const QString& from, const QString& to) {
    if (t_command) t_command->Add(from, to);
}

QString Changes::Message() const {
    const QStringList& lines = Lines();
    if (lines.isEmpty()) return QString();
    QStringList named = lines.mid(0, kMaxNamedChanges);
    if (lines.size() > kMaxNamedChanges)
        named << FormatText(Strings::get(IDS_MORE_NAMES), {QString::number(lines.size() - kMaxNamedChanges)});
    return FormatText(Strings::get(IDS_NAMES_CHANGED), {named.join(u'\n')});
}

void Changes::Tell() {
    if (m_outer) return;
    const QString text = Message();
    m_lines.clear();
    if (!text.isEmpty()) Prompt::warn(text);
}

} // namespace AlbumNames
