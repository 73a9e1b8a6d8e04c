#pragma once
// The PHOTO.XML tag tables, one per DTD version, read once at start-up from "XmlTag.ini" in the
// program folder and only read afterwards. A table lists the element tree of PHOTO.XML: row 0 is
// photodata, the children of one element form one group of consecutive rows, and the groups stand
// in the order of a depth-first walk from photodata. The import's handlers switch on row numbers,
// so the row order is fixed.
#include <QByteArray>
#include <QString>

inline constexpr int XML_TAG_ROWS = 63;  // every table has room for the largest (DTD version 2)

struct XML_TAG_ITEM {
    int nId;               // as the file gives it; nothing reads it
    char szTagName[24];    // element name, CP932, NUL-terminated (at most 23 bytes)
    int nOccurrence;       // kept by the walk; no outcome depends on it
    int bLastInGroup;      // 1 on the last row of a group of siblings
    int nParent;           // row of the parent; -1 for photodata
    int nReserved;         // read, used by nothing
    int nFirstChild;       // row of the first child; negative for an element without children

    QByteArray tagName() const { return QByteArray(szTagName); }
};

// Loads one table from section of fileName (a name in the program folder, or an absolute path).
// All 63 keys "TAG_ITEM0" … "TAG_ITEM62" are read whatever count (the rows the version uses) is.
// A value holds up to seven comma-separated fields in the order of XML_TAG_ITEM; a field the value
// does not have leaves the row's field as it was, so a missing file, section or key changes
// nothing. Nothing is reported.
void LoadXmlTagTable(XML_TAG_ITEM (&table)[XML_TAG_ROWS], int count, const QString& fileName,
                     const QString& section);

// The four tables the application owns; all zero until loaded.
struct XmlTagTables {
    XML_TAG_ITEM m_xmlTags02[XML_TAG_ROWS] = {};
    XML_TAG_ITEM m_xmlTags03[XML_TAG_ROWS] = {};
    XML_TAG_ITEM m_xmlTags04[XML_TAG_ROWS] = {};
    XML_TAG_ITEM m_xmlTags05[XML_TAG_ROWS] = {};

    // The table the import walks for a delivery of dtdVersion: 2, 3 and 4 give their own table,
    // any other value the table of version 5.
    const XML_TAG_ITEM* forDtdVersion(int dtdVersion) const;
};

// Start-up: loads the four tables from fileName ("XmlTag.ini"), sections "PHOTO02_XML" to
// "PHOTO05_XML". The caller first copies the shipped file into the program folder
// (ProgramFolder::ensureShippedFile("XmlTag.ini")) when it wants it there.
void LoadXmlTagTables(XmlTagTables& tables, const QString& fileName = QStringLiteral("XmlTag.ini"));
