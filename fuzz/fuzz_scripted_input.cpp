// The scripted input text with the input events it names: touches, key commands, pads, sensor
// samples and on-screen keyboard typing go through the input stand-ins into the keyboard's edit filter.
#include <cstring>
#include <string>
#include <vector>
#include "fuzz/FuzzSupport.h"
#include "platform/ios/input/OnScreenKeyboard.h"
#include "platform/linux/host/ScriptedInput.h"
#include "platform/linux/input/InputDriver.h"

namespace
{
void WriteSeeds()
{
    const char* const seeds[][2] = {
        {"touches", "@0 touch 1 began 100 200\n@1 touch 1 moved 110 200\n@2 touch 1 ended 110 200\n@3 key 275 down\n"},
        {"touch-types", "@0 touch 2 began 10 20 indirect\n@1 touch 2 moved 30 20 indirect\n@2 touch 3 began 5 5 stylus\n@2 touch 2 ended 30 20 direct\n"},
        {"devices", "@1 press Q shift\n@1 press 5 numpad\n@2 pad 1 connect extended Maker Pad\n@3 pad 1 button a down 0.5\n"
                    "@3 pad 1 stick left 0.2 -1\n@4 pad 1 pause\n@5 pad 1 disconnect\n@6 accel 0.1 0.2 -0.9\n"},
        {"keyboard", "@1 keyboard text hello w\xc3\xb6rld \xf0\x9f\x98\x80\n@2 keyboard done\n@3 keyboard cancel\n"},
        {"sensors", "@1 gyro 0.5 -1 2\n@2 motion 0 -1 0 0.1 0.2 0.3\n@3 motion 0 0 -1 0 0 0 0 0 0.7071 0.7071\n"},
    };
    for (const auto& seed : seeds)
        WriteFuzzSeed(seed[0], seed[1], std::strlen(seed[1]));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptedInput input;
    std::vector<std::string> errors;
    ParseScriptedInput(std::string_view(reinterpret_cast<const char*>(data), size), input, errors);

    KeyboardDelegate::Destroy();
    HostShowKeyboard(0, true, false, false, false, "", "", 12);
    UIView view;
    view.boundsWidth = 375;
    view.boundsHeight = 667;
    InputDriver::Targets targets;
    targets.typeText = [](const std::u16string& text) { KeyboardDelegate::Instance().typeText(text); };
    targets.finishKeyboard = [](bool done) { done ? KeyboardDelegate::Instance().textInputDone() : KeyboardDelegate::Instance().textInputCancel(); };
    InputDriver driver(view, targets);

    struct DriverSink final : ScriptedInputSink
    {
        InputDriver& driver;
        explicit DriverSink(InputDriver& target) : driver(target) {}
        void Deliver(const ScriptedEvent& event) override
        {
            switch (event.kind)
            {
            case ScriptedEventKind::Touch: driver.Touch(event.touchId, int32_t(event.phase), event.x, event.y, event.touchType); break;
            case ScriptedEventKind::Press: driver.Press(event.text, event.source); break;
            case ScriptedEventKind::Pad:
                if (event.action == "connect")
                    driver.ConnectPad(event.pad, event.name == "extended", event.text);
                else if (event.action == "button")
                    driver.PadButton(event.pad, event.name, event.keyDown, event.value);
                else if (event.action == "stick")
                    driver.PadStick(event.pad, event.name == "left", event.x, event.y);
                else if (event.action == "disconnect")
                    driver.DisconnectPad(event.pad);
                break;
            case ScriptedEventKind::Keyboard:
                if (event.action == "text")
                    driver.TypeKeyboardText(event.text);
                else
                    driver.FinishKeyboard(event.action == "done");
                break;
            case ScriptedEventKind::Accel: driver.Accelerate(event.x, event.y, event.z); break;
            case ScriptedEventKind::Gyro: driver.RotateGyro(event.x, event.y, event.z); break;
            case ScriptedEventKind::Motion: driver.MoveDevice(event.motion, event.motion + 3, event.motion + 6); break;
            default: break;
            }
        }
    } sink(driver);
    input.DeliverFrame(UINT64_MAX, sink);
    HostGetKeyboardText();
    KeyboardDelegate::Destroy();
    return 0;
}
