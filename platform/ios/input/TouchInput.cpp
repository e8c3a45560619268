#include "platform/ios/input/TouchInput.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/input/AccelerationQueue.h"
#include "engine/input/InputManager.h"
#include "engine/input/PublishedTouches.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/player/PlayerSettings.h"
#include "engine/textures/ScreenManager.h"
#include "platform/ios/app/SystemVersionFlags.h"
#include "platform/ios/input/GameControllers.h"
#include "platform/ios/input/NewInputIOS.h"
#include "platform/linux/view/UIDevice.h"

namespace
{
struct TouchSlot
{
    Touch record;
    UITouchRef touch;
    uint32_t lastFrame = 0;
    double lastTimestamp = 0;
    int32_t pendingPhase = 0;
};

struct TouchTracker
{
    TouchSlot slots[kMaxTouches];
    uint32_t usedSlots = 0;
    UITouchRef publishedTouches[kMaxTouches];
    Touch publishedRecords[kMaxTouches];
    uint32_t frame = 0;
    bool legacy = false;
    bool preciseStylus = false;
    const UIView* mainView = nullptr;
};

TouchTracker& GetTouchTracker()
{
    static TouchTracker tracker;
    return tracker;
}

bool IsTouchEndPhase(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

void TouchScreenSize(float& width, float& height)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
}

bool IsTouchStylusSupported()
{
    return HostIsIOS91OrLater() != 0 && HostSupportsStylus() != 0;
}

// The Linux host has no force-sensing screen.
bool IsForceTouchAvailable()
{
    return false;
}

void ResetTouchSlot(TouchSlot& slot, int32_t phase)
{
    Touch& record = slot.record;
    record.timeDelta = 0;
    record.tapCount = 0;
    record.positionDelta = Vector2f(0, 0);
    record.phase = phase;
    record.pressure = 1.0f;
    record.maximumPossiblePressure = 1.0f;
    record.altitudeAngle = 0;
    record.azimuthAngle = 0;
    slot.pendingPhase = 0;
}

int32_t FindTouchSlot(TouchTracker& tracker, const UITouchRef& touch)
{
    for (uint32_t i = 0; i < tracker.usedSlots; ++i)
    {
        const TouchSlot& slot = tracker.slots[i];
        if (slot.touch == touch && (slot.lastFrame < tracker.frame || !IsTouchEndPhase(slot.record.phase)) && !IsTouchEndPhase(slot.pendingPhase))
            return int32_t(i);
    }
    for (uint32_t i = 0; i < kMaxTouches; ++i)
    {
        if (tracker.slots[i].touch != nullptr)
            continue;
        tracker.slots[i].touch = touch;
        tracker.usedSlots = std::max(tracker.usedSlots, i + 1);
        return int32_t(i);
    }
    ErrorString("Out of free touches!");
    return -1;
}

void MergeTouchPhase(TouchTracker& tracker, TouchSlot& slot, const UITouch& touch)
{
    const int32_t phase = touch.phase;
    if (phase == kTouchBegan)
    {
        slot.lastTimestamp = touch.timestamp;
        ResetTouchSlot(slot, kTouchBegan);
    }
    else if (slot.lastFrame < tracker.frame)
        ResetTouchSlot(slot, phase);
    else if (IsTouchEndPhase(phase))
    {
        if (slot.record.phase == kTouchBegan)
            slot.pendingPhase = phase;
        else
            slot.record.phase = phase;
    }
    else if (phase == kTouchMoved && slot.record.phase == kTouchStationary)
        slot.record.phase = kTouchMoved;
}

void UpdateTouchSlot(TouchTracker& tracker, TouchSlot& slot, const UITouch& touch)
{
    const UIView* measuring = IsKeyboardToolbarViewOfKind(touch.view, 1) && tracker.mainView != nullptr ? tracker.mainView : touch.view;
    Touch& record = slot.record;
    record.type = touch.type;
    CGPoint current = touch.locationInView(measuring);
    CGPoint previous = touch.previousLocationInView(measuring);
    if (tracker.preciseStylus && IsTouchStylusSupported() && touch.type == kTouchStylus)
    {
        current = touch.preciseLocationInView(measuring);
        previous = touch.precisePreviousLocationInView(measuring);
        record.azimuthAngle = float(touch.azimuthAngleInView(measuring));
        record.altitudeAngle = float(touch.altitudeAngle);
    }
    float x = 0, y = 0, previousX = 0, previousY = 0;
    if (measuring != nullptr)
    {
        TouchLocationToScreen(current.x, current.y, *measuring, x, y);
        TouchLocationToScreen(previous.x, previous.y, *measuring, previousX, previousY);
    }
    record.position = Vector2f(x, y);
    record.rawPosition = Vector2f(float(current.x), float(current.y));
    record.positionDelta = Vector2f(record.positionDelta.x + (x - previousX), record.positionDelta.y + (y - previousY));
    record.radius = float(touch.majorRadius);
    record.radiusVariance = float(touch.majorRadiusTolerance);
    record.tapCount = touch.tapCount;
    record.timeDelta += float(std::max(0.0, touch.timestamp - slot.lastTimestamp));
    slot.lastTimestamp = touch.timestamp;
    slot.lastFrame = tracker.frame;
    if (touch.type == kTouchStylus || IsForceTouchAvailable())
    {
        record.pressure = float(touch.force);
        record.maximumPossiblePressure = float(touch.maximumPossibleForce);
    }
    if (record.timeDelta < 0)
        record.timeDelta = 0;
    if (slot.lastTimestamp < 0)
        slot.lastTimestamp = 0;
}

void QueueTouchesAsGUIEvents(const UITouchSet& changed)
{
    float screenWidth = 0, screenHeight = 0;
    TouchScreenSize(screenWidth, screenHeight);
    for (const UITouchRef& touch : changed)
    {
        GUIEventRecord event(0);
        switch (touch->phase)
        {
        case kTouchBegan:
            event.type = kGUIEventPointerDown;
            event.clickCount = 1;
            break;
        case kTouchMoved:
            event.type = kGUIEventPointerDrag;
            break;
        case kTouchEnded:
        case kTouchCancelled:
            event.type = kGUIEventPointerUp;
            event.clickCount = 1;
            break;
        default:
            continue;
        }
        event.button = 0;
        float x = 0, y = 0;
        if (touch->view != nullptr)
            TouchLocationToScreen(touch->location.x, touch->location.y, *touch->view, x, y);
        event.mousePosition = Vector2f(x, screenHeight - y);
        event.delta = Vector2f(0, 0);
        event.pressure = touch->type == kTouchStylus || IsForceTouchAvailable() ? float(touch->force) : 1.0f;
        GetGUIEventManager().QueueEvent(event);
    }
}
}

