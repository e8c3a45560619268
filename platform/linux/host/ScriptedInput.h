// Scripted input: host events keyed to the frame in which they happen, so that a headless run
// plays the same way every time. They come from a text file (--script FILE) or from tests through
// the same queue, and are handed each frame to a sink (the input manager, once it exists).
//
// The text has one event per line; blank lines and lines starting with '#' are skipped:
//   @3 touch 1 began 100 200      touch ID, phase (began, moved, stationary, ended, canceled), x, y
//   @3 touch 2 began 10 20 indirect  the same with a touch type: direct (default), indirect, stylus
//   @4 key 32 down                key code, down or up
//   @20 resign                    application events: resign, activate, background, foreground,
//                                 low-memory, quit
//   @30 rotate 3                  the device turns to interface orientation 1-4 (portrait, upside
//                                 down, landscape right, landscape left)
//   @40 open-url URL [SOURCE]     another application asks this one to open URL
//   @50 local-notification TEXT   a local notification arrives; TEXT is the rest of the line
//   @5 press TEXT [MODIFIER]      a hardware key command: one character, or space, tab, return,
//                                 backspace, up, down, left, right, escape, or none (a modifier
//                                 alone); MODIFIER is shift, ctrl, alt, cmd, caps or numpad. The key
//                                 is released 0.5 s of host time after its last press
//   @6 pad J connect extended|basic VENDOR   game controller J (1-based) appears
//   @7 pad J button NAME down|up [VALUE]     NAME: a, b, x, y, up, down, left, right, l1, r1,
//                                 l2, r2, l3, r3, menu, options
//   @8 pad J stick left|right X Y           thumbstick position, -1..1, y up
//   @9 pad J pause | pad J disconnect
//   @10 accel X Y Z               the accelerometer's next sample, in g
//   @10 gyro X Y Z                the gyroscope's next rotation rate, in radians per second
//   @10 motion GX GY GZ UX UY UZ [QX QY QZ QW]   the fused device motion's next sample: gravity and
//                                 user acceleration in g, and the attitude (identity when left out)
//   @11 keyboard text TEXT        types TEXT (the rest of the line) into the on-screen keyboard
//   @12 keyboard done|cancel      the on-screen keyboard's Done or Cancel button
//   @+30 touch 1 ended 100 200    30 frames after the previous event line
// Frames count from 0 and may not go back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ScriptedEventKind
{
    Touch,
    Key,
    Resign,
    Activate,
    Background,
    Foreground,
    LowMemory,
    Quit,
    Rotate,
    OpenURL,
    LocalNotification,
    Press,
    Pad,
    Accel,
    Keyboard,
    Gyro,
    Motion,
};

enum class ScriptedTouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

struct ScriptedEvent
{
    uint64_t frame = 0;
    ScriptedEventKind kind = ScriptedEventKind::Touch;
    int32_t touchId = 0;
    ScriptedTouchPhase phase = ScriptedTouchPhase::Began;
    int32_t touchType = 0; // 0 direct, 1 indirect (a remote's touch surface), 2 stylus
    float x = 0.0f;
    float y = 0.0f;
    int32_t keyCode = 0;
    bool keyDown = false;
    int32_t orientation = 0; // Rotate: 1-4
    std::string text;        // OpenURL: the URL; LocalNotification, Keyboard text: its text; Press: the key
    std::string source;      // OpenURL: the source application, empty when not given; Press: the modifier
    float z = 0.0f;          // Accel: x, y, z; Pad stick: x, y
    int32_t pad = 0;         // Pad: controller 1..
    std::string action;      // Pad: connect, button, stick, pause, disconnect; Keyboard: text, done, cancel
    std::string name;        // Pad: extended|basic, the button, or left|right
    float value = 1.0f;      // Pad button: its analogue value
    // Motion: gravity x, y, z, user acceleration x, y, z, attitude x, y, z, w.
    float motion[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
};

class ScriptedInputSink
{
public:
    virtual ~ScriptedInputSink() = default;
    virtual void Deliver(const ScriptedEvent& event) = 0;
};

// The queue, and the C++ driver that fills it.
class ScriptedInput
{
public:
    // Events of one frame keep the order in which they were added.
    void Add(const ScriptedEvent& event);
    void Touch(uint64_t frame, int32_t touchId, ScriptedTouchPhase phase, float x, float y);
    void Key(uint64_t frame, int32_t keyCode, bool down);
    void Application(uint64_t frame, ScriptedEventKind kind);

    // Hands the sink every waiting event of this frame or an earlier one, in order, and drops them.
    void DeliverFrame(uint64_t frame, ScriptedInputSink& sink);
    size_t GetPendingCount() const { return m_Events.size() - m_Next; }

private:
    std::vector<ScriptedEvent> m_Events; // by frame
    size_t m_Next = 0;                   // the first event not delivered
};

// Adds the events of the text. A bad line is reported as "line N: ..." and skipped; false when any
// line was bad.
bool ParseScriptedInput(std::string_view text, ScriptedInput& input, std::vector<std::string>& errors);
// The same for a file; a file that cannot be read is one error.
bool LoadScriptedInputFile(const char* path, ScriptedInput& input, std::vector<std::string>& errors);
