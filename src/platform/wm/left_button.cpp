/*
 * Reports whether the left button is held. Where the toolkit runs on X, it asks the X server for
 * the pointer's live button state; otherwise it uses the toolkit's cached state, which a
 * desktop-driven move can leave stale.
 */
#include "platform/wm/left_button.h"

#include <QGuiApplication>
#include <cstdlib>
#include <QWindow>

#ifdef VELMORA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace wm {

bool IsLeftButtonDown(QWindow* window) {
#ifdef VELMORA_HAVE_XCB
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    // The query needs both an X connection and a window. A null reply falls through to the
    // toolkit's state.
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr; connection && window) {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, xcb_window_t(window->winId())), nullptr);
        if (reply) {
            const bool down = (reply->mask & XCB_BUTTON_MASK_1) != 0;
            free(reply);
            return down;
        }
    }
#else
    (void)window;
#endif
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

}  // namespace wm
