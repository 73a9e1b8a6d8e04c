/*
 * Reads the PHOTO.XML of one delivery medium into the open album. The walk looks up a leaf's row
 * number in the table of the DTD version, and the entry found there tells handleElement which kind
 * of value it is and where it goes. Values about the delivery are stored from medium 1 and
 * compared on later media, so medium 1 must be imported first. A photo is built up in m_photo: its
 * serial number or file name opens it, its media number makes the record, later elements fill that
 * record, and finishPhoto writes it. Handlers return a result code and leave the message in
 * m_strError; a Differs result ends the medium, while other failures cost just that element.
 */
#include "xmlimportengine.h"

#include "xmlimportfile.h"
#include "xmlstructurecheck.h"
#include "xmltagwalk.h"

#include "framework/cp932.h"
#include "framework/fieldsplit.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileops/albumnames.h"
#include "model/picture/dibimage.h"
#include "model/record/dpdfile.h"
#include "model/picture/drawimagefile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"
#include "model/text/textutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The %s places are filled in the order of the list given to FormatText, so a changed text must
// keep its placeholders in the same order as its call sites.
enum {
    IDS_OVERWRITE = 2007,         // "ｺﾋﾟｰ（移動）先のﾌｫﾙﾀﾞｰに、既に同じ名前の…\n%s"
    IDS_UNSUPPORTED_TYPE = 2008,  // "このﾌｧｲﾙ形式は現在ｻﾎﾟｰﾄされていません。\n%s"
    IDS_CANNOT_OVERWRITE = 2110,  // "ファイルにロックがかかっているか、書き込み禁止の為、上書きが出来ません。"
    IDS_NO_ALBUM = 2138,          // "アルバムの作成に失敗しました。"
    IDS_NO_TREE = 2139,           // "ツリービューのウィンドウの取得に失敗しました。"
    IDS_VALUE_FORMAT = 2502,      // "XMLの値の書式が、不正です。(%s)"
    IDS_TAG_VALUE = 2503,         // "XMLのタグの値が、正しくありません。(%s)"
    IDS_RECORD_OPEN = 2504,       // "DPDファイル '%s' のオープンに失敗しました。(%s)"
    IDS_RECORD_SAVE = 2505,       // "DPDファイル '%s' の保存に失敗しました。(%s)"
    IDS_DIFFERS = 2506,           // "現在読み出し中のPHOTO.XMLの内容が、最初に…異なっています。(%s)"
    IDS_PHOTO_FORMAT = 2507,      // "写真ファイル名 '%s' に、値の書式が不正な項目が存在します。(%s)"
    IDS_PHOTO_VALUE = 2508,       // "写真ファイル名 '%s' に、タグの値が不正な項目が存在します。(%s)"
    IDS_TOO_MANY_FIGURES = 2509,  // "ルボでは、付加情報は、3つまでしか設定できません。(参考図ファイル名: '%s')(ERR: %s)"
    IDS_NO_PICTURE = 2510,        // "写真ファイル '%s' が、PICフォルダ '%s' に存在しません。"
    IDS_FIGURE_NOT_READ = 2511,   // "参考図ファイル '%s' は、読み込みませんでした。(写真ファイル名: '%s')"
};

// Keys of the values the first medium fixes for the whole delivery.
enum FirstMediumKey {
    // These key m_session.m_firstMedium, which outlives a single medium: medium 1 writes the
    // entries and later media are compared with them.
    KeyStandard = 1,      // 適用基準
    KeySoftware,          // ソフトウェア名
    KeyVersion,           // バージョン情報
    KeyMaker,             // メーカ名
    KeyMakerContact,      // メーカ連絡先
    KeyMakerTag,          // ソフトメーカ用TAG
    KeyGuide,             // 適用要領基準
    KeyMediaRemark,       // 媒体情報予備
};

// Several XML elements share one kind when they differ just in their target, which the row's
// parameter gives. None marks a row that is passed over before its text is even decoded.
enum class Elem : quint8 {
    None, PhotoFolder, FigureFolder, FirstMedium, MediaRemark, Kouji, KoujiDate, Serial, PhotoFileName,
    PhotoJapaneseName, MediaNo, PhotoMime, Info, Major, PhotoKind, KindDetail, Title, Repeated, FigureFile,
    FigureJapaneseName, FigureTitle, FigureMime, FigureReserve, ShotDate, Representative, Submission,
};

// Elements that may repeat in a photo, with the record fields of their first three.
enum Repeat { KoushuReserve, ShotReserve, ControlReserve, InfoReserve };
// Indexed by Repeat, as is Photo::repeatCount, so the three must keep the same order and size.
const char* const kRepeatMessages[] = {
    "ルボでは、工種区分予備は、３つまでしか設定できません",
    "ルボでは、撮影情報予備は、３つまでしか設定できません",
    "ルボでは、施工管理値予備は、３つまでしか設定できません",
    "ルボでは、写真情報予備は、３つまでしか設定できません",
};

// n runs from 0 to 2; repeatedField turns away a fourth value before it gets here. The slots are
// not contiguous: ShotReserve goes to m_strAttr[18], then m_strAttrEx[0] and [1], and
// ControlReserve to m_strAttr[20], then m_strAttrEx[2] and [3]. InfoReserve takes m_strAttr[24] to
// [26].
QString& repeatSlot(CDpdFile& r, int which, int n) {
    switch (which) {
    case KoushuReserve: return r.m_strAttr[8 + n];
    case ShotReserve: return n == 0 ? r.m_strAttr[18] : r.m_strAttrEx[n - 1];
    case ControlReserve: return n == 0 ? r.m_strAttr[20] : r.m_strAttrEx[n + 1];
    default: return r.m_strAttr[24 + n];
    }
}

