#include "game/services/assets/tests/ContentWebScripting.h"

#include <map>
#include <mutex>
#include <vector>
#include "api/animation/AnimationModule.h"
#include "api/assetbundle/AssetBundle.h"
#include "api/audio/AudioModule.h"
#include "api/core/CoreModule.h"
#include "api/jsonserialize/JsonUtility.h"
#include "api/particles/ParticleSystemModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "api/text/TextRenderingModule.h"
#include "api/ui/UIModule.h"
#include "api/web/WebRequestModule.h"
#include "engine/player/scenes/SceneManagerBindings.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/web/bindings/WebRequestBindings.h"
#include "game/assembly/GameAssembly.h"
#include "packages/ui-toolkit/core/UIToolkit.h"

void StartContentScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Every module the game's classes use, so none of them is left out.
        static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly, kJSONSerializeModuleAssembly,
                                                           kPhysics2DModuleAssembly, kPhysicsModuleAssembly, kWebRequestModuleAssembly, kWebRequestWWWModuleAssembly,
                                                           kParticleSystemModuleAssembly, kAnimationModuleAssembly, kUIModuleAssembly, kTextRenderingModuleAssembly,
                                                           kUIToolkitAssembly, kAudioModuleAssembly, kGameAssembly};
        RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
        RuntimeInitialize("Reder Root Domain");
        static ManagedAssemblyTable table;
        table.Open({kWebRequestModuleAssembly.fileName}, {1});
        SetManagedAssemblyTable(&table);
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kWebRequestBindingClasses, kWebRequestBindingClasses + kWebRequestBindingClassCount);
        classes.push_back({"RederEngine.AsyncOperation", &RegisterAsyncOperationInternalCalls}); // as the player's: operations are released
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
        // No player runs here: the notice handler's clock is held at the start, and objects are
        // not kept across scene loads.
        EnterInternalCallOf<icall::Time_get_realtimeSinceStartup>([] { return 0.0f; });
        EnterInternalCallOf<icall::Application_get_isPlaying>([] { return false; });
        // Components here have no engine object: their enabled flags are kept by managed object.
        static std::map<System::Object*, bool> enabled;
        EnterInternalCallOf<icall::Behaviour_get_enabled>([](System::Object* self) { return enabled[self]; });
        EnterInternalCallOf<icall::Behaviour_set_enabled>([](System::Object* self, bool value) { enabled[self] = value; });
    });
}

