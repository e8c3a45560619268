// What the analytics files share.
#pragma once
#include <cstdint>

// File flags (mask and value) that exclude a file from the device's backup.
inline constexpr uint32_t kAnalyticsExcludeFromBackup = 10;