// The file-name part of a name given with either separator, without its extension.
QString namePartWithoutExtension(const QString& text) {
    // lastIndexOf gives -1 when a separator is absent, so a bare name starts at 0. "a/b\c.d.jpg"
    // gives "c.d": the later separator wins, and just the last extension is cut.
    QString name = text.mid(qMax(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// Accepts ASCII digits alone, so full-width digits are refused. An empty string is refused too,
// and startPhoto relies on that before it looks at the first character.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return !s.isEmpty();
}

} // namespace

// What a row of a version's table is to the handler: the element's kind and a parameter (the key
// of a first-medium value, an album or record string index, or which repeated element).
struct XmlImportRow {
    // Selects the case in handleElement, and with it the meaning of param.
    Elem kind;
    int param;
};

namespace {

#define ROW(kind, param) {Elem::kind, param}
// The same number as a real parameter: ROW(Kouji, 0) is album string 0. The kind, not the value,
// tells whether the parameter is used.
constexpr int kNone = 0;

// DTD version 2 (63 rows).
const XmlImportRow kRows02[] = {
    ROW(None, kNone), ROW(None, kNone), ROW(None, kNone), ROW(None, kNone), ROW(None, kNone),
    ROW(PhotoFolder, kNone), ROW(FigureFolder, kNone), ROW(FirstMedium, KeyStandard), ROW(MediaRemark, KeyMediaRemark),
    ROW(FirstMedium, KeySoftware), ROW(FirstMedium, KeyVersion), ROW(FirstMedium, KeyMaker),
    ROW(FirstMedium, KeyMakerContact), ROW(FirstMedium, KeyMakerTag),
    ROW(None, kNone), ROW(None, kNone), ROW(None, kNone), ROW(Kouji, 18),
    ROW(Kouji, 0), ROW(Kouji, 1), ROW(Kouji, 2), ROW(Kouji, 3), ROW(Kouji, 4), ROW(KoujiDate, 5), ROW(KoujiDate, 8),
    ROW(Kouji, 11), ROW(Kouji, 12), ROW(Kouji, 13), ROW(Kouji, 14), ROW(Kouji, 15), ROW(Kouji, 16),
    ROW(None, kNone), ROW(None, kNone), ROW(None, kNone), ROW(None, kNone), ROW(None, kNone), ROW(Info, 21),
    ROW(None, kNone),
    ROW(Serial, kNone), ROW(PhotoFileName, kNone), ROW(PhotoJapaneseName, kNone), ROW(MediaNo, kNone),
    ROW(PhotoMime, kNone), ROW(Info, 1),
    ROW(Major, 2), ROW(PhotoKind, 3), ROW(KindDetail, 4), ROW(KindDetail, 5), ROW(KindDetail, 6), ROW(Title, 7),
    ROW(Repeated, KoushuReserve),
    ROW(FigureFile, kNone), ROW(FigureJapaneseName, kNone), ROW(FigureTitle, kNone), ROW(FigureMime, kNone),
    ROW(FigureReserve, kNone),
    ROW(Info, 11), ROW(ShotDate, kNone), ROW(Repeated, ShotReserve), ROW(Info, 19), ROW(Repeated, ControlReserve),
    ROW(Info, 22), ROW(Repeated, InfoReserve),
};

// DTD versions 3 and 4 (31 rows); version 5 (32 rows) adds 提出頻度写真 after 代表写真.
#define ROWS_0304_HEAD                                                                                 \
    ROW(None, kNone), ROW(None, kNone), ROW(None, kNone), ROW(FirstMedium, KeyMakerTag), ROW(PhotoFolder, kNone), \
        ROW(FigureFolder, kNone), ROW(FirstMedium, KeyGuide), ROW(None, kNone), ROW(None, kNone), ROW(None, kNone), \
        ROW(None, kNone), ROW(Representative, kNone)
// These rows begin at index 12 in versions 3 and 4 and at 13 in version 5, where the Submission
// row comes before them. Sharing the macro keeps the two tables alike in the rest.
#define ROWS_0304_TAIL                                                                                    \
    ROW(Info, 19), ROW(Info, 22), ROW(Serial, kNone), ROW(PhotoFileName, kNone), ROW(PhotoJapaneseName, kNone), \
        ROW(MediaNo, kNone), ROW(Major, 2), ROW(PhotoKind, 3), ROW(KindDetail, 4), ROW(KindDetail, 5),         \
        ROW(KindDetail, 6), ROW(Title, 7), ROW(Repeated, KoushuReserve), ROW(FigureFile, kNone),               \
        ROW(FigureJapaneseName, kNone), ROW(FigureTitle, kNone), ROW(FigureReserve, kNone), ROW(Info, 11),     \
        ROW(ShotDate, kNone)

// A row is found by its position alone, so the order here must match the row numbers that m_tables
// hands to the walk for the same version.
const XmlImportRow kRows0304[] = {ROWS_0304_HEAD, ROWS_0304_TAIL};
const XmlImportRow kRows05[] = {ROWS_0304_HEAD, ROW(Submission, kNone), ROWS_0304_TAIL};

#undef ROWS_0304_HEAD
#undef ROWS_0304_TAIL
#undef ROW

// A row added or lost would send the later elements to the wrong handlers without any error, so
// the sizes are fixed at build time. Two swapped rows would still pass.
static_assert(std::size(kRows02) == 63);
static_assert(std::size(kRows0304) == 31);
static_assert(std::size(kRows05) == 32);

} // namespace

// The photo being read: from its シリアル番号 to the next one.
struct CXmlImportEngine::Photo {
    // Stays empty when the name is refused, which mediaNumber takes as the sign that no picture
    // can be read.
    QString fileName;        // its 写真ファイル名 once accepted
    QString japaneseName;    // its 写真ファイル日本語名 without extension
    // Stays 0 when the シリアル番号 is missing or malformed; the photo is read all the same.
    quint32 serial = 0;
    // While it is -1 it matches no medium, so onThisMedium holds back the photo's other elements
    // until its メディア番号 has been read.
    int mediaNo = -1;        // -1 until its メディア番号 is read
    // Set for a refused name too, so that a second 写真ファイル名 starts a new photo instead of falling
    // into this one.
    bool fileNameSeen = false;
    bool skipped = false;    // the user kept an existing record of its name: nothing of it is read
    QString figureName;      // the file name of its current reference figure
    // Values 0 to 2 are places in the record. A fourth figure moves it to 3, where it stays out of
    // range and makes figureField report the fields that follow.
    int figureCount = -1;    // the figure being filled (-1 before the first)
    bool figureConverted[CDpdFile::kFigures] = {};  // the figure was delivered as a TIFF and is kept as a JPEG
    bool figureDropped = false;  // the current figure was not taken in
    // The last slot used for each Repeat kind; starting at -1 lets the first increment give slot
    // 0.
    int repeatCount[4] = {-1, -1, -1, -1};
    // Counts the 付加情報予備 of the current figure, and is set back to -1 at each 参考図ファイル名.
    int figureReserveCount = -1;
    // Its record, made in memory once its picture is known and written once when the photo ends.
    CDpdFile record;
    // Serves the log messages; the path the record is written to is its own m_strItemPath.
    QString recordPath;
    // True from the moment the record is made until it is written. Fields are set in the record
    // while this holds, and finishPhoto writes nothing without it.
    bool loaded = false;
};

CXmlImportEngine::CXmlImportEngine(XmlImportSession& session, const XmlTagTables& tables,
                                   XmlImportAlbumSide& album, XmlImportProgress& progress)
    : m_session(session), m_tables(tables), m_album(album), m_progress(progress) {}

// ImportPhotoXml ends with finishPhoto, so a photo is still here just when the import was left
// midway; its record is closed without being written.
CXmlImportEngine::~CXmlImportEngine() {
    finishListWrite();
    if (m_photo) m_photo->record.Close();
}

// "P0000123.JPG" becomes "P0000123.dpd". The extension has four characters with its dot, and
// mediaNumber cuts four again to get the import name.
QString CXmlImportEngine::RecordFileName(const QString& photoFileName) {
    const qsizetype dot = photoFileName.lastIndexOf(u'.');
    return (dot < 0 ? photoFileName : photoFileName.left(dot)) + QStringLiteral(".dpd");
}

// Finds a delivered file whose name differs from the XML in case, as on a case-sensitive file
// system. Returns an empty string when there is no match or an argument is empty, so lookups can
// be chained: a missing folder makes a missing file.
QString CXmlImportEngine::FindEntryNoCase(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty()) return QString();
    const QString exact = QDir(folder).filePath(name);
    // An exact match wins over one that differs in case, and saves listing the folder.
    if (QFileInfo::exists(exact)) return exact;
    // Sorted by name, so that two entries differing in case alone give a repeatable choice; hidden
    // and system entries are included because a medium may carry such attributes.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(e);
    return QString();
}

