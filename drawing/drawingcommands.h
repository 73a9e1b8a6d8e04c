#pragma once
// Command ids of the drawing views (album page, card, reference figure): the palette's tools, the
// zoom tool's two commands and the commands on selected shapes. The drawing editor keeps its current
// tool as one of these ids; the shell's menus and bars carry them.
#include <QtGlobal>

enum : int {
    ID_TOOL_SELECT = 32780,
    ID_TOOL_ZOOM = 32781,
    ID_TOOL_LINE = 32782,
    ID_TOOL_TEXT = 32783,
    ID_TOOL_RECT = 32784,
    ID_TOOL_ELLIPSE = 32785,
    ID_TOOL_FILLRECT = 32786,
    ID_TOOL_FILLELLIPSE = 32787,
    ID_TOOL_ARC = 32819,
    ID_TOOL_PIE = 32820,
    ID_ZOOM_IN = 32883,
    ID_ZOOM_OUT = 32884,

    ID_SHAPE_FORWARD = 32792,
    ID_SHAPE_BACKWARD = 32793,
    ID_SHAPE_ROTATE_LEFT = 32814,
    ID_SHAPE_ROTATE_RIGHT = 32815,
    ID_SHAPE_GROUP = 32821,
    ID_SHAPE_UNGROUP = 32822,
    ID_SHAPE_FLIP_H = 32831,
    ID_SHAPE_FLIP_V = 32834,
    ID_SHAPE_ATTRIBUTES = 32859,
    ID_PART_CALL = 32869,
    ID_SHAPE_ALIGN_LEFT = 32876,
    ID_PARTIAL_ZOOM = 32877,
    ID_SHAPE_ALIGN_TOP = 32878,
    ID_PART_REGISTER = 32885,
};

// Kinds of the views' single undo step; the undo item's caption is string 1039 + kind (1050 for none).
enum : quint16 {
    UNDO_NONE = 0,
    UNDO_ADD = 1,
    UNDO_DELETE = 2,
    UNDO_MOVE = 3,
    UNDO_RESHAPE = 4,
    UNDO_COLOR = 5,
    UNDO_LINETYPE = 6,
    UNDO_FONT = 7,
    UNDO_ROTATE = 8,
    UNDO_FLIP = 9,
    UNDO_TEXT = 10,
};
