#include "game/session/wiring/ElementMenuAttribute.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
// The catalogue entries of the placed classes; each class also carries the attribute.
struct MenuEntry
{
    const char* className;
    const char* path;
    const char* description = nullptr;
};

constexpr MenuEntry kMenu[] = {
    {"HingeElement", "physics/hinge"},
    {"SliderElement", "physics/slider"},
    {"SpringElement", "physics/spring"},
    {"SmoothColorElement", "logic/smooth color"},
    {"SmoothFloatElement", "logic/smooth float"},
    {"SmoothVector3Element", "logic/smooth vector3"},
    {"FloatElement", "logic/float",
     "First output only triggers at fire input.\r\nSecond ouptut triggers at every input except second.\r\nAll inputs return current value."},
    {"StorageElement", "logic/storage single"},
    {"WorldPointElement", "logic/point"},
    {"GetAndFireElement", "logic/get and fire"},
    {"PlaceholderElement", "common/modifier placeholder"},
    {"FloatConditionElement", "logic/float condition",
     "Input fires only the first output if conditions are met.\r\nSwitch triggers first output if conditions are met, second output if conditions are not met.\r\nFireOnEveryInput is off outputs only triggered if last condition is not equals the current condition."},
    {"FloatOperationsElement", "logic/float operations", "second input does not trigger output"},
    {"ClampElement", "logic/clamp"},
    {"Vector3OperationsElement", "logic/vector3 operations", "modification on lhs (left hand side) does not trigger output"},
    {"ColorListElement", "logic/list/color"},
    {"FloatListElement", "logic/list/float"},
    {"Vector3ListElement", "logic/list/Vector3"},
    {"StringListElement", "logic/list/string"},
    {"PersistentFloatElement", "logic/float persistent",
     "First slot only triggers at fire input. Second slot triggers at every input except second. Second slot triggers on start."},
    {"EditorLogElement", "logic/editor log"},
    {"DelayElement", "logic/delay", "UnscaledUpdate mode overrides NormalUpdate as true"},
    {"MultiDelayElement", "logic/delay multiple", "UnscaledUpdate mode overrides NormalUpdate as true"},
    {"RandomGeneratorElement", "logic/random generator", "4th input generates only integers.\nInteger mode generates in range of [min, max)."},
    {"ShakeCameraElement", "effect/shake camera"},
    {"ControllableConnectionElement", "logic/controllable connection",
     "Input triggers only first output if state is enabled.\r\nSwitch triggers first output if enabled and triggers second output if disabled."},
    {"CameraFollowerElement", "spawner/follow camera object"},
    {"FullScreenVideoElement", "map/full screen video"},
    {"PressurePlateElement", "map/pressure plate"},
    {"IgnoreCollisionElement", "physics/ignore collision"},
    {"WaitDelayElement", "delay"},
    {"FollowingLimitElement", "map/following limit"},
    {"NpcMeetingElement", "character/npc meeting"},
    {"CharacterScriptElement", "character/script"},
    {"AnimatedObjectElement", "common/animated object"},
    {"TimedTrapElement", "map/timed trap"},
    {"MushroomSpawnerElement", "spawner/mushroom spawner"},
    {"RotatedPropElement", "spawner/rotated prop"},
    {"PropPointElement", "spawner/prop"},
    {"DetachElement", "logic/detach"},
    {"FollowerElement", "character/follower"},
    {"ShooterElement", "map/shooter"},
    {"ShooterElementVariant", "map/shooter variant"},
    {"AutoRunnerElement", "map/auto runner"},
    {"GestureTutorial", "map/tutorial"},
    {"MarketKeeper", "map/market"},
    {"MapSlotsElement", "map/map slots"},
    {"MapEventsElement", "map/map events"},
    {"CharacterPalette", "character/palette"},
    {"MoveCharacterElement", "logic/move character"},
    {"ManualTriggerElement", "map/manuel trigger"},
    {"VelocityEventsElement", "physics/velocity events"},
    {"HingeWithOutputsElement", "physics/hinge with outputs"},
    {"RigidbodyForceElement", "logic/rigidbody force"},
    {"RigidbodyOperationsElement", "logic/rigidbody operations", "triggers position output whenever the rigidbody is set"},
    {"RigidbodyHashSetElement", "logic/rigidbody hashset"},
    {"RigidbodyToTransformElement", "logic/rigidbody to transform"},
};
} // namespace

void ElementMenuAttribute::ctor(Ref<System::String> menuPath, bool a, bool b, bool c, bool d)
{
    ctor(menuPath, a, b, c, nullptr, 0, d);
}

void ElementMenuAttribute::ctor(Ref<System::String> menuPath, bool a, bool b, bool c, int32_t menuOrder)
{
    ctor(menuPath, a, b, c, nullptr, menuOrder, false);
}

void ElementMenuAttribute::ctor(Ref<System::String> menuPath, bool a, bool b, bool c, Ref<System::String> text, int32_t menuOrder, bool d)
{
    flagA = a;
    path = menuPath;
    flagB = b;
    flagC = c;
    order = menuOrder;
    description = text;
    flagD = d;
    editorWidth = kEditorWidth;
}

Ref<ElementMenuAttribute> ElementMenuAttribute::ForClass(Ref<System::String> className)
{
    const std::string name = className->ToUtf8();
    for (const MenuEntry& entry : kMenu)
        if (name == entry.className)
        {
            Ref<ElementMenuAttribute> attribute = New<ElementMenuAttribute>(Str(entry.path), false, false, false, false);
            if (entry.description != nullptr)
                attribute->description = Str(entry.description);
            return attribute;
        }
    return nullptr;
}

REDER_CLASS_BEGIN(ElementMenuAttribute, "", "ElementMenuAttribute")
    REDER_FIELD(flagA);
    REDER_FIELD(path);
    REDER_FIELD(flagB);
    REDER_FIELD(flagC);
    REDER_FIELD(order);
    REDER_FIELD(description);
    REDER_FIELD(flagD);
    REDER_FIELD(editorWidth);
    REDER_CONSTRUCTOR(void(Ref<System::String>, bool, bool, bool, bool));
    REDER_CONSTRUCTOR(void(Ref<System::String>, bool, bool, bool, int32_t));
    REDER_CONSTRUCTOR(void(Ref<System::String>, bool, bool, bool, Ref<System::String>, int32_t, bool));
    REDER_METHOD(ForClass);
REDER_CLASS_END()
