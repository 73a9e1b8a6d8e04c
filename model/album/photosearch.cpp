/*
 * Searches an album's records for those that meet a set of criteria. The constructor turns the
 * wanted date into a day number once; Run then walks the categories, reads each ordinary record
 * and lets Matches decide, collecting path and category of each hit. Matches changes no member, so
 * one PhotoSearch can run repeatedly.
 */
#include "model/album/photosearch.h"

#include "model/album/categoryitem.h"
#include "model/record/dpxfile.h"
#include "model/album/ruvo11doc.h"
#include "model/text/textutil.h"

#include <QDate>

namespace {

constexpr quint32 kNoCategory = 0xFFFFFFFFu;
constexpr int kNoDay = -1;

int dayOf(const QString& year, const QString& month, const QString& day) {
    bool okY = false, okM = false, okD = false;
    // The parts are compared as numbers, so "2012.12.7" and "2012.12.07" give the same day. An
    // empty part fails toInt and names no day.
    const QDate date(year.trimmed().toInt(&okY), month.trimmed().toInt(&okM), day.trimmed().toInt(&okD));
    if (!okY || !okM || !okD || !date.isValid()) return kNoDay;
    return int(date.toJulianDay());
}

} // namespace

PhotoSearch::PhotoSearch(const PhotoSearchCriteria& criteria) : m_criteria(criteria) {
    m_bDate = !criteria.year.isEmpty();
    if (m_bDate) m_nDay = dayOf(criteria.year, criteria.month, criteria.day);
}

int PhotoSearch::DayNumber(const QString& dotted) {
    // A dotted date has exactly three parts; anything else names no day.
    if (dotted.count(u'.') != 2) return kNoDay;
    const std::array<QString, 3> parts = SplitDottedString(dotted);
    return dayOf(parts[0], parts[1], parts[2]);
}

bool PhotoSearch::Matches(const CDpxFile* record, const QString& folderName) const {
    QString text;
    // Every call overwrites the shared text, so each test below must read it right after its own
    // item() call.
    auto item = [&](quint16 type) { return record && record->GetTextItem(type, &text); };
    if (m_bDate) {
        if (!item(55)) return false;
        // A record whose date item is present but empty passes any date criterion; one without the
        // item was rejected above.
        if (!text.isEmpty()) {
            const int day = DayNumber(text);
            if (day == kNoDay || m_nDay == kNoDay) return false;
            switch (m_criteria.dateCompare) {
            case PhotoSearchCriteria::Equal:
                if (day != m_nDay) return false;
                break;
            case PhotoSearchCriteria::NewerOrEqual:
                if (day < m_nDay) return false;
                break;
            case PhotoSearchCriteria::OlderOrEqual:
                if (day > m_nDay) return false;
                break;
            default:
                return false;
            }
        }
    }
    for (int i = 0; i < 7; ++i) {
        const QString& wanted = m_criteria.items[i];
        // items[0] is looked for in item 56 and items[6] in item 62.
        if (!wanted.isEmpty() && !(item(quint16(56 + i)) && text.contains(wanted))) return false;
    }
    // This needs no record, so an unreadable one can still be a hit when the folder name is the
    // only criterion.
    if (!m_criteria.kotei.isEmpty() && !folderName.contains(m_criteria.kotei)) return false;
    if (!m_criteria.description.isEmpty() && !(item(63) && text.contains(m_criteria.description))) return false;
    return true;
}

QList<PhotoSearchHit> PhotoSearch::Run(const CRuvo11Doc& album, quint32 category) const {
    QList<PhotoSearchHit> hits;
    if (category == kNoCategory || !album.FindCategory(category)) {
        category = kNoCategory;
        // An unknown category falls back to the first one in the list that has no parent; an album
        // without such a category gives no hits.
        for (const CCategoryItem* c : album.m_categoryList)
            if (c->m_nParentId == kNoCategory) {
                category = c->m_nId;
                break;
            }
        if (category == kNoCategory) return hits;
    }
    // A folder that cannot be read is named once the search has ended.
    const CRuvo11Doc::FolderWalk walk(&album);
    for (quint32 id : album.CategoriesDepthFirst(category)) {
        const CCategoryItem* c = album.FindCategory(id);
        const QString name = c ? c->m_strName : QString();
        for (const QString& path : album.RecordPathsOf(id)) {
            if (path.endsWith(QStringLiteral(".DPD"), Qt::CaseInsensitive)) continue;
            CDpxFile record;
            const bool read = record.ReadRecordOnly(path);
            // An unreadable record is passed as null rather than skipped, so that Matches decides.
            if (Matches(read ? &record : nullptr, name)) hits.append({path, id});
        }
    }
    walk.tell();
    return hits;
}
