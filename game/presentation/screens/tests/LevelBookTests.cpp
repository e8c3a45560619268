// The level-select book on the scene double: two pages of two slots each, a world built in the
// test, progress and level opening answered by the test.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/text/TextMesh.h"
#include "api/core/RectTransform.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/levels/LevelAddress.h"
#include "game/presentation/screens/LevelBookEntry.h"
#include "game/presentation/screens/LevelBookPageView.h"
#include "game/presentation/screens/LevelBook.h"
#include "game/presentation/screens/PosedSpritePopup.h"
#include "game/tests/GameTestSupport.h"
#include "game/world/content/PictureTable.h"
#include "game/world/content/WorldResourceSet.h"
#include "game/presentation/screens/tests/ScreenDouble.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/presentation/hud/tests/TextDouble.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/menus/tests/MenuTestWorld.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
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
        GameTests::ResetMenuWorld();
        GameTests::InstallScreenDouble();
        GameTests::InstallTextDouble();
        GameTests::ResetTextDouble();
        SoundTests::TakeCalls();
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
        book->openSound = 1;
        book->closeSound = 2;
        book->turnSound = 3;
        book->settleSound = 4;
        book->chooseSound = 5;
        book->Awake();
    }
    void TearDown() override
    {
        StaticsOf<Localisation>().instance = nullptr;
        GameTests::ResetTextDouble();
    }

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
        book->Show(true, false);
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
    EXPECT_EQ(book->activePointer, LevelBook::kNoPointer) << "dragging right at the first spread starts nothing";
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
    EXPECT_EQ(book->activePointer, LevelBook::kNoPointer) << "dragging left at the last spread starts nothing";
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

namespace
{
TEST_F(LevelBookTest, TheClipsOpenAndCloseTheBookAndEveryStepPostsItsSound)
{
    MakeWorld({2, 2, 2});
    book->animation = book->get_gameObject()->AddComponent<RE::Animation>();
    book->openClip = Str("open");
    book->closeClip = Str("close");
    GameTests::Clip().length = 0.5f;
    book->Show(true, true);
    EXPECT_EQ(book->state, LevelBook::kOpening);
    EXPECT_EQ(GameTests::Clip().played, "open");
    Advance(0.4f);
    EXPECT_FALSE(book->Turn(true)) << "turns wait for the open clip";
    Advance(0.1f);
    ASSERT_TRUE(book->get_IsOpen());
    EXPECT_EQ(book->inputLayer->get_Level(), LevelBook::kInputLevel);
    EXPECT_TRUE(book->Turn(true));
    Advance(book->turnTime);
    book->Choose(0);
    book->Show(false, true);
    EXPECT_EQ(book->state, LevelBook::kClosing);
    EXPECT_EQ(GameTests::Clip().played, "close");
    EXPECT_TRUE(book->get_gameObject()->get_activeSelf()) << "still shown while the clip plays";
    Advance(0.5f);
    EXPECT_EQ(book->state, LevelBook::kClosed);
    EXPECT_FALSE(book->get_gameObject()->get_activeSelf());
    EXPECT_EQ(book->inputLayer->get_Level(), 0);
    std::vector<std::string> posted;
    for (const std::string& call : SoundTests::TakeCalls())
        posted.push_back(call.substr(0, call.rfind(' '))); // without the playing id
    EXPECT_EQ(posted, (std::vector<std::string>{"PostEvent 1 book", "PostEvent 3 book", "PostEvent 4 book", "PostEvent 5 book", "PostEvent 2 book"}));
    // Closing animated from a state other than open closes at once.
    book->Show(true, true);
    book->Show(false, true);
    EXPECT_EQ(book->state, LevelBook::kClosed);
    EXPECT_EQ(book->spread, 1) << "the open spread survives closing";
}

TEST_F(LevelBookTest, BackAsksTheOwnerToCloseOrClosesTheBookItself)
{
    MakeWorld({1});
    Open();
    int requests = 0;
    book->closeRequested = System::Action::FromLambda([&requests] { ++requests; });
    GameTests::Input().buttonsDown.insert("Pause");
    Advance(0.01f);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(book->get_IsOpen()) << "the owner closes it";
    book->closeRequested = nullptr;
    Advance(0.01f);
    EXPECT_EQ(book->state, LevelBook::kClosed) << "no clip: closed at once";
}

TEST_F(LevelBookTest, TheBookWorldComesFromTheLevelDatabasesWorldRecord)
{
    Ref<LevelDatabase> database = Cast<LevelDatabase>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<LevelDatabase>()));
    database->worlds = New<System::Collections::Generic::List<World>>();
    Ref<World> record = New<World>();
    record->levels = New<System::Collections::Generic::List<LevelEntry>>();
    Ref<LevelEntry> level = New<LevelEntry>();
    level->name = Str("meadow_title");
    level->maps = New<System::Collections::Generic::List<MapRecord>>();
    Ref<MapRecord> map = New<MapRecord>();
    map->resourceName = Str("main");
    map->strictResourceName = Str("extra");
    map->flags = LevelBook::kEventFlag;
    level->maps->Add(map);
    level->maps->Add(New<MapRecord>());
    record->levels->Add(level);
    database->worlds->Add(New<World>());
    database->worlds->Add(record);
    database->currentWorld = 1;
    StaticsOf<LevelDatabase>().instance = database;
    Ref<WorldResourceSet> resources = Cast<WorldResourceSet>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<WorldResourceSet>()));
    EXPECT_EQ(LevelBook::WorldFromDatabase(1, resources, nullptr).Get(), nullptr) << "a resource set without its level source";
    resources->levelSource = Cast<ResourceSelector>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<ResourceSelector>()));
    Ref<LevelBookWorld> world = LevelBook::WorldFromDatabase(1, resources, Str("cover"));
    ASSERT_NE(world.Get(), nullptr);
    EXPECT_EQ(world->world, 1);
    EXPECT_EQ(world->coverName->ToUtf8(), "cover");
    ASSERT_EQ(world->levels->get_Count(), 1);
    Ref<LevelBookMap> first = (*(*world->levels)[0]->maps)[0];
    EXPECT_EQ(first->mainName->ToUtf8(), "main");
    EXPECT_EQ(first->extraName->ToUtf8(), "extra");
    EXPECT_TRUE(first->hasEvent);
    EXPECT_FALSE((*(*world->levels)[0]->maps)[1]->hasEvent);
    EXPECT_EQ(LevelBook::WorldFromDatabase(5, resources, nullptr).Get(), nullptr) << "no such world";

    // A book without a world of its own lists the database's current world.
    Ref<PictureTableEntry> picture = New<PictureTableEntry>();
    picture->name = Str("main");
    picture->picture = MakePicture();
    book->pictureTable->set_Entries(System::Array<PictureTableEntry>::New(1));
    (*book->pictureTable->get_Entries())[0] = picture;
    book->pictureTable->OnEnable();
    book->worldResources = resources;
    for (int32_t page = 0; page < 2; ++page)
        View(page)->title = New<RE::GameObject>(Str("title"))->AddComponent<RE::TextMesh>();
    Open();
    EXPECT_EQ(View(0)->title->get_text()->ToUtf8(), "meadow_title") << "the level's name key, shown as itself without a text";
    ASSERT_EQ(book->pages->get_Count(), 2) << "main and its event fill a page, the extra map continues";
    EXPECT_EQ((*(*book->pages)[0]->entries)[1]->kind, LevelBookEntryKind::Event);
    EXPECT_EQ((*(*book->pages)[1]->entries)[0]->kind, LevelBookEntryKind::Extra);
    EXPECT_EQ((*(*book->pages)[1]->entries)[0]->name->ToUtf8(), "extra");
    StaticsOf<LevelDatabase>().instance = nullptr;
}

