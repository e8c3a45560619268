#include "game/presentation/worldmap/WorldMapCanvas.h"
#include "game/presentation/worldmap/MapPager.h"
#include "game/session/interfaces/MapSession.h"

#include <algorithm>
#include <string>
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/screens/TextMeshLayout.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/interfaces/SocialService.h"
#include "game/services/plugins/NativeFileHelper.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/worldmap/MenuPanel.h"
#include "game/presentation/worldmap/SlidingPanel.h"
#include "packages/ui-toolkit/core/Text.h"

using RederEngine::Object;

void WorldMapCanvas::Start()
{
    if (Object::OperatorBool(canvas))
        canvas->set_worldCamera(RederEngine::Camera::get_main());
    if (Object::OperatorBool(slidePanel))
        slidePanel->Prepare();
    if (Object::OperatorBool(menuPanel))
        menuPanel->owner = this;
    if (Object::OperatorBool(signInHint))
        signInHint->SetActive(!SocialService::get_Instance()->IsAuthenticated());
}

void WorldMapCanvas::CloseOverlays()
{
    if (Object::OperatorBool(slidePanel))
        slidePanel->Close();
    SettingsMenu::Show(false);
}

void WorldMapCanvas::OnBack()
{
    if (owner && owner->interactive == 1)
        GameDirector::ShowQuitConfirmation();
}

void WorldMapCanvas::FitSafeArea()
{
    if (!safeAreaRects)
        return;
    // left, -top, -right, bottom
    const RederEngine::Vector4 f = NativeFileHelper::SafeAreaFractions();
    for (int32_t i = 0; i < safeAreaRects->get_Length(); ++i)
    {
        Ref<RederEngine::RectTransform> rect = (*safeAreaRects)[i];
        Ref<RederEngine::RectTransform> parent = Cast<RederEngine::RectTransform>(rect->get_parent());
        const RederEngine::Rect area = parent->get_rect();
        const float w = area.get_width(), h = area.get_height();
        rect->set_offsetMin({f.x * w, f.w * h});
        rect->set_offsetMax({f.z * w, f.y * h});
    }
}

void WorldMapCanvas::SetInteractable(bool value)
{
    if (Object::OperatorBool(canvasGroup))
        canvasGroup->set_interactable(value);
}

float WorldMapCanvas::LabelScale(float measuredWidth, float maxScale, float maxWidth)
{
    // An empty title measures 0 and takes the cap.
    return measuredWidth > 0.0f ? std::min(maxScale, maxWidth / measuredWidth) : maxScale;
}

void WorldMapCanvas::SetLevel(int32_t index)
{
    if (index == shownLevel)
        return;
    shownLevel = index;
    if (!levelLabels || levelLabels->get_Length() == 0)
        return;
    Ref<LevelDatabase> database = owner && owner->database ? owner->database : LevelDatabase::get_Instance();
    Ref<World> world = database ? database->get_CurrentWorld() : nullptr;
    std::string title = std::to_string(index + 1) + kTitleSeparator;
    if (world && index >= 0 && index < world->levels->get_Count())
    {
        Ref<System::String> key = (*world->levels)[index]->name;
        Ref<Localisation> localisation = Localisation::get_Instance();
        if (key)
            title += (localisation ? localisation->Lookup(key) : key)->ToUtf8();
    }
    Ref<System::String> text = Str(title.c_str());
    for (int32_t i = 0; i < levelLabels->get_Length(); ++i)
        if (Object::OperatorBool((*levelLabels)[i]))
            (*levelLabels)[i]->SetText(text);
    Ref<RederEngine::UI::Text> first = (*levelLabels)[0];
    if (!Object::OperatorBool(first) || !Object::OperatorBool(first->GetFont()))
        return;
    const float width = TextMeshLayout::MeasureWidth(text, first->GetFont(), static_cast<float>(first->GetFontSize()));
    const float scale = LabelScale(width, maxLabelScale, maxLabelWidth);
    first->get_transform()->set_localScale({scale, scale, scale});
}

void WorldMapCanvas::OnOpenMenu()
{
    if (Object::OperatorBool(menuPanel))
        menuPanel->Open(true);
}

void WorldMapCanvas::OnCloseMenu()
{
    // Not while it opens or closes.
    if (Object::OperatorBool(menuPanel) && menuPanel->get_IsOpen())
        menuPanel->Close(true);
}

void WorldMapCanvas::OnSettings(bool shown)
{
    SettingsMenu::Show(shown);
}

void WorldMapCanvas::OnLeaderboard()
{
    SocialService::get_Instance()->ShowLeaderboard(nullptr);
}

void WorldMapCanvas::OnAchievements()
{
    SocialService::get_Instance()->ShowAchievements();
}

REDER_CLASS_BEGIN(WorldMapCanvas, "", "WorldMapCanvas")
    REDER_FIELD(canvas);
    REDER_FIELD(canvasGroup);
    REDER_FIELD(levelLabels);
    REDER_FIELD(shownLevel);
    REDER_FIELD(menuPanel);
    REDER_FIELD(slidePanel);
    REDER_FIELD(owner);
    REDER_FIELD(signInHint);
    REDER_FIELD(maxLabelScale);
    REDER_FIELD(maxLabelWidth);
    REDER_FIELD(safeAreaRects);
    REDER_FIELD(pager);
    REDER_METHOD(Start);
    REDER_METHOD(OnRectTransformDimensionsChange);
    REDER_METHOD(CloseOverlays);
    REDER_METHOD(OnBack);
    REDER_METHOD(FitSafeArea);
    REDER_METHOD(SetInteractable);
    REDER_METHOD(get_ShownLevel);
    REDER_METHOD(SetLevel);
    REDER_METHOD(get_Session);
    REDER_METHOD(set_Session);
    REDER_METHOD(OnOpenMenu);
    REDER_METHOD(OnCloseMenu);
    REDER_METHOD(OnSettings);
    REDER_METHOD(OnLeaderboard);
    REDER_METHOD(OnAchievements);
REDER_CLASS_END()
