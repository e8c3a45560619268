// Where play resumes on this device, and the loading screen, notices and the shared element object.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/levels/MapFrame.h"
#include "game/framework/stores/DataStore.h"
#include "api/core/GameObject.h"


// A screen that stays up for its display duration of unscaled time while game time runs at 1.
class LoadingIndicator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LoadingIndicator, RederEngine::MonoBehaviour);
    static constexpr int32_t kTimeScaleSlot = 5;
    struct Statics
    {
        Ref<LoadingIndicator> instance;
    };
    void ctor() { displayDuration = 1.0f; }
    void Awake() { StaticsOf<LoadingIndicator>().instance = this; }
    void Update();
    static void SetProgress(float) {}
    // Refused while a screen shows, or when no indicator exists; the handler runs when it ends.
    static bool ShowScreen(Ref<System::Action> handler, Ref<System::Object> continuation);
    bool get_Showing() { return showing; }

    float displayDuration;
    Ref<System::Array<RederEngine::GameObject>> screens;
    Ref<System::Action> endHandler;
    Ref<System::Object> continuation;
    float endTime;
    bool showing;
};

class Notice final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Notice, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<Notice> instance;
    };
    // Queues a notice on the shared copy; the test answers through lastHandler. Without a shared
    // copy the notice is logged as lost.
    static void Show(Ref<System::String> title, Ref<System::Array<System::String>> buttons, Ref<System::ActionOf<int32_t>> handler, bool flag);
    Ref<System::String> lastTitle;
    Ref<System::ActionOf<int32_t>> lastHandler;
    int32_t shownCount;
};

// The one object that level elements share across scene loads.
class ElementSingleton final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ElementSingleton, RederEngine::MonoBehaviour);
    static constexpr const char* kObjectName = "ElementSingleton";
    struct Statics
    {
        Ref<ElementSingleton> instance;
    };
    // Makes it on first use, kept across scene loads.
    static void Ensure();
    static Ref<ElementSingleton> get_Instance() { return StaticsOf<ElementSingleton>().instance; }
};

// The place to resume play on this device, one record under the device key. Entries are closed
// BSON documents: the four address numbers and, when present, the map frame chain; no type named
// in a file is ever instantiated.
class ResumeStore final : public DataStore<ResumePoint>
{
    REDER_CLASS(ResumeStore, DataStore<ResumePoint>);
    static constexpr double kKeepSeconds = 1728000.0; // 20 days
    static constexpr const char* kDeviceKeyFile = "device-id";
    // A fresh store keyed by this device, opened on the location; old records are purged before
    // `loaded` hears of it.
    static Ref<ResumeStore> Load(const Ref<System::String>& location, const Ref<System::ActionOf<ResumeStore>>& loaded, bool useFiles, bool readOnly);
    // A random identifier kept in the persistent-data folder, made on first use; never the machine's.
    static Ref<System::String> DeviceKey();
    using DataStore<ResumePoint>::Get;
    Ref<ResumePoint> Get() { return Get(deviceKey, nullptr); }
    void Save(const Ref<MapFrame>& payload, const Ref<LevelAddress>& address);
    void Save(const Ref<LevelAddress>& address) { Save(nullptr, address); }
    // Drops the records set more than kKeepSeconds before now (UTC, as the stamps are).
    void PurgeOld(System::DateTime now);
    // The carried state's free-form value is not stored; everything else of the frame chain is.
    Ref<ResumePoint> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<ResumePoint>& value, const Ref<System::IO::Stream>& stream) override;
    Ref<System::String> deviceKey;

private:
    static Ref<System::String> StoredDeviceKey();
};
