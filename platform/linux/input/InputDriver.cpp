#include "platform/linux/input/InputDriver.h"
#include <algorithm>

namespace
{
std::u16string DriverUtf8ToUtf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();)
    {
        uint32_t c = uint8_t(text[i++]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra > 0)
            c &= 0x3Fu >> extra;
        for (; extra > 0 && i < text.size() && (uint8_t(text[i]) & 0xC0) == 0x80; --extra)
            c = (c << 6) | (uint8_t(text[i++]) & 0x3F);
        if (extra > 0 || c > 0x10FFFF)
            c = 0xFFFD;
        if (c >= 0x10000)
        {
            c -= 0x10000;
            out += {char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
        }
        else
            out.push_back(char16_t(c));
    }
    return out;
}

GCControllerButtonInput* FindPadButton(GCGamepad& pad, const std::string& name)
{
    const std::pair<const char*, GCControllerButtonInput*> kButtons[] = {
        {"a", &pad.buttonA},           {"b", &pad.buttonB},
        {"x", &pad.buttonX},           {"y", &pad.buttonY},
        {"up", &pad.dpad.up},          {"down", &pad.dpad.down},
        {"left", &pad.dpad.left},      {"right", &pad.dpad.right},
        {"l1", &pad.leftShoulder},     {"r1", &pad.rightShoulder},
        {"l2", &pad.leftTrigger},      {"r2", &pad.rightTrigger},
        {"l3", &pad.leftThumbstickButton}, {"r3", &pad.rightThumbstickButton},
        {"menu", &pad.buttonMenu},     {"options", &pad.buttonOptions},
    };
    for (const auto& [buttonName, button] : kButtons)
        if (name == buttonName)
            return button;
    return nullptr;
}
}

InputDriver::~InputDriver()
{
    m_Targets.padsChanged = nullptr;
    for (int32_t pad = 1; pad <= 16; ++pad)
        DisconnectPad(pad);
}

void InputDriver::Touch(int32_t id, int32_t phase, float x, float y, int32_t type)
{
    UITouchRef& touch = m_Touches[id];
    const double now = m_Targets.now ? m_Targets.now() : 0.0;
    if (touch == nullptr || phase == UITouchPhaseBegan)
    {
        touch = std::make_shared<UITouch>();
        touch->view = &m_View;
        touch->previousLocation = CGPoint{x, y};
    }
    else
        touch->previousLocation = touch->location;
    touch->location = CGPoint{x, y};
    touch->phase = phase;
    touch->type = type;
    touch->timestamp = now;
    const UITouchRef changed = touch;
    if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
        m_Touches.erase(id);
    UITouchSet all;
    for (const auto& entry : m_Touches)
        all.push_back(entry.second);
    if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
        all.push_back(changed);
    if (m_Targets.touches)
        m_Targets.touches({changed}, all);
}

bool InputDriver::Press(const std::string& text, const std::string& modifier)
{
    const std::pair<const char*, int64_t> kModifiers[] = {{"", 0},
                                                          {"shift", UIKeyModifierShift},
                                                          {"ctrl", UIKeyModifierControl},
                                                          {"alt", UIKeyModifierAlternate},
                                                          {"cmd", UIKeyModifierCommand},
                                                          {"caps", UIKeyModifierAlphaShift},
                                                          {"numpad", UIKeyModifierNumericPad}};
    int64_t flags = -1;
    for (const auto& [word, flag] : kModifiers)
        if (modifier == word)
            flags = flag;
    if (flags < 0)
        return false;

    const std::pair<const char*, const char16_t*> kConstants[] = {
        {"up", UIKeyInputUpArrow}, {"down", UIKeyInputDownArrow}, {"left", UIKeyInputLeftArrow}, {"right", UIKeyInputRightArrow}, {"escape", UIKeyInputEscape}};
    const std::pair<const char*, const char16_t*> kWords[] = {{"space", u" "}, {"tab", u"\t"}, {"return", u"\r"}, {"backspace", u"\b"}, {"none", u""}};
    UIKeyCommand command;
    bool known = false;
    for (const auto& [word, constant] : kConstants)
        if (text == word)
            command = UIKeyCommand::WithConstant(constant, flags), known = true;
    for (const auto& [word, characters] : kWords)
        if (!known && text == word)
            command = UIKeyCommand::WithText(characters, flags), known = true;
    if (!known)
    {
        const std::u16string characters = DriverUtf8ToUtf16(text);
        if (characters.size() != 1)
            return false;
        command = UIKeyCommand::WithText(characters, flags);
    }
    if (m_Targets.keyCommand)
        m_Targets.keyCommand(command);
    return true;
}

