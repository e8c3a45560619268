// PrefabSetAsset: what a layout's items can be, real prefabs (cloned) and generated pieces (made by
// generator components), and the build that turns a whole layout into scene objects under a
// parent through one mesh batch; with two or more palettes it returns the PlacedSet that
// recolours them. Also the colour and value packing helpers of layouts and shaders.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Vector4.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "game/framework/containers/CountingSlotList.h"
#include "game/world/decoration/Placeable.h"
#include "game/world/decoration/PlacementGroup.h"
#include "game/world/decoration/PlacementLayout.h"

class PlacedSet;

class GroupTemplate final : public System::Object
{
    REDER_CLASS(GroupTemplate, System::Object);
    Ref<PlacementGroup> group;
    Ref<System::Object> key;
};

class GeneratorEntry final : public System::Object
{
    REDER_CLASS(GeneratorEntry, System::Object);
    static constexpr const char* kNoGeneratorName = "(no generator)";
    void ctor() { weight = 1.0f; }
    // Null when the component is no generator.
    Ref<IPlacementGenerator> get_Generator();
    Ref<System::String> GetName();
    // The same generator object and local index.
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return localIndex; }
    static bool op_Equality(Ref<GeneratorEntry> a, Ref<GeneratorEntry> b);
    static bool op_Inequality(Ref<GeneratorEntry> a, Ref<GeneratorEntry> b) { return !op_Equality(a, b); }

    Ref<RederEngine::Object> generator; // a scene component or an asset
    int32_t localIndex;
    float weight;
};

class PrefabSet final : public System::Object
{
    REDER_CLASS(PrefabSet, System::Object);
    using PrefabSlots = SlotList<RederEngine::Component>;
    using GeneratorSlots = CountingSlotList<GeneratorEntry>;
    using GeneratorSet = System::Collections::Generic::HashSet<RederEngine::Object>;
    void ctor();
    Ref<IPlaceable> Instantiate(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent, Ref<System::String> name);
    // Each generator is prepared once a pass, however many slots point at it.
    void Prepare(Ref<GeneratorSet> visited);
    int32_t IndexOfTemplate(Ref<System::Object> key);
    bool HasTemplate(Ref<System::Object> key) { return IndexOfTemplate(key) >= 0; }
    // False (nothing changed) for an existing key without overwrite; a clone of group is stored.
    bool SetTemplate(Ref<PlacementGroup> group, Ref<System::Object> key, bool overwrite);
    Ref<RederEngine::Object> get_Reference() { return reference; }

    Ref<System::Collections::Generic::List<GroupTemplate>> templates;
    Ref<PrefabSlots> prefabSlots;
    Ref<GeneratorSlots> generatorSlots;
    Ref<RederEngine::Object> reference;
};

// The body component of a built prefab set: the four parameters it was built with.
class PrefabSetBody final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PrefabSetBody, RederEngine::MonoBehaviour);
    float p1;
    float p2;
    float p3;
    float p4;
};

class PrefabSetAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PrefabSetAsset, RederEngine::ScriptableObject);
    static constexpr const char* kPieceNamePrefix = "Piece ";
    static constexpr const char* kGeneratorLogLabel = "Prefab set generator slots";
    static constexpr const char* kPreviewRootName = "Prefab set preview";
    static constexpr float kDepthBreaks[] = {0.0f, 0.02f, 0.028f};
    void ctor() { prefabSet = New<PrefabSet>(); }

    // Null for a layout of fewer than two palettes (nothing recolours later).
    static Ref<PlacedSet> Build(Ref<PlacementLayout> layout, Ref<RederEngine::Transform> parent);
    // The piece gets the item's colour times groupColor; the item itself is left unchanged.
    static Ref<IPlaceable> PlaceItem(Ref<RederEngine::Transform> parent, Ref<PlacedItem> item, Ref<PrefabSet> set, int32_t index, RederEngine::Color groupColor);
    static void Log(Ref<System::Object> message);
    // The developer preview's build: a layout (its prefab set prepared) under a new static body
    // that carries the parameters; null for anything else or a layout without a live prefab set.
    static Ref<RederEngine::Transform> BuildRoot(Ref<System::Object> data, RederEngine::Vector4 parameters);

    static float PackPair(float a, float b, float scale, float invScale);
    static RederEngine::Vector2 UnpackPair(float packed, float scale, float invScale);
    static int32_t ToByte(float x);
    static float PackNibbles(float a, float b);
    static RederEngine::Vector2 UnpackNibbles(float x);
    // Doubled, with opacity and a brightness flag packed into alpha's two nibbles.
    static RederEngine::Color EncodeColor(RederEngine::Color c);
    static RederEngine::Color DecodeColor(RederEngine::Color c);

    Ref<PrefabSet> prefabSet;
};
