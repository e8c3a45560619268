#include "game/presentation/worldmap/RecordBrowserWindow.h"

#include <algorithm>
#include <string>
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Screen.h"
#include "api/core/math/Matrix4x4.h"
#include "api/imgui/GUI.h"
#include "api/imgui/GUILayoutControls.h"
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameDirector.h"

using RederEngine::GUILayoutControls;
using RederEngine::Vector2;

namespace
{
const char* const kSeparator = " | ";
RederEngine::Matrix4x4 g_SavedMatrix;

// Outside text cut to a bounded length before it is drawn or logged.
std::string Bounded(const Ref<System::String>& text)
{
    if (!text)
        return std::string();
    std::string out = text->ToUtf8();
    if (out.size() > static_cast<size_t>(RecordBrowserWindow::kMaxText))
        out.resize(RecordBrowserWindow::kMaxText);
    return out;
}

template<class T>
Ref<System::Collections::Generic::List<T>> BoundedList(const Ref<System::Collections::Generic::List<T>>& list)
{
    if (!list || list->get_Count() <= RecordBrowserWindow::kMaxItems)
        return list;
    Ref<System::Collections::Generic::List<T>> kept = New<System::Collections::Generic::List<T>>();
    for (int32_t i = 0; i < RecordBrowserWindow::kMaxItems; ++i)
        kept->Add((*list)[i]);
    return kept;
}

RederEngine::GUISizeOptions Width(float width)
{
    RederEngine::GUISizeOptions options = System::Array<RederEngine::GUISizeOption>::New(1);
    (*options)[0] = GUILayoutControls::WidthOption(width);
    return options;
}
} // namespace

Vector2 ScaledGui::Begin(float referenceWidth)
{
    g_SavedMatrix = RederEngine::GUI::get_matrix();
    const float scale = static_cast<float>(RederEngine::Screen::get_width()) / referenceWidth;
    RederEngine::GUI::set_matrix(RederEngine::Matrix4x4::ScaleMatrix({scale, scale, 1.0f}));
    Ref<RederEngine::Camera> main = RederEngine::Camera::get_main();
    const float aspect = main ? main->get_aspect() : 1.5f;
    const Vector2 size{referenceWidth, referenceWidth / aspect};
    GUILayoutControls::BeginFixedArea({0.0f, 0.0f, size.x, size.y});
    return size;
}

void ScaledGui::End()
{
    GUILayoutControls::EndFixedArea();
    RederEngine::GUI::set_matrix(g_SavedMatrix);
}

void RecordBrowserWindow::ctor()
{
    selectedRecord = -1;
}

Ref<RecordBrowserWindow> RecordBrowserWindow::Create()
{
    Ref<RecordBrowserWindow> window = New<RederEngine::GameObject>(Str("RecordBrowserWindow"))->AddComponent<RecordBrowserWindow>();
    window->onClose = System::Action::FromLambda([window] { window->SetVisible(false); });
    return window;
}

void RecordBrowserWindow::OnGUI()
{
    if (visible != 1)
        return;
    ScaledGui::Begin(kReferenceWidth);
    Draw(kReferenceWidth);
    ScaledGui::End();
}

Ref<System::String> RecordBrowserWindow::RecordLabel(const Ref<RecordSummary>& record)
{
    std::string label = record->tag >= 0 ? std::to_string(record->tag) + kSeparator : std::string();
    label += Bounded(record->name) + kSeparator + Bounded(record->detail);
    return Str(label.c_str());
}

Ref<System::String> RecordBrowserWindow::EntryLabel(const Ref<RecordEntry>& entry)
{
    return Str((Bounded(entry->id) + kSeparator + Bounded(entry->stamp) + kSeparator + std::to_string(entry->number)).c_str());
}

void RecordBrowserWindow::Draw(float width)
{
    if (mode == 0)
        DrawList(width);
    else
        DrawPlayback();
}

void RecordBrowserWindow::DrawList(float width)
{
    GUILayoutControls::BeginRow(nullptr);
    recordScroll = GUILayoutControls::BeginScroll(recordScroll, Width(0.3f * width));
    if (records)
    {
        Ref<RederEngine::GUIStyle> button = RederEngine::GUI::get_skin()->buttonStyle;
        const int32_t alignment = button->get_alignment();
        button->set_alignment(kMiddleLeft);
        for (int32_t i = 0; i < records->get_Count(); ++i)
        {
            const bool enabled = RederEngine::GUI::get_enabled();
            RederEngine::GUI::set_enabled(i != selectedRecord);
            if (GUILayoutControls::Button(RecordLabel((*records)[i]), nullptr))
            {
                SelectRecord((*records)[i]);
                selectedRecord = i;
            }
            RederEngine::GUI::set_enabled(enabled);
        }
        button->set_alignment(alignment);
    }
    GUILayoutControls::EndScroll();

    entryScroll = GUILayoutControls::BeginScroll(entryScroll, Width(0.3f * width));
    for (int32_t i = 0; entries && i < entries->get_Count(); ++i)
        if (GUILayoutControls::Button(EntryLabel((*entries)[i]), nullptr))
            SelectEntry(i);
    GUILayoutControls::EndScroll();

    detailScroll = GUILayoutControls::BeginScroll(detailScroll, Width(0.2f * width));
    if (details)
    {
        if (details->number >= 0)
            GUILayoutControls::Label(Str(("Number: " + std::to_string(details->number)).c_str()), nullptr);
        for (int32_t i = 0; details->items && i < details->items->get_Count(); ++i)
        {
            Ref<RecordDetailItem> item = (*details->items)[i];
            GUILayoutControls::Label(Str(("Value: " + std::to_string(item->value.x) + ", " + std::to_string(item->value.y)).c_str()), nullptr);
            const bool enabled = RederEngine::GUI::get_enabled();
            RederEngine::GUI::set_enabled(false);
            GUILayoutControls::TextArea(Str(Bounded(item->text).c_str()), nullptr);
            RederEngine::GUI::set_enabled(enabled);
        }
    }
    GUILayoutControls::EndScroll();
    if (GUILayoutControls::Button(Str("Close"), nullptr) && onClose)
        onClose->Invoke();
    GUILayoutControls::EndRow();
}

