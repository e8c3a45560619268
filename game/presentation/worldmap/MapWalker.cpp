#include "game/presentation/worldmap/MapWalker.h"

#include "game/presentation/worldmap/MapLevelMarker.h"

#include <algorithm>
#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "game/presentation/worldmap/MapPage.h"
#include "game/session/interfaces/MapSession.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Vector2;
using RederEngine::Vector3;
using NodeList = System::Collections::Generic::List<MapMarkerSlot>;

void MapWalker::ctor()
{
    maxWalkTime = 0.8f;
    fadeTime = 0.25f;
    state = kIdle;
}

void MapWalker::Init(const Ref<MapSession>& owner, const Ref<MapMarkerSlot>& node)
{
    if (!RederEngine::Object::OperatorBool(anchor))
        anchor = get_transform();
    if (Ref<AnimStatePlayer> player = figure ? figure->get_AnimStatePlayer() : nullptr)
        colour = player->get_Color();
    timers = New<TimerService>();
    target = node;
    state = kIdle;
    session = owner;
    current = node;
    PlaceFigure(NodePosition(node));
    SetOccupied(node, true);
}

void MapWalker::Update()
{
    if (timers)
        timers->Update(RederEngine::Time::get_deltaTime());
}

bool MapWalker::IsAt(const Ref<RederEngine::Object>& view)
{
    return state == kIdle && current && current->marker && current->marker.Get() == view.Get();
}

bool MapWalker::IsHeadingForward()
{
    return current->globalIndex < target->globalIndex;
}

Ref<MapMarkerSlot> MapWalker::Neighbour(bool forward)
{
    if (state == kIdle)
    {
        const int32_t index = current->globalIndex + (forward ? 1 : -1);
        Ref<NodeList> nodes = session->allSlots;
        return index >= 0 && index < nodes->get_Count() ? (*nodes)[index] : nullptr;
    }
    return (target->globalIndex >= current->globalIndex) == forward ? target : current;
}

Vector3 MapWalker::NodePosition(const Ref<MapMarkerSlot>& node)
{
    // The slot's point lives in the frame its marker was placed in; a destroyed marker leaves
    // the walker's anchor.
    Ref<RederEngine::Transform> frame;
    if (RederEngine::Object::OperatorBool(node->marker))
        frame = node->marker->get_transform()->get_parent();
    if (!RederEngine::Object::OperatorBool(frame))
        frame = anchor;
    return frame->TransformPoint(node->localPosition + node->avatarOffset);
}

Ref<NodeList> MapWalker::FindPath(const Ref<MapMarkerSlot>& node)
{
    const int32_t a = current->globalIndex, m = target->globalIndex, c = node->globalIndex;
    const int32_t lo = std::min(a, m), hi = std::max(a, m);
    Ref<NodeList> nodes = session->allSlots;
    Ref<NodeList> path = New<NodeList>();
    for (int32_t i = lo + 1; i <= c && i < nodes->get_Count(); ++i)
        path->Add((*nodes)[i]);
    for (int32_t i = std::min(hi - 1, nodes->get_Count() - 1); i >= c && i >= 0; --i)
        path->Add((*nodes)[i]);
    return path;
}

bool MapWalker::GoTowards(const Ref<MapMarkerSlot>& node, bool force, const Ref<System::Action>& done)
{
    if (!node || !current)
        return false;
    Ref<NodeList> path = FindPath(node);
    if (path->get_Count() == 0)
    {
        if (!force)
            return false;
        path->Add(node);
    }
    else if (node.Get() == target.Get())
        return false;
    WalkPath(path, done);
    return true;
}

bool MapWalker::GoToLevelEntry(const Ref<MapPage>& page, const Ref<System::Action>& done)
{
    if (!page || !target || !session || target->page.Get() == page.Get() || page->slotCount == 0)
        return false;
    Ref<MapPageList> pages = session->pages;
    const int32_t level = page->index;
    Ref<MapMarkerSlot> node;
    Ref<MapMarkerSlot> from;
    if (level < target->page->index)
    {
        node = (*page->slots)[page->slotCount - 1];
        from = (*(*pages->pages)[level + 1]->slots)[0];
    }
    else
    {
        Ref<MapPage> before = (*pages->pages)[level - 1];
        node = (*page->slots)[0];
        from = before->slotCount > 0 ? (*before->slots)[before->slotCount - 1] : current;
    }
    SetOccupied(current, false);
    current = from;
    Ref<NodeList> path = New<NodeList>();
    path->Add(node);
    WalkPath(path, done);
    return true;
}

void MapWalker::WalkPath(const Ref<NodeList>& path, const Ref<System::Action>& done)
{
    SetOccupied(current, false);
    timers->CompleteAll();
    state = kMoving;
    Ref<MapWalker> self = this;
    Ref<System::Action> arrival = System::Action::FromLambda([self, done] {
        self->state = kIdle;
        if (done)
            done->Invoke();
        self->SetOccupied(self->current, true);
    });
    Ref<MapMarkerSlot> first = (*path)[0];
    if (path->get_Count() == 1 && first->address->level == current->address->level)
        WalkTo(first, arrival);
    else
        JumpTo((*path)[path->get_Count() - 1], arrival);
}

