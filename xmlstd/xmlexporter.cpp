// The writer pass: folders, DTD, the PHOTO.XML text and the record walk with its picture copies.
// The drivers of one export and the media plan are in xmlexporter_media.cpp.
#include "xmlexporter.h"

#include "xmlrecordreadahead.h"
#include "xmlstandard.h"

#include "framework/cp932.h"
#include "framework/fieldsplit.h"
#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/resourcefile.h"
#include "framework/strings.h"
#include "model/album/categoryitem.h"
#include "model/record/dpdfile.h"
#include "model/folderlist/fileinfoitem2.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"
#include "model/folderlist/ruvofileinfodoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

enum {
    IDS_MAKER_TAG = 1100,
    IDS_NO_XML_FOLDER = 2128,
    IDS_NO_FOLDER_PATH = 2129,
    IDS_MKDIR_FAILED = 2132,
    IDS_NO_SPACE = 2133,
    IDS_DIVIDE_TOO_SMALL = 2134,
    IDS_XML_FAILED = 2135,
    IDS_NO_DISK = 2214,
    IDS_MAKER_NAME = 9701,
    IDS_MAKER_CONTACT = 9702,
    IDS_DTD_FAILED = 9703,
    IDS_LIST_UNREADABLE = 9704,
    IDS_FOLDER_UNREADABLE = 9852,
    IDS_PATH_TOO_LONG = 9705,
    IDS_RECORD_UNREADABLE = 9707,
    IDS_DPX_LEFT_OUT = 9708,
};

constexpr int kBarLimit = 32767;             // the bars count in steps up to this many items
constexpr qint64 kCopyBufferSize = 1 << 20;  // one read and one write per MiB of picture
constexpr int kPathLimit = 260;              // MAX_PATH of the media's platform, terminator included

QString count(quint64 done, quint64 total) { return FormatText(QStringLiteral("%lu / %lu"), {done, total}); }

int barPos(quint64 done, quint64 total) {
    return int(total > kBarLimit ? done * kBarLimit / total : done);
}

// Element text: "&", "<" and ">" escaped; a lone line feed becomes CR LF, as the text mode of the
// file would write it (CR LF stays CR LF).
QString escaped(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'&') out += QStringLiteral("&amp;");
        else if (c == u'<') out += QStringLiteral("&lt;");
        else if (c == u'>') out += QStringLiteral("&gt;");
        else if (c == u'\n' && (i == 0 || value[i - 1] != u'\r')) out += QStringLiteral("\r\n");
        else out += c;
    }
    return out;
}

// A decimal string as the C library's atoi reads it (no number: 0).
int atoiOf(const QString& s) { return FieldSplit::toInt(s.toLatin1()); }

QString dateText(const QString& y, const QString& m, const QString& d) {
    return FormatText(QStringLiteral("%04d-%02d-%02d"), {atoiOf(y), atoiOf(m), atoiOf(d)});
}

QString joinPath(const QString& folder, const QString& name) { return withSlash(folder) + name; }

} // namespace

// ---------------------------------------------------------------------------------------------
// The PHOTO.XML text: CP932 lines with CR LF, counted; written to a device, or only counted.

class CXmlExporter::Out {
public:
    explicit Out(QIODevice* device) : m_device(device) {}

    void line(const QString& text) {
        m_buffer += Cp932::fromUnicode(text);
        m_buffer += "\r\n";
        if (m_buffer.size() >= 1 << 16) flush();
    }
    // indent spaces, then <name>value</name> with the value escaped.
    void element(int indent, const QString& name, const QString& value) {
        line(QString(indent, u' ') + u'<' + name + u'>' + escaped(value) + QStringLiteral("</") + name + u'>');
    }
    bool flush() {
        m_bytes += quint64(m_buffer.size());
        if (m_device && !m_buffer.isEmpty() && m_device->write(m_buffer) != m_buffer.size()) m_failed = true;
        m_buffer.clear();
        return !m_failed;
    }
    quint64 bytes() const { return m_bytes + quint64(m_buffer.size()); }
    bool failed() const { return m_failed; }

private:
    QIODevice* m_device;
    QByteArray m_buffer;
    quint64 m_bytes = 0;
    bool m_failed = false;
};

