#include "api/core/TextAsset.h"

#include "engine/scripting/bindings/ResourcesABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
Ref<System::String> TextAsset::get_text() { return InternalCall<icall::TextAsset_get_text>()(this); }
Ref<System::Array<uint8_t>> TextAsset::get_bytes() { return static_cast<System::Array<uint8_t>*>(InternalCall<icall::TextAsset_get_bytes>()(this)); }

REDER_CLASS_BEGIN(TextAsset, "RederEngine", "TextAsset")
    REDER_METHOD(get_text);
    REDER_METHOD(get_bytes);
    REDER_METHOD(ToString);
    REDER_INTERNAL_CALL_SITE(icall::TextAsset_get_text);
    REDER_INTERNAL_CALL_SITE(icall::TextAsset_get_bytes);
REDER_CLASS_END()
} // namespace RederEngine
