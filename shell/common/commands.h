#pragma once
// The captions, tool tips and icons of the program's commands by command id, as the menus, the tool
// bars and the context menus show them. Commands whose windows do not exist yet keep their captions
// here; they are disabled because no target answers them.
#include <QString>

class QIcon;

// Captions of the commands (menu text, "\t" before the shortcut text); empty when unknown.
QString CommandCaption(int id);
// Tool tip of a tool-bar button: the caption without its access key, shortcut and dots.
QString CommandToolTip(int id);
// The icon of a tool-bar command (":/icons/<name>.png"); null when it has none.
QIcon CommandIcon(int id);
