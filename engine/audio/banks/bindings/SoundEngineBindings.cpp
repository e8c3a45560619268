#include "engine/audio/banks/bindings/SoundEngineBindings.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/banks/BankManager.h"
#include "engine/audio/banks/MusicHandler.h"
#include "engine/audio/banks/PackageFileLocation.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/audio/banks/bindings/SoundEngineABI.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/ApplicationFolders.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

namespace
{
std::unique_ptr<BankManager>& ManagerSlot()
{
    static std::unique_ptr<BankManager> manager;
    return manager;
}

RuntimeInitializeAndCleanup s_BankManagerCleanUp(nullptr, [](void*) {
    if (ManagerSlot() != nullptr)
        ManagerSlot()->Terminate();
    ManagerSlot().reset();
});

int32_t LoadBank(ManagedStringRef name, uint32_t* bankID)
{
    const core::string text = name.ToCoreString();
    *bankID = BankManager::BankIDFromName(text.c_str());
    return PlayerBankManager().LoadBank(text.c_str(), nullptr);
}

int32_t UnloadBank(ManagedStringRef name)
{
    const core::string text = name.ToCoreString();
    return PlayerBankManager().UnloadBank(BankManager::BankIDFromName(text.c_str()), nullptr);
}

bool GetBankContents(uint32_t bankID, int32_t* objects, int32_t* media)
{
    LoadedBank* bank = PlayerBankManager().FindBank(bankID);
    *objects = bank != nullptr ? int32_t(bank->objects.size()) : 0;
    *media = bank != nullptr ? int32_t(bank->mediaCount) : 0;
    return bank != nullptr;
}
// Opens by name and ID look into the loaded packages first, then the kit's base paths.
struct PackageLayer
{
    AK::PackageFileLocation location{AK::GetStreamManager()};
    std::vector<uint32_t> loaded;
};
PackageLayer& Packages()
{
    static PackageLayer layer;
    return layer;
}

int32_t RegisterGameObj(uint64_t gameObjectID, ManagedStringRef name)
{
    return AK::RegisterGameObj(gameObjectID, name.ToCoreString().c_str());
}

int32_t SetPosition(uint64_t gameObjectID, const float* positionFrontTop)
{
    AK::SoundPosition position;
    AK::SoundVector* vectors[3] = {&position.position, &position.front, &position.top};
    for (int i = 0; i < 3; ++i)
        *vectors[i] = AK::SoundVector{positionFrontTop[3 * i], positionFrontTop[3 * i + 1], positionFrontTop[3 * i + 2]};
    return AK::SetPosition(gameObjectID, position);
}

int32_t LoadFilePackage(ManagedStringRef name, uint32_t* packageID)
{
    PlayerBankManager();
    const core::string text = name.ToCoreString();
    *packageID = 0;
    const int32_t result = Packages().location.LoadPackage(text.c_str(), packageID);
    if (result == AK::ResultSuccess)
        Packages().loaded.push_back(*packageID);
    else
        ErrorString(("Sound kit: file package \"" + std::string(text.c_str()) + "\" could not be loaded (result " + std::to_string(result) + ")").c_str());
    return result;
}

int32_t UnloadAllFilePackages()
{
    for (uint32_t id : Packages().loaded)
        Packages().location.UnloadPackage(id);
    Packages().loaded.clear();
    return AK::ResultSuccess;
}

int32_t AddBasePath(ManagedStringRef folder)
{
    const core::string text = folder.ToCoreString();
    const int32_t result = AK::AddBasePath(text.c_str());
    if (result != AK::ResultSuccess)
        ErrorString(("Sound kit: base path \"" + std::string(text.c_str()) + "\" is not a folder (result " + std::to_string(result) + ")").c_str());
    return result;
}

int32_t PostEvent(uint32_t eventID, uint64_t gameObjectID, uint32_t playingID)
{
    // The bank manager serves the voices their media: it exists before the first voice starts.
    PlayerBankManager();
    return AK::PostEvent(eventID, gameObjectID, playingID);
}
} // namespace

BankManager& PlayerBankManager()
{
    std::unique_ptr<BankManager>& manager = ManagerSlot();
    if (manager == nullptr)
    {
        AK::SetBasePath((GetStreamingAssetsPath() + "/Audio").c_str());
        static MusicHandler music;
        AK::SetStreamManager(&Packages().location);
        manager = std::make_unique<BankManager>(AK::BankManagerRunsOwnThread() ? BankManager::Variant::Queued : BankManager::Variant::Direct);
        manager->SetHierarchyExtension(&music);
        manager->Initialise();
    }
    return *manager;
}

void RegisterSoundEngineInternalCalls()
{
    RegisterInternalCall<icall::AkSoundEngine_LoadBank>(&LoadBank);
    RegisterInternalCall<icall::AkSoundEngine_UnloadBank>(&UnloadBank);
    RegisterInternalCall<icall::AkSoundEngine_GetBankContents>(&GetBankContents);
    RegisterInternalCall<icall::AkSoundEngine_PostEvent>(&PostEvent);
    RegisterInternalCall<icall::AkSoundEngine_StopPlayingID>(&AK::StopPlayingID);
    RegisterInternalCall<icall::AkSoundEngine_StopAll>(&AK::StopAll);
    RegisterInternalCall<icall::AkSoundEngine_RegisterGameObj>(&RegisterGameObj);
    RegisterInternalCall<icall::AkSoundEngine_UnregisterGameObj>(&AK::UnregisterGameObj);
    RegisterInternalCall<icall::AkSoundEngine_SetPosition>(&SetPosition);
    RegisterInternalCall<icall::AkSoundEngine_SetSwitch>(&AK::SetSwitch);
    RegisterInternalCall<icall::AkSoundEngine_SetRTPCValue>(&AK::SetRTPCValue);
    RegisterInternalCall<icall::AkSoundEngine_LoadFilePackage>(&LoadFilePackage);
    RegisterInternalCall<icall::AkSoundEngine_UnloadAllFilePackages>(&UnloadAllFilePackages);
    RegisterInternalCall<icall::AkSoundEngine_AddBasePath>(&AddBasePath);
}

const InternalCallClassEntry kSoundEngineBindingClasses[] = {
    {"AkSoundEngine", &RegisterSoundEngineInternalCalls},
};
const size_t kSoundEngineBindingClassCount = std::size(kSoundEngineBindingClasses);
