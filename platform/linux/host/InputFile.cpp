#include "platform/linux/host/InputFile.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace
{
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};
} // namespace

bool ReadInputFile(const std::string& path, std::string& contents, std::string& reason)
{
    // Non-blocking, so that a FIFO is refused below instead of waiting for a writer.
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat status;
    if (file.fd < 0 || fstat(file.fd, &status) != 0)
        return reason = std::strerror(errno), false;
    if (S_ISDIR(status.st_mode))
        return reason = "is a directory", false;
    if (!S_ISREG(status.st_mode))
        return reason = "is not a regular file", false;
    if (uint64_t(status.st_size) > kMaxInputFileBytes)
        return reason = "is larger than 64 MiB", false;
    contents.clear();
    // The size may change while it is read: the limit holds for what is read too.
    char block[65536];
    for (;;)
    {
        const ssize_t count = read(file.fd, block, sizeof block);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return reason = std::strerror(errno), false;
        if (count == 0)
            return true;
        if (contents.size() + size_t(count) > kMaxInputFileBytes)
            return reason = "is larger than 64 MiB", false;
        contents.append(block, size_t(count));
    }
}
