#include "game/assets/LoadPlan.h"

#include "engine/scripting/runtime/ManagedText.h"
#include "game/assets/ContentLoader.h"
#include "game/assets/ResourceSelector.h"

Ref<System::String> LoadItem::GetError()
{
    switch (source)
    {
        case kLoaderBundle: return ContentLoader::get_Instance()->GetBundleError(name);
        case kSelectorFile: return selector->GetError(name);
        case kPlatformFile:
        {
            Ref<ResourceSelector> selected = chooser->get_Selected();
            return RederEngine::Object::OperatorBool(selected) ? selected->GetError(name) : nullptr;
        }
        default: return nullptr;
    }
}

Ref<System::String> LoadItem::ToString()
{
    static const char* const kSources[] = {"LoaderBundle", "SelectorFile", "PlatformFile"};
    const char* kind = source >= 0 && source <= 2 ? kSources[source] : "Unknown";
    return System::String::Concat(Str(kind), Str(" item "), name);
}

bool BundleRequirement::IsReady()
{
    return ContentLoader::get_Instance()->IsBundleReady(name);
}

REDER_CLASS_BEGIN(LoadItem, "", "LoadItem")
    REDER_FIELD(name);
    REDER_FIELD(source);
    REDER_FIELD(weight);
    REDER_FIELD(cachedWeight);
    REDER_FIELD(selector);
    REDER_FIELD(chooser);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetError);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BundleRequirement, "", "BundleRequirement")
    REDER_FIELD(name);
    REDER_METHOD(IsReady);
REDER_CLASS_END()
