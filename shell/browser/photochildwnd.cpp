/*
 * Makes the browser's frame in two steps: the base class creates the view, then the browser's
 * folder choice decides whether creation succeeds.
 */
#include "shell/browser/photochildwnd.h"

#include "shell/browser/photobrowser.h"

CPhotoChildWnd::CPhotoChildWnd(QWidget* parent) : CSimpleChildWnd(parent) {}

CPhotoChildWnd::~CPhotoChildWnd() = default;

bool CPhotoChildWnd::OnCreateClient(Document* doc, DocTemplate* tmpl) {
    if (!CSimpleChildWnd::OnCreateClient(doc, tmpl)) return false;
    auto* browser = qobject_cast<CPhotoBrowser*>(GetActiveView());
    return !browser || browser->OnCreate();
}
