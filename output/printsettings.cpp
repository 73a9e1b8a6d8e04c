/*
 * Fills a new settings object with its defaults, supplies the fallback captions, range-checks the
 * stored page layout and frees the print list, which also happens when the object goes.
 */
#include "output/printsettings.h"

#include "output/layouttables.h"

namespace {

const char16_t* const kPhotoDefaults[9] = {u"写真番号", u"撮影日", u"整理区分", u"工種", u"種別",
                                           u"細分", u"項目", u"測点", u"追加距離"};
const char16_t* const kTitleDefaults[16] = {u"施工年度", u"工事番号", u"河川路線名", u"工事名称",
                                            u"工事箇所", u"工期", u"着工", u"竣工",
                                            u"省名等", u"局名等", u"事務所名等", u"担当課担当係",
                                            u"施工業者名", u"施工側担当者", u"施工内容１", u"施工内容２"};

} // namespace

PrintSettings::PrintSettings()
{
    // The flags and margins have no initialisers in the class, so without this they would hold
    // indeterminate values.
    for (bool& b : m_bPrintItem) b = true;
    for (bool& b : m_bTitleItemPrint) b = true;
    m_nMargin[0] = 20;
    m_nMargin[1] = 20;
    m_nMargin[2] = 10;
    m_nMargin[3] = 10;
    for (int k = 0; k < 9; ++k) m_szPhotoItem[k] = PhotoItemDefault(k);
    for (int k = 0; k < 16; ++k) m_szTitleItem[k] = TitleItemDefault(k);
}

PrintSettings::~PrintSettings()
{
    FreePrintList();
}

QString PrintSettings::PhotoItemDefault(int k)
{
    return k >= 0 && k < 9 ? QString::fromUtf16(kPhotoDefaults[k]) : QString();
}

QString PrintSettings::TitleItemDefault(int k)
{
    return k >= 0 && k < 16 ? QString::fromUtf16(kTitleDefaults[k]) : QString();
}

int PrintSettings::layout() const
{
    return m_nPaperSize >= 0 && m_nPaperSize < LAYOUT_COUNT ? m_nPaperSize : 2;
}

void PrintSettings::FreePrintList()
{
    // qDeleteAll frees the items but leaves their pointers in the list; clearing it keeps a later
    // call, such as the destructor's, from deleting them twice.
    qDeleteAll(m_printList);
    m_printList.clear();
}
