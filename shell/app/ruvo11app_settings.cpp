// The user settings: the key "SOFTWARE\QUMA\RUVO" with its sub-keys "SLIDESHOW", "Title" and
// "PhotoItem" in the settings store, and the spool limit in the profile.
#include "shell/app/ruvo11app.h"

#include "framework/cp932.h"
#include "framework/profile.h"
#include "framework/programfolder.h"
#include "framework/registrystore.h"
#include "model/fileops/filehelpers.h"
#include "output/layouttables.h"

#include <QtEndian>
#include <optional>

namespace {

const QString kMain;  // the key itself
const QString kSlideShow = QStringLiteral("SLIDESHOW");
const QString kTitle = QStringLiteral("Title");
const QString kPhotoItem = QStringLiteral("PhotoItem");

const char* const kPrintItemNames[11] = {"PrintItemPhotoNo", "PrintItemPhotoDate", "Kubun", "Kousyu",
                                         "Syubetu", "Saibetu", "Koumoku", "Sokuten", "TuikaKyori",
                                         "Memo", "ItemName"};
const char* const kMarginNames[4] = {"LeftMgn", "RightMgn", "TopMgn", "LowMgn"};
const qint16 kMarginDefaults[4] = {20, 20, 10, 10};

const char16_t* const kTitleDefaults[16] = {u"施工年度", u"工事番号", u"河川路線名", u"工事名称",
                                            u"工事箇所", u"工期", u"着工", u"竣工",
                                            u"省名等", u"局名等", u"事務所名等", u"担当課担当係",
                                            u"施工業者名", u"施工側担当者", u"施工内容１", u"施工内容２"};
const char16_t* const kPhotoDefaults[9] = {u"写真番号", u"撮影日", u"整理区分", u"工種", u"種別",
                                           u"細分", u"項目", u"測点", u"追加距離"};

constexpr int kCaptionBytes = 13;  // a caption field holds 12 bytes and its terminator

// The raw data of a value read into a buffer of bufSize bytes: a value that does not fit cannot
// be read and counts as missing, as does one without any data. Its stored kind is not looked at.
std::optional<QByteArray> readData(const QString& key, const char* name, int bufSize) {
    const auto v = RegistryStore::instance().value(key, QString::fromLatin1(name));
    if (!v || v->data.isEmpty() || v->data.size() > bufSize) return std::nullopt;
    return v->data;
}

// First byte, sign-extended.
std::optional<qint16> readByte(const QString& key, const char* name) {
    const auto d = readData(key, name, 260);
    if (!d) return std::nullopt;
    return qint16(qint8(d->at(0)));
}

void readFlag(const QString& key, const char* name, bool* member) {
    if (const auto b = readByte(key, name)) *member = *b == 1;
}

// A DWORD from the first four bytes (fewer bytes are zero-extended).
std::optional<quint32> readDword(const QString& key, const char* name, int bufSize = 260) {
    const auto d = readData(key, name, bufSize);
    if (!d) return std::nullopt;
    quint8 buf[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < d->size(); ++i) buf[i] = quint8(d->at(i));
    return qFromLittleEndian<quint32>(buf);
}

// A string value: its bytes up to the first NUL, as CP932. The value must fit the buffer with
// its terminator; an empty string is a value like any other.
std::optional<QByteArray> readSzBytes(const QString& key, const char* name, int bufSize) {
    const auto v = RegistryStore::instance().value(key, QString::fromLatin1(name));
    if (!v) return std::nullopt;
    QByteArray d = v->data;
    if (d.size() + (d.endsWith('\0') ? 0 : 1) > bufSize) return std::nullopt;
    const int nul = int(d.indexOf('\0'));
    if (nul >= 0) d.truncate(nul);
    return d;
}

std::optional<QString> readString(const QString& key, const char* name, int bufSize = 260) {
    const auto b = readSzBytes(key, name, bufSize);
    if (!b) return std::nullopt;
    return Cp932::toUnicode(*b);
}

// A caption: taken only when its bytes fit the 13-byte field with the terminator.
void readCaption(const QString& key, const QString& name, QString* member) {
    const auto b = readSzBytes(key, name.toLatin1().constData(), 1024);
    if (b && b->size() < kCaptionBytes) *member = Cp932::toUnicode(*b);
}

// The old layout setting of the first program versions: 0 A4 3 rows, 1 A3 3 rows, 2 B5 3 rows,
// 3 B4 3x2, 4 A4 again.
std::optional<qint16> layoutFromOldPaperSize(qint16 old) {
    switch (old) {
    case 0: return 2;
    case 1: return 8;
    case 2: return 11;
    case 3: return 16;
    case 4: return 2;
    default: return std::nullopt;
    }
}

QString nameOf(const char* s) { return QString::fromLatin1(s); }

void writeFlag(const QString& key, const char* name, bool on) {
    RegistryStore::instance().setBinary(key, nameOf(name), QByteArray(1, on ? '\1' : '\0'));
}

void writeByte(const QString& key, const char* name, qint16 v) {
    RegistryStore::instance().setBinary(key, nameOf(name), QByteArray(1, char(v & 0xFF)));
}

} // namespace

