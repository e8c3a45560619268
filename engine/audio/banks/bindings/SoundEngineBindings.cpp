#include "engine/audio/banks/bindings/SoundEngineBindings.h"

#include <iterator>
#include <memory>
#include "engine/audio/banks/BankManager.h"
#include "engine/audio/banks/MusicHandler.h"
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
        manager = std::make_unique<BankManager>(BankManager::Variant::Direct);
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
}

const InternalCallClassEntry kSoundEngineBindingClasses[] = {
    {"AkSoundEngine", &RegisterSoundEngineInternalCalls},
};
const size_t kSoundEngineBindingClassCount = std::size(kSoundEngineBindingClasses);
