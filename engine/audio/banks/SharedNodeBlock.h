// The block of parameters every node of the sound hierarchy carries: effects, output bus and
// parent, properties, positioning, auxiliary sends, limits, state groups and parameter curves.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"
#include "engine/audio/banks/BankCursor.h"

// A property list copied into one block: count, IDs, then the values from the next multiple of 4.
// valueSize is 4 for values and 8 for ranges. Empty for a count of 0.
std::vector<uint8_t> ReadPropertyBlock(BankCursor& cursor, uint32_t valueSize);

// A parameter curve list, each curve handed to add; its first failure ends the list.
AK::AKRESULT ReadParameterCurveList(BankCursor& cursor, const std::function<AK::AKRESULT(const AK::ParameterCurve&)>& add);

// Update mode (a loaded sound read again) refreshes only the effect slots' rendered flags.
AK::AKRESULT ReadSharedNodeBlock(AK::Node& node, BankCursor& cursor, bool update);
