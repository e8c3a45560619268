#include "engine/render/sprites/SpriteAtlasManager.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <xxhash.h>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"

namespace
{
constexpr uint32_t kTagHashSeed = 0x8f37154b;

ManagedClass* FindManagedAtlasManager()
{
    MonoManager* scripting = FindMonoManager();
    return scripting != nullptr ? scripting->FindClassInAssembly("RederEngine.CoreModule.dll", "RederEngine.U2D", "SpriteAtlasManager") : nullptr;
}

SpriteAtlasRequestResult RequestAtlasFromManagedCode(const core::string& tag)
{
    ManagedClass* klass = FindManagedAtlasManager();
    if (klass == nullptr)
        return kSpriteAtlasRequestNotListened;
    ManagedMethodCall call(klass, "RequestAtlas");
    call.AddString(tag.c_str());
    call.SetLogExceptions(false);
    System::Object* exception = nullptr;
    const bool listened = call.InvokeReturningBool(&exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, 0, "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.");
        return kSpriteAtlasRequestThrew;
    }
    return listened ? kSpriteAtlasRequestListened : kSpriteAtlasRequestNotListened;
}

void PostRegisteredAtlasToManagedCode(SpriteAtlas& atlas)
{
    ManagedClass* klass = FindManagedAtlasManager();
    if (klass == nullptr)
        return;
    ManagedMethodCall call(klass, "PostRegisteredAtlas");
    call.AddObject(GetOrCreateManagedObject(&atlas));
    call.SetLogExceptions(false);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, "Sprite Atlas : Exception triggering SpriteAtlasManager.onAtlasRegistered callback.");
}

SpriteAtlasManagerScripts s_Scripts = {RequestAtlasFromManagedCode, PostRegisteredAtlasToManagedCode};
std::unique_ptr<SpriteAtlasManager> s_Manager;
// The manager sprites ask: the last one made.
SpriteAtlasManager* s_LookupManager = nullptr;

void SpriteAtlasManagerStep()
{
    GetSpriteAtlasManager().Update();
}

void InitializeSpriteAtlasManager(void*)
{
    GetSpriteAtlasManager();
}

void CleanupSpriteAtlasManager(void*)
{
    s_Manager.reset();
}
RuntimeInitializeAndCleanup s_SpriteAtlasManagerLifetime(InitializeSpriteAtlasManager, CleanupSpriteAtlasManager);

void InsertSortedUnique(dynamic_array<InstanceID>& ids, InstanceID id)
{
    InstanceID* at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id)
        ids.insert(at, &id, &id + 1);
}
} // namespace

SpriteAtlasManagerScripts SetSpriteAtlasManagerScripts(const SpriteAtlasManagerScripts& scripts)
{
    const SpriteAtlasManagerScripts previous = s_Scripts;
    s_Scripts = scripts;
    return previous;
}

size_t SpriteAtlasManager::TagHash::operator()(const core::string& tag) const
{
    return XXH32(tag.data(), tag.size(), kTagHashSeed);
}

SpriteAtlasManager::SpriteAtlasManager()
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), "EarlyUpdate/SpriteAtlasManagerUpdate") == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = SpriteAtlasManagerStep;
    m_PreviousLookupManager = s_LookupManager;
    s_LookupManager = this;
}

SpriteAtlasManager::~SpriteAtlasManager()
{
    if (s_LookupManager != this)
        return;
    // A manager made for a while (a test's) hands the sprites back to the one before it.
    s_LookupManager = m_PreviousLookupManager;
}

InstanceID FindRegisteredSpriteAtlas(InstanceID sprite)
{
    return s_LookupManager != nullptr ? s_LookupManager->GetAtlasForSprite(sprite) : 0;
}

SpriteAtlasManager& GetSpriteAtlasManager()
{
    if (s_Manager == nullptr)
        s_Manager = std::make_unique<SpriteAtlasManager>();
    return *s_Manager;
}

const dynamic_array<InstanceID>* SpriteAtlasManager::GetRegisteredAtlases(const core::string& tag) const
{
    auto found = m_TagToAtlases.find(tag);
    return found != m_TagToAtlases.end() ? &found->second : nullptr;
}