// Hands the result back so that a handler can record its message and return in one statement.
int CXmlImportEngine::setError(int result, const QString& text) {
    m_strError = text;
    return result;
}

// For values that are doubtful but kept as delivered: ImportPhotoXml logs the message without
// raising m_nNotRead.
int CXmlImportEngine::setRemark(int result, const QString& text) {
    m_bNothingLost = true;
    return setError(result, text);
}

// Adds a second log line that ties the figure to its photo, since the first may name neither. It
// reads m_photo, so it needs a current photo.
int CXmlImportEngine::figureNotRead(int result, const QString& text) {
    m_strFollowUp = FormatText(Strings::get(IDS_FIGURE_NOT_READ), {m_photo->figureName, m_photo->fileName});
    return setError(result, text);
}

// The gate for most photo elements. PHOTO.XML also describes photos that lie on other media, and
// their elements pass without a message; so do those of a photo the user chose not to replace.
bool CXmlImportEngine::onThisMedium() const {
    return m_photo && !m_photo->skipped && m_photo->mediaNo == m_nMedium;
}

// Searched beside PHOTO.XML in any case of letters; empty when the folder does not exist.
QString CXmlImportEngine::pictureFolder(const char* name) const {
    return FindEntryNoCase(m_strFolder, QString::fromLatin1(name));
}

bool CXmlImportEngine::insideFolder(const QString& path, const QString& folder) const {
    // Links resolved: a name of the delivery must not reach outside its folder.
    const QString real = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing file or folder
    // counts as outside.
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The added slash matters: without it a file in ".../PIC2" would pass as being inside
    // ".../PIC".
    return !real.isEmpty() && !root.isEmpty() && real.startsWith(root + u'/');
}

// ---------------------------------------------------------------------------------------------
// One medium

bool CXmlImportEngine::ImportPhotoXml(CRuvo11Doc* doc, int medium) {
    // Reads the XML text, its path and the DTD version from m_session, which must hold them before
    // the call. Returns false after showing a message when the medium could not be read to its
    // end; photos read up to then are still written.
    WaitCursor wait;
    m_doc = doc;
    m_nMedium = medium;
    m_nVersion = m_session.m_nDtdVersion;
    // These three counters belong to one medium. m_nPhotoTotal and m_nMediaCount are left alone,
    // because later media show their progress against what medium 1 counted.
    m_session.m_nPhotoCount = 0;
    m_session.m_nPicturesMissing = 0;
    m_session.m_nNotRead = 0;
    m_progress.AppendLog(FormatText(QStringLiteral("%d 枚目の記録媒体に存在するPHOTO.XMLの読み出しを開始します。"), {medium}));
    if (medium == 1) m_progress.SetMediaBarRange(qMin(m_session.m_nMediaCount, 10000));
    // A count of 0 means that the number of media is not known yet: medium 2 shows "2/3" with a
    // count of 3 and "2/?" with 0.
    m_progress.SetMediaCounter(m_session.m_nMediaCount
                                   ? FormatText(QStringLiteral("%lu/%lu"), {medium, m_session.m_nMediaCount})
                                   : FormatText(QStringLiteral("%lu/?"), {medium}));
    m_progress.SetMediumLine(FormatText(QStringLiteral("%d 枚目の記録媒体を読み出しています..."), {medium}));
    m_progress.Repaint();

    auto stop = [this](const QString& message) {
        m_progress.AppendLog(message);
        m_progress.Repaint();
        Prompt::instance().message(m_progress.Owner(), message, AppCaption(), Prompt::Warning, Prompt::Ok);
        return false;
    };
    if (!doc) return stop(Strings::get(IDS_NO_ALBUM));
    // fromRawData does not copy, so m_session.m_strXml must stay alive and unchanged until the
    // walk is over.
    const QByteArray text = QByteArray::fromRawData(m_session.m_strXml, qsizetype(m_session.m_strXml.GetLength()));
    // The folder of PHOTO.XML itself, under which PIC and DRA are looked for.
    m_strFolder = GetParentFolder(m_session.m_strPath);
    if (!m_album.HasTree()) return stop(Strings::get(IDS_NO_TREE));
    m_album.AddXmlFolder();

    // For a version without a table this stays null; the text is still walked, but no leaf is
    // handled.
    const Row* rows = nullptr;
    int rowCount = 0;
    switch (m_nVersion) {
    case 2: rows = kRows02; rowCount = int(std::size(kRows02)); break;
    case 3:
    case 4: rows = kRows0304; rowCount = int(std::size(kRows0304)); break;
    case 5: rows = kRows05; rowCount = int(std::size(kRows05)); break;
    default: break;
    }

    CXmlTagWalk walk(text, m_tables.forDtdVersion(m_nVersion), true);
    QString failure;
    // The flag is needed because a break inside the switch would leave just the switch. The breaks
    // further down stand outside it and do end the loop.
    for (bool walking = true; walking;) {
        const CXmlTagWalk::Event event = walk.next();
        switch (event) {
        case CXmlTagWalk::End:
            walking = false;
            continue;
        case CXmlTagWalk::Error:
            failure = walk.error();
            walking = false;
            continue;
        case CXmlTagWalk::EndTag:
            continue;
        case CXmlTagWalk::StartTag:
        case CXmlTagWalk::Leaf:
            break;
        }
        if (walk.name() == "photodata" && medium > 1) {
            // A later medium is walked with the first medium's table: it must be of its version.
            int version = 0;
            if (!XmlStructureCheck::PhotodataVersion(walk.attributes(), text.left(walk.position()), &version) ||
                version != m_nVersion) {
                failure = FormatText(Strings::get(IDS_DIFFERS), {QStringLiteral("DTD_version")});
                break;
            }
        }
        // Start tags come this far for the version check above. Beyond this point go leaves with a
        // row in the table; an element without one has no meaning here and is passed over.
        if (event != CXmlTagWalk::Leaf || !rows || walk.row() < 0 || walk.row() >= rowCount) continue;
        // Handlers set these three only when they have something to report, so a follow-up line or
        // flag left from an earlier element would be attached to the wrong message.
        m_strError.clear();
        m_strFollowUp.clear();
        m_bNothingLost = false;
        const int result = handleElement(rows[walk.row()], Cp932::toUnicode(walk.name()), walk.text());
        // A medium that contradicts the first one may belong to another delivery, so reading stops
        // here instead of going on to the next element.
        if (result == Differs) {
            failure = m_strError;
            break;
        }
        if (result < 0) {
            m_progress.AppendLog(m_strError);
            if (!m_strFollowUp.isEmpty()) m_progress.AppendLog(m_strFollowUp);
            if (!m_bNothingLost) ++m_session.m_nNotRead;
            m_progress.Repaint();
        }
    }
    // The last photo has no シリアル番号 after it to end it, so it is written here, also when the walk
    // failed. The list write must then be finished before the list is saved below.
    finishPhoto();
    finishListWrite();

    // What this medium added is kept on disk now, not only when the album window closes.
    if (CRuvoFileInfoDoc* list = doc->m_pCurFileInfoDoc; list && list->IsModified() && !list->GetPathName().isEmpty())
        list->OnSaveDocument(list->GetPathName());
    if (doc->IsModified() && !doc->GetPathName().isEmpty()) doc->OnSaveDocument(doc->GetPathName());

    // Reported last, so that what was read before the failure is already on disk when the message
    // appears.
    if (!failure.isEmpty()) return stop(failure);
    return true;
}

