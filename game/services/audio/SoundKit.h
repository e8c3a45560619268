// The sound kit's managed face, recording: every call is kept as a line "FRAME CALL ARGS" (the
// rendered frame, the call's name, its arguments, objects by name) that tests and the player read,
// and then reaches the kit: posts and stops, game objects and their positions, switches, game
// parameters, file packages and base paths. Playing IDs count up from 1; a call answers the kit's
// result code, or the code a test has set for it (the kit is then not called).
// Banks by name go through the reference-counted bank manager.
#pragma once
#include <string>
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"

// The kit's ID of a name: 32-bit FNV-1 of its bytes, A to Z lower-cased.
uint32_t SoundKitNameID(const std::string& name);

class AkSoundEngine final : public System::Object
{
    REDER_CLASS(AkSoundEngine, System::Object);

    static constexpr int32_t kSuccess = 1;
    static constexpr int32_t kFail = 2;
    // Without a reader the log keeps at most this many lines, dropping the older half.
    static constexpr int32_t kLogLimit = 10000;

    struct Statics
    {
        Ref<System::Collections::Generic::List<RederEngine::GameObject>> known;
        Ref<System::Collections::Generic::List<uint32_t>> postedEvents;
        Ref<System::Collections::Generic::List<RederEngine::GameObject>> postedOn;
        Ref<System::Collections::Generic::List<System::String>> log;
        // Result codes that tests set, by call name.
        Ref<System::Collections::Generic::Dictionary<System::String, int32_t>> results;
        Ref<System::Collections::Generic::Dictionary<System::String, int32_t>> bankCounts;
        uint32_t lastPlayingId;
    };

    // Registers the object when needed and posts the event on it in the kit; the playing ID.
    static uint32_t PostEvent(uint32_t eventId, Ref<RederEngine::GameObject> gameObject);
    // By name: the kit's event of that name's ID (SoundKitNameID).
    static uint32_t PostEvent(Ref<System::String> eventName, Ref<RederEngine::GameObject> gameObject);
    // Stops one playing instance, without a fade.
    static int32_t StopPlayingID(uint32_t playingId);
    static int32_t StopAll(Ref<RederEngine::GameObject> gameObject);
    static bool IsKnownObject(Ref<RederEngine::GameObject> gameObject);
    static void RegisterObject(Ref<RederEngine::GameObject> gameObject);
    static int32_t RegisterGameObj(Ref<RederEngine::GameObject> gameObject, Ref<System::String> name);
    static int32_t UnregisterGameObj(Ref<RederEngine::GameObject> gameObject);
    static int32_t SetObjectPosition(Ref<RederEngine::GameObject> gameObject, RederEngine::Vector3 position, RederEngine::Vector3 front,
                                     RederEngine::Vector3 top);
    // Names go to the kit as their IDs (SoundKitNameID); without an object the switch is global.
    static int32_t SetSwitch(Ref<System::String> group, Ref<System::String> state, Ref<RederEngine::GameObject> gameObject);
    static int32_t SetSwitch(uint32_t group, uint32_t state, Ref<RederEngine::GameObject> gameObject);
    // A global game parameter (recorded as SetRTPCValue).
    static void SetGameParameter(Ref<System::String> name, float value);
    static int32_t LoadFilePackage(Ref<System::String> name, uint32_t& packageId);
    static int32_t UnloadAllFilePackages();
    static int32_t AddBasePath(Ref<System::String> folder);
    // Banks by file name, through the engine's bank reader: the kit's result code (1, or 69 for a
    // bank loaded already, ...); the bank's ID is written in every case.
    static int32_t LoadBank(Ref<System::String> name, uint32_t& bankID);
    static int32_t UnloadBank(Ref<System::String> name);
    // How many objects and media a loaded bank holds; false when it is not loaded.
    static bool GetBankContents(uint32_t bankID, int32_t& objects, int32_t& media);

    // The recording: lines so far (the log starts over), a call's result code, bank references.
    static Ref<System::Collections::Generic::List<System::String>> TakeLog();
    static void SetResult(Ref<System::String> call, int32_t code);
    static int32_t BankReferences(Ref<System::String> name);
};

// The integration's bank manager: a bank loaded twice must be unloaded twice; the kit sees the
// first load and the last unload.
class AkBankManager final : public System::Object
{
    REDER_CLASS(AkBankManager, System::Object);
    static void LoadBank(Ref<System::String> name);
    static void UnloadBank(Ref<System::String> name);
};

// Adding it to a GameObject registers that object with the kit.
class SoundKitObject final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SoundKitObject, RederEngine::MonoBehaviour);
    void Awake();
};
