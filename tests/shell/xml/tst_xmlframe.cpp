// The XML item window on .dpd records made by the test: opening and closing without change, the
// slot commands (blank drawing, turning, import, delete, the information dialogs) with their menus
// and states, drawings committed on a slot change, file drops, and saving: what is stored, what is
// kept, and what happens when the record cannot be written.
#include "shell/xml/drawingview.h"
#include "shell/xml/imageselectview.h"
#include "shell/xml/imageview.h"
#include "shell/xml/xmlframe.h"
#include "shell/xml/xmlitemids.h"
#include "shell/controls/filedialogex.h"
#include "shell/common/recordwindows.h"
#include "shell/common/resourceids.h"
#include "shell/app/ruvo11app.h"
#include "shell/common/splitteclient.h"

#include "model/picturefixtures.h"

#include "drawing/stroke.h"
#include "framework/doctemplate.h"
#include "framework/fileutil.h"
#include "model/record/dpdfile.h"
#include "model/picture/jpegfile.h"
#include "testenv.h"

#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTransform>
#include <QUrl>
#include <memory>
#include <QtTest>

namespace {

// A camera-like picture of width x height: smooth colours and an edge.
bool writePhoto(const QString& path, int width, int height)
{
    return Fixtures::writeJpeg(path, width, height, 3, JCS_RGB, JCS_YCbCr, [&](int x, int y, uchar* p) {
        p[0] = uchar(x * 200 / width);
        p[1] = uchar(y * 200 / height);
        p[2] = x < width / 2 ? 40 : 220;
    });
}

// The record's four stored pictures and thumbnails, and its drawings' sizes and shape counts.
struct Stored {
    bool read = false;
    QByteArray picture[4];
    QByteArray thumbnail[4];
    QString name[4];
    QSize size[3];
    int shapes[3] = {0, 0, 0};
    QString attr6;
    QByteArray file;
};

Stored readStored(const QString& path)
{
    Stored out;
    CDpdFile rec;
    out.read = rec.LoadWithImages(path);
    for (int i = 0; i < 4; ++i) {
        if (!rec.m_strImageFile[i].isEmpty()) out.picture[i] = readAll(rec.m_strImageFile[i]);
        out.thumbnail[i] = rec.m_thumbnail[i];
        out.name[i] = rec.m_strPictureName[i];
    }
    for (int i = 0; i < 3; ++i) {
        out.size[i] = rec.m_figureSize[i];
        out.shapes[i] = int(rec.m_figureStrokes[i].size());
    }
    out.attr6 = rec.m_strAttr[6];
    rec.Close();
    out.file = readAll(path);
    return out;
}

QImage decoded(const QByteArray& jpeg)
{
    return QImage::fromData(jpeg, "JPG");
}

// The colour of a thumbnail's pixel (160 x 120 bottom-up rows of 480 bytes).
QRgb thumbPixel(const QByteArray& bits, int x, int y)
{
    const auto* p = reinterpret_cast<const uchar*>(bits.constData()) + (119 - y) * 480 + x * 3;
    return qRgb(p[2], p[1], p[0]);
}

// A local-file drag payload.
QMimeData* fileDrag(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

struct XmlWindow {
    TestEnv env;
    CRuvo11Doc* doc = new CRuvo11Doc;
    DocTemplate tmpl{IDR_XMLITEMTYPE, [] { return nullptr; }, [] { return new CXMLFrame; },
                     [] { return new CImageSelectView; }};
    QPointer<CXMLFrame> frame;
    QString record;
    QString figure;   // a picture stored in 参考図2
    QList<int> addedInfo;
    int photoInfo = 0;

    explicit XmlWindow(QSize photo = QSize(64, 48), bool withFigure = true)
    {
        doc->m_bAutoDelete = false;
        theApp.LoadSettings();
        theApp.InitDrawingDefaults();
        const QString source = env.path(QStringLiteral("photo.jpg"));
        writePhoto(source, photo.width(), photo.height());
        record = env.path(QStringLiteral("P1.dpd"));
        CDpdFile created;
        if (!created.Create(record, source)) record.clear();
        if (withFigure && !record.isEmpty()) {
            figure = env.path(QStringLiteral("fig.jpg"));
            Fixtures::writeSolidJpeg(figure, 30, 20, QColor(20, 160, 60));
            CDpdFile rec;
            rec.LoadWithImages(record);
            const QString copy = FileUtil::createTempFile(QStringLiteral("fig"));
            QFile::remove(copy);
            QFile::copy(figure, copy);
            rec.m_strImageFile[2] = copy;
            rec.m_strPictureName[2] = QStringLiteral("fig.jpg");
            rec.MakeThumbnail(copy, 2);
            rec.SaveWithImages();
            rec.Close();
        }
        CImageSelectView::s_editAddedInfo = [this](QWidget*, const QString&, int index) { addedInfo << index; };
        CImageSelectView::s_editPhotoInfo = [this](QWidget*, const QString&) { ++photoInfo; };
    }
    ~XmlWindow()
    {
        if (frame) {
            frame->DestroyFrame();
            delete frame.data();
        }
        delete doc;
        CImageSelectView::s_editAddedInfo = {};
        CImageSelectView::s_editPhotoInfo = {};
        CFileDialogEx::setHook({});
    }
    void open(const QString& path = QString())
    {
        doc->m_szItemPath = path.isEmpty() ? record : path;
        frame = qobject_cast<CXMLFrame*>(tmpl.CreateNewFrame(doc));
        frame->resize(900, 900);
        tmpl.InitialUpdateFrame(frame, doc, true);
        view()->resize(220, 800);
    }
    CImageSelectView* view() const { return frame->GetSelectView(); }
    View* right() const { return frame->GetRightPane(); }
    CDrawingView* drawing() const { return qobject_cast<CDrawingView*>(right()); }
    QPoint centre(int slot) const { return view()->LPtoDP(CImageSelectView::SlotRect(slot).center()); }
    void click(int slot, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view(), button, Qt::NoModifier, centre(slot));
    }
    void command(int id) { QVERIFY(frame->RouteCommand(id)); }
    // A rectangle drawn in the drawing pane.
    void drawRect()
    {
        DrawingEditor& e = drawing()->editor();
        e.SetTool(ID_TOOL_RECT);
        e.OnLButtonDown(QPoint(100, -100));
        e.OnMouseMove(QPoint(600, -500));
        e.OnLButtonUp(QPoint(600, -500));
    }
    // Sends a drag of paths to the slot column: enter, then a move over slot (-1: nowhere), and
    // answers whether the move was accepted.
    bool dragOver(const QStringList& paths, int slot, QMimeData* data = nullptr)
    {
        std::unique_ptr<QMimeData> own(data ? data : fileDrag(paths));
        const QPoint at = slot >= 0 ? centre(slot) : QPoint(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
        const bool accepted = move.isAccepted();
        if (accepted) {
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view(), &drop);
            dropAction = drop.dropAction();
            QCoreApplication::processEvents();
        }
        return accepted;
    }
    Qt::DropAction dropAction = Qt::IgnoreAction;
    int tempFiles() const { return int(QDir(env.temp()).entryList(QDir::Files).size()); }
};

} // namespace

