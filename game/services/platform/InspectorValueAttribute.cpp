#include "game/services/platform/InspectorValueAttribute.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(EditorMarkerAttribute, "", "EditorMarkerAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(InspectorAttribute, "", "InspectorAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(InspectorValueAttribute, "", "InspectorValueAttribute")
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void(Ref<System::Object>));
    REDER_METHOD(get_Value);
REDER_CLASS_END()
