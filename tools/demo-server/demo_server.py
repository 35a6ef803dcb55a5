#!/usr/bin/env python3
"""Velmora's demo server: the program's own server (TCP, code page 936 texts split by "----") and a list
server that publishes /all.txt and the animated GIFs it lists. Everything is made here; nothing is fetched.

The program link answers "刷新数据" with "数据返回" (the program then downloads the list) and "上传图片----URL"
with "上传返回----已收到：URL"; an uploaded address joins the list. Velmora connects to 127.0.0.1:19730 and
reads its list from 127.0.0.1:19731 unless it was built with other VELMORA_SERVER_HOST or VELMORA_LIST_HOST
values; the port 19730 is built into the program. Runs until it is interrupted (Ctrl+C)."""
import argparse
import math
import sys
import socketserver
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

REFRESH = "刷新数据".encode("gbk")
UPLOAD = "上传图片----".encode("gbk")
DATA_ANSWER = "数据返回".encode("gbk")
UPLOAD_ANSWER = "上传返回----".encode("gbk")


def lzw_encode(indices, min_code_size):
    """GIF's variable-length LZW, packed little-endian into bytes."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {(i,): i for i in range(clear)}
    next_code, size = end + 1, min_code_size + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    run = (indices[0],)
    for value in indices[1:]:
        candidate = run + (value,)
        if candidate in table:
            run = candidate
            continue
        emit(table[run])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        run = (value,)
    emit(table[run])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def animated_gif(seed, width=160, height=120, frames=8):
    """A looping animation: a ball circling over a two-colour ground, palette varied by seed."""
    hue = [(seed * 47) % 256, (seed * 89 + 80) % 256, (seed * 31 + 160) % 256]
    palette = [(20, 22, 30), (hue[0], hue[1], hue[2]), (255 - hue[0] // 2, 220, 90), (240, 240, 245)]
    palette += [(0, 0, 0)] * (16 - len(palette))
    out = bytearray(b"GIF89a")
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little") + bytes([0xF3, 0, 0])
    for rgb in palette:
        out += bytes(rgb)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for f in range(frames):
        angle = 2 * math.pi * f / frames
        cx = width / 2 + math.cos(angle) * width / 4
        cy = height / 2 + math.sin(angle) * height / 4
        radius = 14 + (seed % 5) * 2
        pixels = []
        for y in range(height):
            for x in range(width):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    pixels.append(2)
                elif y > height * 3 // 4:
                    pixels.append(1)
                elif (x // 16 + y // 16 + f) % 7 == 0:
                    pixels.append(3)
                else:
                    pixels.append(0)
        out += b"\x21\xF9\x04\x00" + (8).to_bytes(2, "little") + b"\x00\x00"  # 80 ms a frame
        out += b"\x2C\x00\x00\x00\x00" + width.to_bytes(2, "little") + height.to_bytes(2, "little") + b"\x00"
        data = lzw_encode(pixels, 4)
        out.append(4)
        for i in range(0, len(data), 255):
            chunk = data[i:i + 255]
            out.append(len(chunk))
            out += chunk
        out.append(0)
    out.append(0x3B)
    return bytes(out)


class ListServer(BaseHTTPRequestHandler):
    pictures = {}
    urls = []
    lock = threading.Lock()
    log_requests = False

    def do_GET(self):
        path = self.path.split("?")[0]
        with self.lock:
            if path == "/all.txt":
                body = "\r\n".join(self.urls).encode("utf-8")
                kind = "text/plain; charset=utf-8"
            elif path in self.pictures:
                if self.pictures[path] is None:
                    self.pictures[path] = animated_gif(int(path[len("/gif/"):-len(".gif")]))
                body, kind = self.pictures[path], "image/gif"
            else:
                self.send_error(404)
                return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        if self.log_requests:
            with self.lock:
                sys.stdout.write(f"served {path}\n")
                sys.stdout.flush()

    def log_message(self, *args):
        pass


class ProgramLink(socketserver.BaseRequestHandler):
    def handle(self):
        while True:
            data = self.request.recv(4096)
            if not data:
                return
            if data.startswith(UPLOAD):
                address = data[len(UPLOAD):]
                with ListServer.lock:
                    ListServer.urls.append(address.decode("gbk", "replace"))
                self.request.sendall(UPLOAD_ANSWER + "已收到：".encode("gbk") + address)
            elif data.startswith(REFRESH):
                self.request.sendall(DATA_ANSWER)


class HelpFormatter(argparse.ArgumentDefaultsHelpFormatter, argparse.RawDescriptionHelpFormatter):
    """Keeps the description's lines and names every option's default."""


class ThreadingTCPServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=HelpFormatter)
    parser.add_argument("--host", default="127.0.0.1",
                        help="address both servers listen on; the list's picture URLs name it too")
    parser.add_argument("--server-port", type=int, default=19730,
                        help="port of the program link, the TCP connection Velmora keeps to its server")
    parser.add_argument("--list-port", type=int, default=19731,
                        help="port of the list server, which serves /all.txt and the pictures under /gif/")
    parser.add_argument("--pictures", type=int, default=30,
                        help="how many generated animated GIFs the list names, 12 to a page")
    parser.add_argument("--log-requests", action="store_true",
                        help="print a line \"served PATH\" for every list and picture served")
    args = parser.parse_args()
    ListServer.log_requests = args.log_requests

    base = f"http://{args.host}:{args.list_port}"
    for n in range(1, args.pictures + 1):
        ListServer.pictures[f"/gif/{n}.gif"] = None  # made on first request
        ListServer.urls.append(f"{base}/gif/{n}.gif")

    ThreadingHTTPServer.allow_reuse_address = True
    try:
        http = ThreadingHTTPServer((args.host, args.list_port), ListServer)
        link = ThreadingTCPServer((args.host, args.server_port), ProgramLink)
    except OSError as error:
        sys.exit(f"demo server: cannot listen on {args.host} ports {args.server_port} and {args.list_port}: "
                 f"{error.strerror}")
    threading.Thread(target=http.serve_forever, daemon=True).start()
    print(f"demo server: program link on {args.host}:{args.server_port}, list at {base}/all.txt", flush=True)
    try:
        link.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
