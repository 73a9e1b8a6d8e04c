/*
 * Builds a whole delivery folder from plain structs: Options and a list of Photo go through
 * photoXmlText to a Unicode string, photoXml turns that into bytes, and writeDelivery puts the
 * bytes on disk beside generated pictures. The structs' defaults already describe a filled-in
 * delivery, so a caller sets just the fields it cares about. The version number decides which
 * blocks and elements appear and in what order. A caller that wants altered XML takes the text,
 * changes and encodes it, and hands the bytes to the first writeDelivery together with the same
 * photos.
 */
#pragma once
// Hand-written deliveries for the import tests: a PHOTO.XML of DTD version 2, 3, 4 or 5 built from
// a list of photos in the element order of the standard, in JIS X 0208 text as CP932 bytes, with
// small JPEG pictures in PIC and DRA. Tests change single elements of the text to make a defect.
#include "framework/cp932.h"
#include "support/testfiles.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace Delivery {

// Becomes one 付加情報 block of its photo. Two figures left at the default file name share one picture
// in DRA.
struct Figure {
    QString file = QStringLiteral("D0000001.JPG");
    QString japanese;
    QString title = QStringLiteral("位置図");
    QString mime = QStringLiteral("image/jpeg");  // version 2 only
    QStringList reserves;
};

// Every value is text and enters the XML as it stands, so a serial or a date need not be well
// formed. Nothing numbers the photos: several in one delivery need their own serial and file, or
// they all say 1 and P0000001.JPG.
struct Photo {
    QString serial = QStringLiteral("1");
    QString file = QStringLiteral("P0000001.JPG");
    QString japanese;
    QString media = QStringLiteral("1");
    QString fileReserve;                     // version 2 only
    QString major = QStringLiteral("工事");
    QString kind = QStringLiteral("施工状況写真");
    QString koushu = QStringLiteral("道路土工");
    QString shubetsu = QStringLiteral("掘削工");
    QString saibetsu;
    QString title = QStringLiteral("掘削状況");
    // One 工種区分予備 element for each entry, in every version.
    QStringList koushuReserves;
    QList<Figure> figures;
    QString place = QStringLiteral("No.1+20");
    QString date = QStringLiteral("2010-04-01");
    QStringList shotReserves;                // version 2 only
    QString representative;                  // versions 3 to 5
    QString submission;                      // version 5
    QString control = QStringLiteral("1.25");
    QStringList controlReserves;             // version 2 only
    QString situation;                       // version 2 only
    QString contractor = QStringLiteral("説明");
    QStringList infoReserves;                // version 2 only
};

// The construction information of a version-2 delivery (empty elements are left out).
struct Kouji {
    QString year = QStringLiteral("2010");
    QString number = QStringLiteral("123");
    // This field and remark are dropped when empty; the others are written even then, as elements
    // without text.
    QString river = QStringLiteral("国道１号");
    QString name = QStringLiteral("橋梁補修工事");
    QString place = QStringLiteral("東京都千代田区");
    QString start = QStringLiteral("2010-04-01");
    QString end = QStringLiteral("2011-03-31");
    QString major = QStringLiteral("国土交通省");
    QString middle = QStringLiteral("関東地方整備局");
    QString minor = QStringLiteral("東京国道事務所");
    QString ordererCode = QStringLiteral("12345678");
    QString contractor = QStringLiteral("山田建設");
    QString contractorCode = QStringLiteral("87654321");
    QString remark = QStringLiteral("備考");
};

// Versions 3 and 4 differ in the output by their number alone; the branches test for 2 and for 5.
// Fields of the other branch are ignored, so a guide set with version 2 has no effect.
struct Options {
    int version = 5;
    QString makerTag = QStringLiteral("RUVO");
    QString guide = QStringLiteral("土木201009-01");  // 適用要領基準 (versions 3 to 5)
    QString standard = QStringLiteral("デジタル写真管理基準(案)平成14 年7 月 国土交通省");  // 適用基準 (version 2)
    QString mediaRemark;
    bool withKouji = true;  // version 2: 工事情報
    Kouji kouji;
};

// The text is not escaped: markup characters in it reach the XML raw, and a caller who wants them
// as data passes entities. Both values go into one arg call, so a %1 inside the text stays as it
// is.
inline QString element(const QString& name, const QString& text) {
    return QStringLiteral("<%1>%2</%1>\r\n").arg(name, text);
}
// For elements that may be absent. A single space is not empty and is still written.
inline QString optional(const QString& name, const QString& text) {
    return text.isEmpty() ? QString() : element(name, text);
}
// An empty list gives nothing, but an empty string in the list gives an empty element.
inline QString repeated(const QString& name, const QStringList& texts) {
    QString out;
    for (const QString& t : texts) out += element(name, t);
    return out;
}

