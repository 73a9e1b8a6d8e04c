// Ruvo11: the program a user starts. Everything happens in the application object; this file only
// creates the event loop, hands over the albums named on the command line and ends the run.
#include "framework/qttranslations.h"
#include "framework/standarddialogs.h"
#include "shell/app/mainframe.h"
#include "shell/app/quitsignals.h"
#include "shell/app/ruvo11app.h"

#include <QApplication>
#include <QTimer>

namespace {
// The album paths of the command line (options are the toolkit's and are skipped).
QStringList commandLineFiles(const QStringList& args) {
    QStringList files;
    bool onlyFiles = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.isEmpty()) continue;
        if (!onlyFiles && a == u"--") { onlyFiles = true; continue; }
        if (!onlyFiles && a.startsWith(u'-')) continue;
        files.append(a);
    }
    return files;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvo11"));
    // Qt's own dialogs and buttons speak Japanese, as the rest of the program does.
    QtTranslations::install();
    StandardDialogs::install();

    // The desktop ends programs at logout with SIGTERM: close as the main window's close does, but
    // without waiting on anybody's answer.
    QuitSignals::install([] { QuitSignals::closeProgram(theApp.m_pMainWnd); });

    const QStringList files = commandLineFiles(QApplication::arguments());
    if (!theApp.InitInstance(files)) {
        theApp.ExitInstance();
        return 0;
    }
    // The albums of the command line open once the main window is up, as the desktop's open would.
    QTimer::singleShot(0, [&files] { theApp.OpenCommandLineFiles(files); });
    const int code = app.exec();
    theApp.ExitInstance();
    return code;
}
