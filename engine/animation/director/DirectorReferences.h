// The two tables through which a director ties its asset to scene objects: the generic bindings
// (a key object of the asset and the scene object bound to it, in insertion order) and the exposed
// references (scene objects by property-name id, kept sorted by id for binary searches).
#pragma once
#include <cstdint>
#include "engine/animation/playables/PlayableAssets.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"

class Object;

struct DirectorGenericBinding
{
    PPtr<Object> key;
    PPtr<Object> value;

    static const char* GetTypeString() { return "DirectorGenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(key, "key");
        transfer.Transfer(value, "value");
    }
};

// Property-name ids are stored as their decimal text.
int32_t ParsePropertyNameText(const char* text, size_t length);
core::string FormatPropertyNameText(int32_t id);

class ExposedReferenceTable
{
public:
    static const char* GetTypeString() { return "ExposedReferenceTable"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Object* GetReferenceValue(int32_t id, bool& found) const { return FindExposedReference(m_References, id, found); }
    // Replaces the value of the entry with that id, or inserts one in order.
    void SetReferenceValue(int32_t id, InstanceID value);
    const dynamic_array<ExposedReference>& GetReferences() const { return m_References; }
    void Sort();

private:
    dynamic_array<ExposedReference> m_References{kMemDirector};
};

// One stored entry of "m_References": the key text and the referenced object.
struct StoredExposedReference
{
    struct Key
    {
        core::string id;
        static const char* GetTypeString() { return "string"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TransferString(transfer, id, "id");
            transfer.Align();
        }
    };
    Key first;
    PPtr<Object> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

template<class TransferFunction>
void ExposedReferenceTable::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsRemapping)
    {
        for (ExposedReference& entry : m_References)
        {
            PPtr<Object> value = PPtr<Object>::FromInstanceID(entry.instanceID);
            transfer.Transfer(value, "second");
            entry.instanceID = value.GetInstanceID();
        }
        return;
    }
    int32_t count = int32_t(m_References.size());
    if (!transfer.BeginArray("m_References", "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        m_References.clear();
        // A key length word and a reference at the least.
        if (IsStoredCountPlausible(transfer, count, 4 + 12, "m_References"))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                StoredExposedReference entry;
                transfer.Transfer(entry, "data");
                m_References.push_back({ParsePropertyNameText(entry.first.id.data(), entry.first.id.size()), entry.second.GetInstanceID()});
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        StoredExposedReference entry;
        transfer.Transfer(entry, "data");
    }
    else
    {
        for (const ExposedReference& reference : m_References)
        {
            StoredExposedReference entry;
            entry.first.id = FormatPropertyNameText(reference.id);
            entry.second = PPtr<Object>::FromInstanceID(reference.instanceID);
            transfer.Transfer(entry, "data");
        }
    }
    transfer.EndArray();
    transfer.Align();
    Sort();
}
