#pragma once
// CSelectItem: one entry a rubber band of the photo browser has selected (its list index).
class CSelectItem {
public:
    CSelectItem() = default;
    explicit CSelectItem(int index) : m_nIndex(index) {}
    virtual ~CSelectItem() = default;
    bool operator==(const CSelectItem& other) const { return m_nIndex == other.m_nIndex; }

    int m_nIndex = 0;
};
