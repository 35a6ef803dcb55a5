#pragma once
// The memory that decoding holds while it works, budgeted across all pictures: every decoder's canvas and
// backing store, and every still being decoded, however many pictures decode at once. What pictures keep
// once decoded has budgets of its own (picture_budget.h).
//
// A decoding thread that asks for more than is free waits: decoders parked between frames are let go first
// (their pictures decode again from the start when they next need to), then it waits for others to finish.
// The UI thread never waits; it decodes only small first frames, which may go over the budget by what
// they take.
#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

namespace kit {

// What all decoding may hold at once: room for both decoding threads' largest canvas and backing store.
constexpr qint64 kDecodeMemoryBytes = qint64(512) << 20;

// Memory held from the budget, given back when it goes.
class MemoryLease {
public:
    MemoryLease() = default;
    ~MemoryLease();
    MemoryLease(const MemoryLease&) = delete;
    MemoryLease& operator=(const MemoryLease&) = delete;

    // Holds `bytes` more; false, holding nothing more, when they can never fit.
    bool Grow(qint64 bytes);
    void Release();
    qint64 Bytes() const { return bytes_; }

private:
    qint64 bytes_ = 0;
};

// A decoder parked between frames: Park offers it to be let go when memory is short. let go runs on
// whichever thread needs the memory, never while the owner has taken it back (Claim).
class ParkedDecoder : public std::enable_shared_from_this<ParkedDecoder> {
public:
    explicit ParkedDecoder(std::function<void()> letGo) : letGo_(std::move(letGo)) {}
    // Offers the owner's decoder to be let go.
    void Park();
    // Takes it back: false when it has been let go meanwhile.
    bool Claim();
    // Lets it go if parked; the decoding budget calls it.
    void LetGoIfParked();

private:
    std::function<void()> letGo_;
    std::mutex mutex_;
    bool parked_ = false;
    bool letGone_ = false;
};

// What decoding holds now.
qint64 DecodeMemoryHeld();

}  // namespace kit