void TouchLocationToScreen(double x, double y, const UIView& view, float& outX, float& outY)
{
    float width = 0, height = 0;
    TouchScreenSize(width, height);
    outX = width * (float(x) / float(view.boundsWidth));
    outY = height * (1.0f - float(y) / float(view.boundsHeight));
}

void SetTouchMainView(const UIView* view)
{
    GetTouchTracker().mainView = view;
}

void ProcessTouchEvents(const UITouchSet& changed, const UITouchSet& all)
{
    TouchTracker& tracker = GetTouchTracker();
    // The new input system sees every touch, whatever the views and the old tracker say.
    NewInputQueueTouchEvents(changed);
    if (!tracker.legacy)
    {
        QueueTouchesAsGUIEvents(changed);
        return;
    }
    for (const UITouchRef& touch : changed)
    {
        if (touch == nullptr || IsKeyboardToolbarViewOfKind(touch->view, 0))
            continue;
        int32_t index = FindTouchSlot(tracker, touch);
        if (index < 0)
            continue;
        TouchSlot& slot = tracker.slots[index];
        MergeTouchPhase(tracker, slot, *touch);
        UpdateTouchSlot(tracker, slot, *touch);
    }
    for (uint32_t i = 0; i < tracker.usedSlots; ++i)
    {
        TouchSlot& slot = tracker.slots[i];
        if (slot.touch == nullptr || IsTouchEndPhase(slot.record.phase) || IsTouchEndPhase(slot.pendingPhase))
            continue;
        if (std::find(all.begin(), all.end(), slot.touch) == all.end())
            slot.record.phase = kTouchCancelled;
    }
}

void PlayerTouchesBegan(const UITouchSet& touches, const UITouchSet& allTouches)
{
    ProcessTouchEvents(touches, allTouches);
}

void PlayerTouchesMoved(const UITouchSet& touches, const UITouchSet& allTouches)
{
    ProcessTouchEvents(touches, allTouches);
}

