// Bytes from the system's random source ("/dev/urandom", else "/dev/random" without blocking).
#pragma once
#include <cstddef>

// True only when a source opened and exactly count bytes arrived.
bool ReadRandomBytes(void* buffer, size_t count);
