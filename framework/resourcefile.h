#pragma once
// Binary resources of the program by type and id, as the class library finds a resource named
// "#<id>" of a type: the file resources/<type>/<id>, built into the program (":/<type>/<id>").
// The DTD texts of the photo delivery are such resources.
#include <QByteArray>
#include <QString>

namespace Resources {

// The resource's bytes; empty when the program has none of that type and id.
QByteArray load(const QString& type, unsigned id);
// Its size in bytes; -1 when there is none.
qint64 size(const QString& type, unsigned id);

} // namespace Resources

// Writes the raw bytes of resource id of type to path, replacing the file; a file that could not
// be written whole is removed. False when the resource is missing or the file cannot be written.
bool ExtractResourceToFile(const QString& path, unsigned id, const QString& type);
