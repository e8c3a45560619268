#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/PlayerPrefs.h"
#include "engine/scripting/bindings/PlayerPrefsABI.h"

namespace player_prefs_bindings
{
bool TrySetInt(ManagedStringRef key, int32_t value)
{
    ManagedStringArgument name(key);
    return PlayerPrefs::SetInt(name.Text(), value);
}

bool TrySetString(ManagedStringRef key, ManagedStringRef value)
{
    ManagedStringArgument name(key);
    ManagedStringArgument text(value);
    return PlayerPrefs::SetString(name.Text(), text.Text());
}

int32_t GetInt(ManagedStringRef key, int32_t defaultValue)
{
    ManagedStringArgument name(key);
    return PlayerPrefs::GetInt(name.Text(), defaultValue);
}

System::String* GetString(ManagedStringRef key, ManagedStringRef defaultValue)
{
    ManagedStringArgument name(key);
    ManagedStringArgument fallback(defaultValue);
    core::string text = PlayerPrefs::GetString(name.Text(), fallback.Text());
    return NewManagedStringWithLength(text.c_str(), int32_t(text.size()));
}

bool HasKey(ManagedStringRef key)
{
    ManagedStringArgument name(key);
    return PlayerPrefs::HasKey(name.Text());
}

void Save()
{
    PlayerPrefs::Sync();
}
} // namespace player_prefs_bindings

void RegisterPlayerPrefsInternalCalls()
{
    using namespace player_prefs_bindings;
    RegisterInternalCall<icall::PlayerPrefs_TrySetInt>(&TrySetInt);
    RegisterInternalCall<icall::PlayerPrefs_TrySetSetString>(&TrySetString);
    RegisterInternalCall<icall::PlayerPrefs_GetInt>(&GetInt);
    RegisterInternalCall<icall::PlayerPrefs_GetString>(&GetString);
    RegisterInternalCall<icall::PlayerPrefs_HasKey>(&HasKey);
    RegisterInternalCall<icall::PlayerPrefs_Save>(&Save);
}
