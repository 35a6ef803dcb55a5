/*
 * Reads and empties the system clipboard for tests, doing each clipboard access inside a call
 * handed to kit::RunOnUiThread.
 */
#include "platform/html/clipboard_probe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/kit/ui_thread.h"

namespace html::probe {

ByteBuffer ClipboardData(const char* format) {
    ByteBuffer bytes;
    kit::RunOnUiThread([&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        if (data == nullptr) return;
        // The format is taken as Latin-1 text; a format the data lacks gives an empty array, so
        // the buffer stays empty.
        const QByteArray found = data->data(QString::fromLatin1(format));
        bytes.assign(found.begin(), found.end());
    });
    return bytes;
}

void ClearClipboard() {
    kit::RunOnUiThread([] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(new QMimeData);
    });
}

}  // namespace html::probe
