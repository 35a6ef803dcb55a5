/*
 * Gives the toolkit's stock dialogs the kit's dark look in three layers. First, a palette maps
 * Qt's colour roles to the kit's skin colours. Second, a style sheet styles push buttons, item
 * views, entry fields, headers and labels. Third, the icons come off the button-box buttons.
 * SkinDialog applies all three to one dialog, rebuilding the palette and the sheet on each call.
 */
#include "platform/form/dialog_skin.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPalette>
#include <QWidget>

#include "platform/kit/skin.h"

namespace form {
namespace {

QPalette DialogPalette() {
    using namespace kit::skin;
    QPalette palette;
    palette.setColor(QPalette::Window, kWindowTop);
    palette.setColor(QPalette::WindowText, kText);
    palette.setColor(QPalette::Base, kWell);
    palette.setColor(QPalette::AlternateBase, kPanel);
    palette.setColor(QPalette::Text, kText);
    palette.setColor(QPalette::PlaceholderText, kDisabledText);
    palette.setColor(QPalette::Button, kButton);
    palette.setColor(QPalette::ButtonText, kText);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, kSelection);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, kAccent);
    palette.setColor(QPalette::ToolTipBase, kPanel);
    palette.setColor(QPalette::ToolTipText, kText);
    palette.setColor(QPalette::Light, kButtonHover);
    palette.setColor(QPalette::Midlight, kButtonBorder);
    palette.setColor(QPalette::Mid, kPanelBorder);
    palette.setColor(QPalette::Dark, kWindowBottom);
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor without a group sets every colour group. These lines then override only the
    // Disabled group, so dimmed text and fills differ from the active ones.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, kDisabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Button, kDisabledFill);
    palette.setColor(QPalette::Disabled, QPalette::Base, kDisabledFill);
    return palette;
}

QString ButtonStyleSheet() {
    using namespace kit::skin;
    // The multi-string arg fills %1 … %9 in one pass. Each later call fills the lowest
    // placeholders left, so %10 to %12 come from the second call and %13 from the third, the pixel
    // size of message-box labels.
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 5px;"
               "  min-width: 84px; min-height: 28px; padding: 0 10px; }"
               "QPushButton:hover { background: %4; border-color: %5; }"
               "QPushButton:pressed { background: %6; }"
               "QPushButton:default { border-color: %5; }"
               "QPushButton:disabled { color: %7; background: %8; border-color: %9; }"
               // Views, entry fields and lists of the folder chooser: dark wells like the kit's edit boxes.
               "QAbstractItemView, QLineEdit, QComboBox { color: %1; background: %10; border: 1px solid %9;"
               "  selection-background-color: %12; selection-color: white; }"
               "QHeaderView::section { color: %1; background: %11; border: 0; border-right: 1px solid %9;"
               "  padding: 2px 6px; }"
               // Under a style sheet the labels lose the dialog's palette: they take the text colour here.
               "QLabel { color: %1; }"
               "QMessageBox QLabel { font-size: %13px; }")
        .arg(kText.name(), kButton.name(), kButtonBorder.name(), kButtonHover.name(), kAccent.name(),
             kButtonDown.name(), kDisabledText.name(), kDisabledFill.name(), kPanelBorder.name())
        .arg(kWell.name(), kPanel.name(), kSelection.name())
        .arg(kTextPixelSize);
}

}  // namespace

void SkinDialog(QWidget& dialog) {
    dialog.setPalette(DialogPalette());
    dialog.setStyleSheet(ButtonStyleSheet());
    // The toolkit gives standard buttons an icon where the desktop asks for one; the kit's buttons have none.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        // An empty QIcon clears the icon. Buttons added after this call keep theirs, which is why
        // SkinDialog must run once the buttons exist.
        for (QAbstractButton* button : box->buttons()) button->setIcon(QIcon());
    }
}

}  // namespace form
