#pragma once
// The printer's queue as the print system (CUPS) tells it.
#include <QString>
#include <QtGlobal>

class QWidget;

// Adds the sizes of the jobs waiting in printer's queue into *total (bytes; 0 first). Failures show
// their message (caption "Error") and give false. Where the print system cannot tell the spooled
// size, *total stays 0 and the answer is true: no spool limit applies then.
bool GetSpooledJobSize(QWidget* owner, const QString& printer, quint64* total);
