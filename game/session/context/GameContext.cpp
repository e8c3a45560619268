#include "game/session/context/GameContext.h"

#include <cmath>
#include <cstring>
#include "api/core/Handheld.h"
#include "api/core/Screen.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"

GameContext::Statics& GameContext::StaticsOfContext()
{
    return StaticsOf<GameContext>();
}

Ref<GameContext> GameContext::get_Instance()
{
    Statics& statics = StaticsOfContext();
    if (statics.instance.Get() != nullptr)
        return statics.instance;
    Ref<GameContext> context = New<GameContext>();
    // With an upward gravity the ratios are negative and their roots NaN, as the tuning expects.
    const float gravityY = RederEngine::Physics2D::get_gravity().y;
    context->gravityRatioA = gravityY / -9.81f;
    context->gravityRatioB = gravityY / -25.0f;
    context->gravityRootA = std::sqrt(context->gravityRatioA);
    context->gravityRootB = std::sqrt(context->gravityRatioB);
    context->keyedPools = New<KeyedRecycler>(Ref<RecyclerFactory>());
    context->prefabPools = New<ObjectRecycler>();
    Ref<EntryTable> table = get_Registry();
    if (table.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str("GameContext: the asset registry has no entry table"));
    context->entryA = table->FindEntry(Str(kEntryAName));
    if (table)
    {
        context->entryB = table->FindEntry(Str(kEntryBName));
        context->entryC = table->FindEntry(Str(kEntryCName));
    }
    statics.instance = context;
    return context;
}

Ref<EntryTable> GameContext::get_Registry()
{
    return AssetRegistry::get_EntryTable();
}

Ref<TeleportHelper> GameContext::get_SecondRegistry()
{
    return AssetRegistry::get_HelperPrefab();
}

Ref<TeleportHelper> GameContext::SpawnHelper()
{
    Ref<TeleportHelper> helper = Spawn<TeleportHelper>(get_SecondRegistry());
    helper->Reset(0.0f, 0.0f);
    return helper;
}

void GameContext::ClearPools()
{
    keyedPools->Clear();
    prefabPools->Clear();
}

int32_t GameContext::GetCode(int32_t index)
{
    static constexpr int32_t kGameContextCodes[] = {8, 20, 21, 42};
    return index >= 0 && index < 4 ? kGameContextCodes[index] : 0;
}

float GameContext::GetScreenDiagonal()
{
    const float width = static_cast<float>(RederEngine::Screen::get_width());
    const float height = static_cast<float>(RederEngine::Screen::get_height());
    return std::sqrt(width * width + height * height) / RederEngine::Screen::get_dpi();
}

namespace
{
// The names of the phone generations the host's model table gives; other generations have none.
const char* PhoneGenerationName(int32_t generation)
{
    struct Named
    {
        int32_t generation;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {3, "iPhone3GS"},      {8, "iPhone4"},         {11, "iPhone4S"},     {13, "iPhone5"},        {17, "iPhone5C"},
        {18, "iPhone5S"},      {21, "iPhone6"},        {22, "iPhone6Plus"},  {25, "iPhone6S"},       {26, "iPhone6SPlus"},
        {29, "iPhoneSE1Gen"},  {31, "iPhone7"},        {32, "iPhone7Plus"},  {37, "iPhone8"},        {38, "iPhone8Plus"},
        {39, "iPhoneX"},       {40, "iPhoneXS"},       {41, "iPhoneXSMax"},  {42, "iPhoneXR"},       {48, "iPhone11"},
        {49, "iPhone11Pro"},   {50, "iPhone11ProMax"}, {53, "iPhoneSE2Gen"}, {56, "iPhone12Mini"},   {57, "iPhone12"},
        {58, "iPhone12Pro"},   {59, "iPhone12ProMax"}, {10001, "iPhoneUnknown"},
    };
    for (const Named& named : kNames)
        if (named.generation == generation)
            return named.name;
    return "";
}
} // namespace

bool GameContext::IsDeviceGeneration()
{
    return std::strstr(PhoneGenerationName(RederEngine::iOS::Device::get_generation()), kNotchGenerationText) != nullptr;
}

REDER_CLASS_BEGIN(GameContext, "", "GameContext")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(keyedPools, kFieldPrivate);
    REDER_FIELD_ACCESS(prefabPools, kFieldPrivate);
    REDER_FIELD(entryA);
    REDER_FIELD(entryB);
    REDER_FIELD(entryC);
    REDER_FIELD(gravityRootA);
    REDER_FIELD(gravityRootB);
    REDER_FIELD(gravityRatioA);
    REDER_FIELD(gravityRatioB);
    REDER_METHOD(get_Instance);
    REDER_METHOD(TryGetInstance);
    REDER_METHOD(get_Registry);
    REDER_METHOD(get_SecondRegistry);
    REDER_METHOD(RecycleKeyed);
    REDER_METHOD(SpawnHelper);
    REDER_METHOD(RecycleHelper);
    REDER_METHOD(Recycle);
    REDER_METHOD(Preload);
    REDER_METHOD(PreloadHelper);
    REDER_METHOD(ClearPools);
    REDER_METHOD(get_HudOrder);
    REDER_METHOD(get_HudSecondOrder);
    REDER_METHOD(get_UnusedOrderA);
    REDER_METHOD(get_GameBaseOrder);
    REDER_METHOD(get_MapSessionOrder);
    REDER_METHOD(get_GameplayOrder);
    REDER_METHOD(get_UnusedOrderB);
    REDER_METHOD(get_AreaLogicOrder);
    REDER_METHOD(GetCode);
    REDER_METHOD(GetScreenDiagonal);
    REDER_METHOD(IsDeviceGeneration);
REDER_CLASS_END()