class TstXmlFrame : public QObject {
    Q_OBJECT
private slots:
    void opensRecordAndClosesUnchanged();
    void secondOpenActivatesTheWindow();
    void blankDrawingOnAnEmptyFigure();
    void turnedPhotoStoredAtFullSize_data();
    void turnedPhotoStoredAtFullSize();
    void drawingCommittedOnSlotChange();
    void keysDeselectBeforeCommitting();
    void unsupportedImport();
    void importReplacesAfterTheQuestion();
    void drops();
    void addedInfoFromTheContextMenu();
    void failedSaveKeepsTheMarks();
    void slotMenuStates_data();
    void slotMenuStates();
    void frameMenuStates_data();
    void frameMenuStates();
    void panesAndMenus();
    void thumbnailsSitInTheirFrames();
};

// Each slot's thumbnail lies inside the sunken edge of its frame: the edge runs just outside the
// thumbnail on all four sides.
void TstXmlFrame::thumbnailsSitInTheirFrames()
{
    XmlWindow w;
    w.open();
    const QImage shot = w.view()->grab().toImage();
    const QRgb shade = qRgb(0x90, 0x90, 0x90);  // the edge of a slot that is not selected
    for (int slot = 1; slot < 4; ++slot) {
        const QRect thumb(w.view()->LPtoDP(CImageSelectView::ThumbnailRect(slot).topLeft()),
                          CImageSelectView::ThumbnailRect(slot).size());
        QVERIFY(CImageSelectView::SlotRect(slot).contains(CImageSelectView::ThumbnailRect(slot)));
        const QPoint mid = thumb.center();
        QCOMPARE(shot.pixel(thumb.left() - 1, mid.y()), shade);
        QCOMPARE(shot.pixel(thumb.right() + 1, mid.y()), shade);
        QCOMPARE(shot.pixel(mid.x(), thumb.top() - 1), shade);
        QCOMPARE(shot.pixel(mid.x(), thumb.bottom() + 1), shade);
        // The thumbnail's own bottom row is picture (black for an empty figure), not frame.
        QVERIFY(shot.pixel(thumb.left() + 2, thumb.bottom()) != shade);
        QVERIFY(shot.pixel(mid.x(), thumb.bottom() + 2) != shade);
    }
}

