#include "game/director/social/PlatformConfigAsset.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(PlatformConfigAsset, "", "PlatformConfigAsset")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SocialConfigAsset, "", "SocialConfigAsset")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PluginConfigAsset, "", "PluginConfigAsset")
REDER_CLASS_END()
