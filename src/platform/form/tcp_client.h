#pragma once
// The connection control (客户): one TCP connection per control, named by window-and-control reference
// like the kit's controls. It exists from its window's creation and closes its socket when the window is
// destroyed. What arrives is read whole on the UI thread and raised as the control's data event, one
// chunk per arrival. Every operation may be called from any thread; the work is done on the UI thread.
#include "base/text.h"
#include "base/window_ref.h"
#include "platform/kit/control_spec.h"

namespace form {

// A connect that has neither succeeded nor failed by then fails.
inline constexpr int kConnectTimeoutMs = 15000;

// Connects to host on port (a port below 1 is taken as 1). The host is a dotted IPv4 address, or else a
// name whose first IPv4 address is used. A socket the control held is closed first. Blocks the caller
// until the connection stands or fails. 1 when connected; 0 for an empty or unresolvable host, a refused
// or timed-out connect, or a reference that names no connection control.
int TcpClientConnect(ControlRef client, const Text& host, int port);

// Sends data's bytes, nothing added, in as many send calls as needed, stopping at the first that fails
// (the rest is dropped). 1 when every byte was handed over (an empty text counts as all), 0 when the
// control is not connected, a send failed, or the server had closed the connection before (the bytes are
// handed over all the same, and reach no one).
int TcpClientSend(ControlRef client, const Text& data);

// Inside the control's data handler: the chunk that raised it. Elsewhere: the empty buffer.
ByteBuffer TcpClientData(ControlRef client);

// For tests and fuzzing, on the UI thread: raises the control's data event with chunk as if it had arrived.
void RaiseTcpClientData(ControlRef client, const ByteBuffer& chunk);

// True from a successful connect until the control closes its socket (another connect, or its window
// going). The server closing the connection does not change it.
bool TcpClientConnected(ControlRef client);
// True once the server has closed the control's connection (or it broke), whether or not the control has
// read up to the close yet.
bool TcpClientClosedByServer(ControlRef client);

// Window loading: the control of a new window, and the end of every control of a window going away.
void CreateTcpClient(ControlRef client, kit::Handler onData);
void DestroyTcpClients(int windowId);

}  // namespace form
