#include "game/world/sound/SoundBankManager.h"

#include "api/core/Input.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/audio/SoundKit.h"
#include "game/services/input/FolderCopy.h"
#include "game/session/config/GameConfig.h"

void SoundBankManager::Start()
{
    // The banks first: a scene without the configuration still has its sound.
    LoadAll();
    StaticsOf<SoundBankManager>().Instance = this;
    Ref<FolderCopy> folderCopy = GameConfig::get_Instance()->folderCopy;
    set_enabled(folderCopy && folderCopy->enabled);
}

Ref<SoundBankManager> SoundBankManager::get_Instance()
{
    return StaticsOf<SoundBankManager>().Instance;
}

void SoundBankManager::LoadAll()
{
    for (const Ref<SoundBankName>& package : *packageNames)
    {
        uint32_t packageId = 0;
        AkSoundEngine::LoadFilePackage(package->name, packageId);
    }
    for (const Ref<SoundBankName>& bank : *bankNames)
        AkBankManager::LoadBank(bank->name);
}

void SoundBankManager::UnloadAll()
{
    AkSoundEngine::UnloadAllFilePackages();
    for (const Ref<SoundBankName>& bank : *bankNames)
        AkBankManager::UnloadBank(bank->name);
}

void SoundBankManager::Update()
{
    Step(RederEngine::Input::GetKeyDown(kReloadKey));
}

void SoundBankManager::Step(bool keyDown)
{
    if (keyDown && reloadCountdown <= 0)
    {
        GameConfig::get_Instance()->folderCopy->Run();
        UnloadAll();
        reloadCountdown = kReloadFrames;
        return;
    }
    if (reloadCountdown <= 0 || --reloadCountdown > 0)
        return;
    LoadAll();
    if (reloadListeners)
        reloadListeners->Invoke();
}

void SoundBankManager::AddReloadListener(Ref<System::Action> handler)
{
    System::AddHandlerAtomically(reloadListeners, handler);
}

void SoundBankManager::RemoveReloadListener(Ref<System::Action> handler)
{
    System::RemoveHandlerAtomically(reloadListeners, handler);
}

REDER_CLASS_BEGIN(SoundBankName, "", "SoundBankName")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SoundBankManager, "", "SoundBankManager")
    REDER_STATICS();
    REDER_STATIC_FIELD(Instance);
    REDER_FIELD(packageNames);
    REDER_FIELD(bankNames);
    REDER_FIELD(reloadListeners);
    REDER_FIELD(reloadCountdown);
    REDER_METHOD(Start);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(Update);
    REDER_METHOD(Step);
    REDER_METHOD(LoadAll);
    REDER_METHOD(UnloadAll);
    REDER_METHOD(AddReloadListener);
    REDER_METHOD(RemoveReloadListener);
    REDER_METHOD(get_Instance);
REDER_CLASS_END()
