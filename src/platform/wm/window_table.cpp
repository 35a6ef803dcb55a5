/*
 * Owns every live Window in a map used on the UI thread only. A mutex-guarded set of the same
 * handles lets other threads ask whether a handle is live, and AddWindow and RemoveWindow keep the
 * two in step.
 */
#include "platform/wm/window_table.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace wm {
namespace {

std::unordered_map<HWND, std::unique_ptr<Window>>& Table() {
    static std::unordered_map<HWND, std::unique_ptr<Window>> table;
    return table;
}

std::mutex liveMutex;
std::unordered_set<HWND> liveHandles;  // mirrors Table()'s keys for other threads
HWND nextHandle = 0x10000;

}  // namespace

Window* FindWindow(HWND handle) {
    auto& table = Table();
    auto it = table.find(handle);
    return it == table.end() ? nullptr : it->second.get();
}

Window& AddWindow() {
    // Handles step by 0x10 from 0x10000, so the first window gets 0x10010 and later ones 0x10020,
    // 0x10030 and so on.
    nextHandle += 0x10;
    auto window = std::make_unique<Window>();
    window->handle = nextHandle;
    Window& added = *window;
    Table().emplace(added.handle, std::move(window));
    std::lock_guard lock(liveMutex);
    liveHandles.insert(added.handle);
    return added;
}

void RemoveWindow(HWND handle) {
    {
        std::lock_guard lock(liveMutex);
        liveHandles.erase(handle);
    }
    Table().erase(handle);
}

bool IsLiveHandle(HWND handle) {
    std::lock_guard lock(liveMutex);
    return liveHandles.count(handle) != 0;
}

}  // namespace wm
