#include "xmltagtable.h"

#include "framework/cp932.h"
#include "framework/fieldsplit.h"
#include "framework/programfolder.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstring>

namespace {

constexpr int ValueBufferSize = 256;  // a value longer than 255 bytes is cut there

bool isProfileSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1a; }

QByteArray trimmed(const QByteArray& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isProfileSpace(s[b])) ++b;
    while (e > b && isProfileSpace(s[e - 1])) --e;
    return s.mid(b, e - b);
}

QByteArray asciiLower(QByteArray s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The keys and values of one section of a classic profile file, read as its bytes: section and
// key names compare case-insensitively, white space around names and values is dropped, a value in
// matching quotes loses them, the first section and the first key of a name win. Lines end at LF;
// a CR inside a line stays in its value.
QHash<QByteArray, QByteArray> readSection(const QString& path, const QString& section) {
    QHash<QByteArray, QByteArray> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return values;
    const QByteArray wanted = asciiLower(Cp932::fromUnicode(section));
    bool inSection = false, seen = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = trimmed(raw);
        if (line.startsWith('[')) {
            if (inSection) break;
            const qsizetype close = line.lastIndexOf(']');
            const QByteArray name = close > 0 ? line.mid(1, close - 1) : line.mid(1);
            inSection = !seen && asciiLower(name) == wanted;
            seen = seen || inSection;
            continue;
        }
        if (!inSection || line.isEmpty()) continue;
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = asciiLower(trimmed(eq < 0 ? line : line.left(eq)));
        QByteArray value = eq < 0 ? QByteArray() : trimmed(line.mid(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (!values.contains(key)) values.insert(key, value.left(ValueBufferSize - 1));
    }
    return values;
}

// Copies name into the 24-byte field; a longer name is cut at 23 bytes, never inside a
// double-byte character.
void setTagName(XML_TAG_ITEM& row, const QByteArray& name) {
    constexpr qsizetype limit = sizeof(row.szTagName) - 1;
    qsizetype n = 0;
    while (n < name.size()) {
        const qsizetype step = Cp932::isLeadByte(uchar(name[n])) && n + 1 < name.size() ? 2 : 1;
        if (n + step > limit) break;
        n += step;
    }
    std::memset(row.szTagName, 0, sizeof(row.szTagName));
    std::memcpy(row.szTagName, name.constData(), size_t(n));
}

} // namespace

void LoadXmlTagTable(XML_TAG_ITEM (&table)[XML_TAG_ROWS], int count, const QString& fileName,
                     const QString& section) {
    Q_UNUSED(count);  // every table reads all its keys; count only documents the rows in use
    const QString path = QDir(ProgramFolder::path()).filePath(fileName);
    const QHash<QByteArray, QByteArray> values = readSection(path, section);
    for (int r = 0; r < XML_TAG_ROWS; ++r) {
        const QByteArray value = values.value("tag_item" + QByteArray::number(r));
        const QList<QByteArray> fields = FieldSplit::split(value, ',', 7);
        XML_TAG_ITEM& row = table[r];
        int* const numbers[] = {&row.nId, nullptr, &row.nOccurrence, &row.bLastInGroup,
                                &row.nParent, &row.nReserved, &row.nFirstChild};
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (numbers[i]) *numbers[i] = FieldSplit::toInt(fields[i]);
            else setTagName(row, fields[i]);
        }
    }
}

const XML_TAG_ITEM* XmlTagTables::forDtdVersion(int dtdVersion) const {
    switch (dtdVersion) {
    case 2: return m_xmlTags02;
    case 3: return m_xmlTags03;
    case 4: return m_xmlTags04;
    default: return m_xmlTags05;
    }
}

void LoadXmlTagTables(XmlTagTables& tables, const QString& fileName) {
    LoadXmlTagTable(tables.m_xmlTags02, 63, fileName, QStringLiteral("PHOTO02_XML"));
    LoadXmlTagTable(tables.m_xmlTags03, 31, fileName, QStringLiteral("PHOTO03_XML"));
    LoadXmlTagTable(tables.m_xmlTags04, 31, fileName, QStringLiteral("PHOTO04_XML"));
    LoadXmlTagTable(tables.m_xmlTags05, 32, fileName, QStringLiteral("PHOTO05_XML"));
}
