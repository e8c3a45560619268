#include "game/presentation/settings/OptionSwitch.h"

#include "api/core/PlayerPrefs.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/SharedOptions.h"
#include "packages/ui-toolkit/core/Toggle.h"

namespace
{
void StoreSubtitles(bool on)
{
    Ref<OptionStore> store = OptionStore::get_Current();
    Ref<SharedOptions> shared = OptionStore::GetSharedOptions(store);
    if (!shared)
        shared = New<SharedOptions>();
    shared->flagA = on;
    OptionStore::SetSharedOptions(store, shared);
}
} // namespace

void OptionSwitch::Awake()
{
    if (!RederEngine::Object::OperatorBool(toggle))
        return;
    toggle->set_isOn(get_StoredOn());
    Ref<OptionSwitch> self = this;
    listener = BoolListener::FromLambda([self](bool on) { self->Store(on); });
    toggle->get_onValueChanged()->AddCallback(listener);
}

void OptionSwitch::OnEnable()
{
    ShowStored();
}

void OptionSwitch::ShowStored()
{
    if (RederEngine::Object::OperatorBool(toggle))
        toggle->set_isOn(get_StoredOn());
}

void OptionSwitch::ShowStoredEverywhere()
{
    Ref<System::Array<OptionSwitch>> shown = RederEngine::Object::FindObjectsOfTypeGeneric<OptionSwitch>();
    for (int32_t i = 0; i < shown->get_Length(); ++i)
        (*shown)[i]->ShowStored();
}

void OptionSwitch::OnDestroy()
{
    if (listener && RederEngine::Object::OperatorBool(toggle))
        toggle->get_onValueChanged()->RemoveCallback(listener);
    listener = nullptr;
}

bool OptionSwitch::get_StoredOn()
{
    if (option == kSoundEffects)
        return RederEngine::PlayerPrefs::GetInt(Str(GameDirector::kSecondVolumeKeyName), 100) != 0;
    Ref<SharedOptions> shared = OptionStore::GetSharedOptions(OptionStore::get_Current());
    return !shared || shared->get_ShowSubtitles();
}

void OptionSwitch::Store(bool on)
{
    if (on == get_StoredOn())
        return;
    if (option == kSoundEffects)
        GameDirector::ToggleVolume(GameDirector::kSecondVolumeKeyName);
    else
        StoreSubtitles(on);
    ShowStoredEverywhere();
}

REDER_CLASS_BEGIN(OptionSwitch, "", "OptionSwitch")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(toggle);
    REDER_FIELD(option);
    REDER_FIELD_ACCESS(listener, kFieldPrivate | kFieldNotSerialized);
    REDER_METHOD(Awake);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(ShowStored);
    REDER_METHOD(ShowStoredEverywhere);
    REDER_METHOD(get_StoredOn);
    REDER_METHOD(Store);
REDER_CLASS_END()
