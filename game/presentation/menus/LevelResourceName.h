// The name of a loadable level resource, and opening the level it names.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"

class World;

class LevelResourceName final : public System::Object
{
    REDER_CLASS(LevelResourceName, System::Object);
    bool IsSet() { return name && name->get_Length() > 0; }
    // Opens the named level through the database; without a name only onDone(false) runs.
    void Open(const Ref<World>& world, const Ref<System::ActionOf<bool>>& onDone, const Ref<System::Action>& onLoaded);
    // Set, and the world's resources do not have it yet.
    bool NeedsDownload(const Ref<World>& world);

    Ref<System::String> name;
};