void TstXmlFrame::opensRecordAndClosesUnchanged()
{
    XmlWindow w;
    const QByteArray before = readAll(w.record);
    const QDateTime written = QFileInfo(w.record).lastModified();
    FileUtil::setReadOnly(w.record, true);
    w.open();
    CImageSelectView* v = w.view();
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("P1.dpd"));
    QCOMPARE(v->m_strPath, w.record);
    QCOMPARE(v->property("m_strItemPath").toString(), w.record);
    QVERIFY(v->m_bLoaded);
    QCOMPARE(v->m_images[0].GetSize(), QSize(64, 48));
    QCOMPARE(v->GetSlotState(1), CImageSelectView::SlotEmpty);
    QCOMPARE(v->GetSlotState(2), CImageSelectView::SlotPicture);
    QCOMPARE(v->m_strFileName[2], QStringLiteral("fig.jpg"));
    // The photo is shown at 1:1 on the right; the work files are gone once read.
    auto* picture = qobject_cast<CImageView*>(w.right());
    QVERIFY(picture && picture->m_bPrepared);
    QCOMPARE(picture->m_bitmap.size(), QSize(64, 48));
    QCOMPARE(w.tempFiles(), 0);
    // Reading left the record as it was, read-only included.
    QVERIFY(FileUtil::isReadOnly(w.record));

    QVERIFY(w.frame->close());
    QCoreApplication::processEvents();
    QCOMPARE(readAll(w.record), before);
    QCOMPARE(QFileInfo(w.record).lastModified(), written);
    QVERIFY(FileUtil::isReadOnly(w.record));
    QVERIFY(w.env.prompt.entries.isEmpty());

    // A record that cannot be read: empty slots, the name in the caption, closed without a word.
    XmlWindow bad;
    const QString broken = bad.env.path(QStringLiteral("broken.dpd"));
    writeAll(broken, QByteArray("not a record"));
    bad.open(broken);
    QVERIFY(!bad.view()->m_bLoaded);
    QCOMPARE(bad.frame->windowTitle(), QStringLiteral("broken.dpd"));
    QCOMPARE(bad.view()->GetSlotState(2), CImageSelectView::SlotEmpty);
    QVERIFY(bad.frame->close());
    QCOMPARE(readAll(broken), QByteArray("not a record"));
    QVERIFY(bad.env.prompt.entries.isEmpty());
}

void TstXmlFrame::secondOpenActivatesTheWindow()
{
    XmlWindow w;
    DocTemplate* const saved = theApp.m_pXmlTemplate;
    theApp.m_pXmlTemplate = &w.tmpl;
    w.doc->m_bXmlFolder = true;
    w.doc->m_szItemPath = w.record;
    QVERIFY(OpenRecordWindow(w.doc, w.record));
    auto frames = [&] {
        QSet<ChildFrameBase*> out;
        for (DocView* dv : w.doc->views())
            if (auto* v = dynamic_cast<View*>(dv); v && v->GetParentFrame()) out.insert(v->GetParentFrame());
        return out;
    };
    QCOMPARE(frames().size(), 1);
    w.frame = qobject_cast<CXMLFrame*>(*frames().begin());
    QVERIFY(w.frame);
    // The same record in another letter case is the same window.
    QVERIFY(OpenRecordWindow(w.doc, w.record.toUpper()));
    QVERIFY(OpenRecordWindow(w.doc, w.record));
    QCOMPARE(frames().size(), 1);
    theApp.m_pXmlTemplate = saved;
}

void TstXmlFrame::blankDrawingOnAnEmptyFigure()
{
    XmlWindow w;
    const Stored before = readStored(w.record);
    w.open();
    CImageSelectView* v = w.view();
    QVERIFY(v->OnSlotCommand(ID_XML_TO_DRAWING, 1));
    QVERIFY(w.env.prompt.entries.isEmpty());   // an empty figure asks nothing
    QCOMPARE(v->GetSlotState(1), CImageSelectView::SlotDrawing);
    QCOMPARE(v->m_sizeDrawing[1], QSize(100, 100));
    QVERIFY(v->m_bSlotChanged[1]);
    QVERIFY(!v->m_bSlotChanged[0] && !v->m_bSlotChanged[2]);
    // Selecting it puts the drawing pane on the right, on the slot's page.
    w.click(1);
    QVERIFY(w.drawing());
    QCOMPARE(w.drawing()->m_sizePage, CDrawingView::PageFromPixels(QSize(100, 100)));
    QVERIFY(v->OnFileSave());

    const Stored after = readStored(w.record);
    QVERIFY(after.read);
    QCOMPARE(after.size[0], QSize(100, 100));
    QCOMPARE(after.name[1], QString());
    QCOMPARE(after.shapes[0], 0);
    const QImage figure = decoded(after.picture[1]);
    QCOMPARE(figure.size(), QSize(100, 100));
    QVERIFY(qGray(figure.pixel(0, 0)) > 245 && qGray(figure.pixel(99, 99)) > 245 && qGray(figure.pixel(50, 50)) > 245);
    // The thumbnail: white inside columns 30-129 and rows 10-109, black around.
    const QByteArray& t = after.thumbnail[1];
    QCOMPARE(thumbPixel(t, 30, 10), qRgb(255, 255, 255));
    QCOMPARE(thumbPixel(t, 129, 109), qRgb(255, 255, 255));
    QCOMPARE(thumbPixel(t, 29, 50), qRgb(0, 0, 0));
    QCOMPARE(thumbPixel(t, 130, 50), qRgb(0, 0, 0));
    QCOMPARE(thumbPixel(t, 80, 9), qRgb(0, 0, 0));
    QCOMPARE(thumbPixel(t, 80, 110), qRgb(0, 0, 0));
    // The other slots are byte for byte what they were.
    for (int i : {0, 2, 3}) {
        QCOMPARE(after.picture[i], before.picture[i]);
        QCOMPARE(after.thumbnail[i], before.thumbnail[i]);
        QCOMPARE(after.name[i], before.name[i]);
    }
    QVERIFY(!v->m_bSlotChanged[1]);
    QVERIFY(w.frame->close());
    QCOMPARE(w.tempFiles(), 0);
}

