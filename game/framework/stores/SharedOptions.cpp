#include "game/framework/stores/SharedOptions.h"

#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/BsonValue.h"

Ref<System::String> SharedOptions::get_TypeName()
{
    return Str(kTypeName);
}

Ref<BsonObject> SharedOptions::ToBson()
{
    Ref<BsonObject> document = OptionRecord::ToBson();
    Ref<BsonArray> list = New<BsonArray>();
    for (int32_t id : *ids)
        list->Add(BsonValue::FromInt32(id));
    document->Add(Str(kIdsField), list);
    document->Add(Str(kFlagBField), BsonValue::FromInt32(flagB ? 1 : 0));
    document->Add(Str(kFlagAField), BsonValue::FromInt32(flagA ? 1 : 0));
    document->Add(Str(kNumberField), BsonValue::FromInt32(number));
    return document;
}

namespace
{
bool ReadSwitch(const Ref<BsonObject>& document, const char* field, bool current)
{
    const Ref<BsonValue> stored = document->Get(Str(field), nullptr);
    return stored ? stored->get_AsInt32() != 0 : current;
}
} // namespace

void SharedOptions::ReadBson(const Ref<BsonObject>& document)
{
    ids->Clear();
    if (const Ref<BsonValue> list = document->Get(Str(kIdsField), nullptr); list && list->get_Kind() == BsonValueKind::Array)
    {
        const Ref<BsonArray> array = Cast<BsonArray>(list);
        for (int32_t i = 0; i < array->get_Count(); ++i)
            ids->Add(array->get_Item(i)->get_AsInt32());
    }
    flagB = ReadSwitch(document, kFlagBField, flagB);
    flagA = ReadSwitch(document, kFlagAField, flagA);
    const Ref<BsonValue> stored = document->Get(Str(kNumberField), nullptr);
    number = stored ? stored->get_AsInt32() : 0;
}

REDER_CLASS_BEGIN(SharedOptions, "", "SharedOptions")
    REDER_FIELD(ids);
    REDER_FIELD(flagB);
    REDER_FIELD(flagA);
    REDER_FIELD(number);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_TypeName);
    REDER_METHOD(ToBson);
    REDER_METHOD(ReadBson);
    REDER_METHOD(get_ShowSubtitles);
REDER_CLASS_END()
