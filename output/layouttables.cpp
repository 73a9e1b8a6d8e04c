/*
 * Holds the measurements of each page layout as parallel arrays, so one layout number picks
 * matching entries from all of them. The text placement rows are the exception to the constants:
 * BuildLayoutTable fetches one string per layout and ParseLayoutRow turns it into numbers.
 * Whatever reads g_layoutTable must therefore run after BuildLayoutTable. A new or moved layout
 * has to change at the same index in every array and in the string numbering.
 */
#include "layouttables.h"

#include "framework/fieldsplit.h"
#include "framework/strings.h"

LAYOUTROW g_layoutTable[LAYOUT_COUNT] = {};

LAYOUTROW ParseLayoutRow(const QByteArray& text) {
    LAYOUTROW row = {};
    // The order here is the field order of the string; the field's position alone decides which
    // member it sets.
    int* const columns[] = {&row.nTextX, &row.nTextY, &row.nTextColumns, &row.bTextBelow, &row.nPrinterYOffset};
    const QList<QByteArray> fields = FieldSplit::split(text, ',', 5);
    // Writes only as many members as there are fields, so "100,50" sets nTextX and nTextY and
    // leaves the rest 0. The split limit of 5 must match the size of columns, which has no bounds
    // check.
    for (qsizetype i = 0; i < fields.size(); ++i) *columns[i] = FieldSplit::toInt(fields[i]);
    return row;
}

void BuildLayoutTable() {
    for (int i = 0; i < LAYOUT_COUNT; ++i) g_layoutTable[i] = ParseLayoutRow(Strings::get(2400 + i).toLatin1());
}

const QStringView g_layoutName[LAYOUT_COUNT] = {
    u"Ａ４ 横 （１行×１列）",
    u"Ａ４ 縦 （２行×１列）",
    u"Ａ４ 縦 （３行×１列）",
    u"Ａ４ 横 （２行×２列 袋とじ）",
    u"Ａ３ 横 （１行×１列）",
    u"Ａ３ 縦 （２行×１列）",
    u"Ａ３ 縦 （３行×１列）",
    u"Ａ３ 横 （２行×２列 袋とじ）",
    u"Ａ３ 横 （３行×２列 袋とじ）",
    u"Ｂ５ 横 （１行×１列）",
    u"Ｂ５ 縦 （２行×１列）",
    u"Ｂ５ 縦 （３行×１列）",
    u"Ｂ４ 横 （１行×１列）",
    u"Ｂ４ 縦 （２行×１列）",
    u"Ｂ４ 縦 （３行×１列）",
    u"Ｂ４ 横 （２行×２列 袋とじ）",
    u"Ｂ４ 横 （３行×２列 袋とじ）",
    u"Ａ４ 縦 （４行×３列）",
    u"Ａ３ 横 （４行×６列 袋とじ）",
};

const int g_layoutPaperSize[LAYOUT_COUNT] = {9, 9, 9, 9, 8, 8, 8, 8, 8, 13, 13, 13, 12, 12, 12, 12, 12, 9, 8};

const int g_layoutOrientation[LAYOUT_COUNT] = {2, 1, 1, 2, 2, 1, 1, 2, 2, 2, 1, 1, 2, 1, 1, 2, 2, 1, 2};

// Rows times columns of the layout's name: the last one, 4 x 6, gives 24.
const int g_layoutPhotoCount[LAYOUT_COUNT] = {1, 2, 3, 4, 1, 2, 3, 4, 6, 1, 2, 3, 1, 2, 3, 4, 6, 12, 24};

const QSize g_layoutCellSize[LAYOUT_COUNT] = {
    {8775, 6747}, {7020, 3900}, {6630, 3315}, {5070, 2691}, {13923, 10285}, {9555, 5070}, {9243, 4290},
    {7020, 3900}, {6630, 3315}, {8463, 6251}, {5928, 3315}, {5460, 2730},  {11778, 8700}, {8463, 4875},
    {7644, 4095}, {5928, 3315}, {5460, 2730}, {2106, 2262}, {2106, 2262},
};

// Where the width equals the cell's, the spare room is below the picture (layout 0: 6747 - 5070 =
// 1677); otherwise the heights match and it is at the right (layout 1: 7020 - 5187 = 1833).
// bTextBelow has to agree.
const QSize g_layoutPictureSize[LAYOUT_COUNT] = {
    {8775, 5070}, {5187, 3900}, {4420, 3315}, {3588, 2691}, {13923, 7387}, {6747, 5070}, {5733, 4290},
    {5187, 3900}, {4420, 3315}, {8463, 4490}, {4407, 3315}, {3640, 2730},  {11778, 6249}, {6513, 4875},
    {5460, 4095}, {4407, 3315}, {3640, 2730}, {2106, 1580}, {2106, 1580},
};

const int g_layoutTextPoint[LAYOUT_COUNT] = {90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 80, 80};

const int g_layoutHeaderPoint[LAYOUT_COUNT] = {90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 120, 120};

// Printing multiplies by 39 to get 0.001 inch: a height of 10 becomes 390.
const QSize g_layoutHeaderFolderBox[LAYOUT_COUNT] = {
    {57, 10}, {40, 10}, {40, 10}, {26, 8}, {87, 10}, {57, 10}, {57, 10}, {40, 10}, {40, 10}, {50, 8},
    {34, 8},  {34, 8},  {73, 10}, {50, 10}, {50, 10}, {34, 10}, {34, 10}, {40, 10}, {40, 10},
};

// Each height equals that of the folder box at the same index.
const QSize g_layoutHeaderTitleBox[LAYOUT_COUNT] = {
    {193, 10}, {135, 10}, {135, 10}, {89, 8},   {293, 10}, {193, 10}, {193, 10}, {135, 10}, {135, 10}, {170, 8},
    {116, 8},  {116, 8},  {247, 10}, {170, 10}, {170, 10}, {116, 10}, {116, 10}, {135, 10}, {135, 10},
};
