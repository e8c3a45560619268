#include "api/core/HideFlags.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_VALUE_TYPE_BEGIN(RederEngine::HideFlags, "RederEngine", "HideFlags")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(HideInHierarchy);
    REDER_ENUM_VALUE(HideInInspector);
    REDER_ENUM_VALUE(DontSaveInEditor);
    REDER_ENUM_VALUE(NotEditable);
    REDER_ENUM_VALUE(DontSaveInBuild);
    REDER_ENUM_VALUE(DontUnloadUnusedAsset);
    REDER_ENUM_VALUE(DontSave);
    REDER_ENUM_VALUE(HideAndDontSave);
REDER_VALUE_TYPE_END()
