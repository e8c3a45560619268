// The Linux host's side of web requests: one HTTP/1.1 connection per transmission, run on a thread
// of its own, reporting to the engine through the WWWConnection events (engine/web/HostWWW.h).
// Network use follows NetSettings: off by default (every connection fails with "not connected"),
// plain http only to loopback hosts, certificates always checked.
#pragma once
#include <cstdint>

// The largest decoded body a connection accepts from a compressed response.
inline constexpr uint64_t kHostMaximumDecodedBody = uint64_t(1) << 32;
// The idle limit used when the engine passes 0 seconds.
inline constexpr uint64_t kHostDefaultTimeoutSeconds = 60;