// The turning sheet's views on a sheet of three entries: 0 the whole sheet, 1 a slot's front,
// 2 its back; labels measured at 1 unit a character.
class MeshPageViewTest : public LevelBookTest
{
protected:
    void SetUp() override
    {
        LevelBookTest::SetUp();
        GameTests::FontFacts facts;
        for (char16_t c : std::u16string(u"abcdefghijklmnopqrstuvwxyz_0123456789"))
            facts.advances[c] = 10.0f;
        font = GameTests::MakeFont(facts);
        book->pageTurner = New<RE::GameObject>(Str("sheet"))->AddComponent<SpriteSheetRenderer>();
        for (Ref<System::Array<float>>* lines : {&book->pageTurner->columnLines, &book->pageTurner->rowLines})
        {
            *lines = System::Array<float>::New(3);
            for (int32_t i = 0; i < 3; ++i)
                (**lines)[i] = static_cast<float>(i);
        }
        book->pageTurner->sprites->items = System::Array<SpriteSheetRenderer::SheetSprite>::New(3);
        backSprite = MakePicture();
        for (int32_t i = 0; i < 3; ++i)
        {
            Ref<SpriteSheetRenderer::SheetSprite> entry = New<SpriteSheetRenderer::SheetSprite>();
            entry->cells = System::Array<SheetCell>::New(1);
            (*entry->cells)[0] = SheetCell{i, 0};
            (*book->pageTurner->sprites->items)[i] = entry;
        }
        (*book->pageTurner->sprites->items)[2]->sprite = backSprite;
        view = New<RE::GameObject>(Str("turning"))->AddComponent<MeshPageView>();
        view->book = book;
        view->slots = System::Array<MeshPageSlot>::New(1);
        Ref<MeshPageSlot> slot = New<MeshPageSlot>();
        slot->front = 1;
        slot->back = 2;
        Ref<RE::GameObject> labelObject = New<RE::GameObject>(Str("label"));
        slot->label = labelObject->AddComponent<RE::TextMesh>();
        labelObject->AddComponent<RE::MeshRenderer>();
        GameTests::SetMeshFont(slot->label, font);
        labelObject->get_transform()->set_localScale(RE::Vector3{-0.5f, 0.5f, 0.5f});
        (*view->slots)[0] = slot;
        view->Capture();
    }
    Ref<SpriteSheetRenderer::SheetSprite> Entry(int32_t index) { return (*book->pageTurner->sprites->items)[index]; }
    Ref<MeshPageSlot> Slot() { return (*view->slots)[0]; }

