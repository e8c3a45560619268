// Internal calls of the sound kit's managed face (the game's AkSoundEngine): banks loaded and
// unloaded by name through the player's bank manager, what a loaded bank holds, events posted on
// game objects, the objects' registration, positions, switches and game parameters, and the file
// packages and base paths banks are found through.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

#define REDER_SOUND_ENGINE_CALL(Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(AkSoundEngine_##Name, "AkSoundEngine::" #Name, Parameters, __VA_ARGS__)

namespace icall
{
// The kit's result code; the bank's ID is written even when the bank was loaded already (69).
REDER_SOUND_ENGINE_CALL(LoadBank, "(System.String,System.UInt32&)", int32_t(ManagedStringRef name, uint32_t* bankID));
REDER_SOUND_ENGINE_CALL(UnloadBank, "(System.String)", int32_t(ManagedStringRef name));
// False for a bank that is not loaded.
REDER_SOUND_ENGINE_CALL(GetBankContents, "(System.UInt32,System.Int32&,System.Int32&)", bool(uint32_t bankID, int32_t* objects, int32_t* media));
// Posts the event on the game object (its sound-kit ID, 0 for none) under the playing ID the
// integration gave it; the kit's result code (15: the event is not loaded).
REDER_SOUND_ENGINE_CALL(PostEvent, "(System.UInt32,System.UInt64,System.UInt32)", int32_t(uint32_t eventID, uint64_t gameObjectID, uint32_t playingID));
REDER_SOUND_ENGINE_CALL(StopPlayingID, "(System.UInt32)", void(uint32_t playingID));
// The object's sound-kit ID; every object's voices for ~0.
REDER_SOUND_ENGINE_CALL(StopAll, "(System.UInt64)", void(uint64_t gameObjectID));
// Game objects by their sound-kit ID; ~0 names every object (global switches and parameters).
REDER_SOUND_ENGINE_CALL(RegisterGameObj, "(System.UInt64,System.String)", int32_t(uint64_t gameObjectID, ManagedStringRef name));
REDER_SOUND_ENGINE_CALL(UnregisterGameObj, "(System.UInt64)", int32_t(uint64_t gameObjectID));
REDER_SOUND_ENGINE_CALL(SetPosition, "(System.UInt64,System.Single[])", int32_t(uint64_t gameObjectID, const float* positionFrontTop));
REDER_SOUND_ENGINE_CALL(SetSwitch, "(System.UInt32,System.UInt32,System.UInt64)", int32_t(uint32_t group, uint32_t state, uint64_t gameObjectID));
REDER_SOUND_ENGINE_CALL(SetRTPCValue, "(System.UInt32,System.Single,System.UInt64)", int32_t(uint32_t parameter, float value, uint64_t gameObjectID));
// File packages and base paths of the kit's file layer; failures are logged.
REDER_SOUND_ENGINE_CALL(LoadFilePackage, "(System.String,System.UInt32&)", int32_t(ManagedStringRef name, uint32_t* packageID));
REDER_SOUND_ENGINE_CALL(UnloadAllFilePackages, "()", int32_t());
REDER_SOUND_ENGINE_CALL(AddBasePath, "(System.String)", int32_t(ManagedStringRef folder));
} // namespace icall
