// The level-select book on the scene double: two pages of two slots each, a world built in the
// test, progress and level opening answered by the test.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/TimerService.h"
#include "game/levels/LevelAddress.h"
#include "game/presentation/screens/LevelBook.h"
#include "game/presentation/screens/LevelResourceTables.h"
#include "game/presentation/screens/tests/ScreenDouble.h"
#include "game/tests/SceneDouble.h"
#include "game/ui/tests/UiDouble.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"

namespace
{
namespace RE = RederEngine;
constexpr int32_t kSlots = 2;

Ref<RE::Sprite> MakePicture()
{
    Ref<RE::Sprite> sprite = New<RE::Sprite>();
    GameTests::BindToScene(sprite);
    return sprite;
}

class LevelBookTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::InstallUiDouble();
        GameTests::InstallScreenDouble();
        Ref<Localisation> localisation = Cast<Localisation>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<Localisation>()));
        localisation->current = New<LocalisationLanguage>();
        StaticsOf<Localisation>().instance = localisation;
        book = New<RE::GameObject>(Str("book"))->AddComponent<LevelBook>();
        book->pageViews = System::Array<UiPageView>::New(2);
        defaultPicture = MakePicture();
        for (int32_t page = 0; page < 2; ++page)
        {
            Ref<UiPageView> view = New<RE::GameObject>(Str("page"))->AddComponent<UiPageView>();
            view->images = System::Array<RE::UI::Image>::New(kSlots);
            view->labels = System::Array<RE::UI::Text>::New(kSlots);
            for (int32_t slot = 0; slot < kSlots; ++slot)
            {
                Ref<RE::GameObject> owner = New<RE::GameObject>(Str("slot"));
                owner->AddComponent<RE::RectTransform>();
                (*view->images)[slot] = owner->AddComponent<RE::UI::Image>();
                (*view->images)[slot]->m_SourceSprite = defaultPicture;
                (*view->labels)[slot] = owner->AddComponent<RE::UI::Text>();
            }
            (*book->pageViews)[page] = view;
        }
        book->nextButton = New<RE::GameObject>(Str("next"))->AddComponent<RE::UI::Button>();
        book->previousButton = New<RE::GameObject>(Str("previous"))->AddComponent<RE::UI::Button>();
        book->pictureTable = Cast<PictureTable>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<PictureTable>()));
        book->progress = LevelBookProgress::FromLambda([this](Ref<LevelAddress> address) { return address->level == lockedLevel ? 0 : 2; });
        book->opener = LevelBookOpener::FromLambda([this](Ref<LevelBookEntry> entry, Ref<System::ActionOf<bool>> done) {
            opened.push_back(entry->name->ToUtf8());
            done->Invoke(openSucceeds);
        });
        book->onOpenFailed = System::Action::FromLambda([this] { ++failures; });
        book->onEvent = System::ActionOf<LevelAddress>::FromLambda([this](Ref<LevelAddress> address) { events.push_back(address->map); });
    }
    void TearDown() override { StaticsOf<Localisation>().instance = nullptr; }

    // Level sizes in maps; every map has a main resource with a picture.
    void MakeWorld(std::vector<int32_t> mapsPerLevel)
    {
        Ref<LevelBookWorld> world = New<LevelBookWorld>();
        Ref<System::Collections::Generic::List<PictureTableEntry>> pictures = New<System::Collections::Generic::List<PictureTableEntry>>();
        for (size_t level = 0; level < mapsPerLevel.size(); ++level)
        {
            Ref<LevelBookLevel> entry = New<LevelBookLevel>();
            for (int32_t map = 0; map < mapsPerLevel[level]; ++map)
            {
                Ref<LevelBookMap> mapEntry = New<LevelBookMap>();
                const std::string name = "level" + std::to_string(level) + "_" + std::to_string(map);
                mapEntry->mainName = Str(name.c_str());
                entry->maps->Add(mapEntry);
                Ref<PictureTableEntry> picture = New<PictureTableEntry>();
                picture->name = mapEntry->mainName;
                picture->picture = MakePicture();
                pictures->Add(picture);
            }
            world->levels->Add(entry);
        }
        book->pictureTable->set_Entries(pictures->ToArray());
        book->pictureTable->OnEnable();
        book->world = world;
    }
    void Advance(float seconds)
    {
        GameTests::Scene().deltaTime = seconds;
        book->Update();
    }
    void Open()
    {
        book->Show(true);
        Advance(book->fadeTime);
        ASSERT_TRUE(book->get_IsOpen());
    }
    Ref<UiPageView> View(int32_t index) { return (*book->pageViews)[index]; }

    Ref<LevelBook> book;
    Ref<RE::Sprite> defaultPicture;
    int32_t lockedLevel = -1;
    bool openSucceeds = true;
    int failures = 0;
    std::vector<std::string> opened;
    std::vector<int32_t> events;
};

