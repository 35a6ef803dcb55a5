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
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && window) {
        xcb_connection_t* connection = x11->connection();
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
