#pragma once
// The nineteen page layouts of an album print, indexed by the layout number (theApp.m_nPaperSize,
// 0 to 18): paper, orientation, photos per page, cell and picture sizes, fonts and header boxes,
// and the text row of each layout. Sizes are in 0.001 inch unless marked mm; point sizes are in
// tenths of a point. Only g_layoutTable is filled at start-up (BuildLayoutTable); the rest is constant.
#include <QByteArray>
#include <QSize>
#include <QStringView>

inline constexpr int LAYOUT_COUNT = 19;

// Where the texts of an album cell stand.
struct LAYOUTROW {
    int nTextX;           // x inset of the first text column: from the cell's left edge when the text
                          // stands below the picture, from the picture's right edge beside it
    int nTextY;           // y inset of the first text line below the cell's top (below the picture)
    int nTextColumns;     // number of text columns
    int bTextBelow;       // 1: text below the picture; 0: to the right of it
    int nPrinterYOffset;  // amount the text is raised by when printing
};

// Row i comes from string 2400 + i; zero until BuildLayoutTable has run.
extern LAYOUTROW g_layoutTable[LAYOUT_COUNT];

// Parses "nTextX,nTextY,nTextColumns,bTextBelow,nPrinterYOffset": at most five comma-separated
// decimal fields, a field that is missing gives 0.
LAYOUTROW ParseLayoutRow(const QByteArray& text);
// Start-up: fills g_layoutTable from the strings 2400 to 2418.
void BuildLayoutTable();

// The entries of the layout combo box of the print options, in layout order.
extern const QStringView g_layoutName[LAYOUT_COUNT];
extern const int g_layoutPaperSize[LAYOUT_COUNT];        // device paper code: A4 9, A3 8, B4 12, B5 13
extern const int g_layoutOrientation[LAYOUT_COUNT];      // 1 portrait, 2 landscape
extern const int g_layoutPhotoCount[LAYOUT_COUNT];       // photos per page
extern const QSize g_layoutCellSize[LAYOUT_COUNT];       // one album cell
extern const QSize g_layoutPictureSize[LAYOUT_COUNT];    // picture box at the cell's top-left corner
extern const int g_layoutTextPoint[LAYOUT_COUNT];        // cell texts
extern const int g_layoutHeaderPoint[LAYOUT_COUNT];      // page header
extern const QSize g_layoutHeaderFolderBox[LAYOUT_COUNT];  // mm: the folder-name box of the header
extern const QSize g_layoutHeaderTitleBox[LAYOUT_COUNT];   // mm: the construction-name box