void TstXmlFrame::turnedPhotoStoredAtFullSize_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("times");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QPoint>("cornerNow");   // where the photo's top-left pixel is stored (-1: last)
    QTest::newRow("640 x 480 right") << QSize(640, 480) << int(ID_XML_ROTATE_RIGHT) << 1 << QSize(480, 640) << QPoint(-1, 0);
    QTest::newRow("2000 x 1500 right") << QSize(2000, 1500) << int(ID_XML_ROTATE_RIGHT) << 1 << QSize(1500, 2000) << QPoint(-1, 0);
    QTest::newRow("2000 x 1500 left") << QSize(2000, 1500) << int(ID_XML_ROTATE_LEFT) << 1 << QSize(1500, 2000) << QPoint(0, -1);
    QTest::newRow("2000 x 1500 half") << QSize(2000, 1500) << int(ID_XML_ROTATE_RIGHT) << 2 << QSize(2000, 1500) << QPoint(-1, -1);
}

void TstXmlFrame::turnedPhotoStoredAtFullSize()
{
    QFETCH(QSize, photo);
    QFETCH(int, command);
    QFETCH(int, times);
    QFETCH(QSize, stored);
    QFETCH(QPoint, cornerNow);
    XmlWindow w(photo);
    const Stored before = readStored(w.record);
    w.open();
    for (int i = 0; i < times; ++i) w.command(command);
    QVERIFY(w.view()->m_bSlotChanged[0]);
    QVERIFY(!w.view()->m_bSlotChanged[1] && !w.view()->m_bSlotChanged[2] && !w.view()->m_bSlotChanged[3]);
    // The picture pane shows the photo turned.
    auto* picture = qobject_cast<CImageView*>(w.right());
    QVERIFY(picture);
    QCOMPARE(picture->m_bitmap.width() < picture->m_bitmap.height(), stored.width() < stored.height());
    QVERIFY(w.frame->close());

    const Stored after = readStored(w.record);
    const QImage turned = decoded(after.picture[0]);
    QCOMPARE(turned.size(), stored);
    // Turned the right way: the left half of the photo is dark blue (40), the right half bright.
    const QImage original = decoded(before.picture[0]);
    const QRgb corner = original.pixel(0, 0);   // top-left
    const QPoint whereNow(cornerNow.x() < 0 ? stored.width() - 1 : 0, cornerNow.y() < 0 ? stored.height() - 1 : 0);
    QVERIFY(qAbs(qBlue(turned.pixel(whereNow)) - qBlue(corner)) < 30);
    for (int i : {1, 2, 3}) QCOMPARE(after.picture[i], before.picture[i]);
    QCOMPARE(after.name[0], before.name[0]);

    // The stored photo is the full decode of the old one, turned and encoded at quality 75, 4:2:0,
    // byte for byte.
    CJpegFile full;
    QVERIFY(full.LoadFromMemory(reinterpret_cast<const uchar*>(before.picture[0].constData()),
                                size_t(before.picture[0].size())));
    const int quarter = command == int(ID_XML_ROTATE_RIGHT) ? times % 4 : (4 - times % 4) % 4;
    const QImage upright = QImage(full.GetRows(), full.GetSize().width(), full.GetSize().height(), full.GetStride(),
                                  QImage::Format_BGR888).copy();
    const QImage turnedUpright = upright.transformed(QTransform().rotate(90 * quarter));
    QByteArray expected;
    QVERIFY(CJpegFile::Encode(turnedUpright.constBits(), turnedUpright.width(), turnedUpright.height(),
                              int(turnedUpright.bytesPerLine()), false, 75, &expected));
    QCOMPARE(after.picture[0], expected);
    // And the record file is the one the whole rewrite through work files makes of it.
    const QString copy = w.env.path(QStringLiteral("copy.dpd"));
    QVERIFY(writeAll(copy, before.file));
    CDpdFile rec;
    QVERIFY(rec.LoadWithImages(copy));
    const QString work = FileUtil::createTempFile(QStringLiteral("exp"));
    QVERIFY(writeAll(work, expected));
    QFile::remove(rec.m_strImageFile[0]);
    rec.m_strImageFile[0] = work;
    rec.m_thumbnail[0] = after.thumbnail[0];
    QVERIFY(rec.SaveWithImages());
    rec.Close();
    QCOMPARE(readAll(w.record), readAll(copy));
}