InstanceID SpriteAtlasManager::GetAtlasForSprite(InstanceID spriteID)
{
    Sprite* sprite = ObjectCast<Sprite>(ResolveInstanceID(spriteID));
    if (sprite == nullptr)
        return 0;
    dynamic_array<InstanceID> candidates(kMemTempAlloc);
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        auto found = m_TagToAtlases.find(tag);
        if (found == m_TagToAtlases.end())
            continue;
        for (InstanceID atlas : found->second)
        {
            if (ObjectCast<SpriteAtlas>(ResolveInstanceID(atlas)) != nullptr)
                candidates.push_back(atlas);
            else
                m_PruneNeeded = true;
        }
    }
    std::stable_sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.empty())
    {
        RequestAtlasesForSprite(spriteID);
        return 0;
    }
    if (candidates.size() > 1)
    {
        core::string tags(kMemTempAlloc);
        for (InstanceID atlas : candidates)
        {
            tags += static_cast<SpriteAtlas*>(ResolveInstanceID(atlas))->GetTag();
            tags += ",";
        }
        // One pass over the format: a sprite named "{1}" stays as it is.
        const core::string message = FormatWithPositionalArguments("Sprite {0} matches more than one atlases ({1}). Default to first atlas.",
                                                                   sprite->GetName(), tags.c_str(), nullptr);
        WarningString(message.c_str());
    }
    return candidates[0];
}

void SpriteAtlasManager::RequestAtlasesForSprite(InstanceID spriteID)
{
    Sprite* sprite = ObjectCast<Sprite>(ResolveInstanceID(spriteID));
    if (sprite == nullptr)
        return;
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        auto pending = m_PendingSprites.find(tag);
        if (pending != m_PendingSprites.end())
        {
            pending->second.push_back(spriteID);
            continue;
        }
        dynamic_array<InstanceID> waiting(kMemSprites);
        waiting.push_back(spriteID);
        m_PendingSprites.emplace(tag, std::move(waiting));
        if (!std::binary_search(m_RequestedTags.begin(), m_RequestedTags.end(), tag))
            m_RequestedTags.push_back(tag);
        m_RequestPending = true;
    }
}

void SpriteAtlasManager::Register(InstanceID atlasID)
{
    SpriteAtlas* atlas = ObjectCast<SpriteAtlas>(ResolveInstanceID(atlasID));
    if (atlas == nullptr)
        return;
    const core::string tag = atlas->GetTag();
    auto listed = m_TagToAtlases.find(tag);
    if (listed == m_TagToAtlases.end())
    {
        dynamic_array<InstanceID> atlases(kMemSprites);
        atlases.push_back(atlasID);
        m_TagToAtlases.emplace(tag, std::move(atlases));
    }
    else
        InsertSortedUnique(listed->second, atlasID);

    auto pending = m_PendingSprites.find(tag);
    if (pending != m_PendingSprites.end())
    {
        const dynamic_array<InstanceID> waiting = pending->second;
        m_PendingSprites.erase(pending);
        for (InstanceID spriteID : waiting)
            if (Sprite* sprite = ObjectCast<Sprite>(ResolveInstanceID(spriteID)))
                sprite->SetSpriteAtlas(atlasID);
    }
    if (s_Scripts.postRegisteredAtlas != nullptr)
        s_Scripts.postRegisteredAtlas(*atlas);
}

void SpriteAtlasManager::Update()
{
    if (m_PruneNeeded)
    {
        Prune();
        m_PruneNeeded = false;
    }
    if (m_RequestPending)
        RunRequestPass();
}

void SpriteAtlasManager::Prune()
{
    for (auto it = m_TagToAtlases.begin(); it != m_TagToAtlases.end();)
    {
        dynamic_array<InstanceID>& atlases = it->second;
        atlases.erase(std::remove_if(atlases.begin(), atlases.end(),
                                     [](InstanceID id) { return ObjectCast<SpriteAtlas>(ResolveInstanceID(id)) == nullptr; }),
                      atlases.end());
        it = atlases.empty() ? m_TagToAtlases.erase(it) : std::next(it);
    }
}

void SpriteAtlasManager::RunRequestPass()
{
    if (m_RequestedTags.empty())
        return;
    std::stable_sort(m_RequestedTags.begin(), m_RequestedTags.end());
    m_RequestedTags.erase(std::unique(m_RequestedTags.begin(), m_RequestedTags.end()), m_RequestedTags.end());
    // Handlers may load sprites that append tags: the list is re-read on every step.
    for (size_t i = 0; i < m_RequestedTags.size(); ++i)
    {
        const core::string tag = m_RequestedTags[i];
        const SpriteAtlasRequestResult result =
            s_Scripts.requestAtlas != nullptr ? s_Scripts.requestAtlas(tag) : kSpriteAtlasRequestNotListened;
        if (result == kSpriteAtlasRequestThrew)
        {
            m_RequestPending = false;
            return;
        }
        if (result == kSpriteAtlasRequestNotListened)
        {
            WarningString(FormatWithPositionalArguments("SpriteAtlasManager.atlasRequested wasn't listened to while {0} requested.", tag.c_str(),
                                                        nullptr)
                              .c_str());
            m_RequestPending = false;
            return;
        }
    }
    m_RequestedTags.clear();
    m_RequestPending = false;
}
