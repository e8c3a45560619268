// Reward bursts: an effect at the spot, then a fan of pieces that fly up and out under their own
// gravity and are collected one after the other, each leaving a collect effect. Pure
// presentation, run on the level runtime's fixed-step timers; records and pieces are pooled.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedStack.h"

class GameConfig;
class LevelRuntime;
class PooledPiece;
namespace RederEngine
{
class Transform;
}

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
    // The configuration's effect of that index from its effect pool, played; nothing without a pool.
    static void SpawnEffect(Ref<GameConfig> config, int32_t index, Ref<RederEngine::Transform> parent, RederEngine::Vector3 at);

    Ref<RewardBurstPool> pool;
    RederEngine::Vector3 start;
    int32_t count;
    Ref<LevelRuntime> runtime;
    Ref<GameConfig> config;
    Ref<RewardBurstRecord> record;
    float duration;

private:
    void Collect(int32_t index);
};
