#pragma once
// What a print job tells the view that prints it, page by page: the page range, the page being
// printed, whether the job is a preview, whether an open-ended job goes on, and the drawing
// rectangle of the page in 0.001 inch (y up: left 0, top 0, right the width, bottom minus the
// height). One loop fills it for the printer, for PDF files and for the preview alike.

// A rectangle by its four edges in the 0.001-inch drawing space (y up: top >= bottom).
struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }  // negative: y grows upwards
    constexpr bool operator==(const PrintRect&) const = default;
};

class CPrintInfo {
public:
    // Pages of a job whose length is not known in advance: printing ends through the continue flag.
    static constexpr int kOpenEnded = 0xFFFF;

    CPrintInfo() = default;

    void SetMinPage(int page) { m_nMinPage = page; }
    void SetMaxPage(int page) { m_nMaxPage = page; }
    int GetMinPage() const { return m_nMinPage; }
    int GetMaxPage() const { return m_nMaxPage; }
    // The pages the user chose (the whole range unless the print dialog narrowed it).
    int GetFromPage() const { return m_nFromPage > 0 ? m_nFromPage : m_nMinPage; }
    int GetToPage() const { return m_nToPage > 0 ? m_nToPage : m_nMaxPage; }
    void SetFromToPages(int from, int to) { m_nFromPage = from; m_nToPage = to; }

    bool m_bPreview = false;          // the job draws a preview, not paper
    bool m_bDirect = false;           // printed without the print dialog
    bool m_bContinuePrinting = true;  // cleared by the view to end the job before the next page
    bool m_bNoPageNums = false;       // the print dialog offers no page range (open-ended jobs)
    int m_nCurPage = 1;               // page being prepared or printed, from 1
    PrintRect m_rectDraw;             // usable page area, 0.001 inch, top-left corner at (0, 0)

private:
    int m_nMinPage = 1;
    int m_nMaxPage = kOpenEnded;
    int m_nFromPage = 0;
    int m_nToPage = 0;
};
