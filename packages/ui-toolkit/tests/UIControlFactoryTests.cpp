// The default controls built from code: every object has a rect transform, children take their
// parent's layer, roots have none; null sprites give sprite-less images; the dropdown is closed
// and shows its first option.
#include <functional>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/ScriptAttributes.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "packages/ui-toolkit/core/Dropdown.h"
#include "packages/ui-toolkit/core/LinearLayoutGroup.h"
#include "packages/ui-toolkit/core/RectMask2D.h"
#include "packages/ui-toolkit/core/UIControlFactory.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using Factory = Ref<RE::GameObject> (*)(UIControlSprites);

class UIControlFactoryTest : public ToolkitSceneTest
{
};

void ExpectRectsAndLayers(const Ref<RE::GameObject>& object, int32_t layer, int32_t& count)
{
    ++count;
    EXPECT_TRUE(IsAlive(object->GetComponent<RE::RectTransform>())) << object->get_name()->ToUtf8();
    EXPECT_EQ(layer, object->get_layer()) << object->get_name()->ToUtf8();
    Ref<RE::Transform> transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        ExpectRectsAndLayers(transform->GetChild(i)->get_gameObject(), layer, count);
}

TEST_F(UIControlFactoryTest, EveryControlIsAParentlessTreeOfRectTransformsOnOneLayerWithSpritelessImages)
{
    const Factory factories[] = {&UIControlFactory::CreatePanel,     &UIControlFactory::CreateButton,   &UIControlFactory::CreateText,
                                 &UIControlFactory::CreateImage,     &UIControlFactory::CreateRawImage, &UIControlFactory::CreateSlider,
                                 &UIControlFactory::CreateScrollbar, &UIControlFactory::CreateToggle,   &UIControlFactory::CreateInputField,
                                 &UIControlFactory::CreateDropdown,  &UIControlFactory::CreateScrollView};
    for (Factory create : factories)
    {
        Ref<RE::GameObject> root = create(UIControlSprites{});
        ASSERT_TRUE(IsAlive(root));
        EXPECT_EQ(nullptr, root->get_transform()->get_parent().Get());
        int32_t count = 0;
        ExpectRectsAndLayers(root, 0, count);
        Ref<System::Collections::Generic::List<Image>> images = New<System::Collections::Generic::List<Image>>();
        root->GetComponentsInChildren(true, images);
        for (int32_t i = 0; i < images->get_Count(); ++i)
            EXPECT_EQ(nullptr, (*images)[i]->GetSprite().Get());
    }

    Ref<RE::GameObject> parent = UIControlFactory::CreatePanel(UIControlSprites{});
    parent->set_layer(5);
    Ref<RE::GameObject> button = UIControlFactory::CreateButton(UIControlSprites{});
    UIControlFactory::ParentAndAlign(button, parent);
    int32_t count = 0;
    ExpectRectsAndLayers(button, 5, count);
    EXPECT_EQ(2, count) << "the button and its label";
}

TEST_F(UIControlFactoryTest, TheDropdownIsClosedAndShowsItsFirstOption)
{
    Ref<Dropdown> dropdown = UIControlFactory::CreateDropdown(UIControlSprites{})->GetComponent<Dropdown>();
    ASSERT_TRUE(IsAlive(dropdown));
    EXPECT_FALSE(dropdown->get_listTemplate()->get_gameObject()->get_activeSelf());
    EXPECT_EQ(3, dropdown->get_options()->get_Count());
    EXPECT_EQ((*dropdown->get_options())[0]->text->ToUtf8(), dropdown->get_captionText()->GetText()->ToUtf8());
}

TEST_F(UIControlFactoryTest, TheComponentsNameTheirMenuEntries)
{
    struct Case
    {
        ManagedClass* klass;
        const char* menu;
    };
    for (const Case& c : {Case{ManagedClassOf<Button>(), "UI/Button"}, Case{ManagedClassOf<EventSystem>(), "Event/Event System"},
                          Case{ManagedClassOf<RectMask2D>(), "UI/Rect Mask 2D"}, Case{ManagedClassOf<VerticalLayoutGroup>(), "Layout/Vertical Layout Group"}})
    {
        Ref<RE::AddComponentMenu> menu;
        for (size_t i = 0; i < c.klass->customAttributes.size() && !menu; ++i)
            if (c.klass->customAttributes[i] == ManagedClassOf<RE::AddComponentMenu>())
            {
                System::Object* exception = nullptr;
                menu = As<RE::AddComponentMenu>(Ref<System::Object>(NewManagedClassAttribute(c.klass, i, &exception)));
            }
        ASSERT_TRUE(menu) << c.menu;
        EXPECT_EQ(c.menu, menu->m_AddComponentMenu->ToUtf8());
    }
}
} // namespace
} // namespace UIToolkitTests