// The PHOTO.XML a pass writes: a unique temporary file beside it that takes the name only when the
// pass completes, so a failed pass leaves no half file. It gets the mode the user's files get (a
// replaced PHOTO.XML keeps its own), so that everyone who may read the delivery can read it. It is
// not forced out to the disk: neither are the pictures, and forcing one file out would wait for
// every picture written before it.
class CXmlExporter::PendingFile {
public:
    explicit PendingFile(const QString& target) : m_target(target) {}
    ~PendingFile() { discard(); }
    bool open() {
        m_file.setFileName(FileUtil::createReplacementFile(m_target, QStringLiteral("PHOTO")));
        return !m_file.fileName().isEmpty() && m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    QIODevice* device() { return &m_file; }
    bool commit() {
        const bool written = m_file.flush() && m_file.error() == QFileDevice::NoError;
        m_file.close();
        if (!written || m_file.error() != QFileDevice::NoError) return false;
        // One step: an existing PHOTO.XML is replaced, never first removed.
        if (!FileUtil::replaceWith(m_file.fileName(), m_target)) return false;
        m_file.setFileName(QString());
        return true;
    }
    void discard() {
        if (m_file.isOpen()) m_file.close();
        if (!m_file.fileName().isEmpty()) QFile::remove(m_file.fileName());
        m_file.setFileName(QString());
    }

private:
    QString m_target;
    QFile m_file;
};

bool CXmlExporter::replaceFile(const QString& target, const QByteArray& bytes) {
    PendingFile file(target);
    return file.open() && file.device()->write(bytes) == bytes.size() && file.commit();
}

// What one pass carries through the walk.
struct CXmlExporter::PassState {
    quint32 flags = 0;
    int disk = 1;
    quint32 serial = 1;
    quint32 figure = 1;
    QString pic, dra;
    QSet<quint32> visited;  // a damaged album's looping ids are walked once
    // Why the walk stopped, where the pass has no log to say it in: shown when the pass ends.
    QStringList untold;
};

CXmlExporter::CXmlExporter(CRuvo11Doc* doc, XmlExportView* view) : m_pDoc(doc), m_pView(view) {}

CXmlExporter::~CXmlExporter() = default;

QString CXmlExporter::OutputFolder() const {
    return withoutSlash(m_strOutputFolder);
}

QString CXmlExporter::BaseFolder(quint32 flags, int disk) const {
    if (!(flags & XMLEXP_DIVIDE)) return OutputFolder();
    return joinPath(OutputFolder(), QStringLiteral("DISK%1").arg(disk));
}

bool CXmlExporter::FitsPathLimit(const QString& folder) {
    const QString base = withoutSlash(folder);
    // The deepest file: <folder>/DISKnnn/PHOTO/DRA/D0000000.JPG (a delivery of up to 999 media).
    return base.size() + int(qstrlen("/DISK999/PHOTO/DRA/D0000000.JPG")) < kPathLimit;
}

quint64 CXmlExporter::DtdSize() const {
    const qint64 size = Resources::size(QStringLiteral("DTD"), unsigned(XmlStandard::issue(m_pDoc->m_nXmlStandard).dtdResource));
    return size > 0 ? quint64(size) : 0;
}

void CXmlExporter::log(quint32 flags, const QString& text) {
    if ((flags & XMLEXP_LOG) && m_pView) m_pView->AppendLog(text);
}

void CXmlExporter::showProgress(quint32 flags, bool force) {
    if ((flags & XMLEXP_LOG) && m_pView) m_pView->Repaint(force);
}

bool CXmlExporter::fail(int stringId, quint32 flags) {
    const QString text = Strings::get(stringId);
    log(flags, text);
    if (m_pView) m_pView->Repaint(true);
    Prompt::warn(text, m_pView ? m_pView->MessageOwner() : nullptr);
    return false;
}

bool CXmlExporter::makeFolder(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    // Every missing level is made here, and noted, so that a failed export takes them away again.
    QStringList missing;
    for (QString p = path; !p.isEmpty() && !QFileInfo::exists(p); p = GetParentFolder(p)) {
        missing.prepend(p);
        if (GetParentFolder(p) == p) break;
    }
    for (const QString& p : std::as_const(missing)) {
        if (!QDir().mkdir(p)) return false;
        m_madeFolders.append(p);
    }
    return QFileInfo(path).isDir();
}

void CXmlExporter::removeMadeFolders() {
    // Only the top of each made branch is removed, with everything in it: all of it was made by
    // this export. Folders that existed before are never touched.
    const QSet<QString> made(m_madeFolders.cbegin(), m_madeFolders.cend());
    for (const QString& folder : std::as_const(m_madeFolders))
        if (!made.contains(GetParentFolder(folder))) QDir(folder).removeRecursively();
    m_madeFolders.clear();
}

// ---------------------------------------------------------------------------------------------
// Header and footer

void CXmlExporter::writeHeader(Out& out) const {
    const int version = m_pDoc->m_nXmlDtdVersion;
    const int index = m_pDoc->m_nXmlStandard;
    out.line(QStringLiteral("<?xml version=\"1.0\" encoding=\"shift_jis\" ?>"));
    out.line(FormatText(QStringLiteral("<!DOCTYPE photodata SYSTEM \"PHOTO%02d.DTD\" >"), {version}));
    out.line(FormatText(QStringLiteral("<photodata DTD_version=\"%02d\">"), {version}));
    out.line(QStringLiteral(" <基礎情報>"));
    out.element(2, QStringLiteral("写真フォルダ名"), QStringLiteral("PHOTO/PIC"));
    out.element(2, QStringLiteral("参考図フォルダ名"), QStringLiteral("PHOTO/DRA"));
    if (index == 0 || index == 1) {
        out.element(2, QStringLiteral("適用基準"), QString::fromUtf16(XmlStandard::ApplicableStandard2002));
        out.element(2, QStringLiteral("媒体情報予備"), m_pDoc->m_strXmlMediaRemark);
    } else {
        out.element(2, QStringLiteral("適用要領基準"), XmlStandard::applicableStandardValue(index).left(31));
    }
    out.line(QStringLiteral(" </基礎情報>"));
    if (version == 2) {
        out.line(QStringLiteral(" <ソフトウェア情報>"));
        out.element(2, QStringLiteral("ソフトウェア名"), QStringLiteral("デジタル工事アルバムルボ"));
        out.element(2, QStringLiteral("バージョン情報"), QStringLiteral("Ver.3.0"));
        out.element(2, QStringLiteral("メーカ名"), Strings::get(IDS_MAKER_NAME));
        out.element(2, QStringLiteral("メーカ連絡先"), Strings::get(IDS_MAKER_CONTACT));
        out.line(QStringLiteral(" </ソフトウェア情報>"));
    }
}

void CXmlExporter::writeKoujiInfo(Out& out) const {
    const QString* s = m_pDoc->m_strXmlKoujiInfo;
    auto always = [&](const char16_t* name, const QString& v) { out.element(2, QString::fromUtf16(name), v); };
    auto notEmpty = [&](const char16_t* name, const QString& v) {
        if (!v.isEmpty()) always(name, v);
    };
    out.line(QStringLiteral(" <工事情報>"));
    out.line(QStringLiteral("  <工事件名等>"));
    always(u"発注年度", s[0]);
    always(u"工事番号", s[1]);
    notEmpty(u"河川-路線名等", s[2]);
    always(u"工事名称", s[3]);
    always(u"工事箇所", s[4]);
    always(u"工期開始日", dateText(s[5], s[6], s[7]));
    always(u"工期終了日", dateText(s[8], s[9], s[10]));
    out.line(QStringLiteral("  </工事件名等>"));
    out.line(QStringLiteral("  <発注者情報>"));
    always(u"発注者-大分類", s[11]);
    notEmpty(u"発注者-中分類", s[12]);
    notEmpty(u"発注者-小分類", s[13]);
    always(u"発注者コード", s[14]);
    out.line(QStringLiteral("  </発注者情報>"));
    out.line(QStringLiteral("  <請負者情報>"));
    always(u"請負者名", s[15]);
    notEmpty(u"請負者コード", s[16]);
    out.line(QStringLiteral("  </請負者情報>"));
    notEmpty(u"請負者備考", s[18]);
    out.line(QStringLiteral(" </工事情報>"));
}

void CXmlExporter::writeFooter(Out& out) const {
    if (m_pDoc->m_nXmlDtdVersion >= 3)
        out.line(QStringLiteral("<ソフトメーカ用TAG>") + escaped(Strings::get(IDS_MAKER_TAG)) + QStringLiteral("</ソフトメーカ用TAG>"));
    out.line(QStringLiteral("</photodata>"));
}

quint64 CXmlExporter::EstimateHeaderSize() const {
    Out counter(nullptr);
    writeHeader(counter);
    if (m_pDoc->m_nXmlStandard == 1) writeKoujiInfo(counter);
    writeFooter(counter);
    return counter.bytes();
}

// ---------------------------------------------------------------------------------------------
// One pass

bool CXmlExporter::WritePhotoXml(QIODevice* given, quint32 flags, int disk) {
    // The file the pass writes is closed exactly once on every way out: a given file is closed,
    // the pass's own PHOTO.XML is discarded unless the pass completes.
    std::unique_ptr<PendingFile> own;
    auto closeOutput = [&] {
        if (given && given->isOpen()) given->close();
        own.reset();
    };
    auto failPass = [&](int stringId) {
        closeOutput();
        return fail(stringId, flags);
    };

    // 1, 2: the selected category must lie in the XML folder and have a folder.
    if (!m_pDoc->m_bXmlFolder) return failPass(IDS_NO_XML_FOLDER);
    const QString path = m_pDoc->GetCategoryPath(m_pDoc->m_nCurCategory);
    if (path.isEmpty()) return failPass(IDS_NO_FOLDER_PATH);
    log(flags, QStringLiteral("フォルダ: '") + path + QStringLiteral("' を検索しています。"));

    // 4, 5: the measures of the folder tree and the overall progress.
    const quint64 folderBytes = GetFolderSize(path);
    const quint64 largest = GetLargestFileSize(path, QStringLiteral("DPD"), true);
    m_nTotalFolders = quint32(CountSubfolders(path)) + 1;
    m_nSearched = 0;
    if ((flags & XMLEXP_LOG) && m_pView) {
        m_pView->SetBarRange(XmlExportView::Overall, int(qMin<quint64>(m_nTotalFolders, kBarLimit)));
        m_pView->SetBarPos(XmlExportView::Overall, 0);
        m_pView->SetCount(XmlExportView::Overall, count(0, m_nTotalFolders));
        m_pView->SetCaption(XmlExportView::Overall, FormatText(QStringLiteral("%s を検索中..."), {path}));
    }
    showProgress(flags, true);

    // 6: the DTD counts in the space checks only when it is copied.
    const bool copyDtd = flags & XMLEXP_DTD;
    const quint64 dtdBytes = copyDtd ? DtdSize() : 0;

    // 7: a drive without a medium may be filled and read again.
    for (;;) {
        unsigned type = DRIVE_UNKNOWN;
        GetPathDriveType(OutputFolder(), &type);
        if (type != DRIVE_NO_ROOT_DIR) break;
        if (!Prompt::askYesNo(Strings::get(IDS_NO_DISK), m_pView ? m_pView->MessageOwner() : nullptr)) {
            closeOutput();
            return false;
        }
    }

    // 8, 9: the folders of the delivery.
    const QString base = BaseFolder(flags, disk);
    const QString photo = joinPath(base, QStringLiteral("PHOTO"));
    PassState pass;
    pass.flags = flags;
    pass.disk = disk;
    pass.pic = joinPath(photo, QStringLiteral("PIC"));
    pass.dra = joinPath(photo, QStringLiteral("DRA"));
    if (!FitsPathLimit(OutputFolder())) return failPass(IDS_PATH_TOO_LONG);
    if (flags & XMLEXP_MKDIR) {
        for (const QString& f : {base, photo, pass.pic, pass.dra}) makeFolder(f);
        for (const QString& f : {base, photo, pass.pic, pass.dra})
            if (!QFileInfo(f).isDir()) return failPass(IDS_MKDIR_FAILED);
    }

    // 10: the DTD, byte for byte. A delivery without the DTD it promises is no delivery.
    if (copyDtd) {
        const QString dtdPath = joinPath(photo, XmlStandard::dtdFileName(m_pDoc->m_nXmlDtdVersion));
        const unsigned resource = unsigned(XmlStandard::issue(m_pDoc->m_nXmlStandard).dtdResource);
        if (!ExtractResourceToFile(dtdPath, resource, QStringLiteral("DTD"))) {
            closeOutput();
            const QString text = FormatText(Strings::get(IDS_DTD_FAILED), {dtdPath});
            log(flags, text);
            if (m_pView) m_pView->Repaint(true);
            Prompt::warn(text, m_pView ? m_pView->MessageOwner() : nullptr);
            return false;
        }
    }

    // 11: space. A medium's pass does not test again what earlier media took: the whole split
    // delivery was tested once after planning.
    if (!(flags & XMLEXP_THISDISK)) {
        const quint64 freeBytes = m_freeSpace ? m_freeSpace(base + u'/') : GetDiskFreeSpace64(base + u'/');
        if (folderBytes + dtdBytes + m_nXmlSize > freeBytes) return failPass(IDS_NO_SPACE);
    }
    if ((flags & XMLEXP_DIVIDE) && largest + dtdBytes + m_nXmlSize > m_nDivideSize)
        return failPass(IDS_DIVIDE_TOO_SMALL);

    // 12: PHOTO.XML under a temporary name, renamed when the pass completes.
    QIODevice* device = given;
    if ((flags & XMLEXP_WRITEXML) && !given) {
        own = std::make_unique<PendingFile>(joinPath(photo, QStringLiteral("PHOTO.XML")));
        if (!own->open()) return failPass(IDS_XML_FAILED);
        device = own->device();
    }
    Out xml(device);
    Out* out = (flags & XMLEXP_WRITEXML) ? &xml : nullptr;

    // 13-15: header, software and construction information.
    log(flags, QStringLiteral("基礎情報を出力しています。"));
    if (m_pDoc->m_nXmlDtdVersion == 2) log(flags, QStringLiteral("ソフトウェア情報を出力しています。"));
    showProgress(flags, true);
    if (out) writeHeader(*out);
    if (m_pDoc->m_nXmlStandard == 1) {
        log(flags, QStringLiteral("工事情報を出力しています。"));
        if (out) writeKoujiInfo(*out);
    }

    // 16: the records. A walk that stops has said why in the log; a pass without one says it in
    // a message box, so that no export ends without its reason.
    pass.visited.insert(m_pDoc->m_nCurCategory);
    if (!walkCategory(m_pDoc->m_nCurCategory, out, pass)) {
        closeOutput();
        showProgress(flags, true);
        if (!pass.untold.isEmpty()) Prompt::warn(pass.untold.join(u'\n'), m_pView ? m_pView->MessageOwner() : nullptr);
        return false;
    }

    // 17: the maker tag and the end; the file takes its name only now.
    if (out) {
        writeFooter(*out);
        bool written = out->flush();
        if (own) {
            written = written && own->commit();
            own.reset();
        } else if (auto* file = qobject_cast<QFileDevice*>(given)) {
            written = written && file->flush() && file->error() == QFileDevice::NoError;
        }
        if (given && given->isOpen()) given->close();
        if (!written) return failPass(IDS_XML_FAILED);
    } else {
        closeOutput();
    }
    showProgress(flags, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The record walk

bool CXmlExporter::walkFailed(PassState& pass, const QStringList& why) {
    // The wizard's log shows why above its closing line; without a log the pass shows it at its end.
    if ((pass.flags & XMLEXP_LOG) && m_pView) {
        for (const QString& line : why) m_pView->AppendLog(line);
        m_pView->Repaint(true);
    } else {
        pass.untold += why;
    }
    return false;
}

bool CXmlExporter::picturesFit(const CDpdFile& rec) {
    // The photo is there, and every stored length lies within the record file.
    if (rec.PicturesOffset() < 0 || rec.m_dwImageSize[0] == 0) return false;
    quint64 total = 0;
    for (quint32 n : rec.m_dwImageSize) total += n;
    return quint64(rec.PicturesOffset()) + total <= quint64(QFileInfo(rec.m_strItemPath).size());
}

bool CXmlExporter::walkCategory(quint32 category, Out* out, PassState& pass) {
    const quint32 flags = pass.flags;
    const bool logging = (flags & XMLEXP_LOG) && m_pView;
    QString folder = m_pDoc->GetCategoryPath(category);
    if (folder.isEmpty()) {
        // A category whose folder cannot be named (a damaged album): its photos cannot be found.
        const CCategoryItem* item = m_pDoc->FindCategory(category);
        return walkFailed(pass, {FormatText(Strings::get(IDS_LIST_UNREADABLE), {item ? item->m_strName : QString()})});
    }
    folder = withSlash(folder);

    ++m_nSearched;
    if (logging) {
        m_pView->SetBarPos(XmlExportView::Overall, barPos(m_nSearched, m_nTotalFolders));
        m_pView->SetCount(XmlExportView::Overall, count(m_nSearched, m_nTotalFolders));
        m_pView->SetCaption(XmlExportView::Overall, FormatText(QStringLiteral("%s を検索中..."), {folder}));
    }
    showProgress(flags, false);

    // The folder's list as the album opens it: entries whose record is gone are dropped, and the
    // records on disk the list does not name (an import or a move cut off before it wrote the
    // list) follow the listed ones in name order. A list that cannot be read has shown its
    // message; the export stops rather than leave that folder's photos out.
    CRuvoFileInfoDoc list;
    list.m_bDpdFolder = true;
    const CRuvo11Doc::FolderWalk walk(m_pDoc);
    if (!m_pDoc->OpenCategoryList(category, &list)) {
        // A folder that cannot be read, like a list that cannot be, stops the export: nothing is
        // delivered without its photos, and the log or a message names it.
        if (const QStringList unread = walk.unreadFolders(); !unread.isEmpty())
            return walkFailed(pass, {FormatText(Strings::get(IDS_FOLDER_UNREADABLE), {unread.first()})});
        log(flags, FormatText(Strings::get(IDS_LIST_UNREADABLE), {folder}));
        showProgress(flags, true);
        return false;
    }

    const quint64 entries = quint64(list.m_itemList.size());
    quint64 done = 0;
    if (logging) {
        m_pView->SetBarRange(XmlExportView::Folder, int(qMin<quint64>(entries, kBarLimit)));
        m_pView->SetBarPos(XmlExportView::Folder, 0);
        m_pView->SetCount(XmlExportView::Folder, count(0, entries));
    }

    // The folder's records in list order. The text a pass delivers (one medium's, or the plan's)
    // names a .dpx record it leaves out.
    const bool deliveredText = (flags & XMLEXP_WRITEXML) && !(flags & XMLEXP_MEASURE);
    QStringList records;
    for (const CFileInfoItem2* entry : std::as_const(list.m_itemList)) {
        // An entry of a sub-folder is no photo.
        if (!entry || entry->m_nFlag != 0 || entry->m_strName.isEmpty()) continue;
        // By the entry's own name: a damaged list may give two entries one id.
        const QString itemPath = list.GetFolder() + entry->m_strName;
        if (itemPath.right(4).compare(QStringLiteral(".dpx"), Qt::CaseInsensitive) == 0) {
            if (deliveredText) log(flags, FormatText(Strings::get(IDS_DPX_LEFT_OUT), {itemPath}));
            continue;
        }
        records << itemPath;
    }

    // Attributes only, read ahead on a worker while the record before is written and its pictures
    // copied straight from the record file. A record that cannot be read stops the export, named:
    // its photo cannot be delivered.
    CXmlRecordReadAhead ahead(records);
    for (const QString& itemPath : std::as_const(records)) {
        bool read = false;
        const std::unique_ptr<CDpdFile> owned = ahead.Take(&read);
        CDpdFile& rec = *owned;
        if (!read || rec.IsNewerVersion())
            return walkFailed(pass, {FormatText(Strings::get(IDS_RECORD_UNREADABLE), {itemPath})});
        const QString* info = rec.m_strAttr;

        if (out) {
            out->line(QStringLiteral(" <写真情報>"));
            out->line(QStringLiteral("  <写真ファイル情報>"));
            out->line(FormatText(QStringLiteral("  <シリアル番号>%d</シリアル番号>"), {pass.serial}));
        }
        const QString photoName = FormatText(QStringLiteral("P%07lu.JPG"), {pass.serial});
        ++done;
        if (logging) {
            m_pView->SetCaption(XmlExportView::Folder,
                                FormatText(QStringLiteral("写真ﾌｧｲﾙ: '%s' を書き込んでいます..."), {photoName}));
            m_pView->SetCount(XmlExportView::Folder, count(done, entries));
            m_pView->SetBarPos(XmlExportView::Folder, barPos(done, entries));
        }
        showProgress(flags, false);
        if (out) out->element(2, QStringLiteral("写真ファイル名"), photoName);

        bool photoCopied = false;
        if (flags & XMLEXP_COPYFILES) {
            if (!(flags & XMLEXP_THISDISK) || DiskOfSerial(pass.serial) == pass.disk) {
                const CopyResult copied = copyPicture(rec, 0, joinPath(pass.pic, photoName));
                if (copied == Copied) {
                    photoCopied = true;
                } else {
                    QStringList why{QStringLiteral("写真ファイル '") + pass.pic + QStringLiteral("' の作成に、失敗しました。")};
                    if (copied == SourceFailed) why << FormatText(Strings::get(IDS_RECORD_UNREADABLE), {itemPath});
                    return walkFailed(pass, why);
                }
            }
        }
        if (out && !rec.m_strJapaneseName.isEmpty())
            out->element(2, QStringLiteral("写真ファイル日本語名"), rec.m_strJapaneseName + rec.m_szExt);

        if ((flags & XMLEXP_PLAN) && (flags & XMLEXP_DIVIDE)) {
            // The plan goes by the stored lengths: the photo and every figure the record holds.
            if (!picturesFit(rec))
                return walkFailed(pass, {QStringLiteral("写真ファイルまたは参考図ファイルのサイズの取得に、失敗しました。"),
                                         FormatText(Strings::get(IDS_RECORD_UNREADABLE), {itemPath})});
            quint64 bytes = 0;
            for (quint32 n : rec.m_dwImageSize) bytes += n;
            PlanRecord(pass.serial, bytes, &pass.disk);
        }

        if (out) {
            if (flags & XMLEXP_WIDEMEDIA)
                out->line(FormatText(QStringLiteral("  <メディア番号>%08lu</メディア番号>"), {pass.disk}));
            else
                out->line(FormatText(QStringLiteral("  <メディア番号>%d</メディア番号>"), {pass.disk}));
            const bool v2 = m_pDoc->m_nXmlDtdVersion == 2;
            if (v2) {
                out->element(2, QStringLiteral("写真MIME"), rec.m_szMime);
                if (!info[1].isEmpty()) out->element(2, QStringLiteral("写真ファイル情報予備"), info[1]);
            }
            out->line(QStringLiteral("  </写真ファイル情報>"));
            out->line(QStringLiteral("  <撮影工種区分>"));
            out->element(2, QStringLiteral("写真-大分類"), info[2]);
            if (!info[3].isEmpty()) out->element(2, QStringLiteral("写真区分"), info[3]);
            if (!info[4].isEmpty()) out->element(2, QStringLiteral("工種"), info[4]);
            if (!info[5].isEmpty()) out->element(2, QStringLiteral("種別"), info[5]);
            if (!info[6].isEmpty()) out->element(2, QStringLiteral("細別"), info[6]);
            out->element(2, QStringLiteral("写真タイトル"), info[7]);
            for (int i = 8; i <= 10; ++i)
                if (!info[i].isEmpty()) out->element(2, QStringLiteral("工種区分予備"), info[i]);
            out->line(QStringLiteral("  </撮影工種区分>"));
        }

        for (int entryIndex = 0; entryIndex < CDpdFile::kFigures; ++entryIndex)
            if (!writeAddedInfo(rec, entryIndex, out, pass, photoCopied)) return false;

        if (out) {
            const bool v2 = m_pDoc->m_nXmlDtdVersion == 2;
            out->line(QStringLiteral("  <撮影情報>"));
            if (!info[11].isEmpty()) out->element(2, QStringLiteral("撮影箇所"), info[11]);
            if (!info[13].isEmpty()) out->element(2, QStringLiteral("撮影年月日"), dateText(info[13], info[14], info[15]));
            if (v2) {
                for (const QString& r : {info[18], rec.m_strAttrEx[0], rec.m_strAttrEx[1]})
                    if (!r.isEmpty()) out->element(2, QStringLiteral("撮影情報予備"), r);
            }
            out->line(QStringLiteral("  </撮影情報>"));
            if (!v2) {
                out->line(FormatText(QStringLiteral("  <代表写真>%d</代表写真>"), {rec.m_bRepresentative ? 1 : 0}));
                if (m_pDoc->m_nXmlDtdVersion == 5)
                    out->line(FormatText(QStringLiteral("  <提出頻度写真>%d</提出頻度写真>"), {rec.m_bSubmission ? 1 : 0}));
                if (!info[19].isEmpty()) out->element(2, QStringLiteral("施工管理値"), info[19]);
            } else {
                out->line(QStringLiteral("  <施工管理値情報>"));
                out->element(2, QStringLiteral("施工管理値"), info[19]);
                for (const QString& r : {info[20], rec.m_strAttrEx[2], rec.m_strAttrEx[3]})
                    if (!r.isEmpty()) out->element(2, QStringLiteral("施工管理値予備"), r);
                out->line(QStringLiteral("  </施工管理値情報>"));
                if (!info[21].isEmpty()) out->element(2, QStringLiteral("状況説明予備"), info[21]);
                out->line(QStringLiteral("  <その他>"));
            }
            if (!info[22].isEmpty()) out->element(2, QStringLiteral("請負者説明文"), info[22]);
            if (v2) {
                for (int i = 24; i <= 26; ++i)
                    if (!info[i].isEmpty()) out->element(2, QStringLiteral("写真情報予備"), info[i]);
                out->line(QStringLiteral("  </その他>"));
            }
            out->line(QStringLiteral(" </写真情報>"));
        }
        ++pass.serial;
    }
    if (logging) {
        // The exact final count, whatever the repaint rate skipped.
        m_pView->SetCount(XmlExportView::Folder, count(done, entries));
        m_pView->SetBarPos(XmlExportView::Folder, barPos(done, entries));
    }
    showProgress(flags, false);

    // The sub-categories, in the album's order, each whole subtree before its next sibling.
    for (const CCategoryItem* child : std::as_const(m_pDoc->m_categoryList)) {
        if (!child || child->m_nParentId != category || pass.visited.contains(child->m_nId)) continue;
        pass.visited.insert(child->m_nId);
        if (!walkCategory(child->m_nId, out, pass)) return false;
    }
    return true;
}

bool CXmlExporter::writeAddedInfo(CDpdFile& rec, int entry, Out* out, PassState& pass, bool photoCopied) {
    const int slot = entry + 1;
    // Whether a figure is there is decided from the record itself, so every pass writes the same
    // elements whether or not it copies.
    if (rec.m_dwImageSize[slot] == 0) return true;
    const CAddedInfo& added = rec.m_addedInfo[entry];
    const QString name = FormatText(QStringLiteral("D%07lu.JPG"), {pass.figure});
    if (out) out->line(QStringLiteral("  <付加情報>"));
    if ((pass.flags & XMLEXP_LOG) && m_pView)
        m_pView->SetCaption(XmlExportView::Folder,
                            FormatText(QStringLiteral("参考図ﾌｧｲﾙ: '%s' を書き込んでいます..."), {name}));
    if (out) out->element(2, QStringLiteral("参考図ファイル名"), name);

    if ((pass.flags & XMLEXP_COPYFILES) && photoCopied) {
        const CopyResult copied = copyPicture(rec, slot, joinPath(pass.dra, name));
        if (copied != Copied) {
            QStringList why{QStringLiteral("参考図ファイル '") + pass.dra + QStringLiteral("' の作成に失敗しました。")};
            if (copied == SourceFailed) why << FormatText(Strings::get(IDS_RECORD_UNREADABLE), {rec.m_strItemPath});
            return walkFailed(pass, why);
        }
    }
    if (out) {
        if (!added.m_strJapaneseName.isEmpty())
            out->element(2, QStringLiteral("参考図ファイル日本語名"), added.m_strJapaneseName + added.m_strExt);
        out->element(2, QStringLiteral("参考図タイトル"), added.m_strTitle);
        const bool v2 = m_pDoc->m_nXmlDtdVersion == 2;
        if (v2) out->element(2, QStringLiteral("参考図MIME"), added.m_strMime);
        if (!added.m_strReserve1.isEmpty()) out->element(2, QStringLiteral("付加情報予備"), added.m_strReserve1);
        if (!v2) {
            if (!added.m_strReserve2.isEmpty()) out->element(2, QStringLiteral("付加情報予備"), added.m_strReserve2);
            if (!added.m_strReserve3.isEmpty()) out->element(2, QStringLiteral("付加情報予備"), added.m_strReserve3);
        }
        out->line(QStringLiteral("  </付加情報>"));
    }
    ++pass.figure;
    return true;
}

CXmlExporter::CopyResult CXmlExporter::copyPicture(const CDpdFile& rec, int slot, const QString& target) {
    // The stored bytes of the slot, straight from the record file into the delivery. Behind a
    // record of a newer layout the pictures' place is unknown: nothing is copied from there.
    const qint64 base = rec.PicturesOffset();
    const qint64 length = rec.m_dwImageSize[slot];
    if (base < 0 || length <= 0 || rec.IsNewerVersion()) return SourceFailed;
    qint64 at = base;
    for (int i = 0; i < slot; ++i) at += rec.m_dwImageSize[i];

    QFile source(rec.m_strItemPath);
    if (!source.open(QIODevice::ReadOnly) || source.size() < at + length || !source.seek(at)) return SourceFailed;
    if (QFileInfo::exists(target)) FileUtil::clearReadOnly(target);
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) return TargetFailed;
    if (m_copyBuffer.size() < kCopyBufferSize) m_copyBuffer.resize(kCopyBufferSize);
    qint64 left = length;
    CopyResult result = Copied;
    while (left > 0 && result == Copied) {
        const qint64 want = qMin<qint64>(left, kCopyBufferSize);
        const qint64 got = source.read(m_copyBuffer.data(), want);
        if (got != want) result = SourceFailed;
        else if (copy.write(m_copyBuffer.constData(), got) != got) result = TargetFailed;
        left -= want;
    }
    if (result == Copied && !copy.flush()) result = TargetFailed;
    copy.close();
    if (result == Copied && copy.error() != QFileDevice::NoError) result = TargetFailed;
    if (result != Copied) QFile::remove(target);
    return result;
}
