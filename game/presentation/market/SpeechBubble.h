// SpeechBubble: the market keeper's animated bubble with a localised line that shrinks to fit its
// width. As a trigger relay it tells the keeper when the hero comes and goes. Only its visible part
// is hidden, so that the trigger keeps watching.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "api/core/RederEvent.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class Animation;
class TextMesh;
} // namespace RederEngine
class AnimStatePlayer;
class LevelRuntime;

class SpeechBubble final : public TriggerMethodRelay
{
    REDER_CLASS(SpeechBubble, TriggerMethodRelay);
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kShown = 1;
    static constexpr int32_t kHiding = 2;
    static constexpr const char* kDefaultTextKey = "market_keeper_greeting";

    void ctor();
    void Awake();
    void SetVisible(bool visible);
    void Show();
    // The hiding ends on the level's timers once the hide clip has played.
    void Hide(Ref<LevelRuntime> levelRuntime);
    // The text's scale factor for a line of the width: shrunk to maxWidth, never grown.
    static float FitScale(float width, float maxWidth);
    Ref<TriggerMethodRelay> get_Relay() { return this; }

    Ref<AnimStatePlayer> player;
    Ref<RederEngine::Events::RederEvent> onTalk;
    Ref<RederEngine::Animation> animation;
    Ref<System::String> showClip;
    Ref<System::String> hideClip;
    int32_t state;
    Ref<RederEngine::TextMesh> text;
    float maxWidth;
    Ref<System::String> textKey;
    Ref<RederEngine::Transform> flipTarget;
    // What shows and hides: the bubble's picture and line, not the object that holds its trigger.
    Ref<RederEngine::GameObject> visual;
    RederEngine::Vector3 textScale;
    bool textFilled;

private:
    void FillText();
    void PlayClip(const Ref<System::String>& clip);
    float ClipLength(const Ref<System::String>& clip);
};
