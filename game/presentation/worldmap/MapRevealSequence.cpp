#include "game/presentation/worldmap/MapRevealSequence.h"

#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TimedAction.h"
#include "game/framework/timing/TargetAction.h"
#include "game/framework/timing/ActionSequence.h"
#include "game/session/interfaces/MapSession.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "game/framework/timing/TimerService.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/worldmap/MapWalker.h"
#include "game/presentation/worldmap/MapLevelMarker.h"

using RederEngine::Vector3;

void MapRevealSequence::ctor(Ref<MapSession> owner, Ref<System::Collections::Generic::List<MapMarkerSlot>> news, Ref<System::Action> completion, bool select)
{
    map = owner;
    slots = news;
    chain = completion;
    selectMode = select;
}

void MapRevealSequence::Start()
{
    Ref<MapRevealSequence> self = this;
    Ref<WaitUntilAction> wait = New<WaitUntilAction>();
    wait->condition = ActionCondition::FromLambda([self](Ref<System::Object>, float) {
        if (!self->map)
            return true;
        return ++self->frames > 1;
    });
    wait->add_Completed(ActionEventHandler::FromLambda([self](Ref<System::Object>, Ref<ActionEventArgs>) {
        if (!self->map)
            return;
        self->map->timers->Add(kStartDelay, nullptr, System::Action::FromLambda([self] {
            if (self->map)
                self->BuildChain();
        }));
    }));
    wait->Start();
}

void MapRevealSequence::BuildChain()
{
    const int32_t count = slots->get_Count();
    if (count > 0)
    {
        Ref<MapMarkerSlot> later = (*slots)[count - 1];
        for (int32_t n = count - 1; n >= 0; --n)
        {
            Ref<MapMarkerSlot> slot = (*slots)[n];
            Ref<MapRevealStep> step = New<MapRevealStep>(this, slot);
            if (later->address->level != slot->address->level && selectMode)
            {
                Ref<MapPageChangeStep> change = New<MapPageChangeStep>();
                change->page = later->address->level;
                change->next = chain;
                change->step = step;
                step->walkAvatar = false;
                chain = System::Action::FromLambda([change] { change->Run(); });
                later = slot;
            }
            step->next = chain;
            chain = System::Action::FromLambda([step] { step->Run(); });
        }
    }
    chain->Invoke();
}

void MapRevealStep::ctor(Ref<MapRevealSequence> owner, Ref<MapMarkerSlot> revealed)
{
    sequence = owner;
    slot = revealed;
    walkAvatar = true;
}

void MapRevealStep::Run()
{
    Ref<MapSession> map = sequence->map;
    if (!map)
        return;
    Ref<MapRevealStep> self = this;
    slot->PlayReveal(System::Action::FromLambda([self] {
                         Ref<MapSession> owner = self->sequence->map;
                         if (!owner)
                             return;
                         // The token starts walking; the chain does not wait for it.
                         if (self->sequence->selectMode && self->walkAvatar)
                             owner->SelectSlot(self->slot, false);
                         self->next->Invoke();
                     }),
                     map);
}

Vector3 MapCameraFlight::At(float t)
{
    const float s = TimedAction::Ease(2, t);
    Vector3 p = start + (end - start) * s;
    if (t < 0.5f)
        p.z = start.z + (midDepth - start.z) * TimedAction::Ease(4, 2.0f * t);
    else
        p.z = midDepth + (end.z - midDepth) * TimedAction::Ease(3, 2.0f * t - 1.0f);
    return p;
}

void MapPageChangeStep::Run()
{
    Ref<MapSession> map = step->sequence->map;
    if (!map)
        return;
    Ref<MapPageChangeStep> self = this;
    const bool walks = map->avatar->GoTowards(step->slot, true, System::Action::FromLambda([self] { self->ShowPanelThenFly(); }));
    if (!walks)
        ShowPanelThenFly();
}

void MapPageChangeStep::ShowPanelThenFly()
{
    Ref<MapSession> map = step->sequence->map;
    if (!map)
        return;
    map->panel->ShowMap(step->slot->address, step->slot->marker, false);
    Ref<MapPageChangeStep> self = this;
    map->timers->Add(kPanelSeconds, nullptr, System::Action::FromLambda([self] { self->Fly(); }));
}

void MapPageChangeStep::Fly()
{
    Ref<MapSession> map = step->sequence->map;
    if (!map)
        return;
    map->ShowPage(page);
    Ref<MapCameraFlight> flight = New<MapCameraFlight>();
    flight->start = map->CameraTarget();
    flight->end = map->PageWorldPosition(page);
    flight->midDepth = map->DepthForHeight((flight->start.y + flight->end.y) * 0.5f);
    map->pendingSlot = nullptr;
    Ref<MapRevealSequence> sequence = step->sequence;
    Ref<CallbackAction> action = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([sequence, flight](float t) {
                                                                      if (Ref<MapSession> owner = sequence->map)
                                                                          owner->MoveCameraSmooth(flight->At(t));
                                                                  }),
                                                                  MapCameraFlight::kSeconds);
    Ref<System::Action> then = next;
    action->add_Completed(ActionEventHandler::FromLambda([sequence, then](Ref<System::Object>, Ref<ActionEventArgs>) {
        if (sequence->map)
            then->Invoke();
    }));
}

REDER_CLASS_BEGIN(MapRevealSequence, "", "MapRevealSequence")
    REDER_FIELD(map);
    REDER_FIELD(slots);
    REDER_FIELD(selectMode);
    REDER_FIELD(chain);
    REDER_FIELD(frames);
    REDER_METHOD(Start);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapRevealStep, "", "MapRevealStep")
    REDER_FIELD(slot);
    REDER_FIELD(walkAvatar);
    REDER_FIELD(next);
    REDER_FIELD(sequence);
    REDER_METHOD(Run);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapCameraFlight, "", "MapCameraFlight")
    REDER_FIELD(start);
    REDER_FIELD(end);
    REDER_FIELD(midDepth);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapPageChangeStep, "", "MapPageChangeStep")
    REDER_FIELD(page);
    REDER_FIELD(next);
    REDER_FIELD(step);
    REDER_METHOD(Run);
REDER_CLASS_END()
