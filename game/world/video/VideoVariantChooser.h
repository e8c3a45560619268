// VideoVariantChooser: which encoding of the full-screen intro video suits the screen: three
// aspect classes have a file each, and two more pick by the screen height among resolution
// classes (the closest listed height wins, the earlier one on a tie).
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"

class VideoVariantChooser final : public System::Object
{
    REDER_CLASS(VideoVariantChooser, System::Object);
    static constexpr int32_t kFileCount = 10;
    static constexpr int32_t kAspectCount = 5;
    using HeightTable = System::Collections::Generic::Dictionary<int32_t, int32_t>;

    void ctor();
    // The name of the listed ratio closest to width / height.
    Ref<System::String> ChooseAspect();
    Ref<System::String> Choose();
    // The class of the table's height closest to the screen height.
    static int32_t ClassFor(const Ref<HeightTable>& table, int32_t height);

    Ref<System::Array<System::String>> fileNames;
    Ref<System::Collections::Generic::List<float>> aspectRatios;
    Ref<System::Array<System::String>> aspectNames;
    Ref<HeightTable> heightsH1;
    Ref<HeightTable> heightsH2;
};
