#include "game/sample/BankProbe.h"

#include <cstdio>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/audio/SoundKit.h"

void BankProbe::ctor()
{
    initBank = Str("Init.bnk");
    levelBank = Str("Level.bnk");
}

void BankProbe::Update()
{
    if (m_Done)
        return;
    m_Done = true;
    uint32_t id = 0;
    std::printf("bank %s %d\n", initBank->ToUtf8().c_str(), AkSoundEngine::LoadBank(initBank, id));
    const int32_t level = AkSoundEngine::LoadBank(levelBank, id);
    int32_t objects = 0;
    int32_t media = 0;
    AkSoundEngine::GetBankContents(id, objects, media);
    std::printf("bank %s %d objects %d media %d\n", levelBank->ToUtf8().c_str(), level, objects, media);
    std::printf("bank %s %d\n", levelBank->ToUtf8().c_str(), AkSoundEngine::LoadBank(levelBank, id));
    std::printf("unload %s %d\n", levelBank->ToUtf8().c_str(), AkSoundEngine::UnloadBank(levelBank));
}

REDER_CLASS_BEGIN(BankProbe, "", "BankProbe")
    REDER_FIELD(initBank);
    REDER_FIELD(levelBank);
    REDER_FIELD_ACCESS(m_Done, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
REDER_CLASS_END()
