#include "api/core/ScriptAttributes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(ContextMenu, "RederEngine", "ContextMenu")
    REDER_FIELD(menuItem);
    REDER_FIELD(validate);
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, bool));
    REDER_CONSTRUCTOR(void(Ref<System::String>, bool, int32_t));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ExtensionOfNativeClassAttribute, "RederEngine", "ExtensionOfNativeClassAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AssemblyIsEditorAssembly, "RederEngine", "AssemblyIsEditorAssembly")
REDER_CLASS_END()
} // namespace RederEngine
