// Keeps the 2D collision matrix across a level, with the pairs and items it saves.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

// Saves the 2D layer collision matrix and puts it back, so a level leaves it as it found it.
class CollisionMatrixSnapshot final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CollisionMatrixSnapshot, RederEngine::MonoBehaviour);
    // One entry per unordered layer pair: 32 x 33 / 2.
    static constexpr int32_t kPairs = 528;
    // The level's matrix as it was when the snapshot woke, put back when it goes.
    void Awake();
    void OnDestroy() { Restore(); }
    void Save();
    void Restore();

    Ref<System::Array<bool>> ignored;
};

class ReferencePair final : public System::Object
{
    REDER_CLASS(ReferencePair, System::Object);
    void ctor(Ref<System::Object> a, Ref<System::Object> b)
    {
        first = a;
        second = b;
    }
    Ref<System::Object> first;
    Ref<System::Object> second;
};

class OffsetItem final : public System::Object
{
    REDER_CLASS(OffsetItem, System::Object);
    float z;
    Ref<RederEngine::Transform> transform;
    float factor;
};
