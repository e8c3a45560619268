#include "game/sample/RecordWatcher.h"

#include <cstdio>
#include <string>
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/presentation/results/CountResultEntry.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/results/ResultsWindow.h"
#include "game/presentation/results/TimeResultEntry.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/session/progress/ProgressStore.h"
#include "game/sample/ScreenTrace.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/session/interfaces/MapSession.h"
#include "packages/ui-toolkit/core/Text.h"
#include "game/presentation/menus/MapMenu.h"

using RederEngine::Object;

namespace
{
std::string TextOf(const Ref<RederEngine::UI::Text>& text)
{
    Ref<System::String> value = Object::OperatorBool(text) ? text->GetText() : nullptr;
    return value && value->get_Length() > 0 ? value->ToUtf8() : "-";
}

std::string TextOf(const Ref<RederEngine::TextMesh>& text)
{
    Ref<System::String> value = Object::OperatorBool(text) ? text->get_text() : nullptr;
    return value && value->get_Length() > 0 ? value->ToUtf8() : "-";
}
} // namespace

void RecordWatcher::Start()
{
    director = GameDirector::get_Instance();
}

void RecordWatcher::Update()
{
    if (!Object::OperatorBool(director) || !Object::OperatorBool(director->screenRoot))
        return;
    PollPanel();
    PollResults();
}

void RecordWatcher::PollPanel()
{
    Ref<MapScreenHost> host = Cast<MapScreenHost>(director->screenRoot->mapScreen);
    Ref<MapSession> map = Object::OperatorBool(host) ? host->map : nullptr;
    Ref<Hud> panel = Object::OperatorBool(map) ? map->panel : nullptr;
    if (!Object::OperatorBool(panel) || !panel->IsShown())
    {
        panelShown = nullptr;
        return;
    }
    Ref<LevelAddress> address = panel->get_ShownAddress();
    if (!address || panel->IsSliding() || panel->countUp || (panelShown && LevelAddress::OperatorEquals(panelShown, address)))
        return;
    panelShown = address;
    std::printf("panel texts %s %s %s\n", ScreenTrace::AddressText(address).c_str(), TextOf(panel->countText).c_str(), TextOf(panel->timeText).c_str());
}

void RecordWatcher::PollResults()
{
    Ref<ResultsHost> results = director->screenRoot->resultsHost;
    if (!Object::OperatorBool(results) || !results->get_IsShowing())
    {
        resultsShown = false;
        resultsPrinted = false;
        return;
    }
    Ref<LevelAddress> address = director->get_CurrentAddress();
    if (!address || !director->levelRecords)
        return;
    const std::string at = ScreenTrace::AddressText(address);
    if (!resultsShown)
    {
        resultsShown = true;
        Ref<ProgressRecord> record = director->levelRecords->GetOrAddRecord(address);
        const int32_t purse = director->heroSettings ? director->GetSharedRecord()->get_Available() : 0;
        std::printf("record %s completed %s collected %d purse %d\n", at.c_str(), record->completed ? "true" : "false", record->collected, purse);
    }
    Ref<ResultsWindow> window = results->window;
    if (resultsPrinted || !Object::OperatorBool(window) || !window->entries || window->phase != ResultsWindow::kDone)
        return;
    resultsPrinted = true;
    std::string line = "results texts " + at + " attempts " + TextOf(window->counterText);
    for (const Ref<ResultEntry>& entry : *window->entries)
    {
        if (!Object::OperatorBool(entry) || !entry->get_gameObject()->get_activeSelf())
            continue;
        if (Ref<TimeResultEntry> time = As<TimeResultEntry>(entry))
            line += " time " + TextOf(time->countText) + " best " + TextOf(time->bestText);
        else if (Ref<CountResultEntry> count = As<CountResultEntry>(entry))
            line += " gems " + TextOf(count->countText);
    }
    std::printf("%s\n", line.c_str());
}

REDER_CLASS_BEGIN(RecordWatcher, "", "RecordWatcher")
    REDER_FIELD_ACCESS(director, kFieldPrivate);
    REDER_FIELD_ACCESS(panelShown, kFieldPrivate);
    REDER_FIELD_ACCESS(resultsShown, kFieldPrivate);
    REDER_FIELD_ACCESS(resultsPrinted, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