void RecordBrowserWindow::DrawPlayback()
{
    if (player)
        player->Seek(GUILayoutControls::HorizontalSlider(player->position, 0.0f, player->length, nullptr));
    const bool enabled = RederEngine::GUI::get_enabled();
    GUILayoutControls::BeginRow(nullptr);
    if (GUILayoutControls::Button(Str("Back"), nullptr) && onClose)
        mode = 0;
    RederEngine::GUI::set_enabled(enabled && selectedEntry > 0);
    if (GUILayoutControls::Button(Str("Previous"), nullptr))
        SelectEntry(selectedEntry - 1);
    RederEngine::GUI::set_enabled(enabled && entries && selectedEntry + 1 < entries->get_Count());
    if (GUILayoutControls::Button(Str("Next"), nullptr))
        SelectEntry(selectedEntry + 1);
    RederEngine::GUI::set_enabled(enabled);
    GUILayoutControls::EndRow();
    GUILayoutControls::Label(Str(("Counter: " + std::to_string(player ? player->counter : 0)).c_str()), nullptr);
}

void RecordBrowserWindow::SetVisible(bool show)
{
    if (!show)
    {
        visible = 0;
        return;
    }
    if (Ref<RederEngine::Camera> main = RederEngine::Camera::get_main())
        main->set_clearFlags(2);
    if (visible == 1)
        return;
    visible = 1;
    if (!service)
        service = GameDirector::get_RecordService();
    if (mode == 0)
        RefreshList();
}

void RecordBrowserWindow::RefreshList()
{
    records = nullptr;
    SetEntries(nullptr);
    if (!service)
        return;
    selectedRecord = -1;
    Ref<RecordBrowserWindow> self = this;
    service->RequestList(System::ActionOf<RecordService::Summaries>::FromLambda([self](Ref<RecordService::Summaries> list) { self->SetRecords(list); }));
}

void RecordBrowserWindow::SetRecords(const Ref<RecordService::Summaries>& list)
{
    records = BoundedList(list);
}

void RecordBrowserWindow::SelectRecord(const Ref<RecordSummary>& record)
{
    SetEntries(nullptr);
    details = nullptr;
    if (!service)
        return;
    Ref<RecordBrowserWindow> self = this;
    service->RequestEntries(record, System::ActionOf<RecordService::Entries>::FromLambda([self](Ref<RecordService::Entries> list) { self->SetEntries(list); }));
    service->RequestDetails(record, System::ActionOf<RecordDetails>::FromLambda([self](Ref<RecordDetails> answer) { self->SetDetails(answer); }));
}

void RecordBrowserWindow::SetDetails(const Ref<RecordDetails>& answer)
{
    if (answer)
        answer->items = BoundedList(answer->items);
    details = answer;
}

void RecordBrowserWindow::SelectEntry(int32_t index)
{
    if (!entries || index < 0 || index >= entries->get_Count())
        return;
    selectedEntry = index;
    if (!service)
        return;
    Ref<RecordBrowserWindow> self = this;
    service->RequestEntryData((*entries)[index]->id, System::ActionOf<RecordEntryData>::FromLambda([self](Ref<RecordEntryData> data) { self->OnEntryData(data); }));
}

void RecordBrowserWindow::SetEntries(const Ref<RecordService::Entries>& list)
{
    entries = BoundedList(list);
    if (!entries)
        return;
    // Outside text goes to the log as a plain message, never as a format.
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        RederEngine::Debug::Log(EntryLabel((*entries)[i]));
}

void RecordBrowserWindow::OnEntryData(const Ref<RecordEntryData>& data)
{
    if (!entryPlayerFactory || !data || !data->payload || data->payload->get_Length() == 0)
        return;
    if (data->payload->get_Length() > kMaxPayload)
    {
        RederEngine::Debug::LogWarning(Str("RecordBrowserWindow: an entry's data is larger than the browser plays"));
        return;
    }
    player = entryPlayerFactory->Invoke(data);
    mode = 1;
}

REDER_CLASS_BEGIN(RecordBrowserWindow, "", "RecordBrowserWindow")
    REDER_FIELD(visible);
    REDER_FIELD(mode);
    REDER_FIELD(recordScroll);
    REDER_FIELD(entryScroll);
    REDER_FIELD(detailScroll);
    REDER_FIELD(records);
    REDER_FIELD(entries);
    REDER_FIELD(player);
    REDER_FIELD(onClose);
    REDER_FIELD(selectedEntry);
    REDER_FIELD(selectedRecord);
    REDER_FIELD(details);
    REDER_FIELD(entryPlayerFactory);
    REDER_FIELD(service);
    REDER_METHOD(Create);
    REDER_METHOD(OnGUI);
    REDER_METHOD(SetVisible);
    REDER_METHOD(RefreshList);
    REDER_METHOD(SelectRecord);
    REDER_METHOD(SelectEntry);
    REDER_METHOD(SetEntries);
    REDER_METHOD(OnEntryData);
REDER_CLASS_END()
