#pragma once
#include <QString>

// Registers the XML item window's menus with the main frame: 235 (the slots) and 234 (the drawing
// of a reference figure).
void RegisterXmlMenus();
// The captions of the window's own commands (閉じる and the slot commands); empty for another id.
QString XmlItemCommandCaption(int id);
