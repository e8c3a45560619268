// The least of the content preloader's records that the content loader answers for: one item of
// a load plan (a bundle of the loader, a file of a resource selector, or a file of the selector a
// platform chooser picked) and a bundle requirement. The preloader itself grows them later.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class ResourceSelector;
class ResourceSelectorPlatform;

class LoadItem final : public System::Object
{
    REDER_CLASS(LoadItem, System::Object);
    static constexpr int32_t kLoaderBundle = 0;
    static constexpr int32_t kSelectorFile = 1;
    static constexpr int32_t kPlatformFile = 2;

    void ctor()
    {
        weight = 1.0f;
        cachedWeight = -1.0f;
    }
    // The error of the item's request, or none.
    Ref<System::String> GetError();
    Ref<System::String> ToString() override;

    Ref<System::String> name;
    int32_t source;
    float weight;
    float cachedWeight;
    Ref<ResourceSelector> selector;
    Ref<ResourceSelectorPlatform> chooser;
};

class BundleRequirement final : public System::Object
{
    REDER_CLASS(BundleRequirement, System::Object);
    bool IsReady();
    Ref<System::String> name;
};
