#pragma once
// The program's dark skin on the toolkit's own dialogs (message boxes, the folder browser).
class QWidget;

namespace form {

// Dresses the dialog in the kit's palette and button look and takes the icons off its buttons. Call it
// once the dialog's buttons exist.
void SkinDialog(QWidget& dialog);

}  // namespace form
