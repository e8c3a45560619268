// The level runtime's choice question, with the director's mode
// component and the player's settings record as the runtime sees them; a message on the game's
// choice dialog.
#include <climits>
#include <gtest/gtest.h>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/session/interfaces/GameInput.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/menus/tests/MenuTestWorld.h"
#include "game/framework/stores/OptionStore.h"
#include "game/tests/SceneDouble.h"
#include "packages/ui-toolkit/core/Button.h"
#include "game/framework/stores/PlatformOptions.h"

namespace
{
using RederEngine::GameObject;

class LevelChoiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<GameDirector>() = {};
        StaticsOf<OptionStore>() = {};
        StaticsOf<MessageDialog>() = {};
        StaticsOf<GameInput>() = {};
        Ref<GameObject> owner = New<GameObject>(Str("director"));
        owner->SetActive(false);
        director = owner->AddComponent<GameDirector>();
        director->levelFlow = New<LevelFlow>(Str("choice-resume"), false, false);
        director->levelFlow->address = New<LevelAddress>(0, 1, 0);
        director->levelFlow->address->subMap = 2; // a sub-map asks whether its level was completed or not
        director->modeComponent = owner->AddComponent<ModeComponent>();
        director->modeComponent->levelValue = 7;
        StaticsOf<GameDirector>().Instance = director;
        Ref<GameObject> level = New<GameObject>(Str("level"));
        level->SetActive(false);
        runtime = level->AddComponent<LevelRuntime>();
        runtime->askChoice = true;
        answers.clear();
        GameTests::TakeEngineCalls();
    }
    Ref<System::ActionOf<bool>> Answer(const char* who)
    {
        return System::ActionOf<bool>::FromLambda([this, who](bool value) { answers.push_back(std::string(who) + (value ? " yes" : " no")); });
    }
    Ref<GameDirector> director;
    Ref<LevelRuntime> runtime;
    std::vector<std::string> answers;
};

TEST_F(LevelChoiceTest, TheQuestionAndItsButtonsShowTheirLocalisedTexts)
{
    Ref<Localisation> localisation = Cast<Localisation>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Localisation>()));
    localisation->languages = New<System::Collections::Generic::List<LocalisationLanguage>>();
    Ref<LocalisationLanguage> english = New<LocalisationLanguage>();
    english->entries = New<System::Collections::Generic::List<LocalisationEntry>>();
    english->language = Localisation::kEnglish;
    for (auto [key, text] : {std::pair{"choice.question", "Go on?"}, std::pair{"choice.go_on", "Yes"}})
    {
        Ref<LocalisationEntry> entry = New<LocalisationEntry>();
        entry->key = Str(key);
        entry->text = Str(text);
        english->entries->Add(entry);
    }
    localisation->languages->Add(english);
    StaticsOf<Localisation>().instance = localisation;
    runtime->AskPlayerChoice(Answer("first"));
    ASSERT_TRUE(MessageDialog::Current());
    EXPECT_EQ(MessageDialog::Current()->text->ToUtf8(), "Go on?");
    EXPECT_EQ((*MessageDialog::Current()->buttons)[0]->ToUtf8(), "Yes");
    EXPECT_EQ((*MessageDialog::Current()->buttons)[1]->ToUtf8(), "choice.hold_back") << "a key without a text shows as it is";
    StaticsOf<Localisation>().instance = nullptr;
}

TEST_F(LevelChoiceTest, TwoAsksWhileTheQuestionShowsMakeOneDialogAndBothGetItsAnswer)
{
    runtime->AskPlayerChoice(Answer("first"));
    runtime->AskPlayerChoice(Answer("second"));
    ASSERT_TRUE(MessageDialog::Current());
    EXPECT_EQ(MessageDialog::Current()->text->ToUtf8(), "choice.question");
    EXPECT_EQ(StaticsOf<MessageDialog>().queue->get_Count(), 1);
    EXPECT_TRUE(answers.empty());
    MessageDialog::Press(1); // hold back
    EXPECT_EQ(answers, (std::vector<std::string>{"first no", "second no"}));
    EXPECT_TRUE(OptionStore::GetPlatformOptions(OptionStore::get_Current())->flag);
    EXPECT_EQ(director->modeComponent->get_LevelValue(), INT_MAX) << "holding back resets the mode value";

    runtime->AskPlayerChoice(Answer("later")); // answered once: the remembered choice, no dialog
    EXPECT_EQ(answers.back(), "later no");
    EXPECT_FALSE(MessageDialog::Current());
}

