/*
 * Runs picture_file_server as a child process and talks to it through two pipes. The constructor
 * blocks until the child's first line gives the port, then makes the child's output non-blocking.
 * After that, SentAt drains whatever the child has printed and records its "sent" reports. Put
 * replaces files in the served folder while the server runs. The destructor ends the child by
 * closing its input, reaps it, and deletes the folder.
 */
#include "picture_server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

PictureServerProcess::PictureServerProcess() {
    char pattern[] = "/tmp/velmora-pictures-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    int in[2], out[2];
    // Close-on-exec keeps stray pipe ends out of the child; the descriptors dup2 puts on its
    // standard input and output lose that flag, so those two stay open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The server wants exactly one argument, the folder.
    char* argv[] = {const_cast<char*>(PICTURE_FILE_SERVER), folder_.data(), nullptr};
    if (::posix_spawn(&pid_, PICTURE_FILE_SERVER, &actions, nullptr, argv, environ) != 0)
        throw std::runtime_error("picture_file_server does not start");
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    // Its first line names the port.
    std::string line;
    char c;
    while (::read(output_, &c, 1) == 1 && c != '\n') line += c;
    // The byte-by-byte read above still blocks; if the child exits first, the partial line fails
    // to parse and the constructor throws.
    if (std::sscanf(line.c_str(), "port %d", &port_) != 1) throw std::runtime_error("picture_file_server: " + line);
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
}

// Closing input first is required: the child only returns when its standard input closes, so
// waiting before it would hang.
PictureServerProcess::~PictureServerProcess() {
    ::close(input_);
    ::waitpid(pid_, nullptr, 0);
    ::close(output_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void PictureServerProcess::Put(const std::string& name, const std::string& bytes) {
    // Written beside and renamed, so the server never sends half a file.
    const std::string path = folder_ + "/" + name;
    std::ofstream(path + ".part", std::ios::binary) << bytes;
    // The rename swaps the whole file in at once, so a request never sees a half-written one.
    std::filesystem::rename(path + ".part", path);
}

std::string PictureServerProcess::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::string PictureServerProcess::Url(const std::string& name) const { return "http://" + HostPort() + "/" + name; }

std::optional<std::chrono::steady_clock::time_point> PictureServerProcess::SentAt(const std::string& name) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(output_, buffer, sizeof buffer)) > 0) unread_.append(buffer, static_cast<std::size_t>(n));
    // Only complete lines are parsed; a trailing partial line stays in unread_ until the next
    // call. "sent /a.gif 123" sets sent_["a.gif"] to 123 ns, and a later send of the same name
    // overwrites it.
    for (std::size_t end; (end = unread_.find('\n')) != std::string::npos; unread_.erase(0, end + 1)) {
        char target[256];
        long long ns = 0;
        if (std::sscanf(unread_.substr(0, end).c_str(), "sent /%255s %lld", target, &ns) == 2)
            sent_[target] = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
    }
    // Names are looked up without the leading slash.
    const auto found = sent_.find(name);
    if (found == sent_.end()) return std::nullopt;
    return found->second;
}