    Ref<RE::Font> font;
    Ref<RE::Sprite> backSprite;
    Ref<MeshPageView> view;
};

TEST_F(MeshPageViewTest, ALongLabelShrinksKeepingItsMirrorAndAShortOneKeepsItsBaseScale)
{
    view->SetSlotLabel(0, Str("book_1_1_main"), 5.0f); // 13 units
    const RE::Vector3 shrunk = Slot()->label->get_transform()->get_localScale();
    EXPECT_NEAR(shrunk.x, -5.0f / 13.0f, 1e-5f);
    EXPECT_NEAR(shrunk.y, 5.0f / 13.0f, 1e-5f);
    view->SetSlotLabel(0, Str("book_1_1_main"), 10.0f);
    const RE::Vector3 base = Slot()->label->get_transform()->get_localScale();
    EXPECT_FLOAT_EQ(base.x, -0.5f);
    EXPECT_FLOAT_EQ(base.z, 0.5f);
}

TEST_F(MeshPageViewTest, HidingReturnsTheSlotToTheWholeSheetAndAPictureBringsItsCellsBack)
{
    view->SetSlotVisible(0, false);
    EXPECT_FALSE(Slot()->label->get_gameObject()->GetComponent<RE::Renderer>()->get_enabled());
    EXPECT_TRUE(Entry(1)->wholeSheet);
    EXPECT_EQ(Entry(1)->cells.Get(), Entry(0)->cells.Get());
    EXPECT_EQ(Entry(2)->sprite.Get(), nullptr) << "entry 0's sprite";
    Ref<RE::Sprite> picture = MakePicture();
    view->SetSlotVisible(0, true);
    view->SetSlotPicture(0, picture);
    EXPECT_FALSE(Entry(1)->wholeSheet);
    EXPECT_EQ((*Entry(1)->cells)[0].x, 1) << "the front's own cells";
    EXPECT_EQ(Entry(1)->sprite.Get(), picture.Get());
    EXPECT_EQ(Entry(2)->sprite.Get(), backSprite.Get()) << "the back shows its own sprite";
    view->SetSlotPicture(0, nullptr);
    EXPECT_EQ(Entry(1)->sprite.Get(), defaultPicture.Get()) << "no picture: the left page's default";
}
// The sprite catalogue of the posed popup is the content's shared asset, loaded on first use.
TEST_F(LevelBookTest, TheSpriteCatalogueIsLoadedOnFirstUseAndKept)
{
    StaticsOf<SpriteCatalogue>().instance = nullptr;
    EXPECT_FALSE(SpriteCatalogue::Instance()) << "no catalogue in the content";
    EXPECT_FALSE(GameTests::TakeLogEntries().empty()) << "and that is reported";

    Ref<SpriteCatalogue> catalogue = Cast<SpriteCatalogue>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SpriteCatalogue>()));
    Ref<RederEngine::Sprite> apple = MakePicture();
    catalogue->entries = System::Array<SpriteCatalogueEntry>::New(3);
    const std::vector<std::pair<int32_t, const char*>> found = {{4, "apple"}, {3, "pear"}, {3, "apple"}};
    for (int32_t i = 0; i < 3; ++i)
    {
        (*catalogue->entries)[i] = New<SpriteCatalogueEntry>();
        (*catalogue->entries)[i]->kind = found[i].first;
        (*catalogue->entries)[i]->key = Str(found[i].second);
    }
    (*catalogue->entries)[2]->sprite = apple;
    GameTests::SetResource(SpriteCatalogue::kAssetName, catalogue);
    ASSERT_EQ(SpriteCatalogue::Instance().Get(), catalogue.Get());
    Ref<SpriteCatalogueEntry> entry = SpriteCatalogue::Instance()->Lookup(3, Str("apple"));
    ASSERT_TRUE(entry) << "the entry of both the kind flag and the key";
    EXPECT_EQ(entry->sprite.Get(), apple.Get());
    GameTests::TakeLogEntries();
    EXPECT_FALSE(SpriteCatalogue::Instance()->Lookup(5, Str("apple")));
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u) << "a missing entry is reported";
    GameTests::SetResource(SpriteCatalogue::kAssetName, nullptr);
    EXPECT_EQ(SpriteCatalogue::Instance().Get(), catalogue.Get()) << "kept once loaded";
    StaticsOf<SpriteCatalogue>().instance = nullptr;
}
} // namespace
