// The build's "Resources" container: lower-case asset paths to objects, and per object the objects
// it depends on, so that Resources.Load can find an asset no scene refers to and load what it
// needs first. A global game manager in slot 12.
#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Keys ordered by their unsigned bytes, a prefix first.
struct ResourcePathLess
{
    bool operator()(const core::string& a, const core::string& b) const;
};

class ResourceManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(ResourceManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    // Entries with equal keys keep the order in which they were added.
    typedef std::multimap<core::string, PPtr<Object>, ResourcePathLess> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    explicit ResourceManager(MemLabelId label);
    bool IsSpecialAsset() const override { return true; }

    // The entries under the path with A-Z lowered (other bytes as they are).
    Range GetPathRange(const core::string& path) const;
    // Loads the object's dependency closure, every script of it before anything else.
    void PreloadDependencies(InstanceID id);

    void AddResource(const core::string& path, PPtr<Object> object) { m_Container.emplace(path, object); }
    // Keeps the list sorted by object.
    void AddDependencies(PPtr<Object> object, const dynamic_array<PPtr<Object>>& dependencies);
    const Container& GetContainer() const { return m_Container; }
    const dynamic_array<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }

private:
    void VisitDependencies(InstanceID id, bool scriptsOnly, dynamic_array<InstanceID>& visited);
    void SortDependentAssets();

    Container m_Container;
    dynamic_array<ResourceManager_Dependency> m_DependentAssets;
};

// The manager of slot 12, or null when none is loaded.
ResourceManager* GetResourceManager();
