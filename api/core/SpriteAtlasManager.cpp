#include "api/core/SpriteAtlasManager.h"

#include "api/core/DelegateField.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine::U2D
{
bool SpriteAtlasManager::RequestAtlas(Ref<System::String> tag)
{
    Statics& statics = StaticsOf<SpriteAtlasManager>();
    Ref<AtlasRequestedHandler> handler = statics.atlasRequested;
    if (handler.Get() == nullptr)
        return false;
    if (statics.registerCallback.Get() == nullptr)
        statics.registerCallback = AtlasCallback::Bind(&SpriteAtlasManager::Register);
    handler->Invoke(tag, statics.registerCallback);
    return true;
}

void SpriteAtlasManager::PostRegisteredAtlas(Ref<SpriteAtlas> spriteAtlas)
{
    if (Ref<AtlasCallback> handler = StaticsOf<SpriteAtlasManager>().onAtlasRegistered; handler.Get())
        handler->Invoke(spriteAtlas);
}

void SpriteAtlasManager::Register(Ref<SpriteAtlas> spriteAtlas)
{
    InternalCall<icall::SpriteAtlasManager_Register>()(spriteAtlas.Get());
}

void SpriteAtlasManager::add_onAtlasRegistered(Ref<AtlasCallback> handler)
{
    ExchangeDelegateField(StaticsOf<SpriteAtlasManager>().onAtlasRegistered, handler, true);
}

void SpriteAtlasManager::remove_onAtlasRegistered(Ref<AtlasCallback> handler)
{
    ExchangeDelegateField(StaticsOf<SpriteAtlasManager>().onAtlasRegistered, handler, false);
}

REDER_CLASS_BEGIN(SpriteAtlasManager::AtlasCallback, "RederEngine.U2D", "AtlasCallback")
REDER_CLASS_END()
REDER_CLASS_BEGIN(SpriteAtlasManager::AtlasRequestedHandler, "RederEngine.U2D", "AtlasRequestedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteAtlasManager, "RederEngine.U2D", "SpriteAtlasManager")
    REDER_NESTED(AtlasCallback);
    REDER_NESTED(AtlasRequestedHandler);
    REDER_STATICS();
    REDER_STATIC_FIELD(atlasRequested);
    REDER_STATIC_FIELD(onAtlasRegistered);
    REDER_STATIC_FIELD(registerCallback);
    REDER_METHOD(RequestAtlas);
    REDER_METHOD(PostRegisteredAtlas);
    REDER_METHOD(Register);
    REDER_METHOD(add_onAtlasRegistered);
    REDER_METHOD(remove_onAtlasRegistered);
    REDER_INTERNAL_CALL_SITE(icall::SpriteAtlasManager_Register);
REDER_CLASS_END()
} // namespace RederEngine::U2D
