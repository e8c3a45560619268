// OnDemandResources: the game's binding of the on-demand resources plug-in, one operation per C
// entry. Tags travel as one text joined by ';'. Releases made by a finaliser are queued here and
// carried out by the next operation on the main thread, so they never race the request table.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "plugins/native/PluginEntries.h"

class OnDemandResources final : public System::Object
{
    REDER_CLASS(OnDemandResources, System::Object);

    struct Statics
    {
        Ref<System::Text::StringBuilder> builder;
    };

    // "a;b;c"; an empty array raises ArgumentOutOfRangeException.
    static Ref<System::String> JoinTags(const Ref<System::Array<System::String>>& tags);

    static void RequestResources(const Ref<System::Array<System::String>>& tags);
    static int32_t NewRequest(const Ref<System::Array<System::String>>& tags, float priority);
    static bool Release(int32_t id);
    static int32_t ErrorCode(int32_t id);
    static int32_t NativeErrorCode(int32_t id);
    static Ref<System::String> ErrorText(int32_t id);
    static Ref<System::String> ResourcePath(int32_t id, const Ref<System::String>& name);
    static void SetPriority(int32_t id, float priority);
    static float GetPriority(int32_t id);
    static bool IsDone(int32_t id);
    static ZintraODRProgress Progress(int32_t id);

    // From any thread (a finaliser): the release waits for the next operation on the main thread.
    static void ReleaseLater(int32_t id);
    // Carries out the waiting releases; every operation starts with it.
    static void RunQueuedReleases();
};