bool MapWalker::WalkVelocity(Vector2 wanted, Vector2 position, float deltaTime, Vector2& velocity)
{
    if (!(deltaTime > 0.0f))
        return false;
    velocity = (wanted - position) / deltaTime;
    return true;
}

void MapWalker::WalkTo(const Ref<MapMarkerSlot>& node, const Ref<System::Action>& then)
{
    const Vector3 goal3 = NodePosition(node);
    const Vector2 goal{goal3.x, goal3.y};
    target = node;
    const Vector2 start = FigurePosition();
    const Vector2 delta = goal - start;
    // A walk of length 0 ends at the next update whatever the speed.
    const float length = delta.get_length();
    const float duration = length > 0.0f ? std::min(maxWalkTime, length / walkSpeed) : 0.0f;
    StopEntry();
    Ref<MapWalker> self = this;
    entry = timers->Add(duration, System::ActionOf<float>::FromLambda([self, start, delta](float x) {
                            Ref<RederEngine::Rigidbody2D> body = self->figure ? self->figure->body->get_BodyIfAlive() : nullptr;
                            Vector2 velocity;
                            if (body && WalkVelocity(start + delta * x, body->get_position(), RederEngine::Time::get_deltaTime(), velocity))
                                body->set_velocity(velocity);
                        }),
                        System::Action::FromLambda([self, node, then] {
                            self->SetBodyVelocity(Vector2::get_zero());
                            self->current = node;
                            self->entry = nullptr;
                            then->Invoke();
                        }));
}

void MapWalker::JumpTo(const Ref<MapMarkerSlot>& node, const Ref<System::Action>& then)
{
    const Vector3 goal = NodePosition(node);
    target = node;
    SetBodyVelocity(Vector2::get_zero());
    StopEntry();
    Ref<MapWalker> self = this;
    entry = timers->Add(fadeTime, System::ActionOf<float>::FromLambda([self](float x) { self->SetAlpha(1.0f - x); }), System::Action::FromLambda([self, goal, node, then] {
                            self->PlaceFigure(goal);
                            self->entry = self->timers->Add(self->fadeTime, System::ActionOf<float>::FromLambda([self](float x) { self->SetAlpha(x); }),
                                                            System::Action::FromLambda([self, node, then] {
                                                                self->entry = nullptr;
                                                                self->current = node;
                                                                then->Invoke();
                                                            }));
                        }));
}

void MapWalker::StopEntry()
{
    if (entry)
        entry->Stop();
    entry = nullptr;
}

void MapWalker::SetOccupied(const Ref<MapMarkerSlot>& node, bool on)
{
    if (node && RederEngine::Object::OperatorBool(node->marker))
        node->marker->occupied = on;
}

void MapWalker::PlaceFigure(Vector3 position)
{
    if (figure)
        figure->get_Model()->set_position(position);
}

Vector2 MapWalker::FigurePosition()
{
    // Without a figure the walk starts where the walker logically stands.
    const Vector3 at = figure ? figure->get_Model()->get_position() : NodePosition(current);
    return {at.x, at.y};
}

void MapWalker::SetBodyVelocity(Vector2 velocity)
{
    if (Ref<RederEngine::Rigidbody2D> body = figure ? figure->body->get_BodyIfAlive() : nullptr)
        body->set_velocity(velocity);
}

void MapWalker::SetAlpha(float alpha)
{
    if (Ref<AnimStatePlayer> player = figure ? figure->get_AnimStatePlayer() : nullptr)
        player->SetColor(colour.r, colour.g, colour.b, alpha);
}

REDER_CLASS_BEGIN(MapWalker, "", "MapWalker")
    REDER_FIELD(figure);
    REDER_FIELD(walkSpeed);
    REDER_FIELD(maxWalkTime);
    REDER_FIELD(fadeTime);
    REDER_FIELD(session);
    REDER_FIELD(anchor);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(target, kFieldPrivate);
    REDER_FIELD(timers);
    REDER_FIELD(entry);
    REDER_FIELD(state);
    REDER_FIELD(colour);
    REDER_METHOD(Init);
    REDER_METHOD(Update);
    REDER_METHOD(GoTowards);
    REDER_METHOD(GoToLevelEntry);
    REDER_METHOD(IsMoving);
    REDER_METHOD(get_IsWalking);
    REDER_METHOD(IsAt);
    REDER_METHOD(get_Target);
    REDER_METHOD(get_Slot);
    REDER_METHOD(IsHeadingForward);
    REDER_METHOD(Neighbour);
    REDER_METHOD(NodePosition);
REDER_CLASS_END()
