// SocialPlatformAccess: the game's Game Center component, made on first use and installed once as
// the engine's active social platform. CallbackPairAsset: an asset with two callbacks raised in order.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class SocialPlatformBinding;
class CallbackPairAsset;

class SocialPlatformAccess final : public System::Object
{
    REDER_CLASS(SocialPlatformAccess, System::Object);
    struct Statics
    {
        Ref<System::Object> platform;
    };
    static Ref<System::Object> get_Platform();
    static Ref<SocialPlatformBinding> get_Component();
    // The callback pair the game keeps among its resources; none when absent or of another type.
    static Ref<CallbackPairAsset> LoadFixedAsset();
    static constexpr const char* kFixedAssetPath = "Social/CallbackPair";
};

class CallbackPairAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(CallbackPairAsset, RederEngine::ScriptableObject);
    // Both must be set.
    void RaiseAll();

    Ref<System::Action> first;
    Ref<System::Action> second;
};
