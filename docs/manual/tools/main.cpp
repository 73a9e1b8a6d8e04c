// ruvo_manual: makes the user's manual Ruvo_Manual.pdf. It starts the program offscreen in a
// folder of its own, builds a sample album with the program's own commands, pictures the windows
// and dialogs the chapters show (saved as PNG beside the PDF), writes the key-and-menu chapter
// from the program's menus, and sets the chapters into the PDF.
//
//   ruvo_manual <chapter folder> <output PDF> <picture folder>
#include "manualbook.h"
#include "manualshots.h"
#include "menutables.h"

#include "framework/qttranslations.h"
#include "framework/registrystore.h"
#include "shell/app/mainframe.h"
#include "shell/app/ruvo11app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The user's home folder inside the work folder, and the albums' folder in it.
const char* const kHome = "/home/yamada";
const QString kAlbums = QStringLiteral("/ルボ");

const char16_t* const kMenuMarker = u"<!-- menus -->";
const char16_t* const kLayoutMarker = u"<!-- layouts -->";
const char16_t* const kToolBarMarker = u"<!-- toolbar -->";
const char16_t* const kPaletteMarker = u"<!-- palette -->";

bool readChapters(const QString& folder, QStringList* names, QStringList* texts) {
    const QStringList files = QDir(folder).entryList({QStringLiteral("[0-9][0-9]-*.md")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile f(folder + u'/' + name);
        if (!f.open(QIODevice::ReadOnly)) return false;
        names->append(name);
        texts->append(QString::fromUtf8(f.readAll()));
    }
    return !files.isEmpty();
}

void fail(const QString& text) { std::fprintf(stderr, "ruvo_manual: %s\n", qPrintable(text)); }

// The offscreen platform's notes on window features it lacks say nothing about the manual.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && (text.startsWith(QStringLiteral("This plugin does not support")) ||
                                 text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        fail(QStringLiteral("usage: ruvo_manual <chapter folder> <output PDF> <picture folder>"));
        return 2;
    }
    // Offscreen, in a folder of its own: nothing of the user's is read or written.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    if (!work.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return 1;
    }
    // The folder stands for the root of a user's disk: the pictures show the paths below it, the
    // home folder of a site engineer with the albums in "ルボ" and the camera's photos in "画像".
    const QString home = work.path() + QString::fromUtf8(kHome);
    const QString programFolder = home + QStringLiteral("/.local/share/Ruvo11");
    const QString photos = home + QStringLiteral("/画像/2026-05");
    for (const QString& folder : {programFolder, home + QStringLiteral("/.config/Ruvo11"), photos, home + kAlbums,
                                  work.path() + QStringLiteral("/tmp")})
        QDir().mkpath(folder);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("RUVO11_HOME", QFile::encodeName(programFolder));
    qputenv("TMPDIR", QFile::encodeName(work.path() + QStringLiteral("/tmp")));
    qputenv("RUVO11_CONFIG", QFile::encodeName(home + QStringLiteral("/.config/Ruvo11")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));

    QElapsedTimer clock;
    clock.start();
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvo11"));
    QtTranslations::install();
    // A desktop's usual 10-point face: set at the size the manual gives the pictures, its text
    // prints at 7 points or more.
    QFont uiFont(QStringLiteral("IPAGothic"));
    uiFont.setPointSize(10);
    QApplication::setFont(uiFont);
    // The albums are kept in the home folder's "ルボ", as a user would choose.
    RegistryStore::instance().setString(QString(), QStringLiteral("BaseFolder"), home + kAlbums);

    const QString chapterFolder = QString::fromLocal8Bit(argv[1]);
    const QString pdfPath = QString::fromLocal8Bit(argv[2]);
    const QString pictureFolder = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(pictureFolder);

    QStringList names, chapters;
    if (!readChapters(chapterFolder, &names, &chapters)) {
        fail(QStringLiteral("no chapters in %1").arg(chapterFolder));
        return 1;
    }

    int code = 0;
    {
        ManualShots shots(pictureFolder, photos, work.path());
        if (!shots.Start()) {
            fail(QStringLiteral("the program did not start"));
            return 1;
        }
        shots.TakeAll();
        for (const QString& problem : shots.Problems()) fail(problem);

        // The key-and-menu chapter gets the menus as the program builds them.
        const QString menus = MenusMarkdown(CollectWindowMenus(theApp.m_pMainWnd));
        const QString toolBar = shots.ToolBarTable();
        const QString palette = shots.PaletteTable();
        for (QString& text : chapters) {
            text.replace(QString::fromUtf16(kMenuMarker), menus);
            text.replace(QString::fromUtf16(kLayoutMarker), shots.LayoutTable());
            text.replace(QString::fromUtf16(kToolBarMarker), toolBar);
            text.replace(QString::fromUtf16(kPaletteMarker), palette);
        }

        ManualBook book;
        book.title = QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」");
        book.subtitle = QStringLiteral("操作マニュアル");
        book.titlePicture = QStringLiteral("main-window.png");
        book.chapters = chapters;
        book.pictureFolder = pictureFolder;
        QString error;
        const QString partial = pdfPath + QStringLiteral(".part");
        QStringList missing;
        const bool written = WriteManualPdf(book, partial, &error, nullptr, &missing);
        for (const QString& name : missing) fail(QStringLiteral("picture %1 is missing").arg(name));
        if (!written) {
            fail(error);
            code = 1;
        } else {
            QFile::remove(pdfPath);
            if (!QFile::rename(partial, pdfPath)) {
                fail(QStringLiteral("cannot write %1").arg(pdfPath));
                code = 1;
            }
        }
        shots.Finish();
    }
    std::printf("ruvo_manual: %s in %.1f s\n", qPrintable(QDir::toNativeSeparators(pdfPath)),
                double(clock.elapsed()) / 1000.0);
    return code;
}