void TstXmlFrame::drawingCommittedOnSlotChange()
{
    XmlWindow w;
    w.open();
    CImageSelectView* v = w.view();
    v->OnSlotCommand(ID_XML_TO_DRAWING, 1);
    w.click(1);
    QVERIFY(w.drawing());
    w.drawRect();
    QCOMPARE(v->m_drawings[0].size(), 1);
    // Leaving the slot renders the drawing into its picture and thumbnail.
    w.click(2);
    QCOMPARE(v->m_nCurSlot, 2);
    QVERIFY(qobject_cast<CImageView*>(w.right()));
    QVERIFY(v->m_bSlotChanged[1]);
    QVERIFY(!v->m_drawings[0].first()->m_bSelected);
    QVERIFY(v->OnFileSave());
    Stored after = readStored(w.record);
    QCOMPARE(after.shapes[0], 1);
    QCOMPARE(after.size[0], QSize(100, 100));
    const QImage figure = decoded(after.picture[1]);
    QCOMPARE(figure.size(), QSize(100, 100));
    // The rectangle's left edge (x 100 thousandths, about 10 pixels) is drawn; inside stays white.
    int darkest = 255;
    for (int x = 8; x <= 11; ++x) darkest = qMin(darkest, qGray(figure.pixel(x, 30)));
    QVERIFY(darkest < 128);
    QVERIFY(qGray(figure.pixel(30, 30)) > 200);

    // 削除 on the drawing, answered Yes: an empty figure once saved.
    w.click(1);
    QVERIFY(w.drawing());
    w.env.prompt.answer(Prompt::IdYes);
    w.command(ID_XML_DELETE);
    QCOMPARE(w.env.prompt.lastText(), QStringLiteral("参考図1にはすでにドローイングもしくは画像が選択されています。\n参考図1を削除しますか？"));
    QCOMPARE(w.env.prompt.entries.last().icon, Prompt::Question);
    QCOMPARE(v->GetSlotState(1), CImageSelectView::SlotEmpty);
    QVERIFY(qobject_cast<CImageView*>(w.right()));
    QVERIFY(w.frame->close());
    after = readStored(w.record);
    QVERIFY(after.picture[1].isEmpty());
    QCOMPARE(after.size[0], QSize(0, 0));
    QCOMPARE(after.shapes[0], 0);
    QCOMPARE(after.thumbnail[1], QByteArray(76800, '\0'));
    QCOMPARE(after.name[2], QStringLiteral("fig.jpg"));
}

void TstXmlFrame::keysDeselectBeforeCommitting()
{
    XmlWindow w;
    w.open();
    CImageSelectView* v = w.view();
    v->OnSlotCommand(ID_XML_TO_DRAWING, 1);
    QVERIFY(v->OnFileSave());
    QTest::keyClick(v, Qt::Key_Down);
    QCOMPARE(v->m_nCurSlot, 1);
    QVERIFY(w.drawing());
    w.drawRect();
    v->m_drawings[0].first()->m_bSelected = 1;
    w.drawing()->editor().m_selection = {v->m_drawings[0].first()};
    QTest::keyClick(v, Qt::Key_Down);
    QCOMPARE(v->m_nCurSlot, 2);
    QVERIFY(v->m_bSlotChanged[1]);
    QVERIFY(!v->m_drawings[0].first()->m_bSelected);
    // Nothing beyond the last slot or above the photo.
    QTest::keyClick(v, Qt::Key_Down);
    QTest::keyClick(v, Qt::Key_Down);
    QCOMPARE(v->m_nCurSlot, 3);
    for (int i = 0; i < 4; ++i) QTest::keyClick(v, Qt::Key_Up);
    QCOMPARE(v->m_nCurSlot, 0);
}

