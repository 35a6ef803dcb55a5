// Property access from worker threads is carried out on the UI thread: a read waits for its answer, a
// write is queued in order without waiting and is in place before anything reads the control through
// the kit; a picture read never sees half of a write. Built with the thread sanitizer.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "kit_test_app.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/kit_probe.h"
#include "platform/kit/ui_thread.h"
#include "test_gif.h"

namespace {

constexpr int kWindow = 31;

// Runs the UI thread's events until done is set.
void PumpUntil(const std::atomic<bool>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class UiThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        kittest::App();
        window_ = std::make_unique<QWidget>();
        kit::ControlSpec picture;
        picture.id = 1;
        picture.kind = kit::ControlKind::PictureBox;
        picture.width = picture.height = 100;
        picture.animate = true;
        kit::CreateControl(picture, window_.get(), kWindow);
        kit::ControlSpec label;
        label.id = 2;
        label.kind = kit::ControlKind::Label;
        kit::CreateControl(label, window_.get(), kWindow);
        kit::ControlSpec button;
        button.id = 3;
        button.kind = kit::ControlKind::Button;
        kit::CreateControl(button, window_.get(), kWindow);
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(UiThreadTest, WorkerTasksRunOnTheUiThreadAndTheWorkerWaits) {
    std::atomic<bool> done{false};
    QThread* ranOn = nullptr;
    bool finishedBeforeReturn = false;
    std::thread worker([&] {
        bool finished = false;
        kit::RunOnUiThread([&] {
            ranOn = QThread::currentThread();
            finished = true;
        });
        finishedBeforeReturn = finished;
        done = true;
    });
    PumpUntil(done);
    worker.join();
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(finishedBeforeReturn);
}

TEST_F(UiThreadTest, PropertyWritesFromWorkersLandWholeAndInOrder) {
    const ControlRef picture{kWindow, 1}, label{kWindow, 2}, button{kWindow, 3};
    const ByteBuffer a(3000, 0xAA), b(5000, 0xBB);
    std::atomic<int> running{2};
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};

    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            kit::SetPicture(picture, i % 2 ? a : b);
            kit::SetLabelCaption(label, std::to_string(i));
            kit::SetButtonDisabled(button, i % 2 == 0);
        }
        kit::SetPicture(picture, a);
        if (--running == 0) done = true;
    });
    std::thread reader([&] {
        for (int i = 0; i < 300; ++i) {
            const ByteBuffer seen = kit::Picture(picture);
            if (!seen.empty() && seen != a && seen != b) ++torn;
        }
        if (--running == 0) done = true;
    });
    // The UI thread reads too, between its events.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const ByteBuffer seen = kit::Picture(picture);
        if (!seen.empty() && seen != a && seen != b) ++torn;
    }
    writer.join();
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(kit::Picture(picture), a);
    EXPECT_EQ(kit::LabelCaption(label), "299");
    EXPECT_FALSE(kit::ButtonDisabled(button));
}

// A worker's writes return while the UI thread runs no events at all; the UI thread then finds each of
// them in place through the kit, in the order written, before it has dispatched a single event.
TEST_F(UiThreadTest, WorkerWritesDoNotWaitAndAreInPlaceForTheNextLook) {
    const ControlRef picture{kWindow, 1}, label{kWindow, 2}, button{kWindow, 3};
    const ByteBuffer gif = testgif::TwoFrames(40, 30);
    kit::SetPicture(picture, ByteBuffer());
    kit::SetButtonDisabled(button, false);
    std::atomic<bool> returned{false};
    std::thread writer([&] {
        kit::SetLabelCaption(label, "first");
        kit::SetPicture(picture, ByteBuffer{1, 2, 3});
        kit::SetLabelCaption(label, "second");
        kit::SetPicture(picture, gif);
        kit::SetButtonDisabled(button, true);
        returned = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!returned && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool wroteWithoutWaiting = returned;
    PumpUntil(returned);  // lets a writer that does wait finish, so the test fails instead of hanging
    writer.join();
    ASSERT_TRUE(wroteWithoutWaiting);
    EXPECT_EQ(kit::probe::ShownRect(picture).width, 40);
    EXPECT_EQ(kit::Picture(picture), gif);
    EXPECT_EQ(kit::LabelCaption(label), "second");
    EXPECT_TRUE(kit::ButtonDisabled(button));
}

// A worker that writes and then reads gets what it wrote.
TEST_F(UiThreadTest, AWorkerReadsBackItsOwnWrites) {
    const ControlRef picture{kWindow, 1}, label{kWindow, 2};
    std::atomic<bool> done{false};
    int mismatches = 0;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            const ByteBuffer bytes(static_cast<std::size_t>(i % 7) * 100, static_cast<std::uint8_t>(i));
            kit::SetPicture(picture, bytes);
            kit::SetLabelCaption(label, std::to_string(i));
            if (kit::Picture(picture) != bytes || kit::LabelCaption(label) != std::to_string(i)) ++mismatches;
        }
        done = true;
    });
    PumpUntil(done);
    worker.join();
    EXPECT_EQ(mismatches, 0);
}

// A job that runs a nested event loop (as a message box does) holds nothing behind it: a write queued
// behind it before the loop started is carried out while the loop runs, with nothing else queued meanwhile
// to wake the UI thread; then a read asked for while it runs gets its answer before the loop ends.
TEST_F(UiThreadTest, JobsQueuedBehindANestedLoopRunWhileItRuns) {
    const ControlRef label{kWindow, 2};
    kit::SetLabelCaption(label, "before");
    std::atomic<bool> written{false}, answered{false}, loopEnded{false};
    bool writtenWhileLooping = false, answeredWhileLooping = false;
    Text answer;
    std::thread reader;
    // All are queued before the UI thread runs anything: the loop's job first, the write and a mark behind.
    std::thread boxOwner([&] {
        kit::PostToUiThread([&] {
            QEventLoop loop;
            QTimer check;
            QObject::connect(&check, &QTimer::timeout, &loop, [&] {
                // Looks at nothing through the kit, which would run the queue itself.
                if (written && !reader.joinable()) {
                    reader = std::thread([&] {
                        answer = kit::LabelCaption(label);
                        answered = true;
                    });
                }
                if (answered) loop.quit();
            });
            check.start(1);
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            writtenWhileLooping = written;
            answeredWhileLooping = answered;
            loopEnded = true;
        });
        kit::SetLabelCaption(label, "written");
        kit::PostToUiThread([&] { written = true; });
    });
    boxOwner.join();
    PumpUntil(loopEnded);
    if (reader.joinable()) {
        PumpUntil(answered);
        reader.join();
    }
    EXPECT_TRUE(writtenWhileLooping);
    EXPECT_TRUE(answeredWhileLooping);
    EXPECT_EQ(answer, "written");
}

}  // namespace
