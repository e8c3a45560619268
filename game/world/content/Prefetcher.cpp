#include "game/world/content/Prefetcher.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/content/ContentLoader.h"

int32_t Prefetcher::Start()
{
    if (!bundleNames)
        return 0;
    Ref<ContentLoader> loader = ContentLoader::get_Instance();
    int32_t asked = 0;
    for (int32_t i = 0; i < bundleNames->get_Length(); ++i)
    {
        Ref<System::String> name = (*bundleNames)[i];
        if (!name || name->get_Length() == 0)
            continue;
        loader->LoadBundle(name, ContentLoader::BundleCallback::FromLambda([](Ref<RederEngine::AssetBundle>) {}), kPriority);
        ++asked;
    }
    return asked;
}

REDER_CLASS_BEGIN(Prefetcher, "", "Prefetcher")
    REDER_FIELD(bundleNames);
    REDER_METHOD(Start);
REDER_CLASS_END()