TEST_F(LevelBookTest, FivePagesMakeThreeSpreadsAndALevelOverflowsOntoItsOwnNextPage)
{
    MakeWorld({3, 1, 1, 1});
    Open();
    ASSERT_EQ(book->pages->get_Count(), 5);
    EXPECT_EQ((*book->pages)[1]->level, 0) << "the third map of level 1 continues on a new page";
    EXPECT_EQ((*book->pages)[1]->entries->get_Count(), 1);
    EXPECT_EQ((*book->pages)[2]->level, 1) << "the next level starts a new page";
    EXPECT_EQ(book->get_SpreadCount(), 3);
    EXPECT_FALSE(book->previousButton->get_interactable());
    EXPECT_TRUE(book->nextButton->get_interactable());

    EXPECT_FALSE(book->BeginTurn(false)) << "nothing before the first spread";
    EXPECT_TRUE(book->Turn(true));
    Advance(book->turnTime);
    EXPECT_TRUE(book->Turn(true));
    Advance(book->turnTime);
    EXPECT_EQ(book->spread, 2);
    EXPECT_EQ(View(1)->page.Get(), nullptr) << "the last right page is empty";
    EXPECT_FALSE((*View(1)->images)[0]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(book->nextButton->get_interactable());
    EXPECT_FALSE(book->BeginTurn(true)) << "nothing after the last spread";
    EXPECT_TRUE(book->get_IsOpen());
}

TEST_F(LevelBookTest, ADragReleasedAtEightTenthsSettlesInSevenHundredths)
{
    MakeWorld({2, 2, 2});
    Open();
    book->BeginDrag(1, 5.0f);
    EXPECT_EQ(book->dragPointer, LevelBook::kNoPointer) << "dragging right at the first spread starts nothing";
    // A forward drag whose finger last moved right falls back and keeps the spread.
    book->BeginDrag(1, -5.0f);
    book->Drag(1, 880.0f, 1000.0f, 5.0f, 1000.0f);
    book->EndDrag(1);
    Advance(book->turnTime);
    EXPECT_EQ(book->spread, 0);
    EXPECT_FLOAT_EQ(book->turnProgress, 0.0f);
    book->BeginDrag(1, -5.0f);
    book->BeginDrag(2, -5.0f); // a second drag is ignored
    book->Drag(2, 0.0f, 1000.0f, -5.0f, 1000.0f);
    EXPECT_FLOAT_EQ(book->turnProgress, 0.0f) << "another pointer's drag is ignored";
    book->Drag(1, 680.0f, 1000.0f, -5.0f, 1000.0f);
    EXPECT_FLOAT_EQ(book->turnProgress, 0.8f);
    book->EndDrag(1);
    ASSERT_EQ(book->timers->get_Count(), 1);
    EXPECT_NEAR(book->timers->GetEntry(0)->duration, 0.07f, 1e-6f);
    Advance(0.07f);
    EXPECT_EQ(book->spread, 1);
    EXPECT_TRUE(book->get_IsOpen());
    book->BeginDrag(1, -5.0f);
    EXPECT_EQ(book->dragPointer, LevelBook::kNoPointer) << "dragging left at the last spread starts nothing";
}

TEST_F(LevelBookTest, ALockedEntryShowsTheDefaultPictureNoLabelAndCannotBeChosen)
{
    MakeWorld({1, 1});
    lockedLevel = 1;
    Open();
    EXPECT_EQ(View(1)->DisplayedPicture(0).Get(), defaultPicture.Get());
    EXPECT_EQ((*View(1)->labels)[0]->GetText()->get_Length(), 0);
    book->Choose(kSlots); // the right page's first slot
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(View(0)->DisplayedPicture(0).Get(), defaultPicture.Get());
    openSucceeds = false;
    book->Choose(0);
    EXPECT_EQ(opened, std::vector<std::string>{"level0_0"});
    EXPECT_EQ(failures, 1) << "a level that cannot open shows the notice";
}

TEST_F(LevelBookTest, AWorldWithoutPagesOpensEmptyWithTheArrowsOff)
{
    MakeWorld({});
    Open();
    EXPECT_EQ(book->get_SpreadCount(), 0);
    EXPECT_FALSE(book->nextButton->get_interactable());
    EXPECT_FALSE((*View(0)->images)[0]->get_gameObject()->get_activeSelf());
    book->Choose(0);
    EXPECT_TRUE(opened.empty());
}
} // namespace

namespace
{
TEST_F(LevelBookTest, WithoutAnOpenerAWorldMissingFromTheDatabaseFailsWithTheNotice)
{
    MakeWorld({1});
    book->world->world = 99;
    book->opener = nullptr;
    Open();
    book->Choose(0);
    EXPECT_EQ(failures, 1);
}
} // namespace
