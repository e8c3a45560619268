// SharedOptions: the option record every platform shares: a set of ids, two switches and a
// number.
#pragma once
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "game/framework/stores/OptionRecord.h"

class SharedOptions final : public OptionRecord
{
    REDER_CLASS(SharedOptions, OptionRecord);
    static constexpr const char* kTypeName = "SharedOptions";
    static constexpr const char* kIdsField = "ids";
    static constexpr const char* kFlagBField = "flagB";
    static constexpr const char* kFlagAField = "flagA";
    static constexpr const char* kNumberField = "number";

    void ctor()
    {
        ids = New<System::Collections::Generic::HashSet<int32_t>>();
        flagA = true;
    }
    Ref<System::String> get_TypeName() override;
    Ref<BsonObject> ToBson() override;
    // The switches keep their values when missing; a missing number reads 0.
    void ReadBson(const Ref<BsonObject>& document) override;
    // flagA is the player's subtitle choice, on until turned off.
    bool get_ShowSubtitles() { return flagA; }

    Ref<System::Collections::Generic::HashSet<int32_t>> ids;
    bool flagB;
    bool flagA;
    int32_t number;
};
