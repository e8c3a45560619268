#include "game/world/content/ResourceSelectorPlatform.h"
#include "api/core/ScriptAttributes.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/platform/PlatformSelection.h"

using System::String;

void ResourceSelectorPlatform::ctor()
{
    RederEngine::ScriptableObject::ctor();
    choices = New<System::Collections::Generic::List<PlatformChoice>>();
}

Ref<PlatformSelection> ResourceSelectorPlatform::Select()
{
    const int32_t id = PlatformSelection::PlatformCode();
    selected = nullptr;
    for (int32_t i = 0; i < choices->get_Count(); ++i)
        if ((*choices)[i]->platform == id)
        {
            selected = (*choices)[i]->configuration;
            break;
        }
    return PlatformSelection::get_Instance();
}

REDER_CLASS_BEGIN(PlatformChoice, "", "PlatformChoice")
    // Kept in the chooser asset's list.
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(configuration);
    REDER_FIELD(platform);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResourceSelectorPlatform, "", "ResourceSelectorPlatform")
    d.template Attribute<RederEngine::CreateAssetMenuAttribute>("ZinTra/Resource Selector/Platform");
    REDER_FIELD_ACCESS(selected, kFieldPrivate);
    REDER_FIELD(choices);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(Select);
    REDER_METHOD(get_Selected);
REDER_CLASS_END()
