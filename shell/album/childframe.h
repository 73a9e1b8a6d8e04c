#pragma once
// CChildFrame: the album window. A splitter holds the category tree on the left (a quarter of the
// width) and the list or thumbnail pane on the right; command 32890 (Tab) moves the focus between
// them. The frame decides the print, slide-show and XML commands by the tree's selected folder and
// the active pane: inside the XML folder only the tree's own prints stay available.
#include "framework/childframebase.h"

#include <functional>

class CCategoryTreeView;
class CRuvo11Doc;
class CSplitteClient;

class CChildFrame : public ChildFrameBase {
    Q_OBJECT
public:
    enum {
        ID_NEXT_PANE = 32890,
        ID_XML_KOUJI_INFO = 32891,
        ID_XML_CHECK = 32892,
    };

    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    bool OnCreateClient(Document* doc, DocTemplate* tmpl) override;
    // The album closes with its last album window; its photo and XML windows go with it.
    bool ClosesDocument(Document* doc) const override;

    // Tree and right-hand pane widths for a client area clientWidth pixels wide.
    static int TreeWidthFor(int clientWidth) { return clientWidth / 4; }

    CSplitteClient* splitter() const { return m_wndSplitter; }
    CCategoryTreeView* GetTreePane() const;
    CRuvo11Doc* GetAlbum() const;

    void OnNextPane();
    void OnEditXmlKoujiInfo();

    // The XML construction-information dialog, installed by the XML exchange: runs modally over
    // parent on the album. Until it is installed command 32891 stays disabled.
    static std::function<void(QWidget* parent, CRuvo11Doc* album)> s_editXmlKoujiInfo;

    CSplitteClient* m_wndSplitter = nullptr;
    // The list pane's column widths (ordinary folders, the XML folder), kept for the window's life
    // so that every new pane shows the columns as the user left them. Until the user sizes a column
    // they are shares of the pane's width and follow it.
    struct ListColumns {
        QList<int> widths;
        bool byUser = false;
    };
    ListColumns m_listColumns[2];

protected:
    // The album's last album window takes the album's other windows (photo windows) with it.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool xmlFolderSelected() const;
    bool handledElsewhere(int id) const;
    void splitQuarter();

    bool m_bSplitDone = false;
};
