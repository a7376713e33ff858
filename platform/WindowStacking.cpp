// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowStacking.h"

#include "platform/Platform.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace qm::platform {

// Qt's own way, QWidget::setWindowFlags, re-creates the native window, which hides it and drops
// the overlay's shape; the widget's flags are only brought up to date so that they tell the
// truth.
void setStaysOnTop(QWidget* w, bool on) {
    w->overrideWindowFlags(w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    QWindow* window = w->windowHandle();
    if (window && !platform::setStayOnTop(window, on))
        window->setFlag(Qt::WindowStaysOnTopHint, on); // where the platform has no own means
}

namespace {

// Waits for the window's first exposure, which comes once the window manager has placed and
// mapped it (and stacked it as its focus stealing prevention decides), then asks for it in front
// and goes. A request sent earlier would reach the window manager before it manages the window.
class FrontOnFirstExpose : public QObject {
public:
    explicit FrontOnFirstExpose(QWindow* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            platform::raiseAsPager(window_);
            deleteLater();
        }
        return false;
    }

private:
    QWindow* window_;
};

} // namespace

void openInFront(QWidget* w) {
    // Shown, the window has its native window; its first exposure is still to come, from the
    // event loop.
    QWindow* window = w->windowHandle();
    if (window && !window->isExposed())
        new FrontOnFirstExpose(window);
}

} // namespace qm::platform
