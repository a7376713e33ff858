// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/OutputMonitors.h"

#include "platform/wayland/WaylandDisplay.h"

#include <QCollator>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qm::platform::wayland {

namespace {

class OutputMonitors final : public MonitorList {
public:
    OutputMonitors(WaylandDisplay& display, QObject* parent)
        : MonitorList(parent), display_(display) {
        notice_.setSingleShot(true);
        notice_.setInterval(0);
        connect(&notice_, &QTimer::timeout, this, &OutputMonitors::tellIfChanged);
        last_ = monitors();
        // The outputs change inside libwayland's dispatch: the notice waits for the loop.
        display_.watchOutputs([self = QPointer<OutputMonitors>(this)] {
            if (self)
                self->notice_.start();
        });
    }

    std::vector<Monitor> monitors() const override {
        std::vector<Monitor> out;
        for (const auto& o : display_.outputs()) {
            // An output that has not yet said its name or mode is not offered yet.
            if (o->outputName.isEmpty() || o->mode.isEmpty())
                continue;
            const QSize size = (o->transform & 1) ? o->mode.transposed() : o->mode;
            out.push_back({o->outputName, QRect(QPoint(), size), false});
        }
        // Compositors announce their outputs in no order a user could tell (Sway 1.10 announces
        // a second headless output before the first): by name, numbers counted as numbers, the
        // list reads DP-1, DP-2, ..., DP-10 wherever it comes from.
        QCollator byName;
        byName.setNumericMode(true);
        std::sort(out.begin(), out.end(), [&](const Monitor& a, const Monitor& b) {
            return byName.compare(a.name, b.name) < 0;
        });
        return out;
    }

private:
    // Every output sends its whole description again for any change (its scale, say): only a
    // change of what a monitor is here is told.
    void tellIfChanged() {
        std::vector<Monitor> now = monitors();
        if (now == last_)
            return;
        last_ = std::move(now);
        emit changed();
    }

    WaylandDisplay& display_;
    QTimer notice_;
    std::vector<Monitor> last_;
};

} // namespace

std::unique_ptr<MonitorList> createOutputMonitors(QObject* parent) {
    WaylandDisplay* display = WaylandDisplay::instance();
    if (!display)
        return nullptr;
    return std::make_unique<OutputMonitors>(*display, parent);
}

} // namespace qm::platform::wayland
