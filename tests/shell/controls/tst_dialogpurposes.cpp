// The program's file and folder dialogs as the user meets them through its commands: each kind of
// choice opens where the last choice of the same kind was made. After a CSV export into an output
// folder, ﾌｧｲﾙ > 画像を取り込む still opens where the pictures came from; the original pictures go out
// where the CSV went; an album is looked for where albums are.
#include "shell/panesfixture.h"

#include "shell/album/albumcommands.h"
#include "shell/album/exportoriginal.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/importpictures.h"
#include "shell/common/resourceids.h"
#include "shell/controls/filedialogex.h"
#include "shell/controls/folderdialog.h"

#include <QImage>
#include <QtTest>

class TestDialogPurposes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { CAlbumCommands::Install(); }
    void cleanup() {
        CFileDialogEx::setHook({});
        CFolderDialog::setHook({});
    }

    void eachCommandOpensWhereItsKindWasLastChosen() {
        AlbumWindow w;
        w.open();
        w.select(QStringLiteral("工程1"));
        theApp.m_strBaseFolder = w.env.home() + u'/';
        const QString camera = w.env.path(QStringLiteral("カメラ/DCIM")), outputs = w.env.path(QStringLiteral("提出"));
        QVERIFY(QDir().mkpath(camera) && QDir().mkpath(outputs));
        const QString picture = camera + QStringLiteral("/p1.jpg");
        QVERIFY(QImage(16, 12, QImage::Format_RGB32).save(picture, "JPEG"));

        // Each file dialog answers with the next list (empty: Cancel); the folders they opened at.
        QStringList starts;
        auto answer = [&starts](const QStringList& chosen) {
            CFileDialogEx::setHook([&starts, chosen](const CFileDialogEx& d) {
                starts << d.m_strInitialFolder;
                return chosen;
            });
        };
        answer({picture});
        OnFileImportImages(w.doc, nullptr);
        answer({outputs + QStringLiteral("/工事情報.csv")});
        w.doc->OnCmdMsg(ID_EXPORT_KOUJI_CSV);
        QVERIFY(QFileInfo::exists(outputs + QStringLiteral("/工事情報.csv")));
        answer({});
        OnFileImportImages(w.doc, nullptr);
        w.doc->OnCmdMsg(ID_EXPORT_PHOTO_CSV);
        theApp.ChooseAlbumFile(nullptr, QString());
        QCOMPARE(starts, (QStringList{w.env.home(), w.env.home(), camera, outputs, w.env.home()}));

        QString folderStart;
        CFolderDialog::setHook([&folderStart](const CFolderDialog& d) {
            folderStart = d.m_szInitialFolder;
            return QString();
        });
        ChooseOriginalExportFolder();
        QCOMPARE(folderStart, outputs);
    }
};

QTEST_MAIN(TestDialogPurposes)
#include "tst_dialogpurposes.moc"
