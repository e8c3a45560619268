#include "game/world/level/StartPointRecorder.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedDateTime.h"

using System::DateTime;

void StartPointRecorder::Awake()
{
    cachedTransform = get_transform();
}

void StartPointRecorder::OnEnable()
{
    startPosition = cachedTransform->get_position();
    startTime = RederEngine::Time::get_time();
}

Ref<System::Object> StartPointRecorder::HandleInput(int32_t inputId, Ref<System::Object>)
{
    set_enabled(inputId != 1);
    return nullptr;
}

void DataRecord::PrepareBuffers()
{
    if (kind != kBufferedKind)
        return;
    front = System::Array<uint8_t>::New(length);
    back = System::Array<uint8_t>::New(length);
}

void RecordBufferPreparer::Start()
{
    for (int32_t i = 0; i < records->get_Count(); ++i)
    {
        Ref<DataRecord> record = records->get_Item(i);
        if (!record)
            ThrowNew<System::NullReferenceException>(Str("a data record list with an empty entry"));
        record->PrepareBuffers();
    }
}

REDER_CLASS_BEGIN(StartPointRecorder, "", "StartPointRecorder")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(startTime);
    REDER_FIELD(startPosition);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Update);
    REDER_METHOD(HandleInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DataRecord, "", "DataRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(length);
    REDER_FIELD(front);
    REDER_FIELD(back);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PrepareBuffers);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DataRecordList, "", "DataRecordList")
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecordBufferPreparer, "", "RecordBufferPreparer")
    REDER_FIELD(records);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
REDER_CLASS_END()
