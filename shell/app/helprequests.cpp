#include "shell/app/helprequests.h"

#include "shell/app/mainframe.h"
#include "shell/common/resourceids.h"

#include "framework/wizardsheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// F1 pressed in a window other than the main window: the main window's F1 accelerator does not
// reach there, so the key is taken here (once, before any widget of that window sees it).
class HelpKeyFilter : public QObject {
public:
    explicit HelpKeyFilter(CMainFrame* frame) : QObject(frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!m_frame || window == m_frame) return false;
        if (!key->isAutoRepeat()) m_frame->RouteCommand(ID_HELP);
        return true;
    }

private:
    QPointer<CMainFrame> m_frame;
};

} // namespace

void HelpRequests::Install(CMainFrame* frame) {
    qApp->installEventFilter(new HelpKeyFilter(frame));
    QPointer<CMainFrame> target(frame);
    WizardSheet::setHelpHandler([target] {
        if (target) target->RouteCommand(ID_HELP);
    });
}
