// RederEngine.Cursor: the pointer's visibility and lock state, kept by the engine's screen manager.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
enum class CursorLockMode : int32_t
{
    None = 0,
    Locked = 1,
    Confined = 2,
};

class Cursor final : public System::Object
{
    REDER_CLASS(Cursor, System::Object);

public:
    static void set_visible(bool value);
    static CursorLockMode get_lockState();
    static void set_lockState(CursorLockMode value);
};
} // namespace RederEngine

REDER_ENUM(RederEngine::CursorLockMode);