void PlayerTouchesEnded(const UITouchSet& touches, const UITouchSet& allTouches)
{
    ProcessTouchEvents(touches, allTouches);
}

void PlayerTouchesCancelled(const UITouchSet& touches, const UITouchSet& allTouches)
{
    ProcessTouchEvents(touches, allTouches);
}

void PlayerSetInputStartFlag(int32_t flag)
{
    GetTouchTracker().preciseStylus = flag != 0;
}

void UpdateTouchesForFrame()
{
    TouchTracker& tracker = GetTouchTracker();
    if (!tracker.legacy)
        return;
    const uint32_t frame = tracker.frame;
    const uint32_t used = tracker.usedSlots;
    for (uint32_t i = 0; i < used; ++i)
    {
        TouchSlot& slot = tracker.slots[i];
        if (slot.touch == nullptr || slot.lastFrame >= frame || IsTouchEndPhase(slot.record.phase))
            continue;
        if (IsTouchEndPhase(slot.pendingPhase))
        {
            slot.record.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        }
        else
            slot.record.phase = kTouchStationary;
        slot.record.positionDelta = Vector2f(0, 0);
        slot.lastFrame = frame;
    }

    uint32_t published = 0;
    for (uint32_t i = 0; i < used; ++i)
    {
        const TouchSlot& slot = tracker.slots[i];
        if (slot.touch == nullptr)
            continue;
        tracker.publishedRecords[published] = slot.record;
        tracker.publishedTouches[published] = slot.touch;
        ++published;
    }
    for (uint32_t i = published; i < kMaxTouches && tracker.publishedTouches[i] != nullptr; ++i)
        tracker.publishedTouches[i].reset();
    PublishTouches(tracker.publishedRecords, published);
    tracker.frame = frame + 1;

    uint32_t highest = 0;
    for (uint32_t i = 0; i < used; ++i)
    {
        TouchSlot& slot = tracker.slots[i];
        if (slot.touch != nullptr && IsTouchEndPhase(slot.record.phase))
            slot.touch.reset();
        if (slot.touch != nullptr)
            highest = i + 1;
    }
    tracker.usedSlots = highest;

    float screenWidth = 0, screenHeight = 0;
    TouchScreenSize(screenWidth, screenHeight);
    if (InputManager* input = GetInputManager())
        input->UpdateMouseFromTouches(0, screenHeight);
    HostUpdateJoysticks();
}

void ResetTouchSlots()
{
    TouchTracker& tracker = GetTouchTracker();
    for (uint32_t i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& slot = tracker.slots[i];
        slot.record.fingerId = int32_t(i);
        slot.touch.reset();
        slot.lastFrame = 0;
        slot.record.phase = kTouchCancelled;
        slot.pendingPhase = 0;
        tracker.publishedTouches[i].reset();
    }
    tracker.usedSlots = 0;
    PublishTouches(nullptr, 0);
}

void ResetTouchInput()
{
    GetTouchTracker().frame = 1;
    ResetTouchSlots();
    ClearAccelerationQueue();
}

void InitializeInputBackends()
{
    TouchTracker& tracker = GetTouchTracker();
    const PlayerSettings* settings = FindPlayerSettings();
    if (settings != nullptr && settings->enableNativePlatformBackendsForNewInputSystem && GetNewInputContext() == nullptr)
        InitializeNewInputIOS();
    tracker.legacy = settings == nullptr || !settings->disableOldInputManagerSupport;
    if (tracker.legacy)
        ResetTouchInput();
}

void ShutdownInputBackends()
{
    ShutdownNewInputIOS();
    TouchTracker& tracker = GetTouchTracker();
    if (!tracker.legacy)
        return;
    ResetTouchSlots();
    ClearAccelerationQueue();
    UIDevice& device = UIDevice::currentDevice();
    if (device.isGeneratingDeviceOrientationNotifications())
        device.endGeneratingDeviceOrientationNotifications();
}

bool IsLegacyTouchInputOn()
{
    return GetTouchTracker().legacy;
}

uint32_t GetTouchTrackerFrame()
{
    return GetTouchTracker().frame;
}

bool IsMultiTouchEnabled()
{
    if (!CurrentThread::IsMainThread())
        return false;
    const UIView* view = GetTouchTracker().mainView;
    return view != nullptr && view->multipleTouchEnabled;
}

bool IsTouchPressureSupported()
{
    return IsForceTouchAvailable() || IsTouchStylusSupported();
}
