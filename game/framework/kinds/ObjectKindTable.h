// The object kind table, standing in until the contraptions arrive: which kinds of objects act on
// which (a directed relation through per-kind lists and aliases), the layer that damage sources
// live on, and the record a hit object is handed.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

class KindEntry final : public System::Object
{
    REDER_CLASS(KindEntry, System::Object);
    void ctor() { alias = -1; }
    bool ActsOn(int32_t kind) const;

    Ref<System::String> name;
    Ref<System::Array<int32_t>> relatedKinds; // the kinds this kind acts on
    int32_t alias;                            // another kind whose identity and set this one uses; -1 none
};

class ObjectKindTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ObjectKindTable, RederEngine::ScriptableObject);

    static constexpr int32_t kDamageSourceLayer = 15;
    struct Statics
    {
        Ref<ObjectKindTable> instance;
    };

    void ctor();
    static Ref<ObjectKindTable> get_Instance();
    static void set_Instance(Ref<ObjectKindTable> table);
    // A new, empty table in memory.
    static Ref<ObjectKindTable> Create();
    int32_t AddKind();
    // Whether kind b acts on kind a.
    bool Relates(int32_t a, int32_t b);
    int32_t get_Layer() const { return layer; }

    Ref<System::Collections::Generic::List<KindEntry>> kinds;
    int32_t layer;
};

// Handed to a hit object: the kind of what was hit and its body (null when none).
class HitInfo final : public System::Object
{
    REDER_CLASS(HitInfo, System::Object);
    void ctor(int32_t hitKind, Ref<System::Object> hitBody)
    {
        kind = hitKind;
        body = hitBody;
    }
    int32_t kind;
    Ref<System::Object> body;
};
