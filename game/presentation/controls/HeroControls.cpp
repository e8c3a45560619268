#include "game/presentation/controls/HeroControls.h"
#include "game/world/elements/ChoicePrompt.h"

#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/states/WallStates.h"
#include "game/characters/hero/Hero.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/stores/ReadinessGate.h"
#include "game/session/interfaces/GameInput.h"
#include "game/framework/stores/OptionStore.h"
#include "game/presentation/hud/UIManager.h"
#include "game/characters/ropes/Rope.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/world/level/LevelRuntime.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr int32_t kAimAllowedBit = 1;
constexpr int32_t kAction3AllowedBit = 2;
constexpr int32_t kAction2AllowedBit = 4;
constexpr float kWalkableNormalY = 0.67544246f;

bool ControlsAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}

Ref<Hero> CurrentHero()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!ControlsAlive(director) || director->get_LevelFlow().Get() == nullptr)
        return nullptr;
    Ref<LevelRuntime> level = director->get_CurrentLevel();
    if (!ControlsAlive(level))
        return nullptr;
    Ref<Hero> hero = level->get_Hero();
    return ControlsAlive(hero) ? hero : nullptr;
}

Ref<ControlSchemeBase> CloneLayout(int32_t slot)
{
    // Content without on-screen controls has no layout there.
    Ref<RederEngine::Object> asset = AssetRegistry::Get(slot);
    if (!ControlsAlive(asset))
        return nullptr;
    Ref<RederEngine::Object> clone = RederEngine::Object::Instantiate(asset);
    Ref<RederEngine::GameObject> made = As<RederEngine::GameObject>(clone);
    return made ? made->GetComponent<ControlSchemeBase>() : Cast<ControlSchemeBase>(clone);
}

bool IsAttachable(const ProbeHit& hit)
{
    return hit.status == ProbeHit::kAttachable;
}

// A rope of several links swings, so its aims take their own profile.
bool HangsOnLongRope(const Ref<Hero>& hero)
{
    Ref<DeviceState> hanging = hero->deviceState;
    Ref<RopeClimber> hand = ControlsAlive(hanging) ? hanging->handle : nullptr;
    Ref<Rope> rope = ControlsAlive(hand) ? hand->get_Rope() : nullptr;
    return ControlsAlive(rope) && rope->get_LinkCount() > 1;
}
} // namespace

void GroundMemory::SetCharacter(Ref<Character> c)
{
    if (c.Get() == character.Get())
        return;
    character = c;
    time = kNever;
}

void GroundMemory::Update()
{
    if (!ControlsAlive(character) || !character->body->get_PhysicsBody()->get_IsGrounded())
        return;
    const Vector2 velocity = character->body->get_Body()->get_velocity();
    const float lead = 2.5f * RederEngine::Time::get_fixedDeltaTime();
    point = character->GetFrontPoint() - Vector3{velocity.x * lead, velocity.y * lead, 0.0f};
    time = RederEngine::Time::get_time();
}

Vector3 GroundMemory::FrontPoint()
{
    return character->GetFrontPoint();
}

void HeroControls::ctor()
{
    TouchControlArea::ctor();
    aimRequestedAt = kNoRequest;
    ground.time = GroundMemory::kNever;
}

void HeroControls::Awake()
{
    input = New<GameInput>();
    TouchControlArea::Awake();
    touchMode = false;
    commandEvent.kind = kMove;
    commandEvent.point = {NAN, NAN};
    Ref<HeroControls> self = this;
    ReadinessGate::RunWhenReady(System::Action::FromLambda([self] {
        self->BuildLayouts();
        self->ShowLayout();
    }));
}

void HeroControls::Start()
{
    set_ControlsVisible(get_Enabled());
}

void HeroControls::set_Enabled(bool value)
{
    set_enabled(value);
    BuildLayouts();
    ShowLayout();
}

void HeroControls::set_ControlsVisible(bool value)
{
    controlsVisible = value;
    Refresh();
}

