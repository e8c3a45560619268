// The engine's side of input for game tests: the frame's touches, mouse, named axes and buttons,
// typed text, joystick names and axes (keys are the scene double's), a main camera that casts rays
// from screen points, and 2D colliders that answer point tests from a world rectangle.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>
#include "api/core/Camera.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics3d/Collider.h"
#include "game/services/input/TouchTarget.h"

namespace GameTests
{
struct InputFrame
{
    struct TouchPoint
    {
        int32_t id;
        int32_t phase;
        float x, y;
        int32_t type;
    };
    std::vector<TouchPoint> touches;
    bool mouseHeld[3] = {};
    bool mouseDown[3] = {};
    bool mouseUp[3] = {};
    float mouseX = 0.0f, mouseY = 0.0f;
    std::map<std::string, float> axes;
    std::set<std::string> buttonsHeld;
    std::set<std::string> buttonsDown;
    std::set<std::string> buttonsUp;
    std::string typed;
    bool anyKeyDown = false;
    // A key or mouse button held.
    bool anyKeyHeld = false;
    std::vector<std::string> joystickNames;
    // The engine's joystick axes by (joystick, axis); 0 where unset.
    std::map<std::pair<int32_t, int32_t>, float> joystickAxes;
    float unscaledDeltaTime = 1.0f / 60.0f;
    // What the game last set on the pointer.
    bool cursorVisible = true;
    int32_t cursorLockState = 0;
};

// Enters the calls; once, before the runtime starts.
void InstallInputDouble();
// Clears the frame and forgets the camera and colliders.
void ResetInput();
InputFrame& Input();
// A main camera at z = -10 looking along +z: orthographic rays keep the screen point (one unit a
// pixel); perspective rays fan out from the camera with a focal length of half the screen height.
Ref<RederEngine::Camera> MakeMainCamera(bool orthographic);
// The forces asked of 3D bodies since the last call (the body's engine side only records them;
// the internal call is resolved once for the whole program, so every test reads it here).
struct RecordedForce
{
    RederEngine::Vector3 force;
    int32_t mode;
};
std::vector<RecordedForce> TakeRecordedForces();
// The collider's point test answers true inside this world rectangle.
void SetColliderRect(const Ref<RederEngine::Collider2D>& collider, float minX, float minY, float maxX, float maxY);
// The collider answers its trigger flag from here (false when never set).
void SetColliderTrigger(const Ref<RederEngine::Collider2D>& collider, bool trigger);
// The 3D collider's ray cast hits this world box.
void SetColliderBox(const Ref<RederEngine::Collider>& collider, RederEngine::Vector3 min, RederEngine::Vector3 max);

// A touch target that notes what it hears ("name pressed", "name ended handed-over", ...) in
// one log shared by all probes.
class ProbeTarget final : public TouchTarget
{
    REDER_CLASS(ProbeTarget, TouchTarget);
    void Register() override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;
    bool ContinuesTouch(Ref<TouchEventArgs> args) override;
    static std::vector<std::string> TakeLog();
};
} // namespace GameTests
