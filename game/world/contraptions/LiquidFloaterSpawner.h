#pragma once
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/config/HerdAnimal.h"

class LiquidBody;

class FloaterGroup final : public System::Object
{
    REDER_CLASS(FloaterGroup, System::Object);
    uint32_t kind;
    int32_t count;
    float y;
    float xFrom;
    float xTo;
};

class LiquidFloaterSpawner final : public LevelElement
{
    REDER_CLASS(LiquidFloaterSpawner, LevelElement);
    static constexpr float kSwimTop = 0.5f;
    static constexpr float kSwimDepthShare = -0.75f;
    static constexpr float kMinSpacing = 0.2f;
    static constexpr float kMaxSpacing = 1.0f;
    static constexpr float kMaxRise = 0.5f;
    void ctor() { unusedSpacing = 0.25f; }
    void Start() { Spawn(); }
    void Spawn();

    Ref<LiquidBody> liquid;
    Ref<System::Collections::Generic::List<FloaterGroup>> groups;
    float unusedSpacing;
    Ref<HerdTriggerStrip> swimArea;
};

class MaterialHolder final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MaterialHolder, RederEngine::MonoBehaviour);
    Ref<System::Array<RederEngine::Material>> materials;
};
