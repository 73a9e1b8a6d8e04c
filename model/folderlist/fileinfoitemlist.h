#pragma once
// The entries of a folder list in display order, with the look-ups a folder of tens of thousands
// of records needs: an entry by its id and by its stored name, each a hash look-up instead of a
// walk over the list. It reads like a QList of entry pointers; every change goes through its own
// operations, so the look-ups stay in step with the order (append, insert, remove, take, move,
// swap, reorder, clear, assignment). The list does not own the entries: CRuvoFileInfoDoc does.
//
// An entry's stored name changes only through rename(); its id never changes while it is listed.
// Ids and names are unique in a sound list; where a damaged list repeats one, the look-up of that
// key walks the list, so it still finds the first entry in list order.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class CFileInfoItem2;

class FileInfoItemList {
public:
    using Items = QList<CFileInfoItem2*>;
    using const_iterator = Items::const_iterator;
    using value_type = CFileInfoItem2*;

    FileInfoItemList() = default;
    FileInfoItemList(const FileInfoItemList& other) : m_items(other.m_items) {}
    FileInfoItemList& operator=(const FileInfoItemList& other);
    FileInfoItemList& operator=(const Items& items);

    // ---- reading, as QList ----
    qsizetype size() const { return m_items.size(); }
    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    CFileInfoItem2* at(qsizetype i) const { return m_items.at(i); }
    CFileInfoItem2* operator[](qsizetype i) const { return m_items.at(i); }
    CFileInfoItem2* first() const { return m_items.first(); }
    CFileInfoItem2* last() const { return m_items.last(); }
    const_iterator begin() const { return m_items.cbegin(); }
    const_iterator end() const { return m_items.cend(); }
    const_iterator cbegin() const { return m_items.cbegin(); }
    const_iterator cend() const { return m_items.cend(); }
    qsizetype indexOf(const CFileInfoItem2* item, qsizetype from = 0) const;
    bool contains(const CFileInfoItem2* item) const { return indexOf(item) >= 0; }
    const Items& items() const { return m_items; }
    operator const Items&() const { return m_items; }

    // ---- changing ----
    void append(CFileInfoItem2* item);
    FileInfoItemList& operator<<(CFileInfoItem2* item) {
        append(item);
        return *this;
    }
    void insert(qsizetype i, CFileInfoItem2* item);
    bool removeOne(CFileInfoItem2* item);
    void removeAt(qsizetype i) { takeAt(i); }
    CFileInfoItem2* takeAt(qsizetype i);
    // Removes every entry for which drop answers true, in one pass, and returns how many went
    // (drop may delete the entry it drops).
    template <class Pred>
    qsizetype removeIf(Pred drop) {
        const qsizetype removed = m_items.removeIf(drop);
        if (removed) forgetIndexes();
        return removed;
    }
    void removeFirst() { takeAt(0); }
    void removeLast() { takeAt(m_items.size() - 1); }
    CFileInfoItem2* takeFirst() { return takeAt(0); }
    CFileInfoItem2* takeLast() { return takeAt(m_items.size() - 1); }
    void prepend(CFileInfoItem2* item) { insert(0, item); }
    void reserve(qsizetype size) { m_items.reserve(size); }
    void move(qsizetype from, qsizetype to) { m_items.move(from, to); }
    void swapItemsAt(qsizetype i, qsizetype j) { m_items.swapItemsAt(i, j); }
    // The same entries in another order (order holds each entry of the list exactly once).
    void reorder(const Items& order);
    void clear();

    // ---- finding ----
    // The first entry with id, nullptr when none has it.
    CFileInfoItem2* findById(quint32 id) const;
    // The first entry whose stored name equals name in any letter case (as the file systems the
    // albums come from judge names), nullptr when none.
    CFileInfoItem2* findByName(const QString& name) const;
    // Gives item (an entry of this list) the stored name name.
    void rename(CFileInfoItem2* item, const QString& name);

private:
    // Key -> the entry that has it. A key several entries share maps to all of them, and its
    // look-up walks the list for the first of them. Built on first use, then kept in step by
    // every change.
    template <class Key>
    struct Index {
        QHash<Key, CFileInfoItem2*> one;
        QHash<Key, QList<CFileInfoItem2*>> shared;
        bool built = false;
        void add(const Key& key, CFileInfoItem2* item);
        void remove(const Key& key, const CFileInfoItem2* item);
        CFileInfoItem2* find(const Key& key, const Items& order) const;
        void reset() {
            one.clear();
            shared.clear();
            built = false;
        }
    };
    static QString nameKey(const QString& name) { return name.toCaseFolded(); }
    void index(CFileInfoItem2* item);
    // The look-ups are made anew at their next use.
    void forgetIndexes() {
        m_ids.reset();
        m_names.reset();
    }
    void unindex(const CFileInfoItem2* item);
    void buildIds() const;
    void buildNames() const;

    Items m_items;
    mutable Index<quint32> m_ids;
    mutable Index<QString> m_names;
};
