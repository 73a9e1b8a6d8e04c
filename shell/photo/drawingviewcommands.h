#pragma once
// What the drawing views (the album-page view, the reference-figure view) answer alike: the nine
// drawing tools, the edit commands, the commands on selected shapes and the attribute sheet's, all on
// the shared drawing editor; and the keys the editor takes (the edit accelerators, Shift, Ctrl, Space,
// the arrows and Delete). The views differ only in what they add around these.
#include <functional>

struct CmdUI;
class DrawingEditor;
class CAttrSheetOwner;
class QKeyEvent;
class QPainter;
class QColor;
class QRect;
class QRegion;
struct EdgeRect;

struct DrawingCommandRegistrar {
    std::function<void(int id, std::function<void()> handler)> command;
    std::function<void(int id, std::function<void(CmdUI&)> handler)> update;
};

// Registers the tools, edit, shape and sheet commands. closeUps: whether the close-up command (32877)
// is answered; a view without a photo leaves it disabled.
void RegisterDrawingCommands(const DrawingCommandRegistrar& r, DrawingEditor& editor, CAttrSheetOwner& owner,
                             bool closeUps);

// A key press for the editor: the edit accelerators are routed through route (which runs the command
// when it is enabled), the editor's keys go to it. False when the key is none of these.
bool DrawingKeyPress(DrawingEditor& editor, QKeyEvent* event, const std::function<void(int id)>& route);
// A key release: auto-repeated releases are swallowed; the editor's keys go to it.
bool DrawingKeyRelease(DrawingEditor& editor, QKeyEvent* event);

// Painting helpers of the drawing views: a logical rectangle (y up, as drawn) on the painter's device,
// with its edges on whole pixels, and a device region filled whatever the painter's mapping.
QRect DrawingDeviceRect(const QPainter* dc, const EdgeRect& r);
void FillDeviceRegion(QPainter* dc, const QRegion& region, const QColor& colour);
