#include "packages/timeline/TrackAttributes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::Timeline
{
Ref<System::Type> ClipAssetTypeAttribute::TypeObjectOf(ManagedClass* klass)
{
    return klass != nullptr ? static_cast<System::Type*>(ManagedClassTypeObject(klass)) : nullptr;
}

void ClipAssetTypeAttribute::ctor(Ref<System::Type> type)
{
    m_ClipAssetType = type;
    m_AutoCreate = true;
}

void ClipAssetTypeAttribute::ctor(Ref<System::Type> type, bool)
{
    // As declared: the two-argument form never sets auto-create, whatever it is given.
    m_ClipAssetType = type;
    m_AutoCreate = false;
}

void BoundObjectTypeAttribute::ctor(Ref<System::Type> type)
{
    m_BoundType = type;
    m_Flags = 1;
}

void NestedTrackRuleAttribute::ctor(Ref<System::Type> type, int32_t depthLimit)
{
    m_ChildType = type;
    m_DepthLimit = depthLimit;
}

void TrackTintAttribute::ctor(float r, float g, float b)
{
    m_R = r;
    m_G = g;
    m_B = b;
    m_A = 1.0f;
}

REDER_CLASS_BEGIN(ClipAssetTypeAttribute, "RederEngine.Timeline", "ClipAssetTypeAttribute")
    REDER_CONSTRUCTOR(void(Ref<System::Type>));
    REDER_CONSTRUCTOR(void(Ref<System::Type>, bool));
    REDER_FIELD(m_ClipAssetType);
    REDER_FIELD(m_AutoCreate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BoundObjectTypeAttribute, "RederEngine.Timeline", "BoundObjectTypeAttribute")
    REDER_CONSTRUCTOR(void(Ref<System::Type>));
    REDER_FIELD(m_BoundType);
    REDER_FIELD(m_Flags);
REDER_CLASS_END()

REDER_CLASS_BEGIN(NestedTrackRuleAttribute, "RederEngine.Timeline", "NestedTrackRuleAttribute")
    REDER_CONSTRUCTOR(void(Ref<System::Type>, int32_t));
    REDER_FIELD(m_ChildType);
    REDER_FIELD(m_DepthLimit);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TrackTintAttribute, "RederEngine.Timeline", "TrackTintAttribute")
    REDER_CONSTRUCTOR(void(float, float, float));
    REDER_FIELD(m_R);
    REDER_FIELD(m_G);
    REDER_FIELD(m_B);
    REDER_FIELD(m_A);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HiddenInAuthoringAttribute, "RederEngine.Timeline", "HiddenInAuthoringAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AuthoringOnlyAttribute, "RederEngine.Timeline", "AuthoringOnlyAttribute")
REDER_CLASS_END()
} // namespace RederEngine::Timeline
