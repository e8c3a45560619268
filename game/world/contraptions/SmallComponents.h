// Small helpers beside the liquids: an int-value component base with its float kin, an event
// forwarder, a label that shows a wrapped object's text, the join of a value with an index into
// one line, a two-sided pair, an indexed entry reader, two plain records and the pool release.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

// The base of components that carry one int (and a factor of 1 unless a kind says otherwise).
class IntValueBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(IntValueBase, RederEngine::MonoBehaviour);
    virtual int32_t get_Value() { return value; }
    virtual void set_Value(int32_t v) { value = v; }
    virtual float get_Factor() { return 1.0f; }
    virtual void OnValueHook() {}
    virtual Ref<System::Object> Pass(Ref<System::Object> argument) { return argument; }

    int32_t value;
};

// Shows the wrapped object's own text while it is alive, else its own.
class ReferenceLabel final : public System::Object
{
    REDER_CLASS(ReferenceLabel, System::Object);
    Ref<System::String> ToString() override;

    Ref<System::Object> wrapped;
};

class TextFormats final : public System::Object
{
    REDER_CLASS(TextFormats, System::Object);
    static constexpr const char* kPrefix = "[";
    static constexpr const char* kMiddle = "] #";
    static constexpr const char* kFirstSuffix = "";
    static constexpr const char* kSecondSuffix = " (last)";

    // prefix, value, middle, index + 1, then one of the two suffixes.
    static Ref<System::String> Join(Ref<System::Object> value, int32_t index, bool second);
    static Ref<System::String> Join(float value, int32_t index, bool second);
};

class FloatValueComponent final : public IntValueBase
{
    REDER_CLASS(FloatValueComponent, IntValueBase);
    float get_FloatValue() { return floatValue; }
    void set_FloatValue(float v) { floatValue = v; }

    float floatValue;
};

// What an event forwarder hands on: the object and its instance id.
class ForwardedObject final : public System::Object
{
    REDER_CLASS(ForwardedObject, System::Object);
    Ref<RederEngine::Object> object;
    int32_t id;
};

class ForwardedObjectEvent final : public RederEngine::Events::RederEvent1<ForwardedObject>
{
    REDER_CLASS(ForwardedObjectEvent, RederEngine::Events::RederEvent1<ForwardedObject>);
};

class EventForwarder final : public IntValueBase
{
    REDER_CLASS(EventForwarder, IntValueBase);
    void ctor();
    float get_FloatValue() { return floatValue; }
    void set_FloatValue(float v) { floatValue = v; }
    // A missing object goes on with id 0.
    void Forward(Ref<RederEngine::Object> object);

    float floatValue;
    Ref<ForwardedObjectEvent> forwarded;
};

// One side of a two-sided pair.
class IPairSide
{
    REDER_INTERFACE(IPairSide);
    virtual void Apply(Ref<System::Object> argument) = 0;
    virtual int32_t Query() = 0;
};

class PairQuery final : public DelegateOf<PairQuery, int32_t()>
{
    REDER_CLASS(PairQuery, System::MulticastDelegate);
};

// Holds two sides and works on the second (flag set) or the first.
class TwoSidedPair final : public System::Object
{
    REDER_CLASS(TwoSidedPair, System::Object);
    Ref<IPairSide> Pick(bool second) { return second ? secondSide : firstSide; }
    void Apply(bool second, Ref<System::Object> argument) { Pick(second)->Apply(argument); }
    int32_t Query(bool second) { return Pick(second)->Query(); }
    // The picked side's query as a delegate.
    Ref<PairQuery> Wrap(bool second);

    Ref<IPairSide> firstSide;
    Ref<IPairSide> secondSide;
};

class EntryPair final : public System::Object
{
    REDER_CLASS(EntryPair, System::Object);
    Ref<System::String> key;
    Ref<System::Object> value;
};

// The object of the entry at its index; an index outside the entries is the array's own error.
class IndexedEntryReader final : public System::Object
{
    REDER_CLASS(IndexedEntryReader, System::Object);
    void ctor();
    Ref<System::Object> get_Entry() { return (*entries)[index]->value; }

    int32_t index;
    Ref<System::Array<EntryPair>> entries;
};

// A choice not made yet: no items, open, no indexes and no time.
class PendingChoice final : public System::Object
{
    REDER_CLASS(PendingChoice, System::Object);
    void ctor();
    Ref<System::Array<System::Object>> items;
    bool open;
    int32_t first;
    int32_t second;
    float time;
};

// A point not set yet: every component is not-a-number.
class UnsetPoint final : public System::Object
{
    REDER_CLASS(UnsetPoint, System::Object);
    void ctor();
    bool get_IsSet() { return point.x == point.x; }
    RederEngine::Vector3 point;
};

class PoolRelease final : public System::Object
{
    REDER_CLASS(PoolRelease, System::Object);
    static constexpr int32_t kPoolLimit = 500;
    // Back to the game's pool of its prefab.
    static void Release(Ref<RederEngine::Object> prefab, Ref<RederEngine::Object> instance);
};
