#pragma once
// The Japanese texts of Qt's own dialogs and buttons (file dialogs, message-box buttons, the print
// dialog): Qt's translations are loaded at start-up whatever the user's locale, because the program
// speaks Japanese throughout.
namespace QtTranslations {

// Installs Qt's Japanese translations (qtbase_ja, and qtmultimedia_ja when present) into the
// application once. False when they cannot be found (the standard texts then stay English).
bool install();

} // namespace QtTranslations
