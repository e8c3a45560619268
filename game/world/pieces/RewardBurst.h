// Reward bursts: an effect at the spot, then a fan of pieces that fly up and out under their own
// gravity and are collected one after the other, each leaving a collect effect. Pure
// presentation, run on the level runtime's fixed-step timers; records and pieces are pooled.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedStack.h"

class LevelRuntime;
class PooledPiece;
class PrefabPool;

class RewardBurstRecord final : public System::Object
{
    REDER_CLASS(RewardBurstRecord, System::Object);
    static constexpr int32_t kMaxPieces = 10;
    void ctor();

    Ref<System::Array<PooledPiece>> pieces;
    Ref<System::Array<RederEngine::Vector2>> directions;
};

// Last in, first out; a new record when empty, and every finished burst pushes its record back.
class RewardBurstPool final : public System::Object
{
    REDER_CLASS(RewardBurstPool, System::Object);
    void ctor(int32_t count);
    Ref<RewardBurstRecord> Take();
    void Return(Ref<RewardBurstRecord> record) { records->Push(record); }
    int32_t get_Count() const { return records->get_Count(); }

    Ref<System::Collections::Generic::Stack<RewardBurstRecord>> records;
};

// The effects of bursts and collectible lines and the fan of the bursts: the configuration's
// values for them, kept by the level runtime since the game configuration does not carry them.
class PieceEffectSettings final : public System::Object
{
    REDER_CLASS(PieceEffectSettings, System::Object);
    void ctor() { fanAngle = 90.0f; }

    Ref<PrefabPool> effects;
    int32_t spawnEffect;
    int32_t collectEffect;
    float fanAngle;    // degrees
    float jitterAngle; // degrees, the whole range
    int32_t firstCollectEffect;
    int32_t repeatCollectEffect;
    int32_t appearEffect;
};

class RewardBurst final : public System::Object
{
    REDER_CLASS(RewardBurst, System::Object);
    static constexpr float kLaunchDelay = 0.13f;
    static constexpr float kSpeed = 14.285714f;
    static constexpr float kGravity = -40.0f;
    static constexpr float kFirstCollect = 0.28f;
    static constexpr float kCollectInterval = 0.16f;
    static constexpr float kFlightDepth = -0.1f;

    // The spawn effect now, the pieces 0.13 s later; at most ten pieces fly.
    static Ref<RewardBurst> Begin(Ref<RewardBurstPool> pool, int32_t amount, Ref<LevelRuntime> runtime, float x, float y, float z);
    void Launch();
    void Step(float progress);
    void Finish();
    static float Duration(int32_t count) { return kFirstCollect + kCollectInterval * static_cast<float>(count); }

    Ref<RewardBurstPool> pool;
    RederEngine::Vector3 start;
    int32_t count;
    Ref<LevelRuntime> runtime;
    Ref<PieceEffectSettings> settings;
    Ref<RewardBurstRecord> record;
    float duration;

private:
    void Collect(int32_t index);
    void SpawnEffect(int32_t index, RederEngine::Vector3 at);
};
