#pragma once
// The additional information of one reference figure of a .dpd record (extension, file names,
// title, MIME type and reserve texts of the XML exchange). It is stored only inside the .dpd
// record, never as an object of its own; how many of its strings are stored depends on the
// record's version.
#include <QString>

class Archive;

class CAddedInfo {
public:
    CAddedInfo() = default;
    virtual ~CAddedInfo() = default;

    // Storing writes all eight strings (the MIME type always as "image/jpeg"). Loading reads what
    // a record of nVersion holds: reserve texts 2 and 3 only from version 4 on.
    virtual void Serialize(Archive& ar, int nVersion);
    void Clear();

    bool operator==(const CAddedInfo&) const = default;

    QString m_strExt;           // extension of the figure picture
    QString m_strFileName;      // figure file name taken from an imported delivery
    QString m_strJapaneseName;  // Japanese file name of the figure
    QString m_strTitle;         // title of the figure
    QString m_strMime;          // MIME type
    QString m_strReserve1;
    QString m_strReserve2;
    QString m_strReserve3;
};
