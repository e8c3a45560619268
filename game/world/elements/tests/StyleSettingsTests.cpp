// The style settings asset over the scene double's resources: loaded by its name on first use,
// kept while it lives and loaded again once it is gone.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/elements/StyleSettings.h"
#include "game/tests/SceneDouble.h"

namespace
{
Ref<StyleSettings> MakeSettings(int32_t styles)
{
    Ref<StyleSettings> settings = Cast<StyleSettings>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<StyleSettings>()));
    GameTests::BindToScene(settings);
    settings->plateStyles = System::Array<PlateStyle>::New(styles);
    return settings;
}

class StyleSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StyleSettings::set_Instance(nullptr);
    }
    void TearDown() override
    {
        GameTests::SetResource(StyleSettings::kAssetName, nullptr);
        StyleSettings::set_Instance(nullptr);
        GameTests::ResetScene();
    }
};

TEST_F(StyleSettingsTest, TheAssetLoadsByNameOnceAndAgainOnlyWhenItIsGone)
{
    Ref<StyleSettings> first = MakeSettings(2);
    GameTests::SetResource(StyleSettings::kAssetName, first);
    EXPECT_EQ(StyleSettings::get_Instance().Get(), first.Get());
    EXPECT_EQ(StyleSettings::get_PlateStyles()->get_Length(), 2);

    Ref<StyleSettings> second = MakeSettings(1);
    GameTests::SetResource(StyleSettings::kAssetName, second);
    EXPECT_EQ(StyleSettings::get_Instance().Get(), first.Get()) << "kept";
    RederEngine::Object::DestroyImmediate(first);
    EXPECT_EQ(StyleSettings::get_Instance().Get(), second.Get()) << "loaded again";
}
} // namespace
