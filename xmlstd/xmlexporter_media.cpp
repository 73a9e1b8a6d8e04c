// The drivers of one export (one medium, or a split over media) and the media plan.
#include "xmlexporter.h"

#include "framework/fileutil.h"
#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileops/filehelpers.h"
#include "model/album/ruvo11doc.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
enum {
    IDS_NO_XML_FOLDER = 2128,
    IDS_NO_SPACE = 2133,
    IDS_XML_FAILED = 2135,
    IDS_TEMP_FAILED = 2136,
    IDS_SIZE_FAILED = 2137,
};
} // namespace

bool CXmlExporter::DoExport() {
    if (m_pView) {
        m_pView->AppendLog(QStringLiteral("XMLの出力を行っています。"));
        m_pView->Repaint(true);
    }
    if (!m_pDoc->m_bXmlFolder) return fail(IDS_NO_XML_FOLDER, XMLEXP_LOG);
    m_madeFolders.clear();
    const bool ok = m_bDivide ? ExportDivided() : ExportSingle();
    // Nothing of a failed export stays behind: the folder can be chosen again.
    if (!ok) removeMadeFolders();
    m_madeFolders.clear();
    if (m_pView) m_pView->Repaint(true);
    return ok;
}

bool CXmlExporter::ExportSingle() {
    m_nXmlSize = EstimateHeaderSize();
    return WritePhotoXml(nullptr, XMLEXP_PASS_SINGLE | (m_pDoc->m_bXmlIncludeDtd ? quint32(XMLEXP_DTD) : 0u), 1);
}

bool CXmlExporter::ExportDivided() {
    QWidget* owner = m_pView ? m_pView->MessageOwner() : nullptr;
    const quint32 dtd = m_pDoc->m_bXmlIncludeDtd ? quint32(XMLEXP_DTD) : 0u;
    auto logAndShow = [&](const QString& text) {
        if (m_pView) {
            m_pView->AppendLog(text);
            m_pView->Repaint(true);
        }
        Prompt::warn(text, owner);
        return false;
    };

    // 1-3: the file PHOTO.XML is built in, before it goes onto every medium.
    if (FileUtil::tempFolder().isEmpty()) return Prompt::warn(QStringLiteral("一時ﾌｧｲﾙのﾊﾟｽの取得に失敗しました。"), owner), false;
    const QString temp = FileUtil::createTempFile(QStringLiteral("XML"));
    if (temp.isEmpty()) return Prompt::warn(QStringLiteral("一時ﾌｧｲﾙ名の取得に失敗しました。"), owner), false;
    auto removeTemp = qScopeGuard([&temp] { QFile::remove(temp); });
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return logAndShow(Strings::get(IDS_TEMP_FAILED));

    // 4-6: the measuring pass writes the whole text with eight-digit media numbers, so the
    // measured size is at least that of the final text.
    m_nXmlSize = EstimateHeaderSize();
    if (m_pView) m_pView->AppendLog(QStringLiteral("PHOTO.XMLのサイズを計算しています..."));
    if (!WritePhotoXml(&file, XMLEXP_PASS_MEASURE | dtd, 1)) return false;
    const QFileInfo measured(temp);
    if (!measured.exists()) return logAndShow(Strings::get(IDS_SIZE_FAILED));
    m_nXmlSize = quint64(measured.size());

    // 7: the planning pass writes the final text, each photo with the medium the plan gives it.
    ResetPlan();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return logAndShow(Strings::get(IDS_XML_FAILED));
    if (m_pView) m_pView->AppendLog(QStringLiteral("PHOTO.XMLを作成しています..."));
    if (!WritePhotoXml(&file, XMLEXP_PASS_PLAN | dtd, 1)) return false;

    // The whole delivery is tested against the free space once, before any picture is copied:
    // every planned picture, and PHOTO.XML and the DTD on every medium.
    const int disks = qMax(1, m_nDiskCount);
    const quint64 finalXml = quint64(QFileInfo(temp).size());
    const quint64 perMedium = finalXml + (dtd ? DtdSize() : 0);
    const QString root = OutputFolder() + u'/';
    if (m_nPlannedBytes + quint64(disks) * perMedium > (m_freeSpace ? m_freeSpace(root) : GetDiskFreeSpace64(root)))
        return logAndShow(Strings::get(IDS_NO_SPACE));

    // 8: one pass per medium, each copying its own pictures, then PHOTO.XML onto the medium. An
    // empty XML folder still gives DISK1 with the header-only PHOTO.XML.
    for (int n = 1; n <= disks; ++n) {
        if (!WritePhotoXml(nullptr, XMLEXP_PASS_DISK | dtd, n)) return false;
        const QString target = BaseFolder(XMLEXP_DIVIDE, n) + QStringLiteral("/PHOTO/PHOTO.XML");
        QFile text(temp);
        if (!text.open(QIODevice::ReadOnly) || !replaceFile(target, text.readAll()))
            return logAndShow(Strings::get(IDS_XML_FAILED));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The media plan

void CXmlExporter::ResetPlan() {
    m_nDiskBytes = 0;
    m_nPlannedBytes = 0;
    m_nDiskCount = 0;
    m_dwLastSerial = 0;
    m_firstSerial.clear();
}

void CXmlExporter::PlanRecord(quint32 serial, quint64 bytes, int* disk) {
    // Every medium carries the whole PHOTO.XML and the DTD, copied or not. A record is never split;
    // the pass has refused a split size below the largest record beforehand.
    if (m_nDiskCount == 0) {
        m_nDiskCount = 1;
        m_firstSerial = {1};
        *disk = 1;
        m_nDiskBytes = 0;
    }
    if (m_nDiskBytes + bytes + DtdSize() + m_nXmlSize <= m_nDivideSize) {
        m_nDiskBytes += bytes;
    } else {
        m_nDiskBytes = bytes;
        ++*disk;
        m_firstSerial.append(serial);
        ++m_nDiskCount;
    }
    m_nPlannedBytes += bytes;
    m_dwLastSerial = serial;
}

int CXmlExporter::DiskOfSerial(quint32 serial) const {
    for (qsizetype i = m_firstSerial.size() - 1; i >= 0; --i)
        if (m_firstSerial[i] <= serial) return int(i) + 1;
    return 1;
}
