// The visual and physical presets of ropes: one RopeKind per slot of the shared kind database.
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/containers/SlotList.h"

class PoolSlot;

class RopeKind final : public System::Object
{
    REDER_CLASS(RopeKind, System::Object);
    static constexpr int32_t kStartCap = 1;
    static constexpr int32_t kEndCap = 2;

    void ctor();
    bool HasCapFlag(int32_t bits) const { return (capFlags & bits) != 0; }
    bool get_IsAnimated() const { return frameCount > 0; }
    // Whether a rope switching from that kind keeps its tuned values.
    bool KeepsSettingsFrom(int32_t kind);

    float meshWidth;
    float colliderWidth;
    float textureLength;
    float linkLength;
    float angularDrag;
    float drag;
    float topMargin;
    float sideMargin;
    float bottomMargin;
    float mass;
    float textureScale;
    Ref<System::Array<PoolSlot>> effectSlots;
    Ref<RederEngine::PhysicsMaterial2D> physicsMaterial;
    int32_t capFlags;
    Ref<System::Collections::Generic::List<int32_t>> compatibleKinds;
    bool vertexColors;
    Ref<RederEngine::Material> material;
    int32_t frameCount;
    float framesPerSecond;
    float stripUCentre;
    // The sound switch state a character hanging on ropes of this kind sets (vine, chain, ...).
    uint32_t soundSwitch;
};

class RopeKindList final : public SlotList<RopeKind>
{
    REDER_CLASS(RopeKindList, SlotList<RopeKind>);
};

class RopeKindDatabase final : public RederEngine::ScriptableObject
{
    REDER_CLASS(RopeKindDatabase, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "RopeKinds";
    static constexpr const char* kMainTexture = "_MainTex";
    struct Statics
    {
        Ref<RopeKindDatabase> instance;
    };

    void ctor();
    // Loaded by its asset name on first use and whenever the held one is gone; null without one.
    static Ref<RopeKindDatabase> get_Instance();
    static void set_Instance(Ref<RopeKindDatabase> database);
    static Ref<RopeKindDatabase> Create();
    // Each live kind material's main-texture scale follows its kind.
    void ApplyMaterialScales();
    // Null for an index that names no occupied slot.
    Ref<RopeKind> Find(int32_t index);

    Ref<RopeKindList> kinds;
};
