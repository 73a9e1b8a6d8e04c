#pragma once
// What the benchmarks of the XML tools set up: a scratch program folder, an album "B" with its XML
// folder, and camera-like JPEG files (quality 90, 4:2:0 as Qt writes them, optionally progressive).
#include "benchpictures.h"

#include "framework/programfolder.h"
#include "framework/prompt.h"
#include "framework/registrystore.h"
#include "model/album/categoryitem.h"
#include "model/album/ruvo11doc.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QString>

#include <cstdio>

// Answers every question with Yes (the delete's, the overwrite's) and shows nothing; a notice goes
// to the error output.
class YesPrompt : public Prompt {
public:
    Answer message(QWidget*, const QString& text, const QString&, Icon, Buttons buttons, int) override {
        if (buttons == Ok) std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == YesNo || buttons == YesNoCancel ? IdYes : IdOk;
    }
    void beep() override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
};

// The program folder, settings and temporary files of the run inside dir.
inline void useScratchFolder(const QString& dir) {
    qputenv("TMPDIR", dir.toLocal8Bit());
    qputenv("RUVO11_HOME", (dir + "/home").toLocal8Bit());
    QDir().mkpath(dir + "/home");
    ProgramFolder::reset();
    RegistryStore::setFileName(dir + "/registry.ini");
}

// Makes doc the album dir/B.dpa with an XML folder, selected under the 2010 issue; the folder's id.
inline quint32 makeXmlAlbum(CRuvo11Doc& doc, const QString& dir) {
    doc.m_bAutoDelete = false;
    const QString albumPath = dir + "/B.dpa";
    QFile(albumPath).open(QIODevice::WriteOnly);
    QDir().mkpath(dir + "/Photo/B");
    doc.SetPathName(albumPath);
    doc.m_strKoujiInfo[3] = doc.m_strAlbumFolder = QStringLiteral("B");
    doc.InitNewAlbum();
    const quint32 xml = doc.AddCategory(doc.m_nRootCategory, QStringLiteral("XML"))->m_nId;
    doc.m_nCurCategory = xml;
    doc.m_bXmlFolder = true;
    doc.m_nXmlStandard = 6;
    doc.m_nXmlDtdVersion = 5;
    return xml;
}

inline bool writeCameraJpeg(const QString& path, int w, int h, quint32 seed, bool progressive) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(photoLike(w, h, seed));
}
