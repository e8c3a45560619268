// MarketKeeper: the shop keeper placed in a level ("map/market"). Its speech bubble stands at the
// element's point and pops up while the hero is inside it; the interaction gesture then makes the
// keeper talk and opens the market with the keeper's catalogue, flying out of the bubble.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/characters/states/WalkArgs.h"

class Hero;
class InputStepHandler;
class MarketCatalogue;
class SpeechBubble;

class MarketKeeper final : public PointElement
{
    REDER_CLASS(MarketKeeper, PointElement);
    static constexpr int32_t kInteractKind = 6;
    static constexpr float kTalkShare = 0.27f;
    static constexpr float kOpenLead = 0.05f;
    static constexpr const char* kPresenceMethod = "OnPresence";

    void StartInLevel(Ref<LevelRuntime> runtime) override;
    Ref<System::String> get_ClassText() override;
    Ref<SpeechBubble> SpawnBubble();
    Ref<RederEngine::Transform> get_BubbleTransform();
    void PlaceAtKeeper(Ref<RederEngine::Transform> target);
    bool get_Enabled() { return get_enabled(); }
    void set_Enabled(bool value) { set_enabled(value); }
    void OnPresence(Ref<RederEngine::Collider2D> collider, bool entered);
    void OnGesture(WalkArgs request);
    // Mirrors the transform by negating its x scale only when its sign disagrees with the side.
    static void Mirror(Ref<RederEngine::Transform> target, bool left);

    Ref<SpeechBubble> bubblePrefab;
    int32_t faceLeft;
    Ref<MarketCatalogue> catalogue;

    Ref<SpeechBubble> bubble;
    float refuseUntil;
    Ref<LevelRuntime> level;
    Ref<Hero> hero;

private:
    void OpenMarket();
};
