/*
 * Turns dropped data into a list of strings and builds file-list payloads for drags going out. The
 * private format is looked at first, so in data carrying both, its marker decides and the URLs are
 * ignored.
 */
#include "model/drophelpers.h"

#include "framework/cp932.h"

#include <QMimeData>
#include <QUrl>

int GetDroppedFileList(QStringList* list, const QMimeData* data)
{
    if (!data)
        return -1;
    const QString privateType = QString::fromLatin1(kRuvoClipboardMimeType);
    if (data->hasFormat(privateType)) {
        const QByteArray payload = data->data(privateType);
        QString first;
        bool haveFirst = false;
        for (const QByteArray& piece : payload.split('\0')) {
            if (piece.isEmpty())
                continue;
            const QString text = Cp932::toUnicode(piece);
            // The marker is appended as well, so "FileDragging", "2", "/a/b.jpg" adds three
            // strings, and the list has grown even when the result is -1.
            if (!haveFirst) {
                first = text;
                haveFirst = true;
            }
            list->append(text);
        }
        if (first == QLatin1String("FileDragging"))
            return 0;
        if (first == QLatin1String("FolderDragging"))
            return 1;
        return -1;
    }
    if (data->hasUrls()) {
        GetHDropFileList(list, data->urls());
        return 2;
    }
    return -1;
}

void GetHDropFileList(QStringList* list, const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            list->append(url.toLocalFile());
    }
}

QMimeData* CreateDropFiles()
{
    auto* data = new QMimeData;
    data->setUrls({});
    return data;
}

bool AppendDropFile(QMimeData* data, const QString& path)
{
    if (!data || path.isEmpty())
        return false;
    // urls() returns a copy, so the longer list must be set again to reach the payload.
    QList<QUrl> urls = data->urls();
    urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return true;
}
