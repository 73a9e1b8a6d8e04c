#pragma once
// Loads the photo of a close-up picture shape from the .dpx record its text names, for
// CStroke::Draw. A stored record path is opened only when it lies inside the photo folder of an
// open album: an absolute path that no longer exists (the album was moved, or written on Windows
// with backslashes) is looked for again under each open album's folder by its part after the album
// folder's name. Anything else, and any record that is not a .dpx, is never opened.
#include "drawing/stroke.h"

#include <QString>

class CloseUpRecordLoader {
public:
    // The album document registers its folder (the one holding the album file and "Photo") while
    // it is open. Registering also installs the loader into CStroke.
    static void addAlbumFolder(const QString& albumFolder);
    static void removeAlbumFolder(const QString& albumFolder);
    static void install();

    // The record a stored close-up path names, or empty when it may not or cannot be opened.
    static QString resolve(const QString& storedPath);
    // The loader CStroke calls: the record's picture turned by its rotation record.
    static CStroke::CloseUpLoad load(const QString& storedPath, CStroke::CloseUpPicture* out);
};