void HeroControls::set_ControlsOpaque(bool value)
{
    if (value == controlsOpaque)
        return;
    controlsOpaque = value;
    Refresh();
}

void HeroControls::set_AllowedActions(int32_t mask)
{
    allowedActions = mask;
    if (ControlsAlive(current))
        current->SetAllowedActions(mask);
}

void HeroControls::OnControlsStateChanged()
{
    TouchControlArea::OnControlsStateChanged();
    if (!ControlsAlive(current))
        return;
    current->SetAllowedActions(get_ControlsVisible() ? allowedActions : 0);
    ApplyLayoutModes();
}

void HeroControls::OnActionsChanged()
{
    TouchControlArea::OnActionsChanged();
    if (!ControlsAlive(current))
        return;
    current->SetAllowedActions(get_ControlsVisible() ? allowedActions : 0);
    ApplyLayoutModes();
}

void HeroControls::BuildLayouts()
{
    if (layouts.Get() == nullptr)
    {
        layouts = System::Array<ControlSchemeBase>::New(2);
        (*layouts)[0] = CloneLayout(kTouchLayoutSlot);
        (*layouts)[1] = CloneLayout(kPadLayoutSlot);
        Ref<HeroControls> self = this;
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<ControlSchemeBase> layout = (*layouts)[i];
            if (!ControlsAlive(layout))
                continue;
            layout->firstCommand = CommandCallback::FromLambda([self] { return self->Attack(); });
            layout->secondCommand = CommandCallback::FromLambda([self] { return self->Special(); });
            layout->aimed = AimCallback::FromLambda([self](Vector2 direction, int32_t flags) { self->OnAim(direction, flags); });
            layout->get_gameObject()->SetActive(false);
        }
    }
    if (!HasLayouts())
        return;
    const int32_t index = OptionStore::GetPlatformOptions(OptionStore::get_Current())->value;
    Ref<ControlSchemeBase> wanted = (*layouts)[index];
    if (wanted.Get() != current.Get())
    {
        if (ControlsAlive(current))
            current->get_gameObject()->SetActive(false);
        current = wanted;
        RederEngine::Debug::Log(System::String::Format(Str("Hero controls: layout {0}"), Box(index)));
        ShowLayout();
    }
    Refresh();
}

bool HeroControls::HasLayouts()
{
    return layouts.Get() != nullptr && (ControlsAlive((*layouts)[0]) || ControlsAlive((*layouts)[1]));
}

void HeroControls::ShowLayout()
{
    if (!ControlsAlive(current))
        return;
    current->get_gameObject()->SetActive(get_ControlsVisible());
    if (!get_ControlsVisible())
        ground.SetCharacter(nullptr);
}

void HeroControls::Refresh()
{
    if (!ControlsAlive(current))
        return;
    current->SetInputEnabled(get_Enabled() && touchMode);
    current->SetAlpha(get_ControlsOpaque() ? 1.0f : 0.0f);
    current->SetAllowedActions(get_ControlsVisible() ? allowedActions : 0);
}

void HeroControls::ApplyLayoutModes()
{
    if (!ControlsAlive(current))
        return;
    int32_t axes = 1;
    Ref<Hero> hero = CurrentHero();
    // A hanging hero climbs a vertical rope up and down and walks off it sideways; along a
    // sideways rope only the horizontal axis moves him.
    if (hero && hero->IsDeviceActive() && hero->deviceState->get_RopeIsVertical())
        axes = 3;
    current->SetMoveEnabled(get_IsActive() && MoveAllowed());
    current->SetAxisMode(axes);
}

bool HeroControls::SendAction(int32_t type)
{
    if (!get_IsActive())
        return false;
    commandEvent.kind = type;
    return Dispatch(false) == kTaken;
}

bool HeroControls::Attack()
{
    return SendAction(kAction2);
}

bool HeroControls::Special()
{
    return SendAction(kAction3);
}

