/*
 * Turns the records of a category tree into the text of the information check, and separately
 * counts those records and collects the ones without a usable date before an export. Both jobs
 * draw their paths from forEachRecord, then read and close one record at a time. CheckFolder hands
 * out its text block by block through callbacks, which Build joins under the header line.
 */
#include "xmlcheckreport.h"

#include "xmlphotorules.h"
#include "xmlstandard.h"

#include "model/record/dpdfile.h"
#include "model/album/ruvo11doc.h"

#include "framework/strings.h"

namespace {

enum { IDS_WALK_UNREADABLE = 9851 };

// Every .dpd record of start and below, in report order.
void forEachRecord(const CRuvo11Doc& doc, quint32 start, const std::function<void(const QString&)>& f) {
    // The suffix test ignores case: "a.DPD" is passed on, while "a.dpx" is dropped and so is
    // neither reported nor counted.
    for (quint32 id : doc.CategoriesDepthFirst(start))
        for (const QString& path : doc.RecordPathsOf(id))
            if (path.endsWith(QStringLiteral(".dpd"), Qt::CaseInsensitive)) f(path);
}

} // namespace

namespace XmlCheckReport {

int DtdVersion(int standard) { return XmlStandard::dtdVersion(standard); }

QString Header(int standard) {
    // Indexes 0 and 1 share a line, and any value outside 0 to 5 gets the last one, so no input is
    // left without a header. The indexes do not follow the dates: 3 is 平成 18 年, 4 is 平成 17 年.
    switch (standard) {
    case 0:
    case 1:
        return QStringLiteral("平成 14 年 7 月 デジタル写真管理情報基準(案)の写真情報チェック\r\n");
    case 2:
        return QStringLiteral("平成 16 年 6 月 デジタル写真管理情報基準(案)の写真情報チェック\r\n");
    case 3:
        return QStringLiteral("平成 18 年 1 月 デジタル写真管理情報基準(案)の写真情報チェック\r\n");
    case 4:
        return QStringLiteral("平成 17 年 4 月 電子化写真データの作成要領(案)の写真情報チェック\r\n");
    case 5:
        return QStringLiteral("平成 20 年 5 月 デジタル写真管理情報基準(案)の写真情報チェック\r\n");
    default:
        return QStringLiteral("平成 22 年 9 月 デジタル写真管理情報基準の写真情報チェック\r\n");
    }
}

QString RecordBlock(const QString& path, int dtdVersion, int standard) {
    QString block = QStringLiteral("写真情報ファイル '") + path + QStringLiteral("'\r\n");
    CDpdFile rec;
    const bool read = rec.ReadInfo(path);
    // Closed on failure too. The rules are applied afterwards, so they depend on the attributes
    // ReadInfo filled outliving Close.
    rec.Close();
    if (!read) return block + QStringLiteral("  写真情報ファイルを読み込めませんでした。\r\n");
    const QStringList lines = XmlPhotoInfoViolations(rec, dtdVersion, standard);
    if (lines.isEmpty()) return block + QStringLiteral("  異常ありません。\r\n");
    for (const QString& line : lines) block += QStringLiteral("  ") + line + QStringLiteral("\r\n");
    return block;
}

void CheckFolder(const CRuvo11Doc& doc, quint32 start, int dtdVersion, int standard,
                 const std::function<void(const QString&)>& reading, const std::function<void(const QString&)>& block) {
    // Has to exist before the walk starts, because unreadFolders() is asked below for what the
    // walk met.
    const CRuvo11Doc::FolderWalk walk(&doc);
    forEachRecord(doc, start, [&](const QString& path) {
        if (reading) reading(path);
        const QString text = RecordBlock(path, dtdVersion, standard);
        if (block) block(text);
    });
    // The folders whose records could not be checked close the report.
    if (const QStringList unread = walk.unreadFolders(); !unread.isEmpty() && block)
        block(FormatText(Strings::get(IDS_WALK_UNREADABLE), {unread.join(u'\n')}).replace(u'\n', QStringLiteral("\r\n")) +
              QStringLiteral("\r\n"));
}

QString Build(const CRuvo11Doc& doc) {
    QString report = Header(doc.m_nXmlStandard);
    // The DTD version comes from the document, not from DtdVersion(), so whoever changes the
    // standard must set both fields.
    CheckFolder(doc, doc.m_nCurCategory, doc.m_nXmlDtdVersion, doc.m_nXmlStandard, nullptr,
                [&report](const QString& text) { report += text; });
    return report;
}

RequiredElements CheckRequiredElements(const CRuvo11Doc& doc, quint32 start) {
    // A folder that cannot be read is named by the export that follows, which stops there.
    const CRuvo11Doc::FolderWalk walk(&doc);
    RequiredElements out;
    forEachRecord(doc, start, [&out](const QString& path) {
        // Counted before reading, so three records of which one is unreadable and one undated give
        // records 3 and a single path in lacking.
        ++out.records;
        CDpdFile rec;
        const bool read = rec.ReadInfo(path);
        rec.Close();
        // A record that cannot be read is left to the export, which reports it.
        if (read && XmlPhotoDateMissing(rec.m_strAttr[13], rec.m_strAttr[14], rec.m_strAttr[15])) out.lacking << path;
    });
    return out;
}

} // namespace XmlCheckReport
