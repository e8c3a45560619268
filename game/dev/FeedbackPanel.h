// FeedbackPanel lets the player rate the game with stars and write a comment. A changed rating is
// stored and sent; a comment goes with where the player is (FeedbackContext). After sending, the
// input shows a thank-you text for 1.5 s, then the panel closes itself.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/framework/data/BsonValue.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/levels/LevelAddress.h"

namespace RederEngine
{
class Animator;
namespace UI
{
class InputField;
}
} // namespace RederEngine
class GameService;
class SlotRow;

// Where a comment was written: the hero's position and the level address.
class FeedbackContext final : public System::Object
{
    REDER_CLASS(FeedbackContext, System::Object);
    static constexpr const char* kAddressKey = "address";
    static constexpr const char* kPositionKey = "position";

    void ctor(const Ref<LevelAddress>& levelAddress, RederEngine::Vector3 heroPosition);
    // Missing or malformed entries read as zero.
    void ctor(const Ref<BsonObject>& document);
    Ref<BsonObject> ToBson();

    RederEngine::Vector2 position;
    Ref<LevelAddress> address;
};

class FeedbackPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FeedbackPanel, RederEngine::MonoBehaviour);

    static constexpr const char* kRatingKey = "feedback.rating";
    static constexpr const char* kOpenParameter = "open";
    static constexpr const char* kResetTrigger = "reset";
    static constexpr const char* kCommentThanks = "Thank you for your comment!";
    static constexpr const char* kRatingThanks = "Thank you for rating!";
    static constexpr int32_t kStarCount = 5;
    static constexpr float kThanksSeconds = 1.5f;

    void ctor();
    void Toggle();
    void ToggleUnlessBusy();
    bool get_IsOpen() { return state == 1; }
    int32_t get_State() { return state; }
    void set_State(int32_t value) { state = value; }
    void Submit(Ref<RederEngine::UI::InputField> input);
    // The same for a typed text; `show` puts a text into the input.
    void SubmitText(Ref<System::String> text, Ref<System::ActionOf<System::String>> show);
    void OnCloseAnimationEnd();
    void InvokeClosed();
    void PlayResetTrigger();
    void Update();

    Ref<RederEngine::Animator> animator;
    Ref<System::Action> closed;
    Ref<SlotRow> stars;
    int32_t state;
    bool busy;
    int32_t lastRating;
    Ref<TimerService> timers;

private:
    // The running level's address and hero position, or null without a running level.
    static Ref<BsonObject> CurrentContext();
};
