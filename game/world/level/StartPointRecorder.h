// Records start points, with the keyed data records and their buffers.
#pragma once
#include "game/framework/containers/SlotList.h"
#include "game/session/wiring/IInputReceiver.h"
#include "api/core/Transform.h"

// Input 1 switches it off, any other on; each switching on notes the world position and time.
class StartPointRecorder final : public RederEngine::MonoBehaviour, public IInputReceiver
{
    REDER_CLASS(StartPointRecorder, RederEngine::MonoBehaviour);
    void Awake();
    void Start() { set_enabled(false); }
    void OnEnable();
    void Update() {}
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<RederEngine::Transform> cachedTransform;
    float startTime;
    RederEngine::Vector3 startPosition;
};

// A data record of the game's keyed lists; records of kind 8 carry two working buffers.
class DataRecord final : public System::Object
{
    REDER_CLASS(DataRecord, System::Object);
    static constexpr int32_t kBufferedKind = 8;
    void PrepareBuffers();

    int32_t kind;
    int32_t length;
    Ref<System::Array<uint8_t>> front;
    Ref<System::Array<uint8_t>> back;
};

class DataRecordList final : public SlotList<DataRecord>
{
    REDER_CLASS(DataRecordList, SlotList<DataRecord>);
};

class RecordBufferPreparer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RecordBufferPreparer, RederEngine::MonoBehaviour);
    // A missing record is a null reference that ends the walk.
    void Start();

    Ref<DataRecordList> records;
};
