// The document base: open and save over the archive, an empty file as a new document, failures
// reported through the prompt with the old file kept, the save question, views and closing.
#include "support/testfiles.h"
#include "framework/archive.h"
#include "framework/cp932.h"
#include "framework/document.h"
#include "framework/fileutil.h"
#include "framework/strings.h"
#include "testenv.h"

#include <QFile>
#include <QtTest>

namespace {



// A tiny document: a list of strings, stored as a count and counted strings.
class LinesDoc : public Document {
public:
    // Most tests here keep the document on the stack, where OnCloseDocument must not delete it. A
    // test that wants the deletion allocates with new and sets the flag back to true.
    LinesDoc() { m_bAutoDelete = false; }
    ~LinesDoc() override {
        if (destroyed) *destroyed = true;
    }
    // Both directions keep the same layout, a count and then that many strings. The failure
    // switches are checked before anything is read or written, so a forced failure leaves the
    // archive untouched by this method.
    void Serialize(Archive& ar) override {
        ++serializeCalls;
        if (ar.IsStoring()) {
            if (failStore) throw ArchiveException(ArchiveException::WriteFailed, QStringLiteral("refused by the test"));
            // failLoad also acts while storing. It throws something other than an
            // ArchiveException, which lets the save tests cover that kind of failure too.
            if (failLoad) throw std::runtime_error("refused by the test");
            ar.WriteCount(quint32(lines.size()));
            for (const QString& s : lines) ar << s;
        } else {
            if (failLoad) throw std::runtime_error("refused by the test");
            const quint32 n = ar.ReadCount();
            // The loop has no end check of its own: when the count promises more strings than the
            // file holds, the archive's exception ends it.
            for (quint32 i = 0; i < n; ++i) {
                QString s;
                ar >> s;
                // Strings are appended, not replaced, so loading relies on DeleteContents having
                // run first. What was read before an exception stays in the list until
                // DeleteContents runs again.
                lines << s;
            }
        }
    }
    void DeleteContents() override {
        ++deleteCalls;
        lines.clear();
    }

    QStringList lines;
    int serializeCalls = 0;
    int deleteCalls = 0;
    bool failStore = false;
    bool failLoad = false;
    // Points to a flag owned by the test, which the destructor sets. The flag has to outlive the
    // document, or the pointer must be cleared first.
    bool* destroyed = nullptr;
};

class RecordingView : public DocView {
public:
    void OnUpdate(DocView* sender, long hint, QObject* hintObject) override {
        calls << Call{sender, hint, hintObject};
    }
    struct Call {
        DocView* sender;
        long hint;
        QObject* object;
    };
    QList<Call> calls;
};

// Builds the expected file bytes by hand, without the archive, so that an error in the archive's
// writing cannot hide in the expectation.
QByteArray golden(const QStringList& lines) {
    QByteArray b;
    // The count takes two bytes, low byte first: 4 lines give 04 00, and 300 would give 2C 01.
    b.append(char(lines.size() & 0xFF)).append(char(lines.size() >> 8));
    for (const QString& s : lines) {
        const QByteArray bytes = Cp932::fromUnicode(s);
        // One length byte is enough only below 0xFF, since that value introduces a longer length
        // form. Test strings have to stay shorter than 255 bytes in CP932, not in characters.
        Q_ASSERT(bytes.size() < 0xFF);
        b.append(char(bytes.size())).append(bytes);
    }
    return b;
}

} // namespace

class TestDocument : public QObject {
    Q_OBJECT
private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void openEmptyFileGivesNewDocument() {
        const QString path = env->path(QStringLiteral("new.dpa"));
        QVERIFY(writeAll(path, QByteArray()));
        LinesDoc doc;
        // Stale contents and a set modified flag show that opening really resets both, rather than
        // finding them clean already.
        doc.lines = {QStringLiteral("left over")};
        doc.SetModifiedFlag();
        QVERIFY(doc.OnOpenDocument(path));
        QVERIFY(doc.lines.isEmpty());
        QCOMPARE(doc.deleteCalls, 1);
        // A file of zero bytes has no count to read, so Serialize must not be called for it at
        // all.
        QCOMPARE(doc.serializeCalls, 0);
        QVERIFY(!doc.IsModified());
        QVERIFY(env->prompt.entries.isEmpty());
    }

