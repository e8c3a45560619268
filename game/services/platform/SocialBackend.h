// SocialBackend: the game's side of a social back end, next to the engine's platform interface:
// the platform object, the platform view's visibility, one leaderboard's view, closing the view
// and resetting achievements.
#pragma once
#include "api/social/SocialInterfaces.h"

using SocialVisibilityHandler = System::ActionOf<bool>;

// Adds or removes a handler of an event field without a lock: the combined or reduced list is
// put in place by compare-and-exchange, again until no other change came between.
template<class H, class Change>
void ExchangeHandlers(Ref<H>& field, Change change)
{
    H** slot = reinterpret_cast<H**>(&field);
    H* seen = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    for (;;)
    {
        Ref<H> next = change(Ref<H>(seen));
        if (__atomic_compare_exchange_n(slot, &seen, next.Get(), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}

template<class H>
void AddHandler(Ref<H>& field, const Ref<H>& handler)
{
    ExchangeHandlers(field, [&](const Ref<H>& current) { return CombineDelegates(current, handler); });
}

template<class H>
void RemoveHandler(Ref<H>& field, const Ref<H>& handler)
{
    ExchangeHandlers(field, [&](const Ref<H>& current) { return Ref<H>(static_cast<H*>(System::Delegate::Remove(current, handler).Get())); });
}

class SocialBackend
{
    REDER_INTERFACE(SocialBackend);
    virtual Ref<System::Object> get_Platform() = 0;
    virtual void add_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler) = 0;
    virtual void remove_ViewVisibilityChanged(Ref<SocialVisibilityHandler> handler) = 0;
    virtual void ShowLeaderboard(Ref<System::String> identifier, int32_t timeScope) = 0;
    virtual void CloseView() = 0;
    virtual bool ResetAllAchievements(Ref<RederEngine::SocialPlatforms::BoolCallback> callback) = 0;
    // The HUD hides its social button while this is set.
    virtual bool get_HidesSocialButton() = 0;
    // The map session's periodic call; both back ends answer a constant.
    virtual bool Poll(bool flag, Ref<RederEngine::SocialPlatforms::BoolCallback> callback) = 0;
};