void TstXmlFrame::unsupportedImport()
{
    XmlWindow w;
    const QString text = w.env.path(QStringLiteral("メモ.txt"));
    writeAll(text, QByteArray("hello"));
    w.open();
    CImageSelectView* v = w.view();
    v->LoadImageIntoSlot(1, text);
    QCOMPARE(w.env.prompt.lastText(), QStringLiteral("このﾌｧｲﾙ形式は現在ｻﾎﾟｰﾄされていません。\nメモ.txt"));
    QCOMPARE(w.env.prompt.entries.size(), 1);
    QCOMPARE(v->GetSlotState(1), CImageSelectView::SlotEmpty);
    QVERIFY(!v->m_bSlotChanged[1]);
    // The same through the import command and its file dialog (record files are offered, not read).
    QString filter;
    CFileDialogEx::setHook([&](const CFileDialogEx& dlg) {
        filter = dlg.m_strFilter;
        return QStringList{w.record};
    });
    v->OnSlotCommand(ID_XML_IMPORT_IMAGE, 3);
    QCOMPARE(filter, QStringLiteral("JPEG ﾌｧｲﾙ (*.jpg,*.jpeg)|*.jpg;*.jpeg|BMP ﾌｧｲﾙ (*.bmp,*.dib)|*.bmp;*.dib|"
                                    "DPX ﾌｧｲﾙ (*.dpx)|*.dpx|DPD ﾌｧｲﾙ (*.dpd)|*.dpd|All Files (*.*)|*.*||"));
    QCOMPARE(w.env.prompt.lastText(), QStringLiteral("このﾌｧｲﾙ形式は現在ｻﾎﾟｰﾄされていません。\nP1.dpd"));
    QCOMPARE(v->GetSlotState(3), CImageSelectView::SlotEmpty);
    QVERIFY(w.frame->close());
}

void TstXmlFrame::importReplacesAfterTheQuestion()
{
    XmlWindow w;
    const QString other = w.env.path(QStringLiteral("other.jpg"));
    Fixtures::writeSolidJpeg(other, 40, 30, QColor(200, 30, 30));
    w.open();
    CImageSelectView* v = w.view();
    int dialogs = 0;
    CFileDialogEx::setHook([&](const CFileDialogEx&) {
        ++dialogs;
        return QStringList{other};
    });
    // No (the default) keeps the picture and shows no file dialog.
    v->OnSlotCommand(ID_XML_IMPORT_IMAGE, 2);
    QCOMPARE(w.env.prompt.lastText(), QStringLiteral("参考図2にはすでにドローイングもしくは画像が選択されています。\n新しい画像と置き換えますか？"));
    QCOMPARE(dialogs, 0);
    QCOMPARE(v->m_strFileName[2], QStringLiteral("fig.jpg"));
    w.env.prompt.answer(Prompt::IdYes);
    v->OnSlotCommand(ID_XML_IMPORT_IMAGE, 2);
    QCOMPARE(dialogs, 1);
    QCOMPARE(v->m_strFileName[2], QStringLiteral("other.jpg"));
    QCOMPARE(v->m_images[2].GetSize(), QSize(40, 30));
    QVERIFY(v->m_bSlotChanged[2]);
    QVERIFY(w.frame->close());
    const Stored after = readStored(w.record);
    QCOMPARE(after.name[2], QStringLiteral("other.jpg"));
    QCOMPARE(decoded(after.picture[2]).size(), QSize(40, 30));
}

void TstXmlFrame::drops()
{
    XmlWindow w;
    const QString a = w.env.path(QStringLiteral("a.jpg"));
    const QString b = w.env.path(QStringLiteral("b.jpg"));
    Fixtures::writeSolidJpeg(a, 24, 18, QColor(10, 10, 200));
    Fixtures::writeSolidJpeg(b, 24, 18);
    w.open();
    CImageSelectView* v = w.view();
    // Refused: two files, the photo slot, outside the slots, the program's own drag format.
    QVERIFY(!w.dragOver({a, b}, 1));
    QVERIFY(!w.dragOver({a}, 0));
    QVERIFY(!w.dragOver({a}, -1));
    auto* own = fileDrag({a});
    own->setData(QString::fromLatin1(kRuvoClipboardMimeType), QByteArray("FileDragging\0Normal\0", 20) + a.toUtf8() + '\0');
    QVERIFY(!w.dragOver({a}, 1, own));
    QVERIFY(w.env.prompt.entries.isEmpty());
    QCOMPARE(v->GetSlotState(1), CImageSelectView::SlotEmpty);

    // A JPEG onto the drawing in 参考図1: asked; No keeps the drawing.
    v->OnSlotCommand(ID_XML_TO_DRAWING, 1);
    v->m_drawings[0].append(new CStroke);
    QVERIFY(w.dragOver({a}, 1));
    QCOMPARE(w.dropAction, Qt::CopyAction);
    QCOMPARE(w.env.prompt.lastText(), QStringLiteral("参考図1にはすでにドローイングもしくは画像が選択されています。\n新しい画像と置き換えますか？"));
    QCOMPARE(v->GetSlotState(1), CImageSelectView::SlotDrawing);
    QCOMPARE(v->m_drawings[0].size(), 1);
    // Yes replaces the drawing and its shapes by the picture; the dropped file stays where it was.
    w.env.prompt.answer(Prompt::IdYes);
    QVERIFY(w.dragOver({a}, 1));
    QCOMPARE(v->GetSlotState(1), CImageSelectView::SlotPicture);
    QCOMPARE(v->m_strFileName[1], QStringLiteral("a.jpg"));
    QVERIFY(v->m_drawings[0].isEmpty());
    QCOMPARE(v->m_sizeDrawing[1], QSize(0, 0));
    QVERIFY(QFile::exists(a));
    QCOMPARE(v->m_nDropSlot, -1);
    // An empty figure takes a drop without a question.
    const int asked = int(w.env.prompt.entries.size());
    QVERIFY(w.dragOver({b}, 3));
    QCOMPARE(int(w.env.prompt.entries.size()), asked);
    QCOMPARE(v->m_strFileName[3], QStringLiteral("b.jpg"));
    QVERIFY(w.frame->close());
}

