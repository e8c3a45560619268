// PrefabSetPreview: the one scene object that shows a prefab set as a static body, with the
// camera extent of a 16:9 view for a field of view, and orders the sprites of what it shows by
// depth. It is made on demand, reused while it lives, and rebuilt whenever it is asked to show a
// set.
#pragma once
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector4.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedStatics.h"

class PrefabSetPreview final : public RederEngine::MonoBehaviour, public RederEngine::ISerializationCallbackReceiver
{
    REDER_CLASS(PrefabSetPreview, RederEngine::MonoBehaviour);

    static constexpr const char* kObjectName = "PrefabSetPreview";
    static constexpr float kDegreesToRadians = 0.017453292f;

    struct Statics
    {
        Ref<PrefabSetPreview> instance;
    };

    void ctor();
    static Ref<PrefabSetPreview> get_Instance() { return StaticsOf<PrefabSetPreview>().instance; }
    static Ref<PrefabSetPreview> GetOrCreate(Ref<RederEngine::Transform> anchor, Ref<System::Object> prefabSet, Ref<System::ActionOf<System::Object>> onShown,
                                             Ref<RederEngine::GameObject> extraRoot);
    // The build uses the parameters the previous Show stored.
    static Ref<PrefabSetPreview> Show(Ref<RederEngine::Transform> anchor, Ref<System::Object> prefabSet, Ref<System::ActionOf<System::Object>> onShown,
                                      Ref<RederEngine::GameObject> extraRoot, Ref<System::Object> tag, Ref<System::Object> mode, float p1, float p2, float p3, float p4,
                                      float fieldOfView);
    // The camera extent of a 16:9 view: (f × 16 / 9, f) with f = tan(fov / 2).
    static RederEngine::Vector2 ViewExtent(float fieldOfView);
    // (z × -100) truncated toward zero.
    static int32_t SortingOrderFor(float z);

    void Rebuild();
    void SortRenderers();
    bool get_Shown() { return shown; }
    void NotifyShown();
    int32_t get_SelectedA() { return FirstOf(selectionA); }
    void set_SelectedA(int32_t value) { Select(selectionA, value); }
    int32_t get_SelectedB() { return FirstOf(selectionB); }
    void set_SelectedB(int32_t value) { Select(selectionB, value); }
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    // Outside a persistent preview, leaving play removes the preview object.
    void OnDisable();

    Ref<RederEngine::Transform> builtRoot;
    Ref<RederEngine::GameObject> extraRoot;
    RederEngine::Vector3 anchorPosition;
    Ref<System::Collections::Generic::HashSet<int32_t>> selectionA;
    Ref<System::Array<int32_t>> selectionAData;
    Ref<System::Collections::Generic::HashSet<int32_t>> selectionB;
    Ref<System::Array<int32_t>> selectionBData;
    Ref<System::Object> prefabSet;
    Ref<System::ActionOf<System::Object>> onShown;
    Ref<System::Object> tag;
    bool shown;
    RederEngine::Vector4 buildParameters;
    RederEngine::Vector2 viewExtent;
    bool persistent;
    Ref<System::Object> mode;

private:
    static int32_t FirstOf(const Ref<System::Collections::Generic::HashSet<int32_t>>& set);
    static void Select(const Ref<System::Collections::Generic::HashSet<int32_t>>& set, int32_t value);
    static Ref<System::Array<int32_t>> ToArray(const Ref<System::Collections::Generic::HashSet<int32_t>>& set);
    static Ref<System::Collections::Generic::HashSet<int32_t>> FromArray(const Ref<System::Array<int32_t>>& data);
};
