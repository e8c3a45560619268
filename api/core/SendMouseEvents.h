// RederEngine.SendMouseEvents: turns the pointer into script messages on the game objects under
// it. Each frame the engine calls DoSendMouseEvents, which finds through every camera what the
// pointer hits in three channels (legacy GUI layer, 3D colliders, 2D colliders) and compares the
// hits with the previous frame's to send press, drag, release, enter, over and exit.
#pragma once
#include <cstdint>
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class SendMouseEvents final : public System::Object
{
    REDER_CLASS(SendMouseEvents, System::Object);

    // The messages, sent without requiring a receiver.
    static constexpr const char* kPressMessage = "OnPointerPress";
    static constexpr const char* kDragMessage = "OnPointerDrag";
    static constexpr const char* kReleaseMessage = "OnPointerRelease";
    static constexpr const char* kReleaseOverPressedMessage = "OnPointerReleaseOverPressed";
    static constexpr const char* kEnterMessage = "OnPointerEnter";
    static constexpr const char* kOverMessage = "OnPointerOver";
    static constexpr const char* kExitMessage = "OnPointerExit";

    struct HitInfo
    {
        Ref<GameObject> target;
        Ref<Camera> camera;

        // NullReferenceException without a target.
        void SendMessage(Ref<System::String> name);
        // Both references live.
        static bool OperatorBool(HitInfo hit);
        static bool Compare(HitInfo lhs, HitInfo rhs);
    };

    struct Statics
    {
        bool s_MouseUsed;
        Ref<System::Array<HitInfo>> m_LastHit;
        Ref<System::Array<HitInfo>> m_MouseDownHit;
        Ref<System::Array<HitInfo>> m_CurrentHit;
        Ref<System::Array<Camera>> m_Cameras;
        static void cctor(Statics& statics);
    };

    // Engine entry point: the next pass tests no camera.
    static void SetMouseMoved();
    // Leaves the hit as it was when the camera has no live GUI layer.
    static void HitTestGuiLayer(Ref<Camera> camera, Vector3 mousePosition, HitInfo& hitInfo);
    // Engine entry point, once a frame; a non-zero flag skips cameras that render into a texture.
    static void DoSendMouseEvents(int32_t skipRTCameras);
    static void SendPointerEvents(int32_t i, HitInfo hit);
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::SendMouseEvents::HitInfo);
