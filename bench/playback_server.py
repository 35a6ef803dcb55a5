#!/usr/bin/env python3
"""The playback benchmark's server: the program's server link on TCP 19730 (answers the refresh request so
the list is downloaded) and a list server serving /all.txt, twelve animated GIFs and an HTML page that shows
the same GIFs where the program shows them. The GIFs are made here: 160 x 160, 20 frames, 10 fps."""
import argparse
import math
import socketserver
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

REFRESH = "刷新数据".encode("gbk")
DATA_ANSWER = "数据返回".encode("gbk")
SIZE, FRAMES, DELAY_CS = 160, 20, 10
WINDOW = (50, 50)  # where the main window places itself on the screen


def lzw(indices):
    """GIF's LZW for 8-bit pixels: variable-length codes packed little-endian, a clear code when full."""
    clear, end = 256, 257
    out, bits, nbits, size = bytearray(), 0, 0, 9

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    table, next_code = {}, 258
    run = indices[0]
    for value in indices[1:]:
        key = run << 8 | value
        code = table.get(key)
        if code is not None:
            run = code
            continue
        emit(run)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            if next_code > 1 << size and size < 12:
                size += 1
        else:
            emit(clear)
            table, next_code, size = {}, 258, 9
        run = value
    emit(run)
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def animated_gif(seed):
    """A looping picture: a colour wash drifting across the whole frame and a ball circling over it."""
    palette = bytearray()
    for i in range(256):
        t = 2 * math.pi * i / 256
        palette += bytes(int(127 + 120 * math.sin(t + seed * k)) for k in (0.7, 1.9, 3.1))
    out = bytearray(b"GIF89a")
    out += SIZE.to_bytes(2, "little") * 2 + bytes([0xF7, 0, 0]) + palette
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for f in range(FRAMES):
        angle = 2 * math.pi * f / FRAMES
        cx, cy = SIZE / 2 + math.cos(angle) * SIZE / 4, SIZE / 2 + math.sin(angle) * SIZE / 4
        r2 = (16 + seed % 5 * 2) ** 2
        pixels = bytearray(SIZE * SIZE)
        for y in range(SIZE):
            row = y * SIZE
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r2:
                    pixels[row + x] = 255
                else:
                    pixels[row + x] = (x + y + f * 12 + seed * 9) // 2 % 255
        out += b"\x21\xF9\x04\x00" + DELAY_CS.to_bytes(2, "little") + b"\x00\x00"
        out += b"\x2C\x00\x00\x00\x00" + SIZE.to_bytes(2, "little") * 2 + b"\x00\x08"
        data = lzw(pixels)
        for i in range(0, len(data), 255):
            out.append(len(data[i:i + 255]))
            out += data[i:i + 255]
        out.append(0)
    out.append(0x3B)
    return bytes(out)


def grid_boxes():
    """Screen rectangles of the twelve grid boxes and the preview box of a main window placed at 0, 0."""
    group = (3, 88)
    cells = [(10, 8), (196, 8), (382, 8), (570, 8)] + [(x, y) for y in (200, 392) for x in (8, 194, 380, 568)]
    boxes = [(group[0] + x, group[1] + y, 180, 180) for x, y in cells]
    return boxes + [(766, 88, 280, 280)]


def page(base):
    items = []
    for n, (x, y, w, h) in enumerate(grid_boxes()):
        picture = n + 1 if n < 12 else 1
        x, y = x + WINDOW[0], y + WINDOW[1]
        items.append(f'<div style="left:{x}px;top:{y}px;width:{w}px;height:{h}px">'
                     f'<img src="{base}/gif/{picture}.gif"></div>')
    return ("<!doctype html><html><head><style>body{margin:0;background:#202228;overflow:hidden}"
            "div{position:absolute;display:flex;align-items:center;justify-content:center}</style></head>"
            "<title>playback peer</title><body>" + "".join(items) + "</body></html>").encode()


class ListServer(BaseHTTPRequestHandler):
    files = {}

    def do_GET(self):
        body = self.files.get(self.path.split("?")[0])
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html" if self.path.endswith(".html") else "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class ProgramLink(socketserver.BaseRequestHandler):
    def handle(self):
        while data := self.request.recv(4096):
            if data.startswith(REFRESH):
                self.request.sendall(DATA_ANSWER)


class TcpServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--server-port", type=int, default=19730)
    parser.add_argument("--list-port", type=int, default=19731)
    args = parser.parse_args()
    base = f"http://127.0.0.1:{args.list_port}"
    ListServer.files = {f"/gif/{n}.gif": animated_gif(n) for n in range(1, 13)}
    ListServer.files["/all.txt"] = "\r\n".join(f"{base}/gif/{n}.gif" for n in range(1, 13)).encode()
    ListServer.files["/page.html"] = page(base)
    ThreadingHTTPServer.allow_reuse_address = True
    http = ThreadingHTTPServer(("127.0.0.1", args.list_port), ListServer)
    threading.Thread(target=http.serve_forever, daemon=True).start()
    link = TcpServer(("127.0.0.1", args.server_port), ProgramLink)
    print("ready", flush=True)
    link.serve_forever()


if __name__ == "__main__":
    main()
