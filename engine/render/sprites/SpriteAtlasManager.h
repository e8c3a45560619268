// Late binding of sprites to atlases. A sprite with atlas tags but no atlas asks the manager; the
// manager answers from the atlases scripts registered, or files the sprite as waiting and asks the
// scripts for the tag in the next EarlyUpdate. An atlas registered later binds every sprite that
// waited for its tag. Main thread only.
#pragma once
#include <unordered_map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Object.h"

class SpriteAtlas;

enum SpriteAtlasRequestResult
{
    kSpriteAtlasRequestListened,
    kSpriteAtlasRequestNotListened,
    kSpriteAtlasRequestThrew,   // the handler's exception is already logged
};

// The managed side: "RequestAtlas" and "PostRegisteredAtlas" of RederEngine.U2D.SpriteAtlasManager.
struct SpriteAtlasManagerScripts
{
    SpriteAtlasRequestResult (*requestAtlas)(const core::string& tag);
    void (*postRegisteredAtlas)(SpriteAtlas& atlas);
};
// The calls into the managed class; a test passes its own. Returns the previous ones.
SpriteAtlasManagerScripts SetSpriteAtlasManagerScripts(const SpriteAtlasManagerScripts& scripts);

class SpriteAtlasManager
{
public:
    SpriteAtlasManager();
    virtual ~SpriteAtlasManager();

    // The atlas a sprite binds to: 0 when none is registered for its tags (the sprite then waits).
    InstanceID GetAtlasForSprite(InstanceID sprite);
    void RequestAtlasesForSprite(InstanceID sprite);
    // Files the atlas under its tag and binds the sprites waiting for it.
    void Register(InstanceID atlas);
    // "EarlyUpdate/SpriteAtlasManagerUpdate".
    void Update();

    bool IsRequestPending() const { return m_RequestPending; }
    const dynamic_array<core::string>& GetRequestedTags() const { return m_RequestedTags; }
    const dynamic_array<InstanceID>* GetRegisteredAtlases(const core::string& tag) const;

private:
    struct TagHash
    {
        size_t operator()(const core::string& tag) const;
    };
    void Prune();
    void RunRequestPass();

    std::unordered_map<core::string, dynamic_array<InstanceID>, TagHash> m_TagToAtlases;
    std::unordered_map<core::string, dynamic_array<InstanceID>, TagHash> m_PendingSprites;
    dynamic_array<core::string> m_RequestedTags = dynamic_array<core::string>(kMemSprites);
    bool m_RequestPending = false;
    bool m_PruneNeeded = false;
    SpriteAtlasManager* m_PreviousLookupManager = nullptr;
};

// Made on first use; the clean-up pass destroys it.
SpriteAtlasManager& GetSpriteAtlasManager();
// The current manager's atlas for a sprite whose atlas reference does not resolve: 0 for none.
InstanceID FindRegisteredSpriteAtlas(InstanceID sprite);