TEST_F(LevelChoiceTest, TheQuestionIsSkippedBySettingsModeByAMainMapNotCompletedAndByALevelThatDoesNotAsk)
{
    OptionStore::GetPlatformOptions(OptionStore::get_Current())->value = 1;
    runtime->AskPlayerChoice(Answer("mode"));
    EXPECT_EQ(director->modeComponent->get_LevelValue(), INT_MAX);
    OptionStore::GetPlatformOptions(OptionStore::get_Current())->value = 0;

    director->levelFlow->address = nullptr;
    runtime->AskPlayerChoice(Answer("no address"));
    director->levelFlow->address = New<LevelAddress>(0, 1, 0);
    director->levelFlow->address->subMap = 0;

    runtime->askChoice = false;
    director->modeComponent->levelValue = 7;
    runtime->AskPlayerChoice(Answer("not asked"));
    EXPECT_EQ(director->modeComponent->get_LevelValue(), 7);
    EXPECT_EQ(answers, (std::vector<std::string>{"mode no", "no address yes", "not asked yes"}));
    EXPECT_FALSE(MessageDialog::Current());
}

TEST_F(LevelChoiceTest, OnAControllerTheQuestionIsNotAskedAndTheAnswerIsToGoOn)
{
    GameInput::get_Mode();
    StaticsOf<GameInput>().Mode = GameInput::kModeController;
    OptionStore::GetPlatformOptions(OptionStore::get_Current())->flag = true; // held back last time
    runtime->AskPlayerChoice(Answer("pad"));
    EXPECT_FALSE(MessageDialog::Current());
    EXPECT_EQ(director->modeComponent->get_LevelValue(), 7) << "going on keeps the mode value";

    StaticsOf<GameInput>().Mode = GameInput::kModeKeyboard;
    runtime->AskPlayerChoice(Answer("keys"));
    EXPECT_FALSE(MessageDialog::Current()) << "answered once already";
    EXPECT_EQ(answers, (std::vector<std::string>{"pad yes", "keys no"}));
}

TEST(MessageDialogTest, AMessageShowsOnTheGamesChoiceDialogWhoseButtonAnswersItOnce)
{
    GameTests::ResetMenuWorld();
    StaticsOf<MessageDialog>() = {};
    StaticsOf<ChoiceDialog>() = {};
    GameTests::Clip().length = 0.5f;
    Ref<GameObject> owner = New<GameObject>(Str("Dialog"));
    Ref<ChoiceDialog> dialog = owner->AddComponent<ChoiceDialog>();
    dialog->animation = owner->AddComponent<RederEngine::Animation>();
    dialog->openClip = Str("open");
    dialog->closeClip = Str("close");
    dialog->presetButtons = System::Array<ChoiceButton>::New(1);
    Ref<GameObject> buttonObject = New<GameObject>(Str("Button"));
    buttonObject->AddComponent<RederEngine::RectTransform>();
    (*dialog->presetButtons)[0] = buttonObject->AddComponent<ChoiceButton>();
    (*dialog->presetButtons)[0]->selectable = buttonObject->AddComponent<RederEngine::UI::Button>();
    dialog->Start();
    ChoiceDialog::set_Instance(dialog);

    std::vector<int32_t> pressed;
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(1);
    (*buttons)[0] = Str("notice.ok");
    MessageDialog::Show(Str("notice"), buttons, System::ActionOf<int32_t>::FromLambda([&pressed](int32_t button) { pressed.push_back(button); }));
    ASSERT_TRUE(dialog->get_CurrentRequest());
    EXPECT_EQ(dialog->get_CurrentRequest()->title->ToUtf8(), "notice");
    EXPECT_EQ((*dialog->get_CurrentRequest()->options)[0]->ToUtf8(), "notice.ok");
    EXPECT_TRUE(dialog->get_CurrentRequest()->closeOnChoice) << "a message closes on its press unless its kind is 0";
    GameTests::Scene().unscaledTime += 0.6f;
    GameTests::Input().unscaledDeltaTime = 0.6f;
    dialog->Update();
    dialog->GetButton(0)->Click();
    EXPECT_EQ(pressed, std::vector<int32_t>{0});
    EXPECT_FALSE(MessageDialog::Current()) << "the answer leaves the queue";
    MessageDialog::Press(0);
    EXPECT_EQ(pressed, std::vector<int32_t>{0}) << "answered once";
    Ref<MessageDialogRequest> staying = MessageDialog::Show(Str("stays"), buttons, nullptr, 0);
    dialog->FinishClipNow();
    ASSERT_TRUE(dialog->get_CurrentRequest());
    EXPECT_EQ(dialog->get_CurrentRequest()->title->ToUtf8(), "stays");
    EXPECT_FALSE(dialog->get_CurrentRequest()->closeOnChoice);
    MessageDialog::Answer(staying, 0);
    StaticsOf<ChoiceDialog>() = {};
    GameTests::ResetScene();
}
} // namespace
