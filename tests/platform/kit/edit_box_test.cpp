// Edit boxes keep their content exactly as put in; insert-text at -1 appends; typing updates it.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <memory>

#include "kit_test_app.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/edit_box.h"

namespace {

constexpr int kWindow = 21;
// Addresses control 1 in window 21, where SetUp creates the box, for the kit's content functions.
const ControlRef kBox{kWindow, 1};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        kittest::App();
        window_ = std::make_unique<QWidget>();
        kit::ControlSpec entry;
        entry.id = 1;
        entry.kind = kit::ControlKind::EditBox;
        entry.width = 200;
        entry.height = 30;
        // The cast relies on ControlKind::EditBox producing a kit::EditBox.
        box_ = static_cast<kit::EditBox*>(kit::CreateControl(entry, window_.get(), kWindow));
    }

    std::unique_ptr<QWidget> window_;
    kit::EditBox* box_ = nullptr;
};

TEST_F(EditBoxTest, ContentReadsBackExactlyAsPutIn) {
    // The cases cover CRLF pairs, a lone CR and LF, bytes above 0x7F and empty text; each must
    // read back unchanged, so no line-ending conversion or re-encoding may happen.
    for (const Text& content : {Text("http://a/1.gif\r\nhttp://b/2.gif\r\n"), Text("lone\rcr\nlf"),
                                Text("\xCA\xFD\xBE\xDD"), Text()}) {
        kit::SetEditContent(kBox, content);
        EXPECT_EQ(kit::EditContent(kBox), content);
    }
}

TEST_F(EditBoxTest, InsertAtMinusOneAppendsInOrder) {
    kit::SetEditContent(kBox, "");
    // Position -1 appends at the end, so the pieces read back in the order they were inserted; the
    // empty insertion must change nothing.
    kit::exui_charuwenben_EditboxEx(kBox, -1, "line 1\r\n");
    kit::exui_charuwenben_EditboxEx(kBox, -1, "\xC9\xCF\xB4\xAB\r\n");
    kit::exui_charuwenben_EditboxEx(kBox, -1, "");
    EXPECT_EQ(kit::EditContent(kBox), "line 1\r\n\xC9\xCF\xB4\xAB\r\n");
}

// A hidden box keeps its content without showing it; shown later, it shows exactly what a box that was
// on screen all along shows for the same content.
TEST_F(EditBoxTest, AHiddenBoxShowsItsContentOnceShown) {
    // The typed-in field is the QLineEdit child inside the box, reached through findChild.
    auto* field = box_->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    box_->hide();
    window_->show();
    kit::SetEditContent(kBox, "");
    for (const Text& line : {Text("http://a/1.gif\r\n"), Text("\xC9\xCF\xB4\xAB\r\n"), Text("tail")})
        kit::exui_charuwenben_EditboxEx(kBox, -1, line);
    const Text content("http://a/1.gif\r\n\xC9\xCF\xB4\xAB\r\ntail");
    EXPECT_EQ(kit::EditContent(kBox), content);
    box_->show();
    // The text is captured right after showing; the box is then emptied and refilled while visible
    // so both displays can be compared.
    const QString shownAfterHiding = field->text();
    kit::SetEditContent(kBox, "");
    kit::SetEditContent(kBox, content);
    EXPECT_EQ(shownAfterHiding, field->text());
    // Without this check, two empty displays would also compare equal.
    EXPECT_FALSE(shownAfterHiding.isEmpty());
    EXPECT_EQ(kit::EditContent(kBox), content);
}

TEST_F(EditBoxTest, TypedTextBecomesTheContent) {
    auto* field = box_->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    kit::SetEditContent(kBox, "http://x/");
    field->setCursorPosition(field->text().size());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(field, &key);
    EXPECT_EQ(kit::EditContent(kBox), "http://x/a");
}

}  // namespace
