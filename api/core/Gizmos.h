// RederEngine.Gizmos: debug drawing. In the player the native side of every call does nothing;
// the managed side only copies its values.
#pragma once
#include "api/core/math/Color.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
class Gizmos final : public System::Object
{
    REDER_CLASS(Gizmos, System::Object);

public:
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawRay(Vector3 from, Vector3 direction) { DrawLine(from, Vector3::Add(from, direction)); }
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void DrawCube(Vector3 center, Vector3 size);
    static void DrawIcon(Vector3 center, Ref<System::String> name, bool allowScaling);
    static void DrawIcon(Vector3 center, Ref<System::String> name) { DrawIcon(center, name, true); }
    static void set_color(Color value);
    static void set_matrix(Matrix4x4 value);
};
} // namespace RederEngine
