#include "packages/timeline/PreviewProperties.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::Timeline
{
REDER_CLASS_BEGIN(IPreviewPropertySink, "RederEngine.Timeline", "IPreviewPropertySink")
    REDER_METHOD(PushActiveGameObject);
    REDER_METHOD(PopActiveGameObject);
    REDER_METHOD(AddFromClip);
    REDER_METHOD(AddFromAssetClip);
    REDER_METHOD(AddFromName);
    REDER_METHOD(AddFromComponent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IPreviewPropertySource, "RederEngine.Timeline", "IPreviewPropertySource")
REDER_CLASS_END()
} // namespace RederEngine::Timeline
