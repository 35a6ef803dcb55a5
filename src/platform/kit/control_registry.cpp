/*
 * A process-wide map from (window, control) id pairs to guarded widget pointers. RegisterControl
 * fills it, FindControl reads it, and ForgetWindow prunes one window at a time.
 */
#include "platform/kit/control_registry.h"

#include <QPointer>

#include <climits>

#include <map>
#include <utility>

namespace kit {
namespace {

std::map<std::pair<int, int>, QPointer<QWidget>>& Controls() {
    // Allocated and never deleted, so the map stays usable during static destruction.
    static auto* controls = new std::map<std::pair<int, int>, QPointer<QWidget>>;
    return *controls;
}

}  // namespace

void RegisterControl(ControlRef ref, QWidget* control) { Controls()[{ref.window, ref.control}] = control; }

QWidget* FindControl(ControlRef ref) {
    auto& controls = Controls();
    const auto found = controls.find({ref.window, ref.control});
    // QPointer reads null once its widget is deleted, so a stale entry looks the same as no entry.
    return found == controls.end() ? nullptr : found->second.data();
}

void ForgetWindow(int windowId) {
    auto& controls = Controls();
    // Pairs sort by window first, so the range from (windowId, INT_MIN) to (windowId, INT_MAX)
    // covers exactly that window's controls.
    controls.erase(controls.lower_bound({windowId, INT_MIN}), controls.upper_bound({windowId, INT_MAX}));
}

}  // namespace kit