void HeroControls::OnAim(Vector2 direction, int32_t flags)
{
    if (!get_IsActive())
        return;
    const bool fire = (flags & 0xff) != 0;
    const Vector2 r = RequestAim(fire, flags > 255, direction);
    if (!fire && (r.x != 0.0f || r.y != 0.0f) && ControlsAlive(current))
        current->ShowAim(r);
}

void HeroControls::SelectLayout(int32_t index)
{
    Ref<ControlSchemeBase> q = (*layouts)[index];
    if (q.Get() == current.Get())
        return;
    const bool e = get_Enabled();
    set_Enabled(false);
    current = q;
    set_Enabled(e);
}

void HeroControls::ShowChoice(Ref<System::Array<ChoiceItem>> items, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease)
{
    current->ShowChoice(items, onPress, onRelease);
}

void HeroControls::HideChoice()
{
    current->HideChoice();
}

void HeroControls::ShowChoicePrompts()
{
    ChoicePromptDisplay display;
    display.show = [](const Ref<ChoicePrompt>& prompt) {
        Cast<HeroControls>(GameDirector::get_Instance()->get_ModeComponent())->get_CurrentLayout()->ShowChoice(prompt->items, prompt->onPress, prompt->onRelease);
    };
    display.hide = [](const Ref<ChoicePrompt>&) { Cast<HeroControls>(GameDirector::get_Instance()->get_ModeComponent())->get_CurrentLayout()->HideChoice(); };
    ChoicePrompt::SetDisplay(display);
}

void HeroControls::Update()
{
    FrameInput frame;
    frame.horizontal = input->LayerHorizontal();
    frame.vertical = input->LayerVertical();
    frame.hasMoveVector = input->IsSecondaryPushed();
    frame.moveVector = input->LayerMoveVector();
    frame.action2 = input->ActionPressed();
    frame.action3 = input->LayerAction3Pressed();
    frame.mode = GameInput::get_Mode();
    Step(frame);
}

void HeroControls::Step(const FrameInput& frame)
{
    if (!get_Enabled())
        return;
    const bool touch = frame.mode == GameInput::kModeMouse || frame.mode == GameInput::kModeTouch;
    if (touch != touchMode)
    {
        touchMode = touch;
        Refresh();
    }
    const bool fromController = frame.mode == GameInput::kModeController;
    commandEvent.kind = kMove;
    commandEvent.point = {frame.horizontal, frame.vertical};
    if (!frame.hasMoveVector)
        stickArmed = true;
    else if (stickArmed)
    {
        Vector2 v = frame.moveVector;
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        if (length > 1.0f)
            v = {v.x / length, v.y / length};
        stickArmed = false;
        if (ControlsAlive(current))
            current->Steer(1, fromController, v);
        else
            SteerWithoutLayout(fromController, v);
    }
    if (frame.action3)
        commandEvent.kind = kAction3;
    if (frame.action2)
        commandEvent.kind = kAction2;
    if (ControlsAlive(current))
    {
        if (std::abs(commandEvent.point.x) < 0.1f)
            commandEvent.point.x = current->lastDirection.x;
        if (std::abs(commandEvent.point.y) < 0.1f)
            commandEvent.point.y = current->lastDirection.y;
    }
    // Without a layout the touches are the director's touch control's: a move of this area
    // would take the place of the walk a tap asked for, and so would a still key after its stop
    // was sent once.
    const bool still = commandEvent.point.x == 0.0f && commandEvent.point.y == 0.0f && lastMove.x == 0.0f && lastMove.y == 0.0f;
    if (commandEvent.kind != kMove || ControlsAlive(current) || (!touchMode && !still))
        Dispatch(fromController);
    // What an open screen refused was not sent: a key released during it still sends its stop.
    if (!ScreenIsOpen())
        lastMove = commandEvent.point;
}