// Makes the record in memory and decides what happens to an existing one of that name. Kept means
// the old record stays, and the caller skips the photo; NotAdded means no record could be made.
// The file at the target is not touched here: StoreXmlRecord writes it.
CXmlImportEngine::FileResult CXmlImportEngine::ImportFileToXmlFolder(const QString& picturePath,
                                                                     const QString& storedName, CDpdFile& record) {
    if (!m_doc || !m_album.SelectXmlFolder()) return NotAdded;
    // Fetched after SelectXmlFolder, so that it is the list of the XML folder and not of the
    // folder that was selected before.
    CRuvoFileInfoDoc* list = m_doc->m_pCurFileInfoDoc;
    if (!list || !list->m_bDpdFolder || !AlbumNames::IsAlbumName(storedName)) return NotAdded;
    // Plain joining: GetFolder has to end with its separator. StoreXmlRecord cuts the same length
    // off again to get the bare name.
    const QString target = list->GetFolder() + storedName;
    if (QFileInfo::exists(target)) {
        if (Prompt::instance().message(m_progress.Owner(), FormatText(Strings::get(IDS_OVERWRITE), {target}),
                                       AppCaption(), Prompt::Question, Prompt::YesNo) != Prompt::IdYes)
            return Kept;
        // The old record is replaced by a rename when the new one is written, not removed now: an
        // import stopped in between still has it. A folder where it cannot be replaced keeps it.
        if (!QFileInfo(list->GetFolder()).isWritable()) {
            Prompt::warn(Strings::get(IDS_CANNOT_OVERWRITE), m_progress.Owner());
            return Kept;
        }
    }
    return record.NewFromPicture(target, picturePath) ? Added : NotAdded;
}

// Writes a finished record and enters it in the folder's list. The file comes first: if saving
// fails, the list keeps its old entry and the caller reports the loss.
bool CXmlImportEngine::StoreXmlRecord(CDpdFile& record) {
    if (!m_doc || !m_album.SelectXmlFolder()) return false;
    CRuvoFileInfoDoc* list = m_doc->m_pCurFileInfoDoc;
    if (!list) return false;
    const QString path = record.m_strItemPath;
    const QString folder = list->GetFolder();
    // The path is checked before the file is written, because the name for the list is cut from it
    // by the folder's length and would be meaningless for a path elsewhere. An old list entry is
    // then removed with KeepFile, since the file of that name is by now the new record.
    if (!path.startsWith(folder) || !record.SaveWithImages()) return false;
    // An entry of the same name (the record just replaced) gives way to the new one at the end.
    if (CFileInfoItem2* old = list->FindItemByPath(path)) list->RemoveItem(old->m_nId, CRuvoFileInfoDoc::KeepFile);
    list->AddWrittenRecord(path.mid(folder.size()), record);
    ++m_session.m_nRecordsWritten;
    // The folder's list on disk names every record as soon as it is written, and the album knows
    // the XML folder: an import that is stopped keeps every photo it has written. A list that
    // cannot be written so stays changed: the end of the medium saves it with its message.
    m_listWriter.Start(list);
    // An album without a path has not been saved yet and has no file to update, so it just stays
    // modified.
    if (m_doc->IsModified() && !m_doc->GetPathName().isEmpty()) m_doc->OnSaveDocument(m_doc->GetPathName());
    m_album.UpdateViews();
    return true;
}

// Also called from the destructor, where m_doc may be null if no import was ever started.
void CXmlImportEngine::finishListWrite() {
    m_listWriter.Finish(m_doc ? m_doc->m_pCurFileInfoDoc : nullptr);
}

// ---------------------------------------------------------------------------------------------
// The element handler

