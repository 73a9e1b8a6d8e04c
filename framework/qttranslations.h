#pragma once
// The program speaks Japanese whatever the system locale: the default locale is Japanese/Japan
// (dates, numbers and the file type names of the standard dialogs), and Qt's own dialogs and buttons
// (file dialogs, message-box buttons, the print dialog) take Qt's Japanese translations, with our
// own catalogue for the texts Qt's leaves English.
class QString;

namespace QtTranslations {

// Sets the default locale and installs Qt's Japanese translations (qtbase_ja, qtmultimedia_ja when
// present) and then our own catalogue into the application, once. False when Qt's catalogue cannot
// be found (its texts then stay English; the locale is Japanese all the same).
bool install();

// The resource path of our own catalogue.
QString ownCatalogue();

} // namespace QtTranslations