void HeroControls::SteerWithoutLayout(bool fromController, Vector2 v)
{
    Ref<HeroControls> self = this;
    ControlSchemeBase::SteerThrough(CommandCallback::FromLambda([self] { return self->Attack(); }),
                                    AimCallback::FromLambda([self](Vector2 direction, int32_t flags) { self->OnAim(direction, flags); }),
                                    fromController, v);
}

void HeroControls::FixedUpdate()
{
    if (!get_Enabled())
        return;
    Ref<Hero> hero = CurrentHero();
    ground.SetCharacter(hero ? hero->get_Character() : nullptr);
    ground.Update();
    TryAim();
    ApplyLayoutModes();
    if (hero && ControlsAlive(current))
        current->facingRight = hero->get_ModelLocalScale().x > 0.0f;
}

Vector2 HeroControls::RequestAim(bool fire, bool fromController, Vector2 direction)
{
    if (fromController || (allowedActions & kAimAllowedBit) != 0)
    {
        aimFromController = fromController;
        aimRequestedAt = RederEngine::Time::get_time();
    }
    Ref<Hero> hero = CurrentHero();
    if (hero)
    {
        int32_t profile = 1;
        if (hero->IsDeviceActive())
            profile = HangsOnLongRope(hero) ? 3 : 2;
        else if (fire)
            profile = 4;
        else if (hero->IsGrounded())
            profile = 0;
        aim = GameConfig::get_Instance()->SnapDirection(profile, direction.x, direction.y, lastMove.x);
    }
    return TryAim() ? aim : Vector2{0.0f, 0.0f};
}

bool HeroControls::TryAim()
{
    if (RederEngine::Time::get_time() >= aimRequestedAt + kAimWindow)
        return false;
    commandEvent.kind = kAim;
    commandEvent.point = aim;
    const int32_t answer = Dispatch(aimFromController);
    if (answer == kUsed)
        return false;
    if (answer == kTaken)
    {
        aimRequestedAt = kNoRequest;
        return true;
    }
    Ref<Hero> hero = CurrentHero();
    if (!get_IsActive() || !hero)
        return false;
    return Resolve(hero);
}

ProbeHit HeroControls::Probe(Vector3 start, Vector2 direction)
{
    const Vector2 from{start.x - 2.0f * direction.x, start.y - 2.0f * direction.y};
    const Vector2 to{start.x + 0.9f * direction.x, start.y + 0.9f * direction.y};
    return ProbePath(kProbeLayers, start, from, to);
}

bool HeroControls::Resolve(Ref<Hero> hero)
{
    ProbeHit hit{};
    const Vector3 position = hero->get_ModelPosition();
    const float fixedDelta = RederEngine::Time::get_fixedDeltaTime();
    if (hero->IsDeviceActive())
    {
        Ref<Character> character = hero->get_Character();
        const float lift = character->size * 0.1f * character->get_transform()->get_lossyScale().y;
        hit = Probe(position + Vector3{0.0f, lift, 0.0f}, aim);
    }
    else if (hero->IsGrounded())
    {
        const Vector2 velocity = hero->get_Velocity();
        hit = Probe({ground.point.x + velocity.x * fixedDelta, ground.point.y, ground.point.z}, aim);
    }
    else
    {
        const Vector2 velocity = hero->get_Velocity();
        hit = ProbeAir(hero, {position.x + velocity.x * 0.03f, position.y + velocity.y * 0.03f, position.z});
    }
    if (IsAttachable(hit))
    {
        AttachRope(hit);
        aimRequestedAt = kNoRequest;
        return true;
    }
    if (!hero->CanAirJump())
        return false;
    aimRequestedAt = kNoRequest;
    hero->DoubleJump(aim.x, aim.y);
    return true;
}

