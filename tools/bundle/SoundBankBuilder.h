// The "soundbank ... generate" statement: a small sound bank of our own writer, for bundles that
// load banks by name.
#pragma once
#include <cstdint>
#include <vector>
#include "tools/bundle/BundleDescription.h"

// The initialisation bank holds the master audio bus; another bank holds its sounds with their
// media, a play action and an event, a bus under the master bus and an attenuation.
std::vector<uint8_t> MakeSoundBank(const BundleSoundBank& bank);
