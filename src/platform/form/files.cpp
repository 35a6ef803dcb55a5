#include "platform/form/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/form/threads.h"
#include "platform/kit/control_properties.h"

namespace form {
namespace {

bool WriteAll(int fd, const ByteBuffer& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string NativePath(const Text& path) {
    // Converted first: in code page 936 the second byte of a character can be the "\\" byte (誠 is D5 5C),
    // while in UTF-8 that byte is always a separator.
    std::string native = codepage::Cp936ToUtf8(path);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

ByteBuffer ReadFile(const Text& path) {
    ByteBuffer bytes;
    if (path.empty()) return bytes;
    // Opened without waiting: a pipe or device of that name would otherwise hold the reader until some
    // writer came. Only a regular file is read.
    const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return bytes;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::uint8_t chunk[65536];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                bytes.clear();
                break;
            }
            if (n == 0) break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
    close(fd);
    return bytes;
}

int WriteFile(const Text& path, const ByteBuffer& bytes) {
    if (path.empty()) return 0;
    static std::atomic<unsigned> serial{0};
    const std::string target = NativePath(path);
    const std::string temporary =
        target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1));
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 0;
    const bool written = WriteAll(fd, bytes);
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return 0;
    }
    return 1;
}

int WritePictureFile(const Text& path, ControlRef pictureBox) {
    const std::shared_ptr<const ByteBuffer> picture = kit::SharedPicture(pictureBox);
    static const ByteBuffer none;
    const ByteBuffer& bytes = picture ? *picture : none;
    int written = 0;
    RunOffUiThread([&] { written = WriteFile(path, bytes); });
    return written;
}

bool FileExists(const Text& path) {
    struct stat info {};
    return !path.empty() && stat(NativePath(path).c_str(), &info) == 0;
}

}  // namespace form
