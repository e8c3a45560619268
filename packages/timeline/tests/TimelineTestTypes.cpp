#include "packages/timeline/tests/TimelineTestTypes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace timeline_tests
{
REDER_CLASS_BEGIN(FixedInterval, "", "FixedInterval")
    REDER_FIELD(start);
    REDER_FIELD(end);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FeatureAsset, "", "FeatureAsset")
    REDER_IMPLEMENTS(RederEngine::Timeline::IClipFeatureSource);
    REDER_FIELD(features);
    REDER_METHOD(get_clipFeatures);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterTimelineTestAssembly)
    REDER_ASSEMBLY_CLASS(FixedInterval);
    REDER_ASSEMBLY_CLASS(FeatureAsset);
REDER_ASSEMBLY_END()
} // namespace timeline_tests
