#include "game/sample/BankProbe.h"

#include <cstdio>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"

void BankProbe::ctor()
{
    initBank = Str("Init.bnk");
    levelBank = Str("Level.bnk");
}

void BankProbe::Update()
{
    ++m_Updates;
    if (m_Updates == 4)
        std::printf("unload %s %d\n", levelBank->ToUtf8().c_str(), AkSoundEngine::UnloadBank(levelBank));
    if (m_Updates != 1)
        return;
    uint32_t id = 0;
    std::printf("bank %s %d\n", initBank->ToUtf8().c_str(), AkSoundEngine::LoadBank(initBank, id));
    const int32_t level = AkSoundEngine::LoadBank(levelBank, id);
    int32_t objects = 0;
    int32_t media = 0;
    AkSoundEngine::GetBankContents(id, objects, media);
    std::printf("bank %s %d objects %d media %d\n", levelBank->ToUtf8().c_str(), level, objects, media);
    std::printf("bank %s %d\n", levelBank->ToUtf8().c_str(), AkSoundEngine::LoadBank(levelBank, id));
    const std::string levelName = levelBank->ToUtf8();
    AkSoundEngine::PostEvent(SoundKitNameID("Play_" + levelName.substr(0, levelName.rfind('.'))), get_gameObject());
}

REDER_CLASS_BEGIN(BankProbe, "", "BankProbe")
    REDER_FIELD(initBank);
    REDER_FIELD(levelBank);
    REDER_FIELD_ACCESS(m_Updates, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
REDER_CLASS_END()