    void saveThenOpenRoundTrip() {
        const QString path = env->path(QStringLiteral("album.dpa"));
        // The empty string in the middle is stored as a single length byte 00 and has to come back
        // as an entry of its own.
        const QStringList lines = {QStringLiteral("工程1"), QStringLiteral("写真"), QString(), QStringLiteral("～①")};
        LinesDoc doc;
        doc.lines = lines;
        doc.SetModifiedFlag();
        QVERIFY(doc.OnSaveDocument(path));
        QVERIFY(!doc.IsModified());
        QCOMPARE(readExisting(path), golden(lines));
        // The start is also spelled out literally, as a check on golden itself: count 04 00,
        // length 05, then the five bytes of the first string.
        QCOMPARE(readExisting(path).left(8), QByteArray("\x04\x00\x05\x8D\x48\x92\xF6\x31", 8));

        LinesDoc back;
        back.SetModifiedFlag();
        QVERIFY(back.OnOpenDocument(path));
        QCOMPARE(back.lines, lines);
        QVERIFY(!back.IsModified());
        QCOMPARE(back.deleteCalls, 1);  // the contents are cleared before loading
        QVERIFY(env->prompt.entries.isEmpty());
        // The folder holds nothing but the saved file, so saving may not leave a helper file
        // behind.
        QCOMPARE(FileUtil::listFolder(env->work()), QStringList{QStringLiteral("album.dpa")});
    }

    void openMissingFileReports() {
        const QString path = env->path(QStringLiteral("missing.dpa"));
        LinesDoc doc;
        doc.lines = {QStringLiteral("kept")};
        QVERIFY(!doc.OnOpenDocument(path));
        QCOMPARE(doc.lines, QStringList{QStringLiteral("kept")});  // nothing was read: nothing cleared
        QCOMPARE(env->prompt.entries.size(), 1);
        const ScriptedPrompt::Entry& e = env->prompt.entries[0];
        QCOMPARE(e.text, QStringLiteral("ファイル %1 を開けません。").arg(path));
        QCOMPARE(e.caption, Strings::get(2000));
        QCOMPARE(e.icon, Prompt::Warning);
        QCOMPARE(e.buttons, Prompt::Ok);
    }

