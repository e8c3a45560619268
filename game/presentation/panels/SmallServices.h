// Small framework services: the log echo receiver, the marker component other code finds by
// class, the sound-post helper and the store-review prompt.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class CallbackLogger final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CallbackLogger, RederEngine::MonoBehaviour);
    static constexpr const char* kDoneText = "done";
    // A plain log line: a fixed text for the done answer, else the text in a fixed format.
    void OnCallback(Ref<System::String> text);
};

class MarkerBehaviour final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MarkerBehaviour, RederEngine::MonoBehaviour);
};

// The motion-controller hint: the game input reports no motion controller here, so it removes
// itself when it starts.
class MotionHint final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MotionHint, RederEngine::MonoBehaviour);
    void Start();
};

class SoundEvents final : public System::Object
{
    REDER_CLASS(SoundEvents, System::Object);
    static void Post(const Ref<RederEngine::Component>& component, uint32_t eventId);
    // The sound regions' shared event prefix goes back to the empty text.
    static void ResetDefault();
};

class ReviewPrompt final : public System::Object
{
    REDER_CLASS(ReviewPrompt, System::Object);
    static constexpr const char* kTitleKey = "review_title";
    static constexpr const char* kAcceptKey = "review_accept";
    static constexpr const char* kLaterKey = "review_later";
    static constexpr const char* kDeclineKey = "review_decline";

    // Asks once: accept or decline is stored and never asked again; later asks again next time.
    static void Show(const Ref<System::Action>& onAccept);
    static void RequestNative();
    static Ref<System::String> FormatWithProduct(const Ref<System::String>& format);
};
