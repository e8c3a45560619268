// RederEngine.Random's generator: the engine's global random state (engine/core/random).
#pragma once
#include <cstdint>

struct RandomState;

RandomState& GetScriptingRand();
// The low 23 bits of one step times the float just above 2^-23: [0, 1], both ends included.
float ScriptingRandomValue(RandomState& state);
// t · min + (1 − t) · max with t from ScriptingRandomValue: max for t = 0, min for t = 1.
float ScriptingRandomRange(RandomState& state, float min, float max);
// min + step mod (max − min) when min < max, min − step mod (min − max) when max < min, min
// (without a step) when equal; the differences are taken in unsigned 32 bits.
int32_t RangedRandom(RandomState& state, int32_t min, int32_t max);
