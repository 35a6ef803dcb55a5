#pragma once
// The picture file server (picture_file_server.cpp) in a process of its own, serving a temporary folder
// that the test fills: whatever the server holds stays out of the memory of the program under test.
#include <chrono>
#include <map>
#include <optional>
#include <string>

class PictureServerProcess {
public:
    PictureServerProcess();
    ~PictureServerProcess();
    PictureServerProcess(const PictureServerProcess&) = delete;
    PictureServerProcess& operator=(const PictureServerProcess&) = delete;

    // Serves bytes at /name from now on.
    void Put(const std::string& name, const std::string& bytes);
    std::string Url(const std::string& name) const;
    // "127.0.0.1:port"
    std::string HostPort() const;
    // When the server last finished sending /name; nothing while it never has.
    std::optional<std::chrono::steady_clock::time_point> SentAt(const std::string& name);

private:
    std::string folder_;
    int pid_ = -1;
    int input_ = -1;   // its standard input: closing it ends the server
    int output_ = -1;  // its reports, read without waiting
    int port_ = 0;
    std::string unread_;
    std::map<std::string, std::chrono::steady_clock::time_point> sent_;
};
