// Whole-file reads with a size cap. The size is checked before reading and the
// read stops at the cap anyway, since a file can grow while it is read.
#include "engine/platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dl {

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return error = std::strerror(errno), false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return error = std::strerror(errno), false;
    if (!S_ISREG(st.st_mode)) return error = "is not a regular file", false;
    auto tooLarge = [&](unsigned long long size) {
        error = "is " + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) + " are read";
        return false;
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge(static_cast<unsigned long long>(st.st_size));
    // A regular file never blocks; reading normally again keeps the rest plain.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= maxBytes + 1) break;
            bytes.resize(std::min(maxBytes + 1, got + 4096));  // the file may have grown
        }
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return bytes.clear(), error = std::strerror(errno), false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return bytes.clear(), tooLarge(got);
    bytes.resize(got);
    return true;
}

}  // namespace dl