// The text of PHOTO.XML (as Unicode; photoXml gives its bytes).
inline QString photoXmlText(const Options& o, const QList<Photo>& photos) {
    const bool v2 = o.version == 2;
    // The version is padded to two digits: 5 gives PHOTO05.DTD and DTD_version 05. The declared
    // encoding becomes true when photoXml converts the text.
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                               "<!DOCTYPE photodata SYSTEM \"PHOTO%1.DTD\">\r\n"
                               "<photodata DTD_version=\"%1\">\r\n")
                    .arg(o.version, 2, 10, QLatin1Char('0'));
    // 基礎情報 is left open here, since each branch below adds its own elements before closing it.
    x += QStringLiteral("<基礎情報>\r\n") + element(QStringLiteral("写真フォルダ名"), QStringLiteral("PHOTO/PIC")) +
         element(QStringLiteral("参考図フォルダ名"), QStringLiteral("PHOTO/DRA"));
    if (v2) {
        x += element(QStringLiteral("適用基準"), o.standard) + element(QStringLiteral("媒体情報予備"), o.mediaRemark) +
             QStringLiteral("</基礎情報>\r\n<ソフトウェア情報>\r\n") + element(QStringLiteral("ソフトウェア名"), QStringLiteral("ルボ")) +
             element(QStringLiteral("バージョン情報"), QStringLiteral("Ver.3.0")) + element(QStringLiteral("メーカ名"), QStringLiteral("製作所")) +
             element(QStringLiteral("メーカ連絡先"), QStringLiteral("03-0000-0000")) + element(QStringLiteral("ソフトメーカ用TAG"), o.makerTag) +
             QStringLiteral("</ソフトウェア情報>\r\n");
        if (o.withKouji) {
            const Kouji& k = o.kouji;
            x += QStringLiteral("<工事情報>\r\n<工事件名等>\r\n") + element(QStringLiteral("発注年度"), k.year) +
                 element(QStringLiteral("工事番号"), k.number) + optional(QStringLiteral("河川-路線名等"), k.river) +
                 element(QStringLiteral("工事名称"), k.name) + element(QStringLiteral("工事箇所"), k.place) +
                 element(QStringLiteral("工期開始日"), k.start) + element(QStringLiteral("工期終了日"), k.end) +
                 QStringLiteral("</工事件名等>\r\n<発注者情報>\r\n") + element(QStringLiteral("発注者-大分類"), k.major) +
                 element(QStringLiteral("発注者-中分類"), k.middle) + element(QStringLiteral("発注者-小分類"), k.minor) +
                 element(QStringLiteral("発注者コード"), k.ordererCode) + QStringLiteral("</発注者情報>\r\n<請負者情報>\r\n") +
                 element(QStringLiteral("請負者名"), k.contractor) + element(QStringLiteral("請負者コード"), k.contractorCode) +
                 QStringLiteral("</請負者情報>\r\n") + optional(QStringLiteral("請負者備考"), k.remark) +
                 QStringLiteral("</工事情報>\r\n");
        }
    } else {
        x += element(QStringLiteral("適用要領基準"), o.guide) + QStringLiteral("</基礎情報>\r\n");
    }
    for (const Photo& p : photos) {
        x += QStringLiteral("<写真情報>\r\n<写真ファイル情報>\r\n") + element(QStringLiteral("シリアル番号"), p.serial) +
             element(QStringLiteral("写真ファイル名"), p.file) + optional(QStringLiteral("写真ファイル日本語名"), p.japanese) +
             element(QStringLiteral("メディア番号"), p.media);
        // The MIME type is fixed for photos, while a figure's comes from its mime field.
        if (v2) x += element(QStringLiteral("写真MIME"), QStringLiteral("image/jpeg")) + optional(QStringLiteral("写真ファイル情報予備"), p.fileReserve);
        x += QStringLiteral("</写真ファイル情報>\r\n<撮影工種区分>\r\n") + element(QStringLiteral("写真-大分類"), p.major) +
             optional(QStringLiteral("写真区分"), p.kind) + optional(QStringLiteral("工種"), p.koushu) +
             optional(QStringLiteral("種別"), p.shubetsu) + optional(QStringLiteral("細別"), p.saibetsu) +
             element(QStringLiteral("写真タイトル"), p.title) + repeated(QStringLiteral("工種区分予備"), p.koushuReserves) +
             QStringLiteral("</撮影工種区分>\r\n");
        for (const Figure& f : p.figures) {
            x += QStringLiteral("<付加情報>\r\n") + element(QStringLiteral("参考図ファイル名"), f.file) +
                 optional(QStringLiteral("参考図ファイル日本語名"), f.japanese) + optional(QStringLiteral("参考図タイトル"), f.title);
            if (v2) x += optional(QStringLiteral("参考図MIME"), f.mime);
            x += repeated(QStringLiteral("付加情報予備"), f.reserves) + QStringLiteral("</付加情報>\r\n");
        }
        // The block is written even when place and date are both empty.
        x += QStringLiteral("<撮影情報>\r\n") + optional(QStringLiteral("撮影箇所"), p.place) +
             optional(QStringLiteral("撮影年月日"), p.date);
        // Version 2 wraps the control value and the contractor's text in blocks of their own;
        // later versions put them directly under 写真情報.
        if (v2) {
            x += repeated(QStringLiteral("撮影情報予備"), p.shotReserves) + QStringLiteral("</撮影情報>\r\n<施工管理値情報>\r\n") +
                 optional(QStringLiteral("施工管理値"), p.control) + repeated(QStringLiteral("施工管理値予備"), p.controlReserves) +
                 QStringLiteral("</施工管理値情報>\r\n") + optional(QStringLiteral("状況説明予備"), p.situation) +
                 QStringLiteral("<その他>\r\n") + optional(QStringLiteral("請負者説明文"), p.contractor) +
                 repeated(QStringLiteral("写真情報予備"), p.infoReserves) + QStringLiteral("</その他>\r\n");
        } else {
            x += QStringLiteral("</撮影情報>\r\n") + optional(QStringLiteral("代表写真"), p.representative);
            if (o.version == 5) x += optional(QStringLiteral("提出頻度写真"), p.submission);
            x += optional(QStringLiteral("施工管理値"), p.control) + optional(QStringLiteral("請負者説明文"), p.contractor);
        }
        x += QStringLiteral("</写真情報>\r\n");
    }
    // Version 2 has already written this tag in its software block, ahead of the photos.
    if (!v2) x += element(QStringLiteral("ソフトメーカ用TAG"), o.makerTag);
    x += QStringLiteral("</photodata>\r\n");
    return x;
}

