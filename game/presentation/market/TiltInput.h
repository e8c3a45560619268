// TiltInput: steering from the accelerometer. Each frame the gravity direction becomes two tilt
// values, compared with a slowly moving neutral point, and each axis reports -1, 0 or +1 with
// hysteresis. The neutral x follows the tilt within a small range; the neutral y is taken again
// whenever the screen turns between the two landscape sides.
//
// The remote-input companion listened for any sender on an open UDP port; it stays out of this
// build, so its switch answers false and no socket is opened. The alternative touch source is
// never added either (the input facade's switch for it is off), so the queries that would go to
// one answer what they answer without it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"

class GameConfig;

class TiltInput final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TiltInput, RederEngine::MonoBehaviour);
    static constexpr float kEnter = 0.11f;
    static constexpr float kLeave = 0.08f;
    static constexpr float kTwoOverPi = 0.63661975f;
    static constexpr int32_t kNeutral = 0;
    static constexpr int32_t kPositive = 1;
    static constexpr int32_t kNegative = 2;

    // The configuration's remote-input switch: off in this build.
    static bool UseRemoteInput() { return false; }
    // The screen orientation of the director's mode component: the code of the oriented touch
    // control on its object, landscape left (3) without one.
    static int32_t ModeOrientation();
    // 0 means level; both lie in [-1, 1].
    static RederEngine::Vector2 TiltValues(RederEngine::Vector3 acceleration);
    // One axis's hysteresis step: the new state, and the output in `output`.
    static int32_t Step(int32_t state, float value, float& output);

    void ctor();
    void Start();
    void Update();
    // False while tilt is off or the game is paused, else whether a level runs.
    bool get_IsActive();
    RederEngine::Vector2 get_MoveAxes();
    RederEngine::Vector2 get_SecondAxes() { return {0.0f, 0.0f}; }
    // Buttons A and C come only from the remote device, B only from the alternative source.
    bool get_ButtonA() { return false; }
    bool get_ButtonB() { return false; }
    bool get_ButtonC() { return false; }

    float centreFollow;
    float centreLimit;
    Ref<GameConfig> config;
    Ref<System::Array<float>> centreOffsets;
    RederEngine::Vector2 output;
    int32_t xState;
    int32_t yState;
    int32_t orientationBit;
    RederEngine::Vector2 neutral;

private:
    bool TiltOff();
};
