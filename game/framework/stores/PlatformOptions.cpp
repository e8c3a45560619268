#include "game/framework/stores/PlatformOptions.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/BsonValue.h"

Ref<System::String> PlatformOptions::get_TypeName()
{
    return Str(kTypeName);
}

Ref<BsonObject> PlatformOptions::ToBson()
{
    Ref<BsonObject> document = OptionRecord::ToBson();
    document->Add(Str(kFlagField), BsonValue::FromInt32(flag ? 1 : 0));
    document->Add(Str(kValueField), BsonValue::FromInt32(value));
    return document;
}

void PlatformOptions::ReadBson(const Ref<BsonObject>& document)
{
    if (const Ref<BsonValue> stored = document->Get(Str(kFlagField), nullptr))
        flag = stored->get_AsInt32() != 0;
    else
        RederEngine::Debug::LogWarning(Str("PlatformOptions: the stored record has no flag; the current one is kept"));
    if (const Ref<BsonValue> stored = document->Get(Str(kValueField), nullptr))
        value = stored->get_AsInt32();
}

REDER_CLASS_BEGIN(PlatformOptions, "", "PlatformOptions")
    REDER_FIELD(flag);
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_TypeName);
    REDER_METHOD(ToBson);
    REDER_METHOD(ReadBson);
REDER_CLASS_END()
