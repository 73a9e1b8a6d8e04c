#include "shell/app/desktopregistration.h"

#include "framework/fileutil.h"
#include "framework/strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace DesktopRegistration {

namespace {

// An argument of the Exec key: quoted, with the characters the desktop-entry rules reserve inside
// quotes escaped by a backslash.
QString quoteExecArg(const QString& arg) {
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
        out += c;
    }
    out += u'"';
    // The Exec value is itself a string value, whose escapes apply first: double every backslash.
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    // A literal '%' would start a field code.
    out.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return out;
}

// Writes bytes to path unless the file holds them already. *changed tells whether it wrote.
bool writeIfChanged(const QString& path, const QByteArray& bytes, bool* changed) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return true;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    if (!FileUtil::writeFileSafely(path, bytes)) return false;
    *changed = true;
    return true;
}

// Runs a desktop database tool when it is installed and waits a short while for it: this happens
// only after a change (normally the first start), and a tool still writing its cache while the
// program goes on would race with whoever removes the folder next.
void runQuietly(const QString& tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(exe, args);
    if (p.waitForStarted(2000) && !p.waitForFinished(10000)) p.kill(), p.waitForFinished(1000);
}

} // namespace

QString dataFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data);
}

QString desktopFilePath() { return dataFolder() + QStringLiteral("/applications/ruvo11.desktop"); }
QString mimeFilePath() { return dataFolder() + QStringLiteral("/mime/packages/ruvo11-album.xml"); }
QString iconFilePath() { return dataFolder() + QStringLiteral("/icons/hicolor/48x48/apps/ruvo11.png"); }

QString desktopEntryText(const QString& program) {
    QString name = Strings::get(128);
    if (name.isEmpty()) name = QStringLiteral("Ruvo11");
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=Album Document\n"
                          "Comment[ja]=ｱﾙﾊﾞﾑ ﾄﾞｷｭﾒﾝﾄ\n"
                          "Exec=%2 %f\n"
                          "Icon=ruvo11\n"
                          "MimeType=%3;\n"
                          "Terminal=false\n"
                          "Categories=Office;Graphics;\n")
        .arg(name, quoteExecArg(program), QString::fromLatin1(kMimeType));
}

QString mimeInfoText() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Album Document</comment>\n"
                          "    <comment xml:lang=\"ja\">ｱﾙﾊﾞﾑ ﾄﾞｷｭﾒﾝﾄ</comment>\n"
                          "    <glob pattern=\"*.dpa\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(QString::fromLatin1(kMimeType));
}

bool registerAlbumType(const QString& program) {
    const QString exe = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    bool mimeChanged = false, desktopChanged = false, iconChanged = false;
    bool ok = writeIfChanged(mimeFilePath(), mimeInfoText().toUtf8(), &mimeChanged);
    ok = writeIfChanged(desktopFilePath(), desktopEntryText(exe).toUtf8(), &desktopChanged) && ok;
    QFile icon(QStringLiteral(":/icons/ruvo11.png"));
    if (icon.open(QIODevice::ReadOnly)) ok = writeIfChanged(iconFilePath(), icon.readAll(), &iconChanged) && ok;

    // The desktop reads the type and the entry from its caches; refresh them only after a change,
    // so that an ordinary start costs no more than three file reads.
    if (mimeChanged) runQuietly(QStringLiteral("update-mime-database"), {dataFolder() + QStringLiteral("/mime")});
    if (desktopChanged)
        runQuietly(QStringLiteral("update-desktop-database"), {dataFolder() + QStringLiteral("/applications")});
    return ok;
}

} // namespace DesktopRegistration
