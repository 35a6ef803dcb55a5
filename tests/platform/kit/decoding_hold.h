#pragma once
// Holds every decoding thread of the kit busy until released, so a test sees what the UI thread does
// before any decoding elsewhere has happened.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/kit/decode_threads.h"

namespace kittest {

class DecodingHold {
public:
    DecodingHold() : state_(std::make_shared<State>()) {
        for (int n = 0; n < kit::kDecodeThreads; ++n) {
            kit::DecodeOffUiThread([state = state_] {
                std::unique_lock lock(state->mutex);
                ++state->holding;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->released; });
            });
        }
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->holding == kit::kDecodeThreads; });
    }
    ~DecodingHold() { Release(); }
    DecodingHold(const DecodingHold&) = delete;
    DecodingHold& operator=(const DecodingHold&) = delete;

    void Release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int holding = 0;
        bool released = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace kittest
