// Small services of the player: the platform's identity answers, the system language codes,
// vertex welding for collision meshes, the clock in Unix seconds and a short sleep.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"

int32_t GetRuntimePlatform();
const char* GetRuntimePlatformName();
int32_t GetOperatingSystemFamily();
bool AnalyticsCapabilityBit1();
bool AnalyticsCapabilityBit2();
// Eight 64-bit words that stay zero for the whole run.
const uint64_t* GetDisplayTimingRecord();

// The code of a host system language index; "" for an index outside the table.
const char* GetLanguageCode(int32_t index);

// Merges vertices whose positions compare equal (as floats, through a hash of their bit
// patterns): the positions shrink to the kept ones and every index is remapped. False when
// nothing was merged (remap is then the identity).
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<int32_t>& remap);

// Appends the instance ID of every live GameObject that belongs to a scene: not loaded from a file
// and without hide flag 4.
void CollectSceneGameObjects(dynamic_array<int32_t>& out);

// Seconds since 1970-01-01 00:00:00 UTC.
int64_t CurrentUnixTime();
void SleepTenMilliseconds();
