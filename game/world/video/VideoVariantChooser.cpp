#include "game/world/video/VideoVariantChooser.h"

#include <cmath>
#include <cstdlib>
#include "api/core/Screen.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
// The first three aspect names have a file of their own; the fourth picks from H1, any other H2.
constexpr const char* kAspectNames[VideoVariantChooser::kAspectCount] = {"4x3", "3x2", "16x10", "16x9", "19.5x9"};
constexpr float kAspectRatios[VideoVariantChooser::kAspectCount] = {4.0f / 3.0f, 3.0f / 2.0f, 16.0f / 10.0f, 16.0f / 9.0f, 19.5f / 9.0f};
constexpr const char* kFileNames[VideoVariantChooser::kFileCount] = {
    "intro.webm",        "intro_4x3.webm",    "intro_3x2.webm",    "intro_16x10.webm",  "intro_class4.webm",
    "intro_class5.webm", "intro_class6.webm", "intro_class7.webm", "intro_class8.webm", "intro_class9.webm",
};
constexpr int32_t kH1[][2] = {{0, 7}, {5120, 4}, {4096, 5}, {3840, 5}, {2560, 6}, {2208, 6}, {1920, 7}, {1366, 7}, {1334, 7}, {1136, 7}};
constexpr int32_t kH2[][2] = {{0, 9}, {2880, 8}, {2560, 8}, {2304, 8}, {1440, 9}, {1280, 9}};

template<size_t N>
Ref<VideoVariantChooser::HeightTable> MakeTable(const int32_t (&rows)[N][2])
{
    Ref<VideoVariantChooser::HeightTable> table = New<VideoVariantChooser::HeightTable>();
    for (const auto& row : rows)
        table->Add(row[0], row[1]);
    return table;
}
} // namespace

void VideoVariantChooser::ctor()
{
    fileNames = System::Array<System::String>::New(kFileCount);
    for (int32_t i = 0; i < kFileCount; ++i)
        (*fileNames)[i] = Str(kFileNames[i]);
    aspectRatios = New<System::Collections::Generic::List<float>>();
    aspectNames = System::Array<System::String>::New(kAspectCount);
    for (int32_t i = 0; i < kAspectCount; ++i)
    {
        aspectRatios->Add(kAspectRatios[i]);
        (*aspectNames)[i] = Str(kAspectNames[i]);
    }
    heightsH1 = MakeTable(kH1);
    heightsH2 = MakeTable(kH2);
}

Ref<System::String> VideoVariantChooser::ChooseAspect()
{
    const float aspect = float(RederEngine::Screen::get_width()) / float(RederEngine::Screen::get_height());
    int32_t best = 0;
    for (int32_t i = 1; i < aspectRatios->get_Count(); ++i)
        if (std::fabs(aspect - (*aspectRatios)[i]) < std::fabs(aspect - (*aspectRatios)[best]))
            best = i;
    return (*aspectNames)[best];
}

int32_t VideoVariantChooser::ClassFor(const Ref<HeightTable>& table, int32_t height)
{
    int64_t bestDistance = INT64_MAX;
    int32_t chosen = 7;
    for (const auto& pair : *table)
    {
        const int64_t distance = std::llabs(int64_t(height) - pair.key);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            chosen = pair.value;
        }
    }
    return chosen;
}

Ref<System::String> VideoVariantChooser::Choose()
{
    const Ref<System::String> aspect = ChooseAspect();
    for (int32_t i = 0; i < 3; ++i)
        if (System::String::Equals(aspect, (*aspectNames)[i]))
            return (*fileNames)[i + 1];
    const bool first = System::String::Equals(aspect, (*aspectNames)[3]);
    const int32_t chosenClass = ClassFor(first ? heightsH1 : heightsH2, RederEngine::Screen::get_height());
    return (*fileNames)[chosenClass >= 4 && chosenClass <= 9 ? chosenClass : 7];
}

REDER_CLASS_BEGIN(VideoVariantChooser, "", "VideoVariantChooser")
    REDER_FIELD(fileNames);
    REDER_FIELD(aspectRatios);
    REDER_FIELD(aspectNames);
    REDER_FIELD(heightsH1);
    REDER_FIELD(heightsH2);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ChooseAspect);
    REDER_METHOD(Choose);
    REDER_METHOD(ClassFor);
REDER_CLASS_END()
