// BundleRequirement: a bundle that must be ready before something goes on.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class BundleRequirement final : public System::Object
{
    REDER_CLASS(BundleRequirement, System::Object);
    bool IsReady();
    Ref<System::String> name;
};