void TstXmlFrame::addedInfoFromTheContextMenu()
{
    XmlWindow w;
    w.open();
    CImageSelectView* v = w.view();
    QStringList offered;
    v->m_runMenu = [&](QMenu* menu, const QPoint&) -> QAction* {
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            offered << a->text();
            if (a->text() == QStringLiteral("XML付加情報を付ける")) chosen = a;
        }
        return chosen;
    };
    w.click(2, Qt::RightButton);
    QCOMPARE(w.addedInfo, QList<int>{1});
    QCOMPARE(v->m_nCurSlot, 0);
    QCOMPARE(v->m_nMenuSlot, 2);
    QVERIFY(!v->m_bSlotChanged[2]);
    QVERIFY(!offered.contains(QStringLiteral("XML写真情報を付ける")));
    // A double-click: the photo opens its information, a figure with contents its own, an empty
    // one nothing.
    QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, w.centre(0));
    QCOMPARE(w.photoInfo, 1);
    QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, w.centre(2));
    QCOMPARE(w.addedInfo, (QList<int>{1, 1}));
    QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, w.centre(3));
    QCOMPARE(w.addedInfo, (QList<int>{1, 1}));
    QCOMPARE(w.photoInfo, 1);
    QVERIFY(w.frame->close());
}

void TstXmlFrame::failedSaveKeepsTheMarks()
{
    XmlWindow w;
    w.open();
    CImageSelectView* v = w.view();
    w.command(ID_XML_ROTATE_RIGHT);
    // The record is moved away: the save fails, says so once, and keeps the mark.
    const QString away = w.record + QStringLiteral(".away");
    QVERIFY(QFile::rename(w.record, away));
    w.command(ID_FILE_SAVE);
    QCOMPARE(w.env.prompt.texts(), QStringList{QStringLiteral("データの保存に失敗しました。")});
    QCOMPARE(w.env.prompt.entries.last().caption, QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」"));
    QVERIFY(v->m_bSlotChanged[0]);
    // A close the user asks for warns once and stays open.
    w.env.prompt.clear();
    QVERIFY(!w.frame->close());
    QCOMPARE(w.env.prompt.entries.size(), 1);
    QVERIFY(w.frame);
    QVERIFY(v->m_bSlotChanged[0]);

    // Put back, with an attribute the photo-information dialog wrote meanwhile: both stay.
    QVERIFY(QFile::rename(away, w.record));
    {
        CDpdFile rec;
        QVERIFY(rec.LoadWithOriginal(w.record));
        rec.m_strAttr[6] = QStringLiteral("床掘り");
        QVERIFY(rec.SaveWithOriginal());
        rec.Close();
    }
    w.env.prompt.clear();
    QVERIFY(v->OnFileSave());
    QVERIFY(w.env.prompt.entries.isEmpty());
    QVERIFY(!v->m_bSlotChanged[0]);
    const Stored after = readStored(w.record);
    QCOMPARE(after.attr6, QStringLiteral("床掘り"));
    QCOMPARE(decoded(after.picture[0]).size(), QSize(48, 64));

    // The album's close closes the window even when its save fails (and says so once).
    w.command(ID_XML_ROTATE_LEFT);
    QVERIFY(QFile::rename(w.record, away));
    w.env.prompt.clear();
    w.frame->DestroyFrame();
    QCoreApplication::processEvents();
    QCOMPARE(w.env.prompt.texts(), QStringList{QStringLiteral("データの保存に失敗しました。")});
    delete w.frame.data();
    QVERIFY(!w.frame);
}

void TstXmlFrame::slotMenuStates_data()
{
    // Per command (32895, 32896, 32897, 32898, 32899, 32847, 32916): E enabled, G grey, - removed.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("states");
    QTest::newRow("photo") << 0 << "photo" << "GGGEEE-";
    QTest::newRow("empty") << 3 << "empty" << "EEGGG-G";
    QTest::newRow("picture") << 2 << "picture" << "EEEEE-E";
    QTest::newRow("drawing") << 1 << "drawing" << "GEEGG-E";
}

void TstXmlFrame::slotMenuStates()
{
    QFETCH(int, slot);
    QFETCH(QString, kind);
    QFETCH(QString, states);
    XmlWindow w;
    w.open();
    CImageSelectView* v = w.view();
    if (kind == QStringLiteral("drawing")) v->MakeBlankDrawing(1);
    std::unique_ptr<QMenu> menu(v->CreateSlotMenu(slot));
    const int ids[] = {ID_XML_TO_DRAWING, ID_XML_IMPORT_IMAGE, ID_XML_DELETE, ID_XML_ROTATE_RIGHT,
                       ID_XML_ROTATE_LEFT, ID_XML_PHOTO_INFO, ID_XML_ADDED_INFO};
    QString got;
    for (int id : ids) {
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toInt() == id && !a->isSeparator()) found = a;
        got += !found ? u'-' : found->isEnabled() ? u'E' : u'G';
    }
    QCOMPARE(got, states);
}

