#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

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
