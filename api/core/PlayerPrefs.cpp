#include "api/core/PlayerPrefs.h"

#include "engine/scripting/bindings/PlayerPrefsABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
[[noreturn]] void ThrowPreferenceRefused()
{
    ThrowNew<PreferenceWriteException>(Str("Could not store preference value"));
}
} // namespace

bool PlayerPrefs::TrySetInt(Ref<System::String> key, int32_t value)
{
    return InternalCall<icall::PlayerPrefs_TrySetInt>()({key.Get()}, value);
}

bool PlayerPrefs::TrySetSetString(Ref<System::String> key, Ref<System::String> value)
{
    return InternalCall<icall::PlayerPrefs_TrySetSetString>()({key.Get()}, {value.Get()});
}

void PlayerPrefs::SetInt(Ref<System::String> key, int32_t value)
{
    if (!TrySetInt(key, value))
        ThrowPreferenceRefused();
}

void PlayerPrefs::SetString(Ref<System::String> key, Ref<System::String> value)
{
    if (!TrySetSetString(key, value))
        ThrowPreferenceRefused();
}

int32_t PlayerPrefs::GetInt(Ref<System::String> key, int32_t defaultValue)
{
    return InternalCall<icall::PlayerPrefs_GetInt>()({key.Get()}, defaultValue);
}

Ref<System::String> PlayerPrefs::GetString(Ref<System::String> key, Ref<System::String> defaultValue)
{
    return InternalCall<icall::PlayerPrefs_GetString>()({key.Get()}, {defaultValue.Get()});
}

Ref<System::String> PlayerPrefs::GetString(Ref<System::String> key)
{
    return GetString(key, Str(""));
}

bool PlayerPrefs::HasKey(Ref<System::String> key)
{
    return InternalCall<icall::PlayerPrefs_HasKey>()({key.Get()});
}

void PlayerPrefs::Save()
{
    InternalCall<icall::PlayerPrefs_Save>()();
}

REDER_CLASS_BEGIN(PreferenceWriteException, "RederEngine", "PreferenceWriteException")
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlayerPrefs, "RederEngine", "PlayerPrefs")
    REDER_METHOD(TrySetInt);
    REDER_METHOD(TrySetSetString);
    REDER_METHOD(SetInt);
    REDER_METHOD(SetString);
    REDER_STATIC_METHOD_SIGNATURE(GetInt, int32_t(Ref<System::String>, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(GetInt, int32_t(Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(GetString, Ref<System::String>(Ref<System::String>, Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(GetString, Ref<System::String>(Ref<System::String>));
    REDER_METHOD(HasKey);
    REDER_METHOD(Save);
    REDER_INTERNAL_CALL_SITE(icall::PlayerPrefs_TrySetInt);
    REDER_INTERNAL_CALL_SITE(icall::PlayerPrefs_TrySetSetString);
    REDER_INTERNAL_CALL_SITE(icall::PlayerPrefs_GetInt);
    REDER_INTERNAL_CALL_SITE(icall::PlayerPrefs_GetString);
    REDER_INTERNAL_CALL_SITE(icall::PlayerPrefs_HasKey);
    REDER_INTERNAL_CALL_SITE(icall::PlayerPrefs_Save);
REDER_CLASS_END()
} // namespace RederEngine
