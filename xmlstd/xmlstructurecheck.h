#pragma once
// The structure check of a delivery's first PHOTO.XML, before an album is made for it: the walk
// over the version-2 table up to photodata, which must carry a DTD_version of 2 to 5; for version 2
// the walk goes on through 基礎情報, ソフトウェア情報 and 工事情報 to the first element inside
// 写真情報, checking the folder names and dates and taking the construction information over into
// the new album's fields.
#include "xmlimportsession.h"
#include "xmltagtable.h"

#include <QByteArray>
#include <QString>

namespace XmlStructureCheck {

// Walks text with table (the version-2 table) and sets *dtdVersion from photodata. False with the
// message in *error when the walk fails, photodata is missing or has no DTD_version, the version is
// not 2 to 5, or a version-2 value is refused (CheckBaseInfo).
bool CheckXmlStructure(const QByteArray& text, const XML_TAG_ITEM* table, XmlImpAlbumInfo* album,
                       int* dtdVersion, QString* error);

// The DTD_version of photodata from its attributes. A photodata without the attribute has the value
// its DTD fixes: that of the PHOTO02.DTD to PHOTO05.DTD which a document type in head (the text up
// to photodata) names, else 5. False when the attribute is there but its value cannot be read.
bool PhotodataVersion(const QByteArray& attributes, const QByteArray& head, int* version);

// One leaf of a version-2 file by its row (element: its name, for messages): negative (with
// *error) refuses the file, 0 goes on, 1 ends the check (写真情報 was reached). Construction
// values go into album.
int CheckBaseInfo(int row, const QString& element, const QByteArray& text, XmlImpAlbumInfo* album,
                  QString* error);

} // namespace XmlStructureCheck
