#include "platform/UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>

namespace platform {

namespace {

// Sees every event of the application before its receiver does and keeps
// which control the user tabbed to.
class UserInputWatch : public QObject {
  public:
    bool FocusTabbedTo(const QWidget* focus) const {
        return focus != nullptr && focus == tabbedTo_;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            NoteFocusIn(watched, static_cast<QFocusEvent*>(event)->reason());
        return false;
    }

  private:
    void NoteFocusIn(QObject* watched, Qt::FocusReason reason) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) return;
        switch (reason) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
                tabbedTo_ = widget;
                break;
            // A window that becomes active again, or a menu that closes,
            // gives the focus back to where it was: the user's place stays.
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
                break;
            default:
                if (widget != tabbedTo_) tabbedTo_ = nullptr;
                break;
        }
    }

    QPointer<QWidget> tabbedTo_;
};

// Made with the application, and gone with it.
QPointer<UserInputWatch> watch;

// A button or box held down, by the pointer or by its key.
bool HeldDown(const QWidget* focus) {
    const auto* button = qobject_cast<const QAbstractButton*>(focus);
    return button != nullptr && button->isDown();
}

}  // namespace

void WatchUserInput() {
    if (watch != nullptr) return;
    watch = new UserInputWatch;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch.data());
}

bool UserIsPressing() {
    return QGuiApplication::mouseButtons() != Qt::NoButton ||
           HeldDown(QApplication::focusWidget()) || QApplication::activePopupWidget() != nullptr;
}

bool UserHoldsTheFocus() {
    return UserIsPressing() ||
           (watch != nullptr && watch->FocusTabbedTo(QApplication::focusWidget()));
}

}  // namespace platform