int CXmlImportEngine::handleElement(const Row& row, const QString& element, const QByteArray& raw) {
    // Tested before decoding, so badly coded text in an element that is not used causes no
    // message.
    if (row.kind == Elem::None) return Done;
    QString text;
    // DecodeElementText puts its own message into m_strError, so the result can be returned as it
    // is.
    if (!XmlImportFile::DecodeElementText(raw, element, &text, &m_strError)) return BadForm;
    const QString photoName = m_photo ? m_photo->fileName : QString();
    // A missing or doubtful value the photo keeps as delivered: nothing of it is lost.
    auto photoValue = [&](const char* what) {
        return setRemark(BadValue, FormatText(Strings::get(IDS_PHOTO_VALUE), {photoName, QString::fromUtf8(what)}));
    };

    switch (row.kind) {
    case Elem::None:
        return Done;
    // The two folder names are checked but not used: pictures are looked for in PIC and DRA beside
    // PHOTO.XML whatever is written here.
    case Elem::PhotoFolder:
        if (text != u"PHOTO/PIC")
            return setError(BadValue, FormatText(Strings::get(IDS_TAG_VALUE),
                                                 {QStringLiteral("写真フォルダ名は、PHOTO/PICでなければなりません")}));
        return Done;
    case Elem::FigureFolder:
        if (text != u"PHOTO/DRA")
            return setError(BadValue, FormatText(Strings::get(IDS_TAG_VALUE),
                                                 {QStringLiteral("参考図フォルダ名は、PHOTO/DRAでなければなりません")}));
        return Done;
    case Elem::FirstMedium:
    case Elem::MediaRemark:
        return firstMediumValue(row.param, element, text);
    case Elem::Kouji:
        return storeKouji(row.param, element, text);
    case Elem::KoujiDate:
        return storeKoujiDate(row.param, element, text);
    case Elem::Serial:
        return startPhoto(text);
    case Elem::PhotoFileName:
        return photoFileName(text);
    case Elem::PhotoJapaneseName:
        // Not tested with onThisMedium, because the メディア番号 that decides this may still follow.
        // mediaNumber copies the name into the record.
        if (m_photo) m_photo->japaneseName = namePartWithoutExtension(text);
        return Done;
    case Elem::MediaNo:
        return mediaNumber(text);
    case Elem::PhotoMime: {
        if (!onThisMedium()) return Done;
        if (text.isEmpty()) return photoValue("写真MIMEが、指定されていません");
        int result = Done;
        // Nothing is stored; the call is there so that a photo without a record is reported for
        // this element as for the others.
        recordAvailable(element, &result);  // the record's MIME type follows from its picture
        return result;
    }
    case Elem::Info:
        // The lambda may capture by reference because photoField runs it before returning.
        return photoField(element, text, [&](CDpdFile& r) { r.m_strAttr[row.param] = text; });
    case Elem::Major: {
        if (!onThisMedium()) return Done;
        if (text.isEmpty()) return photoValue("写真-大分類が、指定されていません");
        // Stored before it is judged: an undefined value is kept as delivered and just remarked
        // on. When there is no record, that failure is returned instead of the remark.
        const int result = photoField(element, text, [&](CDpdFile& r) { r.m_strAttr[2] = text; });
        if (result < 0) return result;
        static const QStringList known = {QStringLiteral("工事"), QStringLiteral("測量"), QStringLiteral("調査"),
                                          QStringLiteral("地質"), QStringLiteral("広報"), QStringLiteral("設計"),
                                          QStringLiteral("その他")};
        if (!known.contains(text)) return photoValue("写真-大分類に、未定義の値が記述されています");
        return Done;
    }
    case Elem::PhotoKind: {
        if (!onThisMedium()) return Done;
        // For version 5 the value is stored without being compared with 写真-大分類.
        if (m_nVersion == 5) return photoField(element, text, [&](CDpdFile& r) { r.m_strAttr[3] = text; });
        int result = Done;
        if (!recordAvailable(element, &result)) return result;
        CDpdFile& r = m_photo->record;
        // Uses the 写真-大分類 already in the record, so that element has to be read before this one.
        if (text.isEmpty() && r.m_strAttr[2] == u"工事")
            result = photoValue("写真-大分類が\"工事\"のときに、写真区分が指定されていません");
        if (!text.isEmpty()) r.m_strAttr[3] = text;
        return result;
    }
    case Elem::KindDetail:
        return kindCondition(row, element, text);
    case Elem::Title:
        if (!onThisMedium()) return Done;
        if (text.isEmpty()) return photoValue("写真タイトルが、指定されていません");
        return photoField(element, text, [&](CDpdFile& r) { r.m_strAttr[7] = text; });
    case Elem::Repeated:
        return repeatedField(row, text);
    case Elem::FigureFile:
        return figureFileName(text);
    case Elem::FigureJapaneseName:
    case Elem::FigureTitle:
    case Elem::FigureMime:
    case Elem::FigureReserve:
        return figureField(row, element, text);
    case Elem::ShotDate: {
        // A missing date is accepted without a message; one that is present but malformed is
        // refused as a whole, and the record's date fields are left as they were.
        if (!onThisMedium() || text.isEmpty()) return Done;
        QString y, m, d;
        if (!IsValidDateYMD(text, u'-', &y, &m, &d))
            return setError(BadForm, FormatText(Strings::get(IDS_PHOTO_FORMAT), {photoName, QStringLiteral("撮影年月日")}));
        return photoField(element, text, [&](CDpdFile& r) {
            r.m_strAttr[13] = y;
            r.m_strAttr[14] = m;
            r.m_strAttr[15] = d;
        });
    }
    case Elem::Representative:
        // A value of 1 sets the flag and another number clears it; an empty element leaves it as
        // it was.
        return photoField(element, text, [&](CDpdFile& r) { r.m_bRepresentative = FieldSplit::toInt(Cp932::fromUnicode(text)) == 1; });
    case Elem::Submission:
        return photoField(element, text, [&](CDpdFile& r) { r.m_bSubmission = FieldSplit::toInt(Cp932::fromUnicode(text)) == 1; });
    }
    return Done;
}

// Later media are compared with an empty string when medium 1 lacked the element, so an empty
// value passes and a filled one is a difference. An element missing from a later medium is not
// noticed, as nothing calls this for it.
int CXmlImportEngine::firstMediumValue(int key, const QString& element, const QString& value) {
    if (m_nMedium == 1) {
        m_session.m_firstMedium.insert(key, value);
        if (key == KeyMediaRemark && m_doc) m_doc->m_strXmlMediaRemark = value;
        return Done;
    }
    if (value != m_session.m_firstMedium.value(key)) return setError(Differs, FormatText(Strings::get(IDS_DIFFERS), {element}));
    return Done;
}

// Here the album document itself holds the values of medium 1 that later media are compared with.
int CXmlImportEngine::storeKouji(int index, const QString& element, const QString& value) {
    if (!m_doc) return Done;
    if (m_nMedium == 1) {
        m_doc->m_strXmlKoujiInfo[index] = value;
        m_doc->SetModifiedFlag();
        return Done;
    }
    if (value != m_doc->m_strXmlKoujiInfo[index]) return setError(Differs, FormatText(Strings::get(IDS_DIFFERS), {element}));
    return Done;
}

// The date takes three neighbouring album strings: a first index of 5 fills 5, 6 and 7 with year,
// month and day, and the date at 8 fills 8 to 10. An empty date stores, or is compared with, three
// empty strings.
int CXmlImportEngine::storeKoujiDate(int first, const QString& element, const QString& value) {
    QString parts[3];
    // Checked before the comparison, so a malformed date on a later medium is reported as a bad
    // format and does not end the medium.
    if (!value.isEmpty() && !IsValidDateYMD(value, u'-', &parts[0], &parts[1], &parts[2]))
        return setError(BadForm, FormatText(Strings::get(IDS_VALUE_FORMAT), {element}));
    if (!m_doc) return Done;
    for (int i = 0; i < 3; ++i) {
        QString& stored = m_doc->m_strXmlKoujiInfo[first + i];
        if (m_nMedium == 1) {
            stored = parts[i];
            m_doc->SetModifiedFlag();
        } else if (stored != parts[i]) {
            return setError(Differs, FormatText(Strings::get(IDS_DIFFERS), {element}));
        }
    }
    return Done;
}

// ---------------------------------------------------------------------------------------------
// Photos

int CXmlImportEngine::startPhoto(const QString& text) {
    // The previous photo has to be written before m_photo is replaced, as its record lives inside
    // it.
    finishPhoto();
    m_photo = std::make_unique<Photo>();
    // Accepts 1 to 9999999 without leading zeros: "12" passes, "0012" does not. allDigits must
    // come before text[0], which an empty string does not have. The new photo stays open even if
    // its number is refused.
    if (text.size() > 7 || !allDigits(text) || text[0] == u'0')
        return setError(BadForm, FormatText(Strings::get(IDS_VALUE_FORMAT),
                                            {FormatText(QStringLiteral("シリアル番号: '%s'"), {text})}));
    m_photo->serial = text.toUInt();
    return Done;
}

