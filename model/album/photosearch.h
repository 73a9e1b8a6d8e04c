#pragma once
// The photo search of an album: the ordinary records (.dpx) of a category and of every category
// below it, depth first in the album's category order, that pass every given criterion. Records
// are only read, never written. Texts are compared as characters (case-sensitive), dates as
// calendar days.
#include <QList>
#include <QString>

class CDpxFile;
class CRuvo11Doc;

struct PhotoSearchCriteria {
    enum Compare { Equal = 0, NewerOrEqual = 1, OlderOrEqual = 2 };
    // The shooting date; only the year decides whether the date is a criterion. The caller has
    // checked the three with IsValidDate.
    QString year, month, day;
    int dateCompare = Equal;
    QString kotei;        // in the name of the folder that holds the record
    QString items[7];     // in items 56 to 62 (整理区分 ... 追加距離)
    QString description;  // in item 63
};

struct PhotoSearchHit {
    QString path;
    quint32 category = 0;  // the category whose folder holds the record
};

class PhotoSearch {
public:
    explicit PhotoSearch(const PhotoSearchCriteria& criteria);

    // Whether a record (null: one that could not be read, which has no items) held by a folder
    // named folderName passes every criterion.
    bool Matches(const CDpxFile* record, const QString& folderName) const;
    // The hits below category (the album's root when it names no category), in order.
    QList<PhotoSearchHit> Run(const CRuvo11Doc& album, quint32 category) const;

    // The calendar day of a stored date text ("2012.12.7"); invalid when it names none.
    static int DayNumber(const QString& dotted);

private:
    PhotoSearchCriteria m_criteria;
    bool m_bDate = false;
    int m_nDay = 0;  // the criterion's day number
};
