// The resource selector's choice of content by platform.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/content/ResourceSelector.h"

class PlatformSelection;

class PlatformChoice final : public System::Object
{
    REDER_CLASS(PlatformChoice, System::Object);
    Ref<ResourceSelector> configuration;
    int32_t platform;
};

class ResourceSelectorPlatform final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ResourceSelectorPlatform, RederEngine::ScriptableObject);
    void ctor();
    void OnEnable() { Select(); }
    // Selects the first choice for the current platform (none when no choice matches) and
    // answers the platform settings asset the choice was made by.
    Ref<PlatformSelection> Select();
    Ref<ResourceSelector> get_Selected() { return selected; }

    Ref<ResourceSelector> selected;
    Ref<System::Collections::Generic::List<PlatformChoice>> choices;
};