int CXmlImportEngine::photoFileName(const QString& text) {
    // A 写真ファイル名 always belongs to a photo of its own, even when its シリアル番号 is missing.
    if (!m_photo || m_photo->fileNameSeen) {
        finishPhoto();
        m_photo = std::make_unique<Photo>();
    }
    // Set before the checks below, which may return early.
    m_photo->fileNameSeen = true;
    // The record the photo is to have: its path names the photo in every log line, also when the
    // name is refused below and no record is made.
    m_photo->recordPath = (m_doc ? m_doc->m_strPhotoRoot : QString()) + QStringLiteral("XML/") +
                          (text.isEmpty() ? QString() : RecordFileName(text));

    quint32& count = m_session.m_nPhotoCount;
    ++count;
    const quint32 total = m_session.m_nPhotoTotal;
    // Beyond 10000 photos the bar is set in ten-thousandths: photo 5000 of 25000 gives 2000. The
    // product is formed in 64 bits because 32 would overflow from photo 429497 on.
    if (total > 10000) m_progress.SetPhotoBarPos(int(quint64(count) * 10000 / total));
    else m_progress.StepPhotoBar();
    // On medium 1 the total is still being counted, so a question mark stands in its place.
    m_progress.SetPhotoCounter(m_nMedium > 1 ? FormatText(QStringLiteral("%lu/%lu"), {count, total})
                                             : FormatText(QStringLiteral("%lu/?"), {count}));
    m_progress.SetPhotoLine(FormatText(QStringLiteral("写真ファイル '%s' を読み出しています..."), {text}));
    m_progress.Repaint();
    // Counts refused names as well, so that the total matches the count that later media reach
    // with the same list.
    if (m_nMedium == 1) ++m_session.m_nPhotoTotal;

    // Leaves fileName empty, so mediaNumber will make no record for this photo.
    auto refuse = [&](const QString& why) {
        return setError(BadForm, FormatText(Strings::get(IDS_PHOTO_FORMAT), {text, why}));
    };
    // The limits are in CP932 bytes. The longest name is "P1234567.JPG" with 12; "P.JPG" has 5 and
    // passes here, but fails the digit check for want of a number.
    const int bytes = Cp932::byteLength(text);
    if (bytes < 5 || bytes > 12) return refuse(QStringLiteral("写真ファイル名の文字列長が不正です"));
    if (!text.endsWith(QStringLiteral(".JPG"))) return refuse(QStringLiteral("写真ファイル名の拡張子が、\"JPG\"ではありません。"));
    if (!text.startsWith(u'P')) return refuse(QStringLiteral("写真ファイル名が、\"P\"から始まっていません。"));
    // Leaves out the leading P and the four characters of ".JPG": of the 12 in "P0000123.JPG", the
    // 7 from index 1 are tested.
    if (!allDigits(text.mid(1, text.size() - 5)))
        return refuse(QStringLiteral("写真ファイル名で、連番として不正な文字が使用されています。"));
    m_photo->fileName = text;
    return Done;
}

// The step that makes the record. File name, serial number and Japanese name were read before and
// are copied in here; elements that follow write into the record directly.
int CXmlImportEngine::mediaNumber(const QString& text) {
    if (!m_photo) m_photo = std::make_unique<Photo>();
    Photo& photo = *m_photo;
    auto invalid = [&](int result, int id, const char* what) {
        return setError(result, FormatText(Strings::get(id), {photo.fileName, QString::fromUtf8(what)}));
    };
    if (text.isEmpty()) return invalid(BadValue, IDS_PHOTO_VALUE, "メディア番号が、指定されていません");
    // Eight digits at most keep the value within an int, so toInt below cannot overflow.
    if (text.size() > 8) return invalid(BadValue, IDS_PHOTO_VALUE, "メディア番号が、8桁を超えています");
    if (!allDigits(text)) return invalid(BadForm, IDS_PHOTO_FORMAT, "メディア番号に、不正な文字が使用されています。");
    const int number = text.toInt();
    photo.mediaNo = number;
    // The highest number seen on medium 1 is taken as the number of media: photos on 1, 3 and 2
    // give 3.
    if (m_nMedium == 1 && number > m_session.m_nMediaCount) m_session.m_nMediaCount = number;
    // For a photo on another medium it is enough to have noted the number; onThisMedium now keeps
    // its remaining elements out.
    if (number != m_nMedium || photo.skipped) return Done;

    // A second メディア番号 of one photo: what was read so far is written first.
    if (photo.loaded) {
        storePhoto(photo);
        // storePhoto leaves this flag to its callers. If it stayed set and the new record failed,
        // finishPhoto would store a closed record.
        photo.loaded = false;
    }
    const QString element = QStringLiteral("メディア番号");
    if (photo.fileName.isEmpty())  // its 写真ファイル名 was refused: there is no picture to read
        return setError(Failed, FormatText(Strings::get(IDS_RECORD_OPEN), {photo.recordPath, element}));

    const QString name = RecordFileName(photo.fileName);
    const QString pic = pictureFolder("PIC");
    // Empty when either the folder or the file is missing. The outside check below is passed over
    // in that case, and the isFile test reports the missing picture.
    const QString picture = FindEntryNoCase(pic, photo.fileName);
    if (!picture.isEmpty() && !insideFolder(picture, pic))
        return invalid(BadValue, IDS_PHOTO_VALUE, "写真ファイルが、PICフォルダの外を指しています");
    // A missing picture makes no record (and replaces none). It is named once, here: the later
    // elements of the photo only say that there is no record for them.
    if (!QFileInfo(picture).isFile()) {
        ++m_session.m_nPicturesMissing;
        return setError(Failed, FormatText(Strings::get(IDS_NO_PICTURE),
                                           {photo.fileName, pic.isEmpty() ? QDir(m_strFolder).filePath(QStringLiteral("PIC")) : pic}));
    }
    const FileResult added = ImportFileToXmlFolder(picture, name, photo.record);
    if (added == Kept) {
        // From here onThisMedium is false for this photo, so its other elements pass without a
        // message each.
        photo.skipped = true;
        return setError(Failed, FormatText(QStringLiteral("写真ファイル '%s' は、既存の写真情報ファイルを残したため、読み込みませんでした。"),
                                           {photo.fileName}));
    }
    if (added == NotAdded) {
        photo.record.Close();
        return setError(Failed, FormatText(Strings::get(IDS_RECORD_OPEN), {photo.recordPath, element}));
    }
    // Set once the record exists; until then photoField refuses to write into it.
    photo.loaded = true;
    photo.record.m_dwSerial = photo.serial;
    // Cuts ".dpd" off again: "P0000123.dpd" gives "P0000123".
    photo.record.m_strImportName = name.left(name.size() - 4);
    photo.record.m_strJapaneseName = photo.japaneseName;
    photo.record.m_nMediaNo = number;
    return Done;
}

// Writes to result only when it returns false, so callers can set it to Done beforehand and return
// it unchanged.
bool CXmlImportEngine::recordAvailable(const QString& element, int* result) {
    if (m_photo && m_photo->loaded) return true;
    *result = setError(Failed, FormatText(Strings::get(IDS_RECORD_OPEN),
                                          {m_photo ? m_photo->recordPath : QString(), element}));
    return false;
}

int CXmlImportEngine::photoField(const QString& element, const QString& text,
                                 const std::function<void(CDpdFile&)>& set) {
    // An empty element is no error and does not clear what the record holds. It is sorted out
    // before the record is asked for, so it causes no message for a photo without one either.
    if (!onThisMedium() || text.isEmpty()) return Done;
    int result = Done;
    if (!recordAvailable(element, &result)) return result;
    set(m_photo->record);
    return Done;
}

