/*
 * Sets a Japanese default locale and loads the matching translation catalogues into the running
 * application, one time per process.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {

QString ownCatalogue() { return QStringLiteral(":/i18n/ruvo11_qt_ja.qm"); }

namespace {
// The translator is a child of app and lives as long as it; one that fails is deleted at once.
bool installCatalogue(QCoreApplication* app, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(app);
    if (translator->load(name, folder) && QCoreApplication::installTranslator(translator)) return true;
    delete translator;
    return false;
}
} // namespace

bool install() {
    // A call before the application object exists returns false and leaves tried unset, so a later
    // call can still do the work.
    static bool tried = false, found = false;
    auto* app = QCoreApplication::instance();
    if (tried || !app) return found;
    tried = true;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    // The call stands left of ||, so the second catalogue is loaded even when the first succeeded.
    for (const char* name : {"qtbase_ja", "qtmultimedia_ja"})
        any = installCatalogue(app, QString::fromLatin1(name), folder) || any;
    // Installed last, so it is asked first: its entries fill what Qt's catalogue lacks.
    installCatalogue(app, ownCatalogue(), QString());
    found = any;
    return found;
}

} // namespace QtTranslations
