#include "game/services/platform/PlatformClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/platform/AuthenticationCallbackAdapter.h"
#include "game/services/platform/DpiCanvasScaler.h"
#include "game/services/platform/InspectorAttributes.h"
#include "game/services/platform/InspectorTextAttribute.h"
#include "game/services/platform/InspectorValueAttribute.h"
#include "game/services/platform/LabelAttribute.h"
#include "game/services/platform/MethodCallList.h"
#include "game/services/platform/PlatformSelection.h"
#include "game/services/platform/PlatformVariant.h"
#include "game/services/platform/SocialBackend.h"
#include "game/services/platform/SocialPlatformAccess.h"
#include "game/services/platform/SocialPlatformBinding.h"

void RegisterPlatformClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(LevelFieldAttribute);
    REDER_ASSEMBLY_CLASS(LevelFieldTextAttribute);
    REDER_ASSEMBLY_CLASS(SocialBackend);
    REDER_ASSEMBLY_CLASS(SocialPlatformBinding);
    REDER_ASSEMBLY_CLASS(SocialPlatformAccess);
    REDER_ASSEMBLY_CLASS(CallbackPairAsset);
    REDER_ASSEMBLY_CLASS(LabelAttribute);
    REDER_ASSEMBLY_CLASS(ListAsset);
    REDER_ASSEMBLY_CLASS(PlatformSelection);
    REDER_ASSEMBLY_CLASS(PlatformEntry);
    REDER_ASSEMBLY_CLASS(PlatformEntryList);
    REDER_ASSEMBLY_VALUE_TYPE(PlatformMapping);
    REDER_ASSEMBLY_CLASS(PlatformVariantEntry);
    REDER_ASSEMBLY_CLASS(PlatformVariant);
    REDER_ASSEMBLY_VALUE_TYPE(IntKeyedEntry);
    REDER_ASSEMBLY_CLASS(IntKeyedTable);
    REDER_ASSEMBLY_CLASS(MethodCallEntry);
    REDER_ASSEMBLY_CLASS(MethodCallList);
    REDER_ASSEMBLY_CLASS(SingleArgumentMethodCallList);
    REDER_ASSEMBLY_CLASS(EditorMarkerAttribute);
    REDER_ASSEMBLY_CLASS(InspectorAttribute);
    REDER_ASSEMBLY_CLASS(InspectorValueAttribute);
    REDER_ASSEMBLY_CLASS(InspectorTextAttribute);
    REDER_ASSEMBLY_CLASS(PlatformCheckAttribute);
    REDER_ASSEMBLY_CLASS(AuthenticationCallbackAdapter);
    REDER_ASSEMBLY_CLASS(DpiCanvasScaler);
    REDER_ASSEMBLY_CLASS(ParentFitScaler);
}
