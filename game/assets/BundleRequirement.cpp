#include "game/assets/BundleRequirement.h"

#include "game/assets/ContentLoader.h"

bool BundleRequirement::IsReady()
{
    return ContentLoader::get_Instance()->IsBundleReady(name);
}

REDER_CLASS_BEGIN(BundleRequirement, "", "BundleRequirement")
    REDER_FIELD(name);
    REDER_METHOD(IsReady);
REDER_CLASS_END()
