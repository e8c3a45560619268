#include "game/framework/stores/OptionRecord.h"

#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/BsonValue.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/framework/stores/SharedOptions.h"

Ref<BsonObject> OptionRecord::ToBson()
{
    Ref<BsonObject> document = New<BsonObject>();
    document->Add(Str(kTypeField), BsonValue::FromString(get_TypeName()));
    return document;
}

Ref<OptionRecord> OptionRecord::FromBson(const Ref<BsonObject>& document)
{
    const Ref<BsonValue> type = document->Get(Str(kTypeField), nullptr);
    const Ref<System::String> name = type ? type->get_AsString() : nullptr;
    Ref<OptionRecord> record;
    if (System::String::Equals(name, Str(PlatformOptions::kTypeName)))
        record = New<PlatformOptions>();
    else if (System::String::Equals(name, Str(SharedOptions::kTypeName)))
        record = New<SharedOptions>();
    else
        return nullptr;
    record->ReadBson(document);
    return record;
}

REDER_CLASS_BEGIN(OptionRecord, "", "OptionRecord")
    d.Flags(kTypeAttributePublic | kTypeAttributeAbstract);
    REDER_METHOD(get_TypeName);
    REDER_METHOD(ToBson);
    REDER_METHOD(ReadBson);
    REDER_METHOD(FromBson);
REDER_CLASS_END()
