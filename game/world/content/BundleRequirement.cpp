#include "game/world/content/BundleRequirement.h"

#include "game/world/content/ContentLoader.h"

bool BundleRequirement::IsReady()
{
    return ContentLoader::get_Instance()->IsBundleReady(name);
}

REDER_CLASS_BEGIN(BundleRequirement, "", "BundleRequirement")
    REDER_FIELD(name);
    REDER_METHOD(IsReady);
REDER_CLASS_END()