inline QByteArray photoXml(const Options& o, const QList<Photo>& photos) {
    return Cp932::fromUnicode(photoXmlText(o, photos));
}

// A small JPEG whose colour tells pictures apart.
inline bool writePicture(const QString& path, int seed, QSize size = QSize(64, 48)) {
    // Seed 1 gives hue 47, seed 2 gives 94, and seed 8 wraps round to 16. As 47 and 360 share no
    // factor, a hue first recurs after 360 seeds.
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((seed * 47) % 360, 160, 200));
    // A dark line on every eighth row, six of them at the default height of 48.
    for (int y = 0; y < size.height(); y += 8)
        for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, qRgb(20, 20, 20));
    // The format is named, so the file is a JPEG whatever its suffix.
    return img.save(path, "JPG", 90);
}

// folder/PHOTO.XML (text as given) with PIC and DRA holding every picture the photos name.
inline bool writeDelivery(const QString& folder, const QByteArray& xml, const QList<Photo>& photos) {
    // Also makes the folder itself, which PHOTO.XML needs at the end. Both subfolders exist even
    // with no photos.
    QDir().mkpath(folder + QStringLiteral("/PIC"));
    QDir().mkpath(folder + QStringLiteral("/DRA"));
    int seed = 0;
    for (const Photo& p : photos) {
        // A picture already there is kept and uses up no seed, so records may share a file and a
        // test may place its own beforehand.
        if (!QFile::exists(folder + QStringLiteral("/PIC/") + p.file) &&
            !writePicture(folder + QStringLiteral("/PIC/") + p.file, ++seed))
            return false;
        // Figures draw on the same counter, moved up by 100: after a first photo with seed 1, its
        // figure gets 102, which is hue 114 against 47.
        for (const Figure& f : p.figures)
            if (!QFile::exists(folder + QStringLiteral("/DRA/") + f.file) &&
                !writePicture(folder + QStringLiteral("/DRA/") + f.file, ++seed + 100))
                return false;
    }
    // Written last, so a picture that fails to save ends the call before the XML is touched. The
    // bytes are not compared with the photos.
    return writeAll(folder + QStringLiteral("/PHOTO.XML"), xml);
}

// Text and pictures come from one list here, so each file the XML names gets its picture.
inline bool writeDelivery(const QString& folder, const Options& o, const QList<Photo>& photos) {
    return writeDelivery(folder, photoXml(o, photos), photos);
}

} // namespace Delivery
