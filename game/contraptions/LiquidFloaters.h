// Filling a liquid with floating objects at level start, and the texture-by-name finder that picks
// a material for a requested texture. SwimArea and Floater are small stand-ins for the level
// mechanics' swim area and floater components until those land.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/levels/LevelElement.h"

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

class SwimArea final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SwimArea, RederEngine::MonoBehaviour);
    static constexpr int32_t kLayer = 12;
    static Ref<SwimArea> Create(Ref<RederEngine::Transform> parent, float width, float depth);

    float width;
    float depth;
};

class Floater final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Floater, RederEngine::MonoBehaviour);
    // At height y and a random x in [xFrom, xFrom + xRange].
    void PlaceFirst(float y, float xFrom, float xRange);
    // The previous floater's local position plus (distance, offset).
    void Follow(Ref<Floater> previous, float distance, float offset);

    Ref<SwimArea> swimArea;
};

class LiquidFloaterSpawner final : public LevelElement
{
    REDER_CLASS(LiquidFloaterSpawner, LevelElement);
    void ctor() { unusedSpacing = 0.25f; }
    void Start() { Spawn(); }
    void Spawn();

    Ref<LiquidBody> liquid;
    Ref<System::Collections::Generic::List<FloaterGroup>> groups;
    float unusedSpacing;
    Ref<SwimArea> swimArea;
};

class MaterialHolder final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MaterialHolder, RederEngine::MonoBehaviour);
    Ref<System::Array<RederEngine::Material>> materials;
};

class TextureRequest final : public System::Object
{
    REDER_CLASS(TextureRequest, System::Object);
    Ref<RederEngine::Material> material;
    int32_t width;
    int32_t height;
};

class MaterialTextureFinder final : public System::Object
{
    REDER_CLASS(MaterialTextureFinder, System::Object);
    static constexpr const char* kMainTexture = "_MainTex";
    // The material whose main texture has the bare file name of the requested name; null with an
    // error logged when none has.
    static Ref<RederEngine::Material> Find(Ref<MaterialHolder> holder, Ref<TextureRequest> request, Ref<System::String> name);
    static Ref<System::String> BareName(Ref<System::String> path);
};
