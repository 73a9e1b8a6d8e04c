/*
 * Decides from the text of a PHOTO.XML whether a delivery is accepted, and gathers the
 * construction data on the way. CheckXmlStructure pulls events from a CXmlTagWalk; photodata goes
 * to PhotodataVersion, and for version 2 each later leaf goes to CheckBaseInfo, whose result says
 * whether to refuse, go on or stop. Values are written to the album as they are met, so a file
 * refused late can leave it partly filled.
 */
#include "xmlstructurecheck.h"

#include "xmlimportfile.h"
#include "xmltagwalk.h"

#include "framework/cp932.h"
#include "framework/fieldsplit.h"
#include "framework/strings.h"
#include "model/text/textutil.h"

#include <QRegularExpression>

namespace XmlStructureCheck {

namespace {

enum {
    IDS_XML_VALUE_FORMAT = 2502,  // "XMLの値の書式が、不正です。(%s)"
    IDS_XML_TAG_VALUE = 2503,     // "XMLのタグの値が、正しくありません。(%s)"
};

const QString kNoVersion = QStringLiteral("DTDのバージョンの取得に失敗しました。");

// Rows of the version-2 table and the album string each construction element fills.
struct KoujiRow {
    int row;
    int kouji;
};
// Rows 23 and 24 are absent because a date fills three strings; CheckBaseInfo handles them itself.
// A leaf whose row has neither an entry here nor a case there is decoded but not stored.
const KoujiRow kKoujiRows[] = {
    {18, 0},   // 発注年度 -> 施工年度
    {19, 1},   // 工事番号
    {20, 2},   // 河川-路線名等 -> 河川路線名
    {21, 3},   // 工事名称 (also the album's name)
    {22, 4},   // 工事箇所
    {25, 11},  // 発注者-大分類 -> 省名等
    {26, 12},  // 発注者-中分類 -> 局名等
    {27, 13},  // 発注者-小分類 -> 事務所名等
    {29, 15},  // 請負者名 -> 施工業者名
    {17, 19},  // 請負者備考 -> 施工内容２
};

} // namespace

bool PhotodataVersion(const QByteArray& attributes, const QByteArray& head, int* version) {
    QByteArray value;
    if (GetKeyValue(attributes, "DTD_version", &value)) {
        *version = FieldSplit::toInt(value);
        return true;
    }
    // The name is there but no value could be got from it, so the fallback below must not hide
    // that.
    if (attributes.contains("DTD_version")) return false;
    *version = 5;
    // Searched from the end of head, so the document type nearest to photodata is the one used.
    const qsizetype doctype = head.lastIndexOf("<!DOCTYPE");
    if (doctype < 0) return true;
    // The system literal of the document type, before any internal subset.
    static const QRegularExpression dtd(QStringLiteral("^<!DOCTYPE[^\\[>]*PHOTO0([2-5])\\.DTD[\"']"),
                                        QRegularExpression::CaseInsensitiveOption);
    // A literal PHOTO03.DTD captures 3; PHOTO06.DTD does not match and leaves the 5 set above.
    const QRegularExpressionMatch m = dtd.match(QString::fromLatin1(head.mid(doctype, 1024)));
    if (m.hasMatch()) *version = m.captured(1).toInt();
    return true;
}

int CheckBaseInfo(int row, const QString& element, const QByteArray& raw, XmlImpAlbumInfo* album, QString* error) {
    // Comes before the decoding, so a text that cannot be decoded does not refuse the file once
    // these rows are reached.
    if (row == 4 || (row >= 31 && row <= 62)) return 1;
    QString text;
    if (!XmlImportFile::DecodeElementText(raw, element, &text, error)) return -5;
    switch (row) {
    case 5:
        if (text != u"PHOTO/PIC") {
            *error = FormatText(Strings::get(IDS_XML_TAG_VALUE), {QStringLiteral("写真フォルダ名は、PHOTO/PICでなければなりません")});
            return -6;
        }
        return 0;
    case 6:
        if (text != u"PHOTO/DRA") {
            *error = FormatText(Strings::get(IDS_XML_TAG_VALUE), {QStringLiteral("参考図フォルダ名は、PHOTO/DRAでなければなりません")});
            return -6;
        }
        return 0;
    case 23:
    case 24: {
        // An empty date is accepted and leaves the album's strings as they were.
        if (text.isEmpty()) return 0;
        QString y, m, d;
        if (!IsValidDateYMD(text, u'-', &y, &m, &d)) {
            *error = FormatText(Strings::get(IDS_XML_VALUE_FORMAT), {element});
            return -5;
        }
        // The parts take three strings in a row: row 23 fills 5 to 7 and row 24 fills 8 to 10, a
        // range kKoujiRows leaves free.
        const int first = row == 23 ? 5 : 8;  // 着工 or 竣工
        album->m_strKoujiInfo[first] = y;
        album->m_strKoujiInfo[first + 1] = m;
        album->m_strKoujiInfo[first + 2] = d;
        return 0;
    }
    default:
        break;
    }
    for (const KoujiRow& k : kKoujiRows) {
        if (k.row == row) {
            if (!text.isEmpty()) album->m_strKoujiInfo[k.kouji] = text;
            break;
        }
    }
    return 0;
}

bool CheckXmlStructure(const QByteArray& text, const XML_TAG_ITEM* table, XmlImpAlbumInfo* album, int* dtdVersion,
                       QString* error) {
    CXmlTagWalk walk(text, table, true);
    bool photodata = false;
    for (;;) {
        const CXmlTagWalk::Event event = walk.next();
        switch (event) {
        case CXmlTagWalk::Error:
            *error = walk.error();
            return false;
        case CXmlTagWalk::End:
            // A text without photodata names no version: it is no delivery.
            if (!photodata) *error = kNoVersion;
            return photodata;
        case CXmlTagWalk::EndTag:
            continue;
        case CXmlTagWalk::StartTag:
        case CXmlTagWalk::Leaf:
            break;
        }
        if (walk.name() == "photodata") {
            photodata = true;
            if (!PhotodataVersion(walk.attributes(), text.left(walk.position()), dtdVersion)) {
                *error = kNoVersion;
                return false;
            }
            // The fallback gives only 2 to 5, so what is refused here is a value the attribute
            // itself states, such as 1 or 6.
            if (*dtdVersion < 2 || *dtdVersion > 5) {
                *error = FormatText(QStringLiteral("ルボでは、このDTDのバージョンに対応していません。(DTD_version：%d)"),
                                    {*dtdVersion});
                return false;
            }
            // The table is that of version 2, so for 3 to 5 the check succeeds here and nothing
            // after photodata is walked.
            if (*dtdVersion != 2) return true;
        }
        // An opened element with children has no value to check; the walk has already moved to its
        // row.
        if (event != CXmlTagWalk::Leaf) continue;
        const int result = CheckBaseInfo(walk.row(), Cp932::toUnicode(walk.name()), walk.text(), album, error);
        if (result < 0) return false;
        // Success before the end of the text: an error further down is not found by this check.
        if (result == 1) return true;
    }
}

} // namespace XmlStructureCheck
