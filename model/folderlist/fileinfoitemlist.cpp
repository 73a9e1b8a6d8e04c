/*
 * Keeps entry pointers in display order and, beside them, hash indexes by id and by case-folded
 * name. An index is built at the first look-up that needs it; from then on adding, taking out and
 * renaming an entry update it, while replacing or clearing the list discards both. A key held by
 * one entry and a key shared by several live in separate hashes, so a key is in at most one of
 * them.
 */
#include "model/folderlist/fileinfoitemlist.h"

#include "model/folderlist/fileinfoitem2.h"

template <class Key>
void FileInfoItemList::Index<Key>::add(const Key& key, CFileInfoItem2* item) {
    // An index not built yet needs no upkeep, as building it reads the whole list.
    if (!built) return;
    auto many = shared.find(key);
    if (many != shared.end()) {
        many->append(item);
        return;
    }
    auto it = one.find(key);
    if (it == one.end()) {
        one.insert(key, item);
    } else {
        // The second entry moves the key over: with id 7 on A, adding B gives shared[7] = {A, B}
        // and takes 7 out of one.
        shared.insert(key, {it.value(), item});
        one.erase(it);
    }
}

template <class Key>
void FileInfoItemList::Index<Key>::remove(const Key& key, const CFileInfoItem2* item) {
    if (!built) return;
    auto many = shared.find(key);
    if (many == shared.end()) {
        auto it = one.find(key);
        // The pointer is compared too, so another entry's key is never erased.
        if (it != one.end() && it.value() == item) one.erase(it);
        return;
    }
    many->removeOne(item);
    if (many->size() == 1) {
        one.insert(key, many->first());
        shared.erase(many);
    }
}

template <class Key>
CFileInfoItem2* FileInfoItemList::Index<Key>::find(const Key& key, const Items& order) const {
    auto many = shared.constFind(key);
    if (many == shared.cend()) return one.value(key);
    // The shared entries stand in the order they were added, which insert or move can make differ
    // from display order, so the list itself decides which is first.
    for (CFileInfoItem2* item : order)
        if (many->contains(item)) return item;
    return nullptr;
}

FileInfoItemList& FileInfoItemList::operator=(const FileInfoItemList& other) {
    return *this = other.m_items;
}

FileInfoItemList& FileInfoItemList::operator=(const Items& items) {
    m_items = items;
    forgetIndexes();
    return *this;
}

qsizetype FileInfoItemList::indexOf(const CFileInfoItem2* item, qsizetype from) const {
    for (qsizetype i = qMax<qsizetype>(0, from); i < m_items.size(); ++i)
        if (m_items.at(i) == item) return i;
    return -1;
}

void FileInfoItemList::index(CFileInfoItem2* item) {
    m_ids.add(item->m_nId, item);
    if (m_names.built) m_names.add(nameKey(item->m_strName), item);
}

void FileInfoItemList::unindex(const CFileInfoItem2* item) {
    m_ids.remove(item->m_nId, item);
    if (m_names.built) m_names.remove(nameKey(item->m_strName), item);
}

void FileInfoItemList::append(CFileInfoItem2* item) {
    m_items.append(item);
    index(item);
}

void FileInfoItemList::insert(qsizetype i, CFileInfoItem2* item) {
    m_items.insert(i, item);
    index(item);
}

bool FileInfoItemList::removeOne(CFileInfoItem2* item) {
    const qsizetype at = indexOf(item);
    if (at < 0) return false;
    takeAt(at);
    return true;
}

CFileInfoItem2* FileInfoItemList::takeAt(qsizetype i) {
    CFileInfoItem2* item = m_items.takeAt(i);
    // Reads the entry's id and name, so it must still be alive and unchanged here.
    unindex(item);
    return item;
}

void FileInfoItemList::reorder(const Items& order) {
    Q_ASSERT(order.size() == m_items.size());
    // The indexes hold pointers, not positions, so they stay valid.
    m_items = order;
}

void FileInfoItemList::clear() {
    m_items.clear();
    forgetIndexes();
}

void FileInfoItemList::buildIds() const {
    if (m_ids.built) return;
    m_ids.one.reserve(m_items.size());
    // Set before the loop, because add does nothing while it is false.
    m_ids.built = true;
    for (CFileInfoItem2* item : m_items) m_ids.add(item->m_nId, item);
}

void FileInfoItemList::buildNames() const {
    if (m_names.built) return;
    m_names.one.reserve(m_items.size());
    m_names.built = true;
    for (CFileInfoItem2* item : m_items) m_names.add(nameKey(item->m_strName), item);
}

CFileInfoItem2* FileInfoItemList::findById(quint32 id) const {
    buildIds();
    return m_ids.find(id, m_items);
}

CFileInfoItem2* FileInfoItemList::findByName(const QString& name) const {
    buildNames();
    return m_names.find(nameKey(name), m_items);
}

void FileInfoItemList::rename(CFileInfoItem2* item, const QString& name) {
    // The old key must go before the name changes, or it could no longer be found.
    if (m_names.built) m_names.remove(nameKey(item->m_strName), item);
    item->m_strName = name;
    if (m_names.built) m_names.add(nameKey(name), item);
}
