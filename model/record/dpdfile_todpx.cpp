// The .dpd -> .dpx conversion: the photo alone becomes the stored picture of the .dpx record, the
// attributes become its photo-information items.
#include "model/record/dpdfile.h"

#include "model/record/dpxfile.h"

#include "framework/fileutil.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

// Copies the first n bytes of source into the open file out; false when source is shorter.
bool copyHead(const QString& source, QFile& out, qint64 n) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly) || in.size() < n) return false;
    while (n > 0) {
        const QByteArray chunk = in.read(qMin<qint64>(n, 307200));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) return false;
        n -= chunk.size();
    }
    return out.flush();
}

} // namespace

bool CDpdFile::ConvertToDpx(CDpxFile& dpx, const QString& dpdPath, QString* photoOut) {
    if (photoOut) photoOut->clear();
    CDpdFile dpd;
    if (!dpd.Open(dpdPath)) {
        dpd.Close();
        return false;
    }
    auto fail = [&dpd] {
        dpd.Close();
        return false;
    };
    if (dpd.m_dwImageSize[0] == 0) return fail();

    // The photo file is named after the record's type text, so that picture readers can tell the
    // format; the name itself is unique.
    QString ext = dpd.m_strFileType;
    ext.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    ext.truncate(8);
    QTemporaryFile photo(FileUtil::tempFolder() + QStringLiteral("/DpxXXXXXX") + (ext.isEmpty() ? QString() : u'.' + ext));
    photo.setAutoRemove(false);
    if (!photo.open()) return fail();
    // Only the photo: the reference figures stored behind it are no part of a .dpx picture.
    if (!copyHead(dpd.m_strImageFile[0], photo, dpd.m_dwImageSize[0])) {
        photo.remove();
        return fail();
    }
    photo.close();

    const QString name = dpd.m_strPictureName[0];
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0) {
        dpx.m_strPictureName = name;
    } else {
        const int dot = int(name.lastIndexOf(u'.'));
        dpx.m_strPictureName = (dot < 0 ? name : name.left(dot)) + QStringLiteral(".jpg");
    }
    dpx.m_dwFileTimeLow = dpd.m_dwFileTimeLow;
    dpx.m_dwFileTimeHigh = dpd.m_dwFileTimeHigh;
    dpx.m_dwFileSize = dpd.m_dwImageSize[0];
    dpx.m_strFileType = dpd.m_strFileType;
    dpx.m_dwThumbMark = dpd.m_dwThumbMark;
    dpx.m_dwThumbReserved = dpd.m_dwThumbReserved;
    dpx.m_wRefresh[0] = dpd.m_wRefresh[0];
    dpx.m_wRefresh[1] = dpd.m_wRefresh[1];
    dpx.m_thumbnail = dpd.m_thumbnail[0];

    dpx.SetTextItem(53, dpd.m_strAttr[16]);
    dpx.SetTextItem(54, dpd.m_strAttr[17]);
    dpx.SetTextItem(55, QStringLiteral("%1.%2.%3").arg(dpd.m_strAttr[13], dpd.m_strAttr[14], dpd.m_strAttr[15]));
    static const struct {
        quint16 item;
        int attr;
    } kItems[] = {{56, 3}, {57, 4}, {58, 5}, {59, 6}, {60, 7}, {61, 11}, {62, 12}, {63, 24}};
    for (const auto& m : kItems) dpx.SetTextItem(m.item, dpd.m_strAttr[m.attr]);
    dpx.m_strReserve[3] = dpd.m_strAttr[25];
    dpd.Close();
    if (photoOut) *photoOut = photo.fileName();
    return true;
}
