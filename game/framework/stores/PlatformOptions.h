// PlatformOptions: the option record of the running platform (the controls layout and the
// remembered answer of the level choice), one per platform in the option store.
#pragma once
#include "game/framework/stores/OptionRecord.h"

class PlatformOptions final : public OptionRecord
{
    REDER_CLASS(PlatformOptions, OptionRecord);
    static constexpr const char* kTypeName = "PlatformOptions";
    static constexpr const char* kFlagField = "flag";
    static constexpr const char* kValueField = "value";

    Ref<System::String> get_TypeName() override;
    Ref<BsonObject> ToBson() override;
    // A missing field keeps its current value; a missing flag is also logged, since every
    // written document has one.
    void ReadBson(const Ref<BsonObject>& document) override;

    bool flag;
    int32_t value;
};