void CRuvo11App::LoadSettings() {
    m_bAutoOpen = true;
    m_nCopyMove = 0;
    m_bSelectSubFolder = false;
    m_bSearchSubFolder = true;
    m_bUseBGM = false;
    m_strBGMPath.clear();
    m_nDisplayTime = 2;
    m_bRepeat = false;
    m_bAutoPage = true;
    m_nScreenStyle = 0;
    m_nCoverPage = 1;
    m_nPaperSize = 2;
    for (bool& b : m_bPrintItem) b = true;
    for (int i = 0; i < 4; ++i) m_nMargin[i] = kMarginDefaults[i];
    m_bPrintHeader = false;

    // Main key.
    RegistryStore& store = RegistryStore::instance();
    // An empty folder would put the albums at the top of the file system: it counts as missing.
    m_strBaseFolder = readString(kMain, "BaseFolder").value_or(QString());
    if (m_strBaseFolder.isEmpty()) m_strBaseFolder = ProgramFolder::path();
    m_strBaseFolder = withSlash(m_strBaseFolder);
    store.setString(kMain, QStringLiteral("BaseFolder"), m_strBaseFolder);

    // Values that index tables (the layout, the margins' spin range, the screen style) keep their
    // default when the stored one lies outside the range the program can use.
    if (const auto v = readByte(kMain, "PaperSizeV30")) {
        if (*v >= 0 && *v < LAYOUT_COUNT) m_nPaperSize = *v;
    } else if (const auto old = readByte(kMain, "PaperSize")) {
        if (const auto layout = layoutFromOldPaperSize(*old)) m_nPaperSize = *layout;
    }
    if (const auto v = readByte(kMain, "CoverPage")) m_nCoverPage = *v;
    readFlag(kMain, "AutoOpen", &m_bAutoOpen);
    readFlag(kMain, "SelectSubFolder", &m_bSelectSubFolder);
    for (int i = 0; i < 11; ++i) readFlag(kMain, kPrintItemNames[i], &m_bPrintItem[i]);
    for (int i = 0; i < 4; ++i)
        if (const auto v = readDword(kMain, kMarginNames[i])) {
            const qint16 mm = qint16(*v & 0xFFFF);
            if (mm >= 0 && mm <= 100) m_nMargin[i] = mm;
        }
    if (const auto v = readByte(kMain, "PrintHeader")) m_bPrintHeader = *v != 0;

    // Slide show.
    readFlag(kSlideShow, "SearchSubFolder", &m_bSearchSubFolder);
    readFlag(kSlideShow, "UseBGM", &m_bUseBGM);
    if (const auto s = readString(kSlideShow, "BGMPath")) m_strBGMPath = *s;
    if (const auto s = readSzBytes(kSlideShow, "DisplayTime", 260)) {
        // Leading digits as the C library reads them; none gives 0.
        const QByteArray t = s->trimmed();
        int i = 0;
        bool neg = false;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
        qint64 n = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && n < 0x7FFFFFFF) n = n * 10 + (t[i++] - '0');
        // Seconds from 0 to 65535: a stored value outside is held at the nearer end, never wrapped.
        m_nDisplayTime = quint16(neg ? 0 : qMin<qint64>(n, 65535));
    }
    readFlag(kSlideShow, "Repeat", &m_bRepeat);
    readFlag(kSlideShow, "AutoPage", &m_bAutoPage);
    if (const auto v = readByte(kSlideShow, "ScreenStyle"))
        if (*v == 0 || *v == 1) m_nScreenStyle = *v;

    // Cover items.
    for (int i = 0; i < 16; ++i) {
        m_szTitleItem[i] = QString::fromUtf16(kTitleDefaults[i]);
        m_bTitleItemPrint[i] = true;
    }
    for (int i = 0; i < 16; ++i) {
        readCaption(kTitle, QStringLiteral("Item%1").arg(i), &m_szTitleItem[i]);
        if (const auto v = readDword(kTitle, QStringLiteral("Item%1Print").arg(i).toLatin1().constData(), 4))
            m_bTitleItemPrint[i] = *v != 0;
    }

    // Photo items.
    for (int i = 0; i < 9; ++i) m_szPhotoItem[i] = QString::fromUtf16(kPhotoDefaults[i]);
    for (int i = 0; i < 9; ++i) readCaption(kPhotoItem, QStringLiteral("PhotoItem%1").arg(i), &m_szPhotoItem[i]);
}