void TstXmlFrame::frameMenuStates_data()
{
    // The frame menu on the current slot, same command order; 1 enabled, 0 disabled.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("states");
    QTest::newRow("photo") << 0 << "0001110";
    QTest::newRow("drawing") << 1 << "0110001";
    QTest::newRow("picture") << 2 << "1111101";
    QTest::newRow("empty") << 3 << "1100000";
}

void TstXmlFrame::frameMenuStates()
{
    QFETCH(int, slot);
    QFETCH(QString, states);
    XmlWindow w;
    w.open();
    CImageSelectView* v = w.view();
    v->MakeBlankDrawing(1);
    w.click(slot);
    // Asked through whatever pane is active: the picture pane passes them on.
    w.frame->splitter()->SetActivePane(0, slot == 1 ? 0 : 1);
    const int ids[] = {ID_XML_TO_DRAWING, ID_XML_IMPORT_IMAGE, ID_XML_DELETE, ID_XML_ROTATE_RIGHT,
                       ID_XML_ROTATE_LEFT, ID_XML_PHOTO_INFO, ID_XML_ADDED_INFO};
    QString got;
    for (int id : ids) {
        CmdUI ui(id);
        bool handled = false;
        QVERIFY(w.frame->RouteUpdate(ui, &handled));
        got += ui.enabled ? u'1' : u'0';
    }
    QCOMPARE(got, states);
    // The commands from the frame menu act on the current slot, through the picture pane too.
    if (slot == 3) {
        w.frame->splitter()->SetActivePane(0, 1);
        w.command(ID_XML_TO_DRAWING);
        QCOMPARE(v->GetSlotState(3), CImageSelectView::SlotDrawing);
        QVERIFY(w.drawing());
    }
}

void TstXmlFrame::panesAndMenus()
{
    XmlWindow w;
    w.open();
    CImageSelectView* v = w.view();
    QCOMPARE(w.frame->GetActiveView(), v);
    QCOMPARE(w.frame->GetMenuResourceId(), int(IDR_XMLITEMTYPE));
    // The slot column: a quarter of the window, never narrower than the slots while room allows.
    QCOMPARE(CXMLFrame::SlotColumnWidthFor(1600), 400);
    QCOMPARE(CXMLFrame::SlotColumnWidthFor(600), 220);
    QCOMPARE(CXMLFrame::SlotColumnWidthFor(300), 150);
    v->MakeBlankDrawing(1);
    w.click(1);
    // Tab: the drawing pane and its menu, and back.
    w.command(ID_TOGGLE_PANE);
    QCOMPARE(w.frame->GetActiveView(), w.right());
    QCOMPARE(w.frame->GetMenuResourceId(), int(IDR_XMLDRAWINGTYPE));
    w.command(ID_TOGGLE_PANE);
    QCOMPARE(w.frame->GetMenuResourceId(), int(IDR_XMLITEMTYPE));
    // The picture pane saves nothing and never reaches the album's save.
    w.click(0);
    w.frame->splitter()->SetActivePane(0, 1);
    CmdUI save(ID_FILE_SAVE);
    bool handled = false;
    QVERIFY(w.frame->RouteUpdate(save, &handled));
    QVERIFY(!save.enabled);
    // The drawing pane's save and close reach this window's record.
    w.click(1);
    w.drawRect();
    w.frame->splitter()->SetActivePane(0, 1);
    w.command(ID_FILE_SAVE);
    QVERIFY(!v->m_bSlotChanged[1]);
    QCOMPARE(readStored(w.record).size[0], QSize(100, 100));
    QCOMPARE(readStored(w.record).shapes[0], 1);
    w.command(ID_XML_CLOSE);
    QTRY_VERIFY(!w.frame);
}

QTEST_MAIN(TstXmlFrame)
#include "tst_xmlframe.moc"
