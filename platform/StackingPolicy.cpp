// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StackingPolicy.h"

#include <algorithm>

namespace qm::platform::stacking {

namespace {

bool contains(const std::vector<WindowId>& ids, WindowId w) {
    return std::find(ids.begin(), ids.end(), w) != ids.end();
}

// Index of w in order, bottom first; -1 when it is not a child of the root.
int position(const std::vector<Child>& order, WindowId w) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i].id == w)
            return int(i);
    return -1;
}

} // namespace

std::vector<Child> foreignOrder(const Snapshot& s) {
    std::vector<Child> out;
    for (const Child& k : s.order) {
        // Every window of the connection (also those Qt made without a window of its
        // own: selection owner, client leader) carries its resource id base.
        const bool ours = contains(s.ownFrames, k.id) || (k.id & ~s.resourceMask) == s.resourceBase;
        if (k.covering && !ours)
            out.push_back(k);
    }
    return out;
}

std::vector<WindowId> risen(const Snapshot& s, const std::vector<Child>& foreign) {
    std::vector<WindowId> shownBefore;
    for (const Child& k : s.lastOrder)
        if (k.covering)
            shownBefore.push_back(k.id);
    const auto before = [&shownBefore](WindowId w) {
        const auto it = std::find(shownBefore.begin(), shownBefore.end(), w);
        return it == shownBefore.end() ? -1 : int(it - shownBefore.begin());
    };
    std::vector<WindowId> out;
    for (const Child& f : foreign) {
        const int was = before(f.id);
        bool rose = was < 0;
        if (!rose && !contains(s.restacked, f.id))
            continue; // it stayed where it was; whatever passed it went down

        for (const Child& w : s.order) {
            if (rose || w.id == f.id)
                break; // only the windows below f now
            rose = w.covering && before(w.id) > was && !contains(s.movedByUs, w.id);
        }
        if (rose)
            out.push_back(f.id);
    }
    return out;
}

bool giveWay(Throttle& t, std::int64_t nowMs) {
    if (t.count >= kMaxRestacksPerSecond) {
        if (nowMs - t.startMs < kGiveWayMs)
            return true;
        t = Throttle{0, nowMs};
    } else if (nowMs - t.startMs > 1000) {
        t = Throttle{0, nowMs};
    }
    return false;
}

Decision decide(const Snapshot& s, std::vector<Wish> wishes, Throttle throttle,
                std::int64_t nowMs) {
    Decision d;
    const std::vector<Child> foreign = foreignOrder(s);
    const std::vector<WindowId> rose = risen(s, foreign);
    const auto at = [&s](WindowId w) { return position(s.order, w); };

    std::vector<std::size_t> lowestFirst(wishes.size());
    for (std::size_t i = 0; i < wishes.size(); ++i)
        lowestFirst[i] = i;
    std::stable_sort(lowestFirst.begin(), lowestFirst.end(), [&](std::size_t a, std::size_t b) {
        return at(wishes[a].id) < at(wishes[b].id);
    });

    for (std::size_t i : lowestFirst) {
        Wish& w = wishes[i];
        if (w.managed) {
            // The manager drops the state when the window is hidden; a window shown again is
            // put back into the "above" layer, once per showing, so a manager that refuses the
            // state is not asked over and over.
            if (!w.visible)
                w.askedWhileMapped = false;
            else if (w.above && !w.askedWhileMapped)
                d.actions.push_back({Step::ConfirmAbove, w.id, 0, i});
            continue;
        }
        const int here = at(w.id);
        if (here < 0 || !s.order[std::size_t(here)].covering || giveWay(throttle, nowMs))
            continue;
        if (w.above) {
            const bool covered = std::any_of(foreign.begin(), foreign.end(), [&](const Child& f) {
                return !f.overrideRedirect && at(f.id) > here;
            });
            if (covered) {
                d.actions.push_back({Step::Raise, w.id, 0, i});
                ++throttle.count;
            }
        } else {
            // Stacked like any other window: whatever was raised after it covers it.
            for (WindowId r : rose) {
                if (at(r) < here) {
                    d.actions.push_back({Step::LowerBelow, w.id, r, i});
                    ++throttle.count;
                    break;
                }
            }
        }
    }
    d.wishes = std::move(wishes);
    d.throttle = throttle;
    return d;
}

} // namespace qm::platform::stacking
