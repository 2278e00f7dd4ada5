// The floor of bench_startup: the least a Qt Widgets program does to show a
// window with a line of text (text makes Qt load its font database, which
// every window of the tool needs as well). It reports its first paint, and
// that it is ready (at once), through the same hook as Pixmodo_Tool, then
// ends.
#include <QApplication>
#include <QLabel>

#include "platform/FirstPaintWatch.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::ReportStartupWhenAsked([] { QCoreApplication::quit(); });
    QLabel window("Minimal window");
    window.setWindowTitle("Minimal window");
    window.resize(640, 480);
    window.show();
    return app.exec();
}