void CRuvo11App::SaveSettings() {
    RegistryStore& store = RegistryStore::instance();
    store.setString(kMain, QStringLiteral("BaseFolder"), m_strBaseFolder);
    writeByte(kMain, "PaperSizeV30", m_nPaperSize);
    writeByte(kMain, "CoverPage", m_nCoverPage);
    writeFlag(kMain, "AutoOpen", m_bAutoOpen);
    writeFlag(kMain, "SelectSubFolder", m_bSelectSubFolder);
    for (int i = 0; i < 11; ++i) writeFlag(kMain, kPrintItemNames[i], m_bPrintItem[i]);
    for (int i = 0; i < 4; ++i) store.setDword(kMain, nameOf(kMarginNames[i]), quint32(qint32(m_nMargin[i])));
    writeFlag(kMain, "PrintHeader", m_bPrintHeader);

    writeFlag(kSlideShow, "SearchSubFolder", m_bSearchSubFolder);
    writeFlag(kSlideShow, "UseBGM", m_bUseBGM);
    store.setString(kSlideShow, QStringLiteral("BGMPath"), m_strBGMPath);
    store.setString(kSlideShow, QStringLiteral("DisplayTime"), QString::number(m_nDisplayTime));
    writeFlag(kSlideShow, "Repeat", m_bRepeat);
    writeFlag(kSlideShow, "AutoPage", m_bAutoPage);
    writeByte(kSlideShow, "ScreenStyle", m_nScreenStyle);

    for (int i = 0; i < 16; ++i) {
        store.setString(kTitle, QStringLiteral("Item%1").arg(i), m_szTitleItem[i]);
        store.setDword(kTitle, QStringLiteral("Item%1Print").arg(i), m_bTitleItemPrint[i] ? 1 : 0);
    }
    for (int i = 0; i < 9; ++i) store.setString(kPhotoItem, QStringLiteral("PhotoItem%1").arg(i), m_szPhotoItem[i]);

    Profile::writeInt(QStringLiteral("PRINT"), QStringLiteral("LIMIT_SPOOLED_SIZE"), m_nLimitSpooledSize);
}
