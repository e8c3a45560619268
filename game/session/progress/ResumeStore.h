// Where play resumes on this device.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/levels/MapFrame.h"
#include "game/framework/stores/DataStore.h"
#include "api/core/GameObject.h"


// The place to resume play on this device, one record under the device key. Entries are closed
// BSON documents: the four address numbers and, when present, the map frame chain; no type named
// in a file is ever instantiated.
class ResumeStore final : public DataStore<ResumeEntry>
{
    REDER_CLASS(ResumeStore, DataStore<ResumeEntry>);
    static constexpr double kKeepSeconds = 1728000.0; // 20 days
    // A fresh store keyed by this device, opened on the location; old records are purged before
    // `loaded` hears of it.
    static Ref<ResumeStore> Load(const Ref<System::String>& location, const Ref<System::ActionOf<ResumeStore>>& loaded, bool useFiles, bool readOnly);
    // The engine's identifier of this device, so devices sharing a storage location keep their own
    // entries.
    static Ref<System::String> DeviceKey();
    using DataStore<ResumeEntry>::Get;
    Ref<ResumeEntry> Get() { return Get(deviceKey, nullptr); }
    void Save(const Ref<MapFrame>& payload, const Ref<LevelAddress>& address);
    void Save(const Ref<LevelAddress>& address) { Save(nullptr, address); }
    // Drops the records set more than kKeepSeconds before now (UTC, as the stamps are).
    void PurgeOld(System::DateTime now);
    // The carried state's free-form value is not stored; everything else of the frame chain is.
    Ref<ResumeEntry> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<ResumeEntry>& value, const Ref<System::IO::Stream>& stream) override;
    Ref<System::String> deviceKey;
};
