#include "game/world/pieces/RewardBurst.h"

#include <algorithm>
#include <cmath>
#include "api/core/Debug.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/session/config/GameConfig.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/pieces/PooledPiece.h"

static constexpr float kPi = 3.14159265f;
static constexpr float kBurstRadiansPerDegree = kPi / 180.0f;

void RewardBurstRecord::ctor()
{
    pieces = System::Array<PooledPiece>::New(kMaxPieces);
    directions = System::Array<RederEngine::Vector2>::New(kMaxPieces);
}

void RewardBurstPool::ctor(int32_t count)
{
    records = New<System::Collections::Generic::Stack<RewardBurstRecord>>();
    for (int32_t i = 0; i < count; ++i)
        records->Push(New<RewardBurstRecord>());
}

Ref<RewardBurstRecord> RewardBurstPool::Take()
{
    return records->get_Count() > 0 ? records->Pop() : New<RewardBurstRecord>();
}

Ref<RewardBurst> RewardBurst::Begin(Ref<RewardBurstPool> pool, int32_t amount, Ref<LevelRuntime> runtime, float x, float y, float z)
{
    Ref<RewardBurst> burst = New<RewardBurst>();
    burst->pool = pool;
    burst->start = {x, y, z};
    // More than a record holds would leave the pool mid-launch; the reward itself counts in full.
    burst->count = std::clamp(amount, 0, RewardBurstRecord::kMaxPieces);
    burst->runtime = runtime;
    burst->config = GameConfig::get_Instance();
    SpawnEffect(burst->config, burst->config->rewardSpawnEffect, runtime->get_Root(), burst->start);
    runtime->AddFixedTimer(nullptr, System::Action::FromLambda([burst] { burst->Launch(); }), kLaunchDelay);
    return burst;
}

void RewardBurst::SpawnEffect(Ref<GameConfig> config, int32_t index, Ref<RederEngine::Transform> parent, RederEngine::Vector3 at)
{
    if (!RederEngine::Object::OperatorBool(config->effectsPool))
        return;
    if (Ref<PooledEffect> effect = config->effectsPool->Spawn(index, parent, at.x, at.y, at.z))
        effect->Play();
}

void RewardBurst::Launch()
{
    // Without the content's piece there is nothing to launch; the amount still counts.
    if (!PieceSupply::HasPrefab())
    {
        RederEngine::Debug::LogError(Str("RewardBurst: no piece prefab to launch"));
        return;
    }
    record = pool->Take();
    start.y += 1.0f;
    const float fan = config->rewardFanAngle * kBurstRadiansPerDegree;
    const float jitter = 0.5f * config->rewardJitterAngle * kBurstRadiansPerDegree;
    float angle = 0.5f * kPi - 0.5f * fan;
    Ref<RederEngine::Transform> root = runtime->get_Root();
    for (int32_t i = 0; i < count; ++i)
    {
        const float a = angle + RederEngine::Random::Range(-jitter, jitter);
        Ref<PooledPiece> piece = PieceSupply::Take();
        piece->set_Interpolation(RederEngine::RigidbodyInterpolation2D::Interpolate);
        piece->SetParent(root);
        (*record->pieces)[i] = piece;
        (*record->directions)[i] = {std::cos(a), std::sin(a)};
        piece->set_Position(start.x, start.y, start.z);
        if (count > 1)
            angle += fan / static_cast<float>(count - 1);
    }
    duration = Duration(count);
    Ref<RewardBurst> self = this;
    runtime->AddFixedTimer(System::ActionOf<float>::FromLambda([self](float progress) { self->Step(progress); }), System::Action::FromLambda([self] { self->Finish(); }), duration);
}

void RewardBurst::Step(float progress)
{
    const float t = duration * progress;
    const float dt = RederEngine::Time::get_fixedDeltaTime();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<PooledPiece> piece = (*record->pieces)[i];
        if (!RederEngine::Object::OperatorBool(piece))
            continue;
        if (t >= kFirstCollect + kCollectInterval * static_cast<float>(i))
        {
            Collect(i);
            continue;
        }
        const RederEngine::Vector2 direction = (*record->directions)[i];
        const RederEngine::Vector3 p = piece->get_Position();
        const float vx = direction.x * kSpeed;
        const float vy = direction.y * kSpeed + t * kGravity;
        piece->set_Position(p.x + vx * dt, p.y + vy * dt, kFlightDepth);
    }
}

void RewardBurst::Collect(int32_t index)
{
    Ref<PooledPiece> piece = (*record->pieces)[index];
    (*record->pieces)[index] = nullptr;
    const RederEngine::Vector3 at = piece->get_Position();
    PieceSupply::Recycle(piece);
    SpawnEffect(config, config->rewardCollectEffect, runtime->get_Root(), at);
}

void RewardBurst::Finish()
{
    for (int32_t i = 0; i < count; ++i)
        if (RederEngine::Object::OperatorBool((*record->pieces)[i]))
            Collect(i);
    pool->Return(record);
    record = nullptr;
}

REDER_CLASS_BEGIN(RewardBurstRecord, "", "RewardBurstRecord")
    REDER_FIELD(pieces);
    REDER_FIELD(directions);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RewardBurstPool, "", "RewardBurstPool")
    REDER_FIELD(records);
    REDER_METHOD(Take);
    REDER_METHOD(Return);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RewardBurst, "", "RewardBurst")
    REDER_FIELD(pool);
    REDER_FIELD(start);
    REDER_FIELD(count);
    REDER_FIELD(runtime);
    REDER_FIELD(config);
    REDER_FIELD(record);
    REDER_FIELD(duration);
    REDER_METHOD(Begin);
    REDER_METHOD(Launch);
    REDER_METHOD(Step);
    REDER_METHOD(Finish);
REDER_CLASS_END()