ProbeHit HeroControls::ProbeAir(Ref<Hero> hero, Vector3 air)
{
    Ref<GameConfig> config = GameConfig::get_Instance();
    const float g = config->padCos, h = config->padSin;
    // Clinging to a wall, an aim that finds nothing turns into a push away from the wall.
    if (Ref<WallState> wall = hero->wallState; ControlsAlive(wall) && wall->IsActive())
    {
        const ProbeHit along = Probe(air, aim);
        if (IsAttachable(along))
            return along;
        aim = {wall->get_WallOnLeft() ? g : -g, h};
        return Probe(air, aim);
    }
    Vector3 start = air;
    const float sinceGround = RederEngine::Time::get_time() - ground.time;
    if (sinceGround < 0.2f && ControlsAlive(ground.character) && Vector3::DistanceBetween(ground.point, ground.FrontPoint()) < 2.0f)
        start = ground.point;
    ProbeHit hit = Probe(start, aim);
    if (!config->IsSingleDirection() || IsAttachable(hit))
        return hit;
    const ProbeHit below = Probe(air - Vector3{0.0f, 2.0f, 0.0f}, {0.0f, 1.0f});
    if (IsAttachable(below) && below.normal.y >= kWalkableNormalY)
        return hit;
    const bool facingRight = hero->get_ModelLocalScale().x > 0.0f;
    const float firstX = facingRight ? air.x - 0.55f : air.x + 0.55f;
    const Vector2 firstAim{facingRight ? g : -g, h};
    hit = Probe({firstX, air.y, air.z}, firstAim);
    if (IsAttachable(hit) && hit.normal.y < 0.8f)
        return hit;
    const float secondX = facingRight ? air.x + 0.55f : air.x - 0.55f;
    hit = Probe({secondX, air.y, air.z}, {-firstAim.x, h});
    if (hit.normal.y > 0.8f)
        hit.status = ProbeHit::kNothing;
    return hit;
}

bool HeroControls::ScreenIsOpen()
{
    Ref<UIManager> ui = StaticsOf<UIManager>().instance;
    return ControlsAlive(ui) && ui->get_IsOpen();
}

int32_t HeroControls::Dispatch(bool fromController)
{
    if (ScreenIsOpen())
        return kTaken;
    if (!fromController)
    {
        if (commandEvent.kind == kMove && !MoveAllowed())
            return kMoveRefused;
        if (commandEvent.kind == kAction3 && (allowedActions & kAction3AllowedBit) == 0)
            return kNotTaken;
        if (commandEvent.kind == kAction2 && (allowedActions & kAction2AllowedBit) == 0)
            commandEvent.kind = kAction2Refused;
    }
    return commandHandler.Get() != nullptr ? commandHandler->Invoke(commandEvent) : kNotTaken;
}

REDER_VALUE_TYPE_BEGIN(GroundMemory, "", "GroundMemory")
    REDER_FIELD(character);
    REDER_FIELD(point);
    REDER_FIELD(time);
    REDER_METHOD(SetCharacter);
    REDER_METHOD(Update);
    REDER_METHOD(FrontPoint);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(HeroControls, "", "HeroControls")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD_ACCESS(layouts, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(aim, kFieldPrivate);
    REDER_FIELD_ACCESS(aimRequestedAt, kFieldPrivate);
    REDER_FIELD_ACCESS(aimFromController, kFieldPrivate);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_FIELD_ACCESS(stickArmed, kFieldPrivate);
    REDER_FIELD_ACCESS(lastMove, kFieldPrivate);
    REDER_FIELD_ACCESS(touchMode, kFieldPrivate);
    REDER_FIELD_ACCESS(ground, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(set_Enabled);
    REDER_METHOD(set_ControlsVisible);
    REDER_METHOD(set_ControlsOpaque);
    REDER_METHOD(set_AllowedActions);
    REDER_METHOD(Attack);
    REDER_METHOD(Special);
    REDER_METHOD(OnAim);
    REDER_METHOD(SelectLayout);
    REDER_METHOD(get_CurrentLayout);
    REDER_METHOD(ShowChoice);
    REDER_METHOD(HideChoice);
    REDER_METHOD(Dispatch);
REDER_CLASS_END()
