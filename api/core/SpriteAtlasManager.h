// RederEngine.U2D.SpriteAtlasManager: the managed end of the atlas request protocol. The engine
// asks for an atlas by tag through RequestAtlas; a script listening to atlasRequested loads it and
// hands it back through the callback it received, which registers it with the engine. The engine
// announces each registered atlas through PostRegisteredAtlas.
#pragma once
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine::U2D
{
class SpriteAtlasManager final : public System::Object
{
    REDER_CLASS(SpriteAtlasManager, System::Object);

    class AtlasCallback final : public DelegateOf<AtlasCallback, void(Ref<SpriteAtlas>)>
    {
        REDER_CLASS(AtlasCallback, System::MulticastDelegate);
    };
    class AtlasRequestedHandler final : public DelegateOf<AtlasRequestedHandler, void(Ref<System::String>, Ref<AtlasCallback>)>
    {
        REDER_CLASS(AtlasRequestedHandler, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<AtlasRequestedHandler> atlasRequested;
        Ref<AtlasCallback> onAtlasRegistered;
        // Bound to Register on the first request with a listener, then reused.
        Ref<AtlasCallback> registerCallback;
    };

    // False without a listener; listeners' exceptions pass to the engine, which logs them.
    static bool RequestAtlas(Ref<System::String> tag);
    static void PostRegisteredAtlas(Ref<SpriteAtlas> spriteAtlas);
    static void Register(Ref<SpriteAtlas> spriteAtlas);
    // Safe from any thread.
    static void add_onAtlasRegistered(Ref<AtlasCallback> handler);
    static void remove_onAtlasRegistered(Ref<AtlasCallback> handler);
};
} // namespace RederEngine::U2D
