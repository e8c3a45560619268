#include "engine/social/tests/SocialTestSupport.h"

#include <iterator>
#include <mutex>
#include "api/social/GameCenterModule.h"
#include "api/social/GameCenterPlatform.h"
#include "api/social/LocalSocialPlatform.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/player/PlayerScreenHooks.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/social/GameCenterBridge.h"
#include "engine/social/GcAchievements.h"
#include "engine/social/GcLocalUser.h"
#include "engine/social/bindings/GameCenterBindings.h"
#include "engine/render/bindings/TextureBindings.h"

namespace
{
std::vector<std::string> s_Trace;
std::vector<bool> s_FocusChanges;

void Record(const std::string& call)
{
    s_Trace.push_back(call);
}

void StartSocialScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LoadManagedAssembly(kGameCenterModuleAssembly);
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kGameCenterBindingClasses, kGameCenterBindingClasses + kGameCenterBindingClassCount);
        classes.push_back({"RederEngine.Texture", &RegisterTextureInternalCalls});
        classes.push_back({"RederEngine.Texture2D", &RegisterTexture2DInternalCalls});
        classes.push_back({"RederEngine.Experimental.Rendering.GraphicsFormatUtility", &RegisterGraphicsFormatUtilityInternalCalls});
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}
} // namespace

void SocialTest::SetUp()
{
    ResetGraphicsCaps();
    GetGraphicsCaps().maxTextureSize = 16384;
    // Scripts make plain colour textures: every format can be sampled.
    for (uint32_t& caps : GetGraphicsCaps().formatCaps)
        caps |= 1u << kUsageSample;
    SetGfxDevice(&m_Device);
    SetRealGfxDevice(&m_Device);
    StartSocialScripting();
    InstallManagedObjectBinding();
    m_Manager = NewObject<MonoManager>();
    m_Manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.GameCenterModule.dll"}, {2, 2, 2});
    {
        LogCapture quiet; // the managed API does not have every class the lookup tables name
        m_Manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    ResetManagedStatics();
    GameKitStandIn::SetSynchronous(true);
    UseGameKit(GameKitMode::Sample);
    ClearGameCenterCallbacks();
    SetGameCenterCallObserver(&Record);
    s_Trace.clear();
    s_FocusChanges.clear();
    // The player tells the cursor lock about every focus change, with or without a build.
    GetPlayerScreenHooks().setCursorLockSuspended = [](bool focus, uint32_t) { s_FocusChanges.push_back(focus); };
}

void SocialTest::TearDown()
{
    GetPlayerScreenHooks().setCursorLockSuspended = nullptr;
    SetGameCenterCallObserver(nullptr);
    ClearGameCenterCallbacks();
    UninstallManagedObjectBinding();
    DestroyObject(m_Manager);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}

void SocialTest::UseGameKit(GameKitMode mode)
{
    GameKitStandIn::Reset(mode);
    ForgetGameKit();
    GameCenter::GcLocalUser::GetInstance().Reset();
    GameCenter::GcAchievement::ResetBridgeState();
    GameKitStandIn::TakeCalls();
}

std::vector<bool> SocialTest::TakeFocusChanges()
{
    std::vector<bool> changes;
    changes.swap(s_FocusChanges);
    return changes;
}

std::vector<std::string> SocialTest::TakeTrace()
{
    std::vector<std::string> trace;
    trace.swap(s_Trace);
    return trace;
}

void SocialTest::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        RunNextGameCenterCallback();
}
