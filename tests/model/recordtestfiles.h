#pragma once
// Golden bytes and file helpers shared by the folder-list and record-file tests.
#include "support/testfiles.h"
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include "model/folderlist/fileinfoitem2.h"
#include "model/folderlist/ruvofileinfodoc.h"

// Little-endian golden-byte builder; str() is a counted string of the one-byte length form.
struct Bytes {
    QByteArray b;
    Bytes& dw(quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); return *this; }
    Bytes& w(quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); return *this; }
    Bytes& str(const QByteArray& s) { b.append(char(s.size())); b.append(s); return *this; }
    Bytes& raw(const QByteArray& s) { b.append(s); return *this; }
};



// The stored names of a list's entries, in order.
inline QStringList names(const CRuvoFileInfoDoc& doc) {
    QStringList out;
    for (const CFileInfoItem2* e : doc.m_itemList) out << e->m_strName;
    return out;
}