    void openDamagedFileClearsAndReports_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The count says 5 but only one string follows, so the failure comes after one line has
        // been loaded. The literal is split before the a because that letter would otherwise
        // extend the hex escape.
        QTest::newRow("count without strings") << QByteArray("\x05\x00\x01" "a", 4);
        // The length byte announces nine bytes and only three are there.
        QTest::newRow("string cut short") << QByteArray("\x01\x00\x09" "abc", 6);
        // This is half of the two-byte count, so reading fails before the first string.
        QTest::newRow("one byte") << QByteArray("\x01", 1);
        QTest::newRow("bad length form") << QByteArray("\x01\x00\xFF\xFE\xFF", 5);
    }
    void openDamagedFileClearsAndReports() {
        QFETCH(QByteArray, bytes);
        const QString path = env->path(QStringLiteral("damaged.dpa"));
        QVERIFY(writeAll(path, bytes));
        LinesDoc doc;
        doc.lines = {QStringLiteral("old")};
        QVERIFY(!doc.OnOpenDocument(path));
        QVERIFY(doc.lines.isEmpty());  // what was read before the failure is gone too
        QCOMPARE(doc.deleteCalls, 2);  // before loading and after the failure
        QVERIFY(!doc.IsModified());    // so a save on close cannot write the empty contents over the file
        QCOMPARE(env->prompt.entries.size(), 1);
        QVERIFY(env->prompt.entries[0].text.contains(path));
        QCOMPARE(env->prompt.entries[0].caption, Strings::get(2000));
        QCOMPARE(readExisting(path), bytes);  // the file itself is left alone
    }

    // An exception that is no archive failure still fails the open with the open message.
    void openWithOtherExceptionReports() {
        const QString path = env->path(QStringLiteral("other.dpa"));
        // The bytes are well formed, one string a, so the failure can come only from failLoad.
        QVERIFY(writeAll(path, QByteArray("\x01\x00\x01" "a", 4)));
        LinesDoc doc;
        doc.failLoad = true;
        QVERIFY(!doc.OnOpenDocument(path));
        QVERIFY(!doc.IsModified());
        QCOMPARE(env->prompt.texts(), QStringList{QStringLiteral("ファイル %1 を開けません。").arg(path)});
    }

    void failedSaveLeavesOldFile_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("serialize throws") << 0;
        QTest::newRow("serialize throws no archive failure") << 3;
        QTest::newRow("text not in code page 932") << 1;
        QTest::newRow("folder missing") << 2;
    }
    // Whatever makes the save fail, the outcome has to be the same: the old bytes stay, the
    // document remains modified so the changes can still be saved, and exactly one warning names
    // the path that was tried.
    void failedSaveLeavesOldFile() {
        QFETCH(int, how);
        QString path = env->path(QStringLiteral("album.dpa"));
        QVERIFY(writeAll(path, "old file"));
        LinesDoc doc;
        doc.lines = {QStringLiteral("new")};
        if (how == 0) doc.failStore = true;
        if (how == 3) doc.failLoad = true;
        // The emoji has no CP932 code. Saving must fail here instead of writing the question mark
        // that fromUnicode puts in its place.
        if (how == 1) doc.lines << (QStringLiteral("絵文字") + QString::fromUcs4(U"\U0001F600"));
        // Only the target of the save moves; the checks below still look at the old file in the
        // work folder.
        if (how == 2) path = env->path(QStringLiteral("none/album.dpa"));
        doc.SetModifiedFlag();
        QVERIFY(!doc.OnSaveDocument(path));
        QVERIFY(doc.IsModified());
        QCOMPARE(readExisting(env->path(QStringLiteral("album.dpa"))), QByteArray("old file"));
        QCOMPARE(env->prompt.entries.size(), 1);
        QCOMPARE(env->prompt.entries[0].text, QStringLiteral("ファイル %1 に保存できません。").arg(path));
        QCOMPARE(env->prompt.entries[0].icon, Prompt::Warning);
        // A failed save must not leave a partly written file next to the old one.
        QCOMPARE(FileUtil::listFolder(env->work()), QStringList{QStringLiteral("album.dpa")});
    }

    void saveModified_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("failSave");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<bool>("written");
        // Counts all prompts, the question included. A failed save after Yes makes 2: the question
        // and then the warning.
        QTest::addColumn<int>("messages");
        // The answer 0 means that none is queued, because an unmodified document closes without
        // asking.
        QTest::newRow("not modified") << false << 0 << false << true << false << 0;
        QTest::newRow("yes saves") << true << int(Prompt::IdYes) << false << true << true << 1;
        QTest::newRow("no discards") << true << int(Prompt::IdNo) << false << true << false << 1;
        QTest::newRow("cancel refuses") << true << int(Prompt::IdCancel) << false << false << false << 1;
        QTest::newRow("failed save keeps it open") << true << int(Prompt::IdYes) << true << false << false << 2;
    }
    void saveModified() {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, failSave);
        QFETCH(bool, mayClose);
        QFETCH(bool, written);
        QFETCH(int, messages);
        const QString path = env->path(QStringLiteral("工事.dpa"));
        QVERIFY(writeAll(path, "old"));
        LinesDoc doc;
        doc.SetPathName(path);
        doc.lines = {QStringLiteral("a")};
        doc.failStore = failSave;
        doc.SetModifiedFlag(modified);
        if (answer) env->prompt.answer(Prompt::Answer(answer));
        QCOMPARE(doc.SaveModified(), mayClose);
        // The file starts as the text old, so it equals the golden bytes 01 00 01 61 only if a
        // save really took place.
        QCOMPARE(readExisting(path) == golden(doc.lines), written);
        QCOMPARE(env->prompt.entries.size(), messages);
        if (messages > 0) {
            const ScriptedPrompt::Entry& q = env->prompt.entries[0];
            QCOMPARE(q.text, QStringLiteral("工事.dpa への変更を保存しますか?"));
            QCOMPARE(q.buttons, Prompt::YesNoCancel);
            QCOMPARE(q.caption, Strings::get(2000));
        }
        if (written) QVERIFY(!doc.IsModified());
    }

    void saveModifiedWithoutPath() {
        LinesDoc doc;
        doc.SetModifiedFlag();
        env->prompt.answer(Prompt::IdYes);
        // Yes without a path cannot save, so the answer is false, as for Cancel, and the caller
        // must not close.
        QVERIFY(!doc.SaveModified());  // nowhere to save: the document stays
        // Without a path or a title the question falls back to 無題; a title set by SetTitle
        // replaces it below.
        QCOMPARE(env->prompt.lastText(), QStringLiteral("無題 への変更を保存しますか?"));
        doc.SetTitle(QStringLiteral("アルバム"));
        env->prompt.answer(Prompt::IdNo);
        QVERIFY(doc.SaveModified());
        QCOMPARE(env->prompt.lastText(), QStringLiteral("アルバム への変更を保存しますか?"));
    }

    void pathAndTitle() {
        LinesDoc doc;
        // The path is stored in cleaned form, with sub/.. folded away, and the title is taken from
        // its last part.
        doc.SetPathName(env->work() + QStringLiteral("/sub/../写真.dpa"));
        QCOMPARE(doc.GetPathName(), env->path(QStringLiteral("写真.dpa")));
        QCOMPARE(doc.GetTitle(), QStringLiteral("写真.dpa"));
        doc.SetTitle(QStringLiteral("other"));
        QCOMPARE(doc.GetTitle(), QStringLiteral("other"));
        doc.lines = {QStringLiteral("x")};
        doc.SetModifiedFlag();
        // A new document drops the path along with the contents and the modified flag, so a later
        // save cannot hit the previous file.
        QVERIFY(doc.OnNewDocument());
        QVERIFY(doc.GetPathName().isEmpty());
        QVERIFY(doc.lines.isEmpty());
        QVERIFY(!doc.IsModified());
    }

    void viewsAreUpdated() {
        RecordingView a, b, c;  // before the document: views outlive it here
        LinesDoc doc;
        doc.AddView(&a);
        doc.AddView(&b);
        doc.AddView(&c);
        doc.AddView(&a);  // once only
        QCOMPARE(doc.views().size(), 3);
        QCOMPARE(a.GetDocument(), static_cast<Document*>(&doc));
        QObject hintObject;
        doc.UpdateAllViews(&b, 7, &hintObject);
        QCOMPARE(a.calls.size(), 1);
        QCOMPARE(b.calls.size(), 0);  // the sender is not told
        QCOMPARE(c.calls.size(), 1);
        QCOMPARE(a.calls[0].sender, static_cast<DocView*>(&b));
        QCOMPARE(a.calls[0].hint, 7L);
        QCOMPARE(a.calls[0].object, &hintObject);
        // With no sender nobody is skipped, and the hint defaults to 0. The totals are now two
        // calls for a, one for b and two for c.
        doc.UpdateAllViews(nullptr);
        QCOMPARE(b.calls.size(), 1);
        QCOMPARE(b.calls[0].hint, 0L);
        QCOMPARE(c.calls.size(), 2);
        doc.RemoveView(&c);
        // Removal also clears the view's own pointer, so a detached view does not keep hold of a
        // document that may go away before it.
        QVERIFY(!c.GetDocument());
        doc.UpdateAllViews(nullptr);
        QCOMPARE(c.calls.size(), 2);  // no longer attached
        QCOMPARE(doc.views().size(), 2);
    }

    void closeDetachesViewsAndDeletes() {
        bool destroyed = false;
        RecordingView view;
        auto* doc = new LinesDoc;
        doc->destroyed = &destroyed;
        doc->m_bAutoDelete = true;
        doc->lines = {QStringLiteral("x")};
        doc->AddView(&view);
        // The document deletes itself in this call, so doc must not be used afterwards. The result
        // is read from the local flag and from the view, which both outlive it.
        doc->OnCloseDocument();
        QVERIFY(destroyed);
        QVERIFY(!view.GetDocument());
    }

    void closeWithoutAutoDeleteKeepsDocument() {
        bool destroyed = false;
        LinesDoc doc;
        doc.destroyed = &destroyed;
        doc.lines = {QStringLiteral("x")};
        doc.OnCloseDocument();
        QVERIFY(!destroyed);
        // Closing still clears the contents when the object itself is kept.
        QVERIFY(doc.lines.isEmpty());
        QVERIFY(!doc.m_bAutoDelete);
        doc.destroyed = nullptr;
    }

private:
    std::unique_ptr<TestEnv> env;
};

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