void InputDriver::ConnectPad(int32_t pad, bool extended, const std::string& vendor)
{
    DisconnectPad(pad);
    auto controller = std::make_shared<GCController>();
    controller->extended = extended;
    controller->vendorName = vendor;
    controller->isAttachedToDevice = true;
    m_Pads[pad] = controller;
    if (std::vector<std::shared_ptr<GCController>>* list = GCController::controllers())
        list->push_back(controller);
    if (m_Targets.padsChanged)
        m_Targets.padsChanged();
}

void InputDriver::DisconnectPad(int32_t pad)
{
    auto it = m_Pads.find(pad);
    if (it == m_Pads.end())
        return;
    if (std::vector<std::shared_ptr<GCController>>* list = GCController::controllers())
        list->erase(std::remove(list->begin(), list->end(), it->second), list->end());
    m_Pads.erase(it);
    if (m_Targets.padsChanged)
        m_Targets.padsChanged();
}

GCController* InputDriver::FindPad(int32_t pad)
{
    auto it = m_Pads.find(pad);
    return it != m_Pads.end() ? it->second.get() : nullptr;
}

bool InputDriver::PadButton(int32_t pad, const std::string& name, bool down, float value)
{
    GCController* controller = FindPad(pad);
    GCControllerButtonInput* button = controller != nullptr ? FindPadButton(controller->pad, name) : nullptr;
    if (button == nullptr)
        return false;
    button->isPressed = down;
    button->value = value;
    if (controller->valueChangedHandler)
        controller->valueChangedHandler(*controller, button);
    return true;
}

bool InputDriver::PadStick(int32_t pad, bool left, float x, float y)
{
    GCController* controller = FindPad(pad);
    if (controller == nullptr)
        return false;
    GCControllerDirectionPad& stick = controller->extended ? (left ? controller->pad.leftThumbstick : controller->pad.rightThumbstick)
                                                           : controller->pad.dpad;
    stick.xAxis = x;
    stick.yAxis = y;
    if (controller->valueChangedHandler)
        controller->valueChangedHandler(*controller, &stick);
    return true;
}

bool InputDriver::PadPause(int32_t pad)
{
    GCController* controller = FindPad(pad);
    if (controller == nullptr)
        return false;
    controller->PressPause();
    return true;
}

void InputDriver::Accelerate(float x, float y, float z)
{
    CMAccelerometerData data;
    data.acceleration = CMAcceleration{x, y, z};
    data.timestamp = m_Targets.now ? m_Targets.now() : 0.0;
    CMMotionManager::DeliverAccelerometerData(data);
}

void InputDriver::RotateGyro(float x, float y, float z)
{
    CMGyroData data;
    data.rotationRate = CMRotationRate{x, y, z};
    data.timestamp = m_Targets.now ? m_Targets.now() : 0.0;
    CMMotionManager::DeliverGyroData(data);
}

void InputDriver::MoveDevice(CMDeviceMotion motion)
{
    motion.timestamp = m_Targets.now ? m_Targets.now() : 0.0;
    CMMotionManager::DeliverDeviceMotion(motion);
}

void InputDriver::MoveDevice(const float* gravity, const float* userAcceleration, const float* attitude)
{
    CMDeviceMotion motion;
    motion.gravity = CMAcceleration{gravity[0], gravity[1], gravity[2]};
    motion.userAcceleration = CMAcceleration{userAcceleration[0], userAcceleration[1], userAcceleration[2]};
    motion.attitude.quaternion = CMQuaternion{attitude[0], attitude[1], attitude[2], attitude[3]};
    MoveDevice(motion);
}

void InputDriver::TypeKeyboardText(const std::string& utf8)
{
    if (m_Targets.typeText)
        m_Targets.typeText(DriverUtf8ToUtf16(utf8));
}

void InputDriver::FinishKeyboard(bool done)
{
    if (m_Targets.finishKeyboard)
        m_Targets.finishKeyboard(done);
}
