// The floor of bench_startup: the least a Qt Widgets program does to show a
// window with a line of text (text makes Qt load its font database, which
// every window of the tool needs as well), ended the way Pixmodo_Tool is with
// PIXMODO_QUIT_AFTER_FIRST_PAINT set (the line "first paint" once the first paint is done, then the
// loop ends and the program returns).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>

namespace {

class QuitAfterFirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::fputs("first paint\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QuitAfterFirstPaint watcher;
    app.installEventFilter(&watcher);
    QLabel window("Minimal window");
    window.setWindowTitle("Minimal window");
    window.resize(640, 480);
    window.show();
    return app.exec();
}
