#include "engine/animation/director/bindings/DirectorBindings.h"

#include <iterator>
#include "engine/animation/director/PlayableDirector.h"
#include "engine/animation/director/bindings/DirectorABI.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

namespace director_bindings
{
PlayableDirector& Director(System::Object* self) { return GetNativeSelf<PlayableDirector>(self); }

void SetTime(System::Object* self, double seconds) { Director(self).SetTime(seconds); }
double GetTime(System::Object* self) { return Director(self).GetTime(); }
void Evaluate(System::Object* self) { Director(self).Evaluate(); }
void Play(System::Object* self) { Director(self).Play(); }
void Stop(System::Object* self) { Director(self).Stop(); }
void Pause(System::Object* self) { Director(self).Pause(); }
int32_t GetWrapMode(System::Object* self) { return Director(self).GetWrapMode(); }

System::Object* GetReferenceValue(System::Object* self, const int32_t* id, bool* found)
{
    return ToManaged(Director(self).GetReferenceValue(*id, *found));
}

System::Object* GetGenericBinding(System::Object* self, System::Object* key)
{
    PlayableDirector& director = Director(self);
    return ToManaged(director.GetGenericBinding(GetOptionalNativeObject(key)));
}

void GetGraphHandle(System::Object* self, icall::PlayableHandleABI* graph)
{
    *graph = Director(self).GetGraphHandle();
}

System::Object* GetPlayableAsset(System::Object* self)
{
    const int32_t instanceID = Director(self).GetPlayableAssetInstanceID();
    return instanceID != 0 ? GetManagedObjectForInstanceID(instanceID) : nullptr;
}
} // namespace director_bindings

void RegisterPlayableDirectorInternalCalls()
{
    using namespace director_bindings;
    RegisterInternalCall<icall::PlayableDirector_set_time>(&SetTime);
    RegisterInternalCall<icall::PlayableDirector_get_time>(&GetTime);
    RegisterInternalCall<icall::PlayableDirector_Evaluate>(&Evaluate);
    RegisterInternalCall<icall::PlayableDirector_Play>(&Play);
    RegisterInternalCall<icall::PlayableDirector_Stop>(&Stop);
    RegisterInternalCall<icall::PlayableDirector_Pause>(&Pause);
    RegisterInternalCall<icall::PlayableDirector_GetReferenceValue_Injected>(&GetReferenceValue);
    RegisterInternalCall<icall::PlayableDirector_GetGenericBinding>(&GetGenericBinding);
    RegisterInternalCall<icall::PlayableDirector_GetWrapMode>(&GetWrapMode);
    RegisterInternalCall<icall::PlayableDirector_GetGraphHandle_Injected>(&GetGraphHandle);
    RegisterInternalCall<icall::PlayableDirector_Internal_GetPlayableAsset>(&GetPlayableAsset);
}

const InternalCallClassEntry kDirectorBindingClasses[] = {
    {"RederEngine.Playables.PlayableDirector", &RegisterPlayableDirectorInternalCalls},
};
const size_t kDirectorBindingClassCount = std::size(kDirectorBindingClasses);
