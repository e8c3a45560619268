#include "game/dev/ChoiceOption.h"
#include "game/dev/DevOption.h"

#include <string>
#include "api/imgui/GUI.h"
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "game/session/config/ContentPackageSet.h"
#include "game/dev/DevOverlay.h"

namespace
{
const char* const kNoChoiceText = "(none)";
const float kChoiceButtonSize = 20.0f;
const char* const kNoMessageText = "(no message)";
const char* const kMessagePrefix = "message: ";
const int32_t kMiddleRight = 5;
} // namespace

void ChoiceOption::ctor(Ref<System::String> choiceCaption, Ref<System::Collections::Generic::List<System::Object>> choiceItems,
                        Ref<System::FuncOf<int32_t, int32_t>> chosen, bool noneAllowed, int32_t initial)
{
    DevOption::ctor();
    caption = choiceCaption;
    items = choiceItems;
    callback = chosen;
    allowNone = noneAllowed;
    index = initial;
}

void ChoiceOption::Previous()
{
    index -= 1;
    if (index < (allowNone ? -1 : 0))
        index = items->get_Count() - 1;
}

void ChoiceOption::Next()
{
    index += 1;
    if (index >= items->get_Count())
        index = allowNone ? -1 : 0;
}

Ref<System::String> ChoiceOption::ValueText()
{
    if (index < 0 || index >= items->get_Count())
        return Str(kNoChoiceText);
    Ref<System::Object> item = items->get_Item(index);
    return item ? item->ToString() : Str(kNoChoiceText);
}

RederEngine::Rect ChoiceOption::Draw(Ref<DevOverlay>, RederEngine::Rect row)
{
    RederEngine::GUI::Label(row, caption);
    row = Below(row);
    RederEngine::GUI::Label(row, ValueText());
    const float right = row.m_XMin + row.m_Width;
    const float top = row.m_YMin + row.m_Height * 0.5f - kChoiceButtonSize * 0.5f;
    const bool previous = RederEngine::GUI::Button({right - 2 * kChoiceButtonSize, top, kChoiceButtonSize, kChoiceButtonSize}, Str("<"));
    const bool next = RederEngine::GUI::Button({right - kChoiceButtonSize, top, kChoiceButtonSize, kChoiceButtonSize}, Str(">"));
    if (previous)
        Previous();
    else if (next)
        Next();
    if (previous || next)
        index = callback->Invoke(index);
    return Below(row);
}

void ActionOption::ctor(Ref<System::Action> everyPass)
{
    DevOption::ctor();
    action = everyPass;
}

RederEngine::Rect ActionOption::Draw(Ref<DevOverlay>, RederEngine::Rect row)
{
    action->Invoke();
    return row;
}

void PackageOption::ctor(Ref<ContentPackage> shownPackage)
{
    DevOption::ctor();
    package = shownPackage;
    progress = shownPackage->get_Progress();
}

RederEngine::Rect PackageOption::Draw(Ref<DevOverlay>, RederEngine::Rect row)
{
    Ref<System::String> message = package->get_Message();
    const bool quiet = !message || message->get_Length() == 0;
    RederEngine::GUI::Label(row, package->get_Name());
    Ref<RederEngine::GUIStyle> label = RederEngine::GUI::get_skin()->labelStyle;
    const int32_t alignment = label->get_alignment();
    label->set_alignment(kMiddleRight);
    RederEngine::GUI::Label(row, quiet ? Str(kNoMessageText) : message);
    row = Below(row);
    RederEngine::GUI::Label(row, Str((std::string(kMessagePrefix) + (message ? message->ToUtf8() : std::string())).c_str()));
    label->set_alignment(alignment);
    row = Below(row);
    RederEngine::GUI::HorizontalSlider(row, progress, 0.0f, 1.0f);
    progress = package->get_Progress();
    return Below(row);
}

REDER_CLASS_BEGIN(ChoiceOption, "", "ChoiceOption")
    REDER_FIELD(items);
    REDER_FIELD(callback);
    REDER_FIELD(allowNone);
    REDER_FIELD(index);
    REDER_FIELD(caption);
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::Collections::Generic::List<System::Object>>, Ref<System::FuncOf<int32_t, int32_t>>, bool, int32_t));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ActionOption, "", "ActionOption")
    REDER_FIELD(action);
    REDER_CONSTRUCTOR(void(Ref<System::Action>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(PackageOption, "", "PackageOption")
    REDER_FIELD(package);
    REDER_FIELD(progress);
    REDER_CONSTRUCTOR(void(Ref<ContentPackage>));
REDER_CLASS_END()
