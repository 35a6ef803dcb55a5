// Buttons click on release over the enabled button that got the press; disabled ones raise nothing.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include <memory>

#include "kit_test_app.h"
#include "platform/kit/button.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/control_properties.h"

namespace {

// Window number every control in these tests is created under; ControlRef{kWindow, id} then
// reaches a button by that pair.
constexpr int kWindow = 11;
// Counts calls of the onClick handler; the fixture and each loop case reset it to 0 so counts
// never carry over.
int clicks = 0;
void CountClick() { ++clicks; }

void Mouse(QWidget* target, QEvent::Type type, QPointF at) {
    // A press reports the left button as held, a release reports no button held, and the global
    // position is mapped from the widget-local point.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called before any QWidget is made, since Qt needs an application object first.
        kittest::App();
        window_ = std::make_unique<QWidget>();
        window_->resize(300, 100);
        kit::ControlSpec entry;
        entry.id = 1;
        entry.kind = kit::ControlKind::Button;
        entry.width = 100;
        entry.height = 30;
        entry.onClick = &CountClick;
        // The cast relies on ControlKind::Button producing a kit::Button.
        button_ = static_cast<kit::Button*>(kit::CreateControl(entry, window_.get(), kWindow));
        // Reset after creation so each test starts counting from 0.
        clicks = 0;
    }

    std::unique_ptr<QWidget> window_;
    kit::Button* button_ = nullptr;
};

TEST_F(ButtonTest, ClickNeedsThePressAndTheReleaseOverTheButton) {
    const struct {
        const char* what;
        // Example: the third case sends only a release at 20,12, so no press was received and the
        // count stays 0.
        QPointF press;   // x < 0: no press on the button
        QPointF release;
        int clicks;
    } cases[] = {
        {"press and release inside", {10, 10}, {20, 12}, 1},
        {"released outside", {10, 10}, {150, 12}, 0},
        {"release without press", {-1, 0}, {20, 12}, 0},
    };
    for (const auto& c : cases) {
        // The button is 100 wide, so the release at 150,12 in the second case lands outside it and
        // yields no click.
        clicks = 0;
        if (c.press.x() >= 0) Mouse(button_, QEvent::MouseButtonPress, c.press);
        Mouse(button_, QEvent::MouseButtonRelease, c.release);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(ButtonTest, DisabledButtonRaisesNoClickUntilEnabledAgain) {
    const ControlRef ref{kWindow, 1};
    kit::SetButtonDisabled(ref, true);
    EXPECT_TRUE(kit::ButtonDisabled(ref));
    Mouse(button_, QEvent::MouseButtonPress, {10, 10});
    Mouse(button_, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(clicks, 0);

    // Pressed while enabled, disabled before the release: still no click.
    kit::SetButtonDisabled(ref, false);
    Mouse(button_, QEvent::MouseButtonPress, {10, 10});
    // Disabling between the press and the release cancels the pending press, even though the
    // button is enabled again before the release.
    kit::SetButtonDisabled(ref, true);
    kit::SetButtonDisabled(ref, false);
    Mouse(button_, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(clicks, 0);

    // A fresh press and release while enabled give exactly one click, so the button works normally
    // again.
    Mouse(button_, QEvent::MouseButtonPress, {10, 10});
    Mouse(button_, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, StartsDisabledWhenTheTemplateSaysSo) {
    // Only id, kind and disabled are set, so the disabled state comes from the spec alone.
    kit::ControlSpec entry;
    entry.id = 2;
    entry.kind = kit::ControlKind::Button;
    entry.disabled = true;
    kit::CreateControl(entry, window_.get(), kWindow);
    EXPECT_TRUE(kit::ButtonDisabled(ControlRef{kWindow, 2}));
    // Button 1 from SetUp stays enabled, so the flag belongs to each control and not to the
    // window.
    EXPECT_FALSE(kit::ButtonDisabled(ControlRef{kWindow, 1}));
}

}  // namespace
