#pragma once
// Starting the desktop's application for a document (the manual's PDF viewer for F1), as the
// desktop's file manager would: xdg-mime names the application, xdg-open starts it.
#include <QString>
#include <functional>

class QObject;

// The desktop's application for document's type (its desktop-entry name, as xdg-mime names it);
// empty when the desktop has none, or has no way of opening files at all (no xdg-open).
QString AssociatedApp(const QString& document);
// Opens document with the desktop's default application. A value above 32 when the desktop took
// it, 0 when it could not be opened (the document is missing, or no application is associated
// with its type).
int OpenWithAssociatedApp(const QString& document);
// The same without waiting: the look-up and the start run off the calling thread; done(opened) is
// called afterwards on context's thread, never once context is gone; the call returns at once
// (without a context it waits, and done is called before it returns).
void OpenWithAssociatedAppLater(const QString& document, QObject* context, std::function<void(bool opened)> done);