// Compares 工種, 種別 and 細別 with the 写真区分 read before them. A mismatch is just a remark: the value is
// stored at the end either way.
int CXmlImportEngine::kindCondition(const Row& row, const QString& element, const QString& text) {
    if (!onThisMedium()) return Done;
    const int index = row.param;  // 4 工種, 5 種別, 6 細別
    if (m_nVersion == 5) return photoField(element, text, [&](CDpdFile& r) { r.m_strAttr[index] = text; });
    int result = Done;
    if (!recordAvailable(element, &result)) return result;
    CDpdFile& r = m_photo->record;
    const QString kind = r.m_strAttr[3];
    // The longer wording counts as "other" in versions 3 and 4, but not in version 2.
    const bool other = kind == u"その他" || (m_nVersion != 2 && kind == u"その他（公害、環境、補償等）");
    const bool quality = kind == u"品質管理写真", form = kind == u"出来形管理写真";
    const bool startEnd = kind == u"着手前及び完成写真", disaster = kind == u"災害写真", safety = kind == u"安全管理写真";
    const QString name = index == 4 ? QStringLiteral("工種") : index == 5 ? QStringLiteral("種別") : QStringLiteral("細別");
    auto message = [&](const QString& what) {
        result = setRemark(BadValue, FormatText(Strings::get(IDS_PHOTO_VALUE), {m_photo->fileName, what}));
    };
    // 工種 is required for quality and finished-form photos and unexpected for start/end, disaster
    // and other photos. For safety photos it may be present or absent.
    if (index == 4) {
        if (text.isEmpty() && (quality || form))
            message(QStringLiteral("写真区分が\"品質管理写真\"または\"出来形管理写真\"のときに、工種が指定されていません"));
        else if (!text.isEmpty() && (startEnd || disaster || other))
            message(QStringLiteral("写真区分が\"着手前及び完成写真\"または\"災害写真\"または\"その他\"のときに、工種が指定されています"));
    } else {
        // 種別 and 細別 are required for finished-form photos alone. For a 品質管理写真, a 工種 must be given
        // while a 種別 draws a remark.
        if (text.isEmpty() && form)
            message(QStringLiteral("写真区分が\"出来形管理写真\"のときに、%1が指定されていません").arg(name));
        else if (!text.isEmpty() && (startEnd || safety || quality || disaster || other))
            message(QStringLiteral("写真区分が\"着手前及び完成写真\"または\"安全管理写真\"または\"品質管理写真\"または\"災害写真\"または\"その他\"のときに、%1が指定されています")
                        .arg(name));
    }
    if (!text.isEmpty()) r.m_strAttr[index] = text;
    return result;
}

int CXmlImportEngine::repeatedField(const Row& row, const QString& text) {
    if (!onThisMedium() || text.isEmpty()) return Done;
    int& count = m_photo->repeatCount[row.param];
    // The first value gets slot 0 and the third slot 2; a fourth raises the count to 3 and is
    // refused. Empty elements returned above, so they use up no slot.
    if (++count >= 3) return setError(TooMany, QString::fromUtf8(kRepeatMessages[row.param]));
    const int n = count;
    return photoField(QString::fromUtf8(row.param == KoushuReserve ? "工種区分予備"
                                        : row.param == ShotReserve ? "撮影情報予備"
                                        : row.param == ControlReserve ? "施工管理値予備"
                                                                      : "写真情報予備"),
                      text, [&](CDpdFile& r) { repeatSlot(r, row.param, n) = text; });
}

// ---------------------------------------------------------------------------------------------
// Reference figures

int CXmlImportEngine::figureFileName(const QString& text) {
    if (!onThisMedium()) return Done;
    Photo& photo = *m_photo;
    // The state of the previous figure ends here. figureCount is not reset, since it numbers the
    // figures of the whole photo.
    photo.figureName = text;
    photo.figureReserveCount = -1;
    photo.figureDropped = false;
    // A figure that is not taken in leaves no entry: its fields are passed over, and the next
    // figure takes its place, so that the record's figures have no gap.
    auto drop = [&](int result, const QString& why) {
        photo.figureDropped = true;
        return figureNotRead(result, why);
    };
    auto invalid = [&](const char* what) {
        return drop(BadValue, FormatText(Strings::get(IDS_PHOTO_VALUE), {photo.fileName, QString::fromUtf8(what)}));
    };
    if (text.isEmpty()) {
        // No place has been taken yet, so nothing has to be given back; the flag makes figureField
        // pass over the fields that belong to this figure.
        photo.figureDropped = true;
        return setError(BadValue, FormatText(Strings::get(IDS_PHOTO_VALUE),
                                             {photo.fileName, QStringLiteral("参考図ファイル名が指定されていません")}));
    }
    // Returns before GiveBack exists, so the count stays above 2 and the fields of this figure are
    // reported as too many.
    if (++photo.figureCount > 2)
        return setError(TooMany, FormatText(Strings::get(IDS_TOO_MANY_FIGURES), {text, text}));
    const int n = photo.figureCount;
    // From here a figure that is not taken in gives its place back.
    struct GiveBack {
        Photo& photo;
        int n;
        ~GiveBack() {
            // Runs at every return below, so a failing path just has to set figureDropped. If
            // figure 0 was stored and figure 1 is dropped, the count goes back to 0 and the next
            // figure gets place 1.
            if (photo.figureDropped && photo.figureCount == n) --photo.figureCount;
        }
    } giveBack{photo, n};

    // The name is data of the delivery: it names a file of the DRA folder and nothing else.
    if (text.contains(u'/') || text.contains(u'\\') || text.contains(u':') || text.contains(QStringLiteral("..")))
        return invalid("参考図ファイル名に、フォルダやドライブは指定できません");
    // The suffix may be in either case here, unlike the extension of a photo file name.
    const QString suffix = QFileInfo(text).suffix();
    if (suffix.compare(QLatin1String("JPG"), Qt::CaseInsensitive) != 0 &&
        suffix.compare(QLatin1String("TIF"), Qt::CaseInsensitive) != 0)
        return invalid("参考図ファイル名として、不正なファイル形式になっています");
    const QString element = QStringLiteral("参考図ファイル名");
    int result = Done;
    if (!recordAvailable(element, &result)) {
        // Drops the figure, so that its title, MIME type and other fields do not each repeat the
        // message about the missing record.
        photo.figureDropped = true;
        return result;
    }

    const QString dra = pictureFolder("DRA");
    const QString figure = FindEntryNoCase(dra, text);
    if (figure.isEmpty() || !QFileInfo(figure).isFile())
        return drop(Failed, QStringLiteral("指定された参考図ファイル名は、存在しません。"));
    // Comes after the existence test, because insideFolder also says no for a file that does not
    // exist, and the message would then be wrong.
    if (!insideFolder(figure, dra)) return invalid("参考図ファイルが、DRAフォルダの外を指しています");

    CDibImage picture;
    QString converted;  // the JPEG a TIFF figure became
    bool loaded;
    {
        StatusProgressHost* host = StatusProgressHost::instance();
        QProgressBar* bar = host ? host->beginProgress() : nullptr;
        // The content decides, not the suffix: a TIFF delivered under a .JPG name is converted as
        // well.
        if (IsTiffFile(figure)) {
            converted = ConvertTiffToJpeg(figure, &picture);
            loaded = !converted.isEmpty();
        } else {
            // Reduced to the thumbnail size, as these pixels serve just the thumbnail below; the
            // record takes the JPEG file itself. A return of 0 means success.
            loaded = picture.LoadFitted(figure, 160, 120, true) == 0;
        }
        if (host && bar) host->endProgress(bar);
    }
    if (!loaded) {
        Prompt::warn(FormatText(Strings::get(IDS_UNSUPPORTED_TYPE), {u'.' + suffix}), m_progress.Owner());
        photo.figureDropped = true;
        return setError(Failed, FormatText(Strings::get(IDS_FIGURE_NOT_READ), {text, photo.fileName}));
    }
    // The record stores a JPEG figure's bytes straight from the medium when the photo is written;
    // a TIFF figure as the JPEG it became, as a BMP photo is stored: every window that shows a
    // figure, and the export, read JPEG.
    CDpdFile& r = photo.record;
    if (converted.isEmpty()) {
        // Pictures, picture names and thumbnails are numbered one higher than figures: figure 0 is
        // picture 1. The arrays m_addedInfo, m_figureSize and m_figureStrokes use n itself.
        r.UsePictureFile(n + 1, figure);
    } else {
        r.SetPictureFile(n + 1, converted);
        // Read by figureField, which then writes "image/jpeg" in place of the delivered MIME type.
        photo.figureConverted[n] = true;
    }
    r.m_figureSize[n] = QSize(0, 0);
    // qDeleteAll frees the strokes but leaves their pointers in the container, so it must be
    // followed by clear.
    qDeleteAll(r.m_figureStrokes[n]);
    r.m_figureStrokes[n].clear();
    r.m_addedInfo[n].m_strExt = converted.isEmpty() ? u'.' + suffix : QStringLiteral(".JPG");
    r.m_addedInfo[n].m_strFileName = QFileInfo(text).completeBaseName();
    // The name as delivered, also for a converted TIFF; m_strExt above carries the extension of
    // what is stored.
    r.m_strPictureName[n + 1] = text;
    QByteArray& thumb = r.m_thumbnail[n + 1];
    // GetFittedBits writes straight into this buffer, so it must have its full size first; the
    // zeros also remove what an earlier thumbnail left.
    thumb.fill('\0', CDpdFile::kThumbBytes);
    picture.GetFittedBits(160, 120, thumb.data());
    return Done;
}

