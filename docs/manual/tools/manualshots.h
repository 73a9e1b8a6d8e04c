#pragma once
// The pictures of the manual: the program is started offscreen (settings, program folder and
// albums in a folder of the caller's), a sample album is made through File > New and the picture
// import, and every window and dialog the chapters show is opened through its command, pictured
// at a fixed size with QWidget::grab and closed again. Printed pages come from the print preview,
// which draws them through the print engine.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CRuvo11Doc;
class QAction;
class QImage;
class QWidget;

class ManualShots {
public:
    // root: the folder that stands for the root of the user's disk (it is left out of every path
    // a picture shows).
    ManualShots(const QString& pictureFolder, const QString& photoFolder, const QString& root);
    ~ManualShots();

    // Starts the program (its start-up steps, the main window at a fixed size); false when the
    // main window could not be made.
    bool Start();
    // Makes the sample album and takes every picture. What could not be pictured is listed in
    // Problems(); the rest goes on.
    void TakeAll();
    QStringList Problems() const { return m_problems; }
    // The Markdown tables of the nineteen page layouts (their page pictures and names, three to a
    // table).
    QString LayoutTable() const { return m_layoutTable; }
    // Markdown tables of the buttons of the main tool bar and of the drawing palette: each button's
    // picture (saved beside the others) and its name.
    QString ToolBarTable();
    QString PaletteTable();
    // Closes the albums and ends the program's run.
    void Finish();

private:
    void save(QWidget* widget, const QString& name);
    void saveImage(const QImage& image, const QString& name);
    QList<std::function<void()>> showUserPaths(QWidget* widget);
    bool makeAlbum();
    void albumWindow();
    void photoDialogs();
    void photoWindows();
    void printing();
    void options();
    void xmlFolder();
    void lockedAlbum();
    QString buttonTable(const QList<QAction*>& actions);
    void problem(const QString& text) { m_problems.append(text); }
    void route(int id);
    void selectFolder(const QString& name);
    void selectRows(int first, int count);

    QString m_pictures;
    QString m_photos;
    QString m_root;
    QStringList m_problems;
    QString m_layoutTable;
    CRuvo11Doc* m_album = nullptr;
    QStringList m_records;       // the records of the first work-process folder
    QStringList m_xmlRecords;
};
