// A 2D pool of liquid: a chain of surface points advanced by a damped wave equation several times a
// frame, each owning a bone whose height bends one skinned mesh (an upper band, a thin surface
// band and the pool body down to a bottom outline); bodies in the thin surface trigger drive the
// waves, and bodies falling in splash. The look and wave constants come from a table of kinds.
#pragma once
#include <cmath>
#include "api/core/Renderer.h"
#include "api/particles/ParticleSystem.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/framework/containers/SlotList.h"
#include "game/session/config/HerdAnimal.h"
#include "game/world/contraptions/LiquidKind.h"

class LiquidKindList final : public SlotList<LiquidKind>
{
    REDER_CLASS(LiquidKindList, SlotList<LiquidKind>);
};

class LiquidKindTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(LiquidKindTable, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "LiquidKinds";
    struct Statics
    {
        Ref<LiquidKindTable> instance;
    };

    static Ref<LiquidKindTable> get_Instance();
    static void set_Instance(Ref<LiquidKindTable> table) { StaticsOf<LiquidKindTable>().instance = table; }
    static Ref<LiquidKindTable> Create();

    Ref<LiquidKindList> kinds;
};

// A splash waiting for its delay: the surface splash (A) or the burst below (B).
class LiquidSplash final : public System::Object
{
    REDER_CLASS(LiquidSplash, System::Object);
    void PlaySurface();
    void PlayBurst();

    Ref<RederEngine::ParticleSystem> system;
    Ref<RederEngine::Rigidbody2D> body;
    float vy;
    float surfaceY;
};

class LiquidBody final : public RederEngine::MonoBehaviour, public IHerdStripOwner
{
    REDER_CLASS(LiquidBody, RederEngine::MonoBehaviour);
    static constexpr int32_t kPasses = 7;
    static constexpr float kMaxStep = 0.025f;
    static constexpr float kSplashSpeed = 3.0f;
    static constexpr float kSurfaceSplashDelay = 0.175f;
    static constexpr float kBurstDelay = 0.225f;
    static constexpr int32_t kBurstCount = 15;
    static constexpr float kMinChange = 0.01f;

    void ctor();
    // A liquid placed without its surface (a level that never ran the editor's rebuild) builds it
    // as the level starts.
    void Start();
    void Rebuild();
    void UpdateCollider();
    void BuildMesh();
    void ApplyKind(Ref<LiquidKind> kind);
    void ApplyColour();
    void Update();
    void Step(float dt);
    void OnBodyStay(Ref<RederEngine::Collider2D> other);
    // Which splashes the entry scheduled: 1 the surface splash, 2 the burst below.
    int32_t OnBodyEnter(Ref<RederEngine::Collider2D> other);
    void OnTriggerStay2D(Ref<RederEngine::Collider2D> other) { OnBodyStay(other); }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other) { OnBodyEnter(other); }
    void OnBecameVisible() { SetActive(true); }
    void SetActive(bool on);
    void EnsureSplashes();

    int32_t get_PointCount() { return points ? points->get_Length() : 0; }
    Ref<LiquidKind> get_Kind();
    int32_t get_KindIndex() { return kindIndex; }
    void set_KindIndex(int32_t value);
    float get_Segment() { return segment; }
    void set_Segment(float value);
    float get_Length() { return length; }
    void set_Length(float value);
    float get_UpperHeight() { return upperHeight; }
    void set_UpperHeight(float value);
    float get_TextureLength() { return textureLength; }
    void set_TextureLength(float value);
    float get_VTiling() { return vTiling; }
    void set_VTiling(float value);
    RederEngine::Color get_Colour() { return colour; }
    void set_Colour(RederEngine::Color value);
    Ref<RederEngine::Mesh> get_Mesh();
    // The floaters' band hangs under the root and spans the liquid's length.
    Ref<RederEngine::Transform> get_StripTransform() override { return root; }
    float get_StripWidth() override { return length; }

    Ref<RederEngine::Transform> root;
    int32_t kindIndex;
    float textureLength;
    float segment;
    float exciteScale;
    float noise;
    float velocityScale;
    float length;
    Ref<RederEngine::SkinnedMeshRenderer> renderer;
    float upperHeight;
    float damping;
    Ref<System::Array<RederEngine::Vector3>> outline;
    float spread;
    Ref<System::Array<SurfacePoint>> points;
    Ref<RederEngine::BoxCollider2D> collider;
    RederEngine::Color colour;
    float vTiling;
    Ref<RederEngine::ParticleSystem> splashA;
    Ref<RederEngine::ParticleSystem> splashB;

private:
    bool Changed(float a, float b) { return std::fabs(a - b) > kMinChange && RederEngine::Object::OperatorBool(renderer); }
};