// Looks for the two TIFF signatures, "II" for little-endian and "MM" for big-endian files. A file
// that cannot be opened, or is shorter than four bytes, counts as no TIFF.
bool CXmlImportEngine::IsTiffFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    // The length is given because the signatures contain a zero byte, at which a plain string
    // would end.
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4);
}

// Returns the path of a temporary JPEG and leaves the decoded picture in *picture for the
// thumbnail. An empty path means failure, and no temporary file is left behind then.
QString CXmlImportEngine::ConvertTiffToJpeg(const QString& path, CDibImage* picture) {
    QImage image;
    {
        QImageReader reader(path, "tiff");
        image = reader.read();  // the first page; the reader refuses what would not fit in memory
    }
    if (image.isNull() || !picture->CreateFromDC(image, image.rect())) return QString();
    // Lets go of the decoded page before encoding starts, as a scanned page can take much memory.
    image = QImage();
    const QString work = FileUtil::createTempFile(QStringLiteral("XDF"));
    if (work.isEmpty()) return QString();
    if (!picture->SaveJpeg(work)) {
        QFile::remove(work);
        return QString();
    }
    return work;
}

int CXmlImportEngine::figureField(const Row& row, const QString& element, const QString& text) {
    if (!onThisMedium()) return Done;
    Photo& photo = *m_photo;
    // Tested before figureDropped, so the fields of a fourth figure are reported one by one, while
    // those of a dropped figure pass silently.
    if (photo.figureCount > 2)
        return setError(TooMany, FormatText(Strings::get(IDS_TOO_MANY_FIGURES), {photo.figureName, text}));
    if (photo.figureDropped) return Done;  // named once, at its 参考図ファイル名
    // Version 2 has one reserve field for a figure; the later versions may repeat it up to three
    // times.
    const bool severalReserves = row.kind == Elem::FigureReserve && m_nVersion != 2;
    // Counted before the empty test, so an empty element does use up its place: with the second
    // one empty, the third still goes to m_strReserve3.
    if (severalReserves) ++photo.figureReserveCount;
    // A count below 0 means that no 参考図ファイル名 has been taken in yet, so there is no entry to fill.
    if (text.isEmpty() || photo.figureCount < 0) return Done;
    if (severalReserves && photo.figureReserveCount > 2)
        return setError(TooMany, FormatText(QStringLiteral("ルボでは、付加情報予備は、３つまでしか設定できません。(参考図ファイル名：%s)"),
                                            {photo.figureName}));
    const int n = photo.figureCount, reserve = photo.figureReserveCount;
    return photoField(element, text, [&](CDpdFile& r) {
        CAddedInfo& info = r.m_addedInfo[n];
        switch (row.kind) {
        case Elem::FigureJapaneseName: info.m_strJapaneseName = namePartWithoutExtension(text); break;
        case Elem::FigureTitle: info.m_strTitle = text; break;
        // A figure kept as a JPEG says so, whatever type it was delivered in.
        case Elem::FigureMime: info.m_strMime = photo.figureConverted[n] ? QStringLiteral("image/jpeg") : text; break;
        default:
            // In version 2 the reserve count is not advanced, so the value goes to the first
            // field.
            if (!severalReserves || reserve == 0) info.m_strReserve1 = text;
            else if (reserve == 1) info.m_strReserve2 = text;
            else info.m_strReserve3 = text;
            break;
        }
    });
}

// Runs when a photo ends, outside the handling of its own elements, so it counts and logs a
// failure itself. The record is closed whether or not it was written.
void CXmlImportEngine::storePhoto(Photo& photo) {
    if (!StoreXmlRecord(photo.record)) {
        ++m_session.m_nNotRead;
        m_progress.AppendLog(FormatText(Strings::get(IDS_RECORD_SAVE), {photo.recordPath, photo.fileName}));
        m_progress.Repaint();
    }
    photo.record.Close();
}

// Safe to call with no photo open, which is the case at the first シリアル番号. A photo whose record was
// not made, such as one on another medium, is simply let go.
void CXmlImportEngine::finishPhoto() {
    if (!m_photo) return;
    if (m_photo->loaded) storePhoto(*m_photo);
    // After storePhoto this is a second Close on the same record; for a photo that was not loaded
    // it is the first.
    m_photo->record.Close();
    m_photo.reset();
}
