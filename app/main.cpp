#include "framework/prompt.h"
#include "framework/strings.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvo11"));
    QMainWindow window;
    window.setWindowTitle(AppCaption());
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
