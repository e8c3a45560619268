#include "engine/core/system/RandomBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool ReadRandomBytes(void* buffer, size_t count)
{
    int descriptor = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        descriptor = open("/dev/random", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;

    ssize_t got = 0;
    do
        got = read(descriptor, buffer, count);
    while (got < 0 && errno == EINTR);
    close(descriptor);
    return got >= 0 && size_t(got) == count;
}
