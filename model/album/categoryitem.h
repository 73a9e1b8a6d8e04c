#pragma once
// One work-process category of an album: its id, its parent's id (-1 for the root) and its name,
// which is also its folder's name under the album's photo root. Stored inside the album file as
// class "CCategoryItem", schema 30; the class accepts any stored schema and remembers the one it
// was read with, because the album file's XML block is present only from schema 20 on.
#include "framework/archive.h"

#include <QString>

class CCategoryItem : public Storable {
    RUVO_DECLARE_STORABLE(CCategoryItem)
public:
    CCategoryItem() = default;
    CCategoryItem(quint32 id, quint32 parentId, const QString& name)
        : m_nId(id), m_nParentId(parentId), m_strName(name) {}

    // DWORD id, DWORD parent id, string name.
    void Serialize(Archive& ar) override;

    quint32 m_nId = 0xFFFFFFFFu;
    quint32 m_nParentId = 0xFFFFFFFFu;  // 0xFFFFFFFF marks the root category
    QString m_strName;
    quint32 m_nSchema = 0;  // schema the archive reported when loaded (not stored)
};
