// RederEngine.Shader: scripts look shaders up by name and property names up as integer IDs.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class Shader final : public Object
{
    REDER_CLASS(Shader, Object);

    // Null when no loaded shader has the name.
    static Ref<Shader> Find(Ref<System::String> name);
    // The same name gives the same ID for the whole run.
    static int32_t PropertyToID(Ref<System::String> name);
};
} // namespace RederEngine
