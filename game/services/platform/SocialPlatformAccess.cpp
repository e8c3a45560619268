#include "game/services/platform/SocialPlatformAccess.h"

#include "api/core/Resources.h"
#include "api/social/GameCenterPlatform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/platform/SocialPlatformBinding.h"

Ref<System::Object> SocialPlatformAccess::get_Platform()
{
    Statics& statics = StaticsOf<SocialPlatformAccess>();
    if (!statics.platform)
    {
        Ref<SocialPlatformBinding> binding = get_Component();
        statics.platform = binding;
        RederEngine::SocialPlatforms::SocialFront::set_Active(Ref<RederEngine::SocialPlatforms::SocialPlatformInterface>(binding.Get()));
    }
    return statics.platform;
}

Ref<SocialPlatformBinding> SocialPlatformAccess::get_Component()
{
    return SocialPlatformBinding::get_Instance();
}

Ref<CallbackPairAsset> SocialPlatformAccess::LoadFixedAsset()
{
    Ref<RederEngine::Object> loaded = RederEngine::Resources::Load(Str(kFixedAssetPath), RederEngine::TypeOfClass<CallbackPairAsset>());
    return Is<CallbackPairAsset>(loaded) ? Cast<CallbackPairAsset>(loaded) : Ref<CallbackPairAsset>();
}

void CallbackPairAsset::RaiseAll()
{
    first->Invoke();
    second->Invoke();
}

REDER_CLASS_BEGIN(SocialPlatformAccess, "", "SocialPlatformAccess")
    REDER_STATICS();
    REDER_STATIC_FIELD(platform);
    REDER_METHOD(get_Platform);
    REDER_METHOD(get_Component);
    REDER_METHOD(LoadFixedAsset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CallbackPairAsset, "", "CallbackPairAsset")
    REDER_FIELD(first);
    REDER_FIELD(second);
    REDER_METHOD(RaiseAll);
REDER_CLASS_END()
