// Serves the files of one folder over HTTP on 127.0.0.1, one request at a time, from a process of its
// own, so that what it reads and sends never counts as the memory of the program under test.
//   picture_file_server FOLDER
// prints "port N", then "sent /name T" once a file has gone out whole (T: steady-clock nanoseconds, the
// clock every process of the machine shares). It ends when its standard input closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool SendAll(int socket, const std::string& data) {
    for (std::size_t at = 0; at < data.size();) {
        const ssize_t n = ::send(socket, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// The request's target, or "" when no request head arrives within a few seconds.
std::string ReadTarget(int socket) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{socket, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return {};
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = head.find(' ');
    const std::size_t end = head.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return {};
    return head.substr(start + 1, end - start - 1);
}

void Serve(int socket, const std::string& folder) {
    const std::string target = ReadTarget(socket);
    const bool plainName = target.size() > 1 && target[0] == '/' && target.find('/', 1) == std::string::npos &&
                           target.find("..") == std::string::npos;
    std::ifstream file(folder + target, std::ios::binary);
    if (!plainName || !file) {
        SendAll(socket, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    const std::string body(std::istreambuf_iterator<char>(file), {});
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: image/gif\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!SendAll(socket, head) || !SendAll(socket, body)) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("sent %s %lld\n", target.c_str(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    // Let the client read it all before the socket goes.
    ::shutdown(socket, SHUT_WR);
    pollfd p{socket, POLLIN, 0};
    char drain[256];
    while (::poll(&p, 1, 2000) > 0 && ::recv(socket, drain, sizeof drain, 0) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    std::printf("port %d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    for (;;) {
        pollfd p[2] = {{listener, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) continue;
        if (p[1].revents != 0) return 0;  // the test has gone (or closed our input)
        if ((p[0].revents & POLLIN) == 0) continue;
        const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        Serve(socket, folder);
        ::close(socket);
    }
}
