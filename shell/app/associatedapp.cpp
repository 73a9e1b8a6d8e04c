#include "shell/app/associatedapp.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QProcess>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>
#include <memory>

QString AssociatedApp(const QString& document)
{
    // The desktop opens files through xdg-open; without it nothing can be opened.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return QString();
    const QString mime = QMimeDatabase().mimeTypeForFile(document).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    // Without xdg-mime the association cannot be asked: xdg-open is left to find one.
    if (!query.waitForStarted(2000))
        return QStringLiteral("xdg-open");
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return QStringLiteral("xdg-open");
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

namespace {

// Starts document's application as the desktop does (xdg-open, without waiting for it); on any
// thread. False when nothing takes the document.
bool startAssociatedApp(const QString& document)
{
    if (document.isEmpty() || !QFileInfo::exists(document) || AssociatedApp(document).isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(document).absoluteFilePath()});
}

} // namespace

int OpenWithAssociatedApp(const QString& document)
{
    return startAssociatedApp(document) ? 33 : 0;
}

void OpenWithAssociatedAppLater(const QString& document, QObject* context, std::function<void(bool opened)> done)
{
    // The desktop may take seconds to name the application: the look-up and the start run on the
    // thread pool (which the application waits for at its end), the answer comes back through a
    // watcher that context owns, so nothing is called once context is gone.
    if (!context) {  // no event loop to come back to
        const bool opened = startAssociatedApp(document);
        if (done) done(opened);
        return;
    }
    auto promise = std::make_shared<QPromise<bool>>();
    auto* watcher = new QFutureWatcher<bool>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        const bool opened = watcher->future().resultCount() > 0 && watcher->result();
        watcher->deleteLater();
        if (done) done(opened);
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, document] {
        promise->addResult(startAssociatedApp(document));
        promise->finish();
    });
}
