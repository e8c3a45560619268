// The object kind table: which kinds of objects act on which (a directed relation through per-kind
// lists and aliases), the layer on which objects take part in kind tests, and the record a hit
// object is handed. A kind is its slot index: removing one leaves its slot free (null).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/PropertyName.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"

class KindTag;
class ObjectKindTable;

// Marks an int field that holds a kind index, for the editor's kind picker.
class ObjectKindAttribute final : public RederEngine::InspectorPropertyAttribute
{
    REDER_CLASS(ObjectKindAttribute, RederEngine::InspectorPropertyAttribute);
};

class KindEntry final : public System::Object
{
    REDER_CLASS(KindEntry, System::Object);
    void ctor() { alias = -1; }
    // Whether the related kinds hold the kind (KindSet::Contains); a null set is an argument error.
    bool ActsOn(int32_t kind) const;
    Ref<System::String> get_Name() { return name; }
    bool HasName() const;

    Ref<System::String> name;
    Ref<System::Array<int32_t>> relatedKinds; // the kinds this kind acts on
    int32_t alias;                            // another kind whose identity and set this one uses; -1 none
};

// One step of the root kinds: a slot index and its entry.
class KindRoot final : public System::Object
{
    REDER_CLASS(KindRoot, System::Object);
    int32_t index;
    Ref<KindEntry> entry;
};

// The kinds without an alias, found as the walk reaches them, in slot order. Asking for the
// enumerator on the creating thread before the first step hands back this object itself;
// afterwards, or on another thread, a fresh walk. Reset is not supported: ask again instead.
class RootKindSequence final : public System::Object, public System::Collections::IEnumerator
{
    REDER_CLASS(RootKindSequence, System::Object);
    static constexpr int32_t kNotStarted = -2;

    static Ref<RootKindSequence> Over(Ref<ObjectKindTable> table);
    Ref<RootKindSequence> GetEnumerator();
    bool MoveNext() override;
    Ref<System::Object> get_Current() override { return current; }
    void Reset() override;

    Ref<ObjectKindTable> table;
    int32_t state; // kNotStarted, else the next slot to look at
    uint64_t threadId;
    Ref<KindRoot> current;
};

class ObjectKindTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ObjectKindTable, RederEngine::ScriptableObject);

    static constexpr int32_t kDamageSourceLayer = 15;
    // The name of the content's table asset.
    static constexpr const char* kAssetName = "ObjectKindTable";
    struct Statics
    {
        Ref<ObjectKindTable> instance;
        // The kept table came from the content, so its destruction means loading it again; a
        // table made in memory has no native object to outlive.
        bool loaded;
    };

    void ctor();
    // The set table, else the content's table asset, else an empty table made in memory.
    static Ref<ObjectKindTable> get_Instance();
    static void set_Instance(Ref<ObjectKindTable> table);
    // A new, empty table in memory.
    static Ref<ObjectKindTable> Create();
    // Fills the lowest free slot, else appends.
    int32_t AddKind();
    void RemoveKind(int32_t index);
    // The entry of a slot; an index past the slots or a free slot is the slot list's error.
    Ref<KindEntry> GetKind(int32_t index);
    // Null for an index that names no slot.
    Ref<KindEntry> TryGetKind(int32_t index);
    int32_t get_KindCount() { return kinds->get_Count(); }
    Ref<System::Collections::Generic::List<KindEntry>> get_Kinds() { return kinds; }
    // Whether kind b acts on kind a.
    bool Relates(int32_t a, int32_t b);
    // Whether kind b acts on c's object: it must lie on the table's layer and carry a live kind tag
    // (handed out in `tag`, null otherwise).
    bool RelatesObject(Ref<RederEngine::Component> c, int32_t b, Ref<KindTag>& tag);
    // The kinds without an alias with their slot indexes, in slot order, evaluated as walked.
    Ref<RootKindSequence> RootKinds();
    int32_t get_Layer() const { return layer; }

    Ref<System::Collections::Generic::List<KindEntry>> kinds;
    int32_t layer;
};
