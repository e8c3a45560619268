// The bank-side part of the sound kit (Wwise) that the bank reader calls, under the kit's names.
// The host implements it: on Linux the stand-in of platform/linux/wwise. Objects live in one
// reference-counted index per family; the readers create them and fill them through setters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace AK
{
typedef int32_t AKRESULT;
enum : AKRESULT
{
    ResultSuccess = 1,
    ResultFail = 2,
    ResultPartial = 3,
    ResultInvalidFile = 7,
    ResultHeaderTooLarge = 8,
    ResultInvalidId = 14,
    ResultIdNotFound = 15,
    ResultUnknownStateGroup = 20,
    ResultInvalidParameter = 31,
    ResultAlreadyInList = 35,
    ResultNoMemory = 52,
    ResultUnknownBank = 54,
    ResultReadError = 56,
    ResultWrongVersion = 64,
    ResultAlreadyLoaded = 69,
    ResultPlatformMismatch = 83,
    ResultMisaligned = 89,
    ResultKindClash = 91,
    ResultInUse = 99,
};

// Memory categories of the kit's allocations.
enum MemoryCategory : uint32_t
{
    kMemObjects = 0,
    kMemBanks = 1,
    kMemMedia = 2,
    kMemMediaDevice = 3,
};
void* Malloc(MemoryCategory category, size_t size, size_t alignment);
void Free(MemoryCategory category, void* block);

constexpr uint32_t kOutputSampleRate = 48000;
constexpr uint32_t kOutputBufferFrames = 1024;

// The global engine lock (recursive). Hold counting lets tests see the release batches.
void LockEngine();
void UnlockEngine();
struct EngineLock
{
    EngineLock() { LockEngine(); }
    ~EngineLock() { UnlockEngine(); }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;
};
uint32_t EngineLockHoldCount();   // how many times the lock was taken since start-up

// ---- Objects -------------------------------------------------------------------------------

enum class ObjectFamily : uint8_t
{
    Nodes, Buses, Actions, Events, States, Attenuations, DialogueEvents, EffectShareSets,
    CustomEffects, AudioDevices, Modulators, Count
};

// What an object is; the hierarchy item types of the bank.
enum class HierarchyObjectType : uint8_t
{
    State = 1, Sound = 2, Action = 3, Event = 4, RanSeqContainer = 5, SwitchContainer = 6,
    ActorMixer = 7, AudioBus = 8, LayerContainer = 9, Attenuation = 14, DialogueEvent = 15,
    EffectShareSet = 16, CustomEffect = 17, AuxBus = 18, Modulator0 = 19, Modulator1 = 20,
    AudioDevice = 21, Modulator2 = 22,
    // The music engine's objects, by their hierarchy item types.
    MusicSegment = 10, MusicTrack = 11, MusicSwitch = 12, MusicRanSeq = 13,
};
ObjectFamily FamilyOfKind(HierarchyObjectType kind);

class IndexableObject
{
public:
    IndexableObject(uint32_t id, HierarchyObjectType kind) : m_ID(id), m_Kind(kind) {}
    virtual ~IndexableObject() = default;
    IndexableObject(const IndexableObject&) = delete;
    IndexableObject& operator=(const IndexableObject&) = delete;

    uint32_t ID() const { return m_ID; }
    HierarchyObjectType Kind() const { return m_Kind; }
    void AddRef();
    // Drops one reference; the last one removes the object from its index and deletes it.
    void ReleaseObject();
    int32_t RefCount() const { return m_RefCount; }
    bool InIndex() const { return m_InIndex; }
    void SetInIndex(bool inIndex) { m_InIndex = inIndex; }
    // How many times a bank read filled the object.
    uint32_t ReadCount() const { return m_ReadCount; }
    void CountRead() { ++m_ReadCount; }

private:
    uint32_t m_ID;
    HierarchyObjectType m_Kind;
    int32_t m_RefCount = 1;
    bool m_InIndex = false;
    uint32_t m_ReadCount = 0;
};

// One per family: objects by ID, each lookup adding a reference.
IndexableObject* LookupObject(ObjectFamily family, uint32_t id);
void EnterObject(IndexableObject* object);   // into its family's index
size_t ObjectCount(ObjectFamily family);
// Creates an object of the kind under the ID; entered into its index except events. Null when
// the kit cannot make it.
IndexableObject* CreateObject(HierarchyObjectType kind, uint32_t id, uint16_t actionType = 0);
void DuplicateIdNotice(uint32_t id, HierarchyObjectType expected, HierarchyObjectType actual);

// A property list as the kit keeps it: one block with the count, the property IDs, then one value
// of ValueSize bytes per ID from the next multiple of 4. Empty for a count of 0.
template<size_t ValueSize>
struct PropertyBlock
{
    std::vector<uint8_t> block;

    // The value bytes of a property (the first entry with its ID); null when the list lacks it.
    const uint8_t* Find(uint8_t id) const
    {
        if (block.empty())
            return nullptr;
        const uint8_t count = block[0];
        const size_t valuesAt = (size_t(count) + 4) / 4 * 4;
        for (uint8_t i = 0; i < count; ++i)
            if (block[1 + i] == id)
                return block.data() + valuesAt + size_t(i) * ValueSize;
        return nullptr;
    }
};

// Initial property values: 4 bytes each, a float or an int32 as the kit defines the property.
struct PropertyList : PropertyBlock<4>
{
    float FloatValue(uint8_t id, float fallback) const
    {
        const uint8_t* value = Find(id);
        if (value == nullptr)
            return fallback;
        float result;
        std::memcpy(&result, value, 4);
        return result;
    }
};

// Random ranges of properties: the minimum and maximum offset of each, 4 bytes apiece.
struct RangedPropertyList : PropertyBlock<8>
{
};

struct CurvePoint
{
    float x;
    float y;
    uint32_t interpolation;
};

struct EffectSlot
{
    uint32_t effectID = 0;
    bool isShareSet = false;
    bool rendered = false;
};

struct StateProperty
{
    uint16_t id = 0xFFFF;
    uint8_t accumulation = 2;
    uint8_t flags = 0;
};

struct StateGroupEntry
{
    uint32_t groupID = 0;
    uint8_t syncType = 0;
    std::vector<std::pair<uint32_t, uint32_t>> states;   // state ID, state object ID
};

struct ParameterCurve
{
    uint32_t parameterID = 0;
    uint8_t parameterType = 0;
    uint8_t accumulation = 0;
    uint32_t targetProperty = 0;
    uint32_t curveID = 0;
    uint8_t scaling = 0;
    std::vector<CurvePoint> points;
};

struct PathVertex
{
    float x, y, z;
    int32_t duration;
};

struct AutomationPath
{
    uint8_t mode = 0;
    bool loop = false;
    int32_t transitionTime = 0;
    std::vector<PathVertex> vertices;
    std::vector<std::pair<uint32_t, uint32_t>> paths;   // first vertex, vertex count
    std::vector<float> ranges;                          // x, y, z per path
};

class Bus;

// What plays for a set of switch or state values: 12-byte nodes (key, audio node ID or first
// child and child count, weight, probability), node 0 the root, one level per argument.
struct DecisionTree
{
    std::vector<uint8_t> nodes;
    uint32_t depth = 0;
};

// A node's voice and instance limits, as its bank item gives them.
struct AdvancedSettingsBlock
{
    uint8_t limitBits = 0;
    uint8_t virtualQueueBehaviour = 0; // low 3 bits
    uint16_t maxInstances = 0;         // low 10 bits
    uint8_t belowThresholdBehaviour = 0;
    uint8_t envelopeBits = 0;
};

// Sounds, containers and actor-mixers: the values the shared node block carries.
class Node : public IndexableObject
{
public:
    using IndexableObject::IndexableObject;
    ~Node() override;

    void SetEffectOverride(bool on) { effectOverride = on; }
    void SetSlotRendered(uint8_t slot, bool rendered);
    AKRESULT AttachEffect(uint8_t slot, uint32_t effectID, bool isShareSet);
    AKRESULT SetBypass(uint8_t bits, uint8_t mask);
    void SetAttachmentOverride(bool on) { attachmentOverride = on; }
    // The kit's child rule: ID 0 is refused (14), a child not in the node index too (15).
    AKRESULT AddChild(uint32_t childID);
    void SetNodeFlags(uint8_t flags) { nodeFlags = flags; }
    void SetProperties(PropertyList list) { properties = std::move(list); }
    void SetRanges(RangedPropertyList list) { ranges = std::move(list); }
    AutomationPath* EnsurePath();
    AKRESULT AddStateGroupState(uint32_t groupID, uint8_t syncType, uint32_t stateID, uint32_t stateObjectID);
    AKRESULT AddCurve(const ParameterCurve& curve);   // no points: 31
    void ParametersChanged() { ++parametersChanged; }
    void StateChanged() { ++stateChanged; }

    bool effectOverride = false;
    EffectSlot slots[4];
    uint8_t bypassBits = 0;
    bool attachmentOverride = false;
    uint32_t outputBus = 0;
    uint32_t parent = 0;
    std::vector<uint32_t> children;
    uint8_t nodeFlags = 0;
    PropertyList properties;
    RangedPropertyList ranges;
    uint8_t positioningBits = 0;
    uint8_t positioning3D = 0;
    AutomationPath* path = nullptr;
    uint8_t auxBits = 0;
    bool hasSendTable = false;
    uint32_t sends[4] = {};
    uint32_t earlyReflectionsBus = 0;
    AdvancedSettingsBlock advancedSettings;  // a bus keeps only its instance limit here
    uint32_t limiterRefreshes = 0;
    std::vector<StateProperty> stateProperties;
    std::vector<StateGroupEntry> stateGroups;
    bool stateDataSet = false;
    uint64_t statePropertyMask = 0;
    std::vector<ParameterCurve> curves;
    uint32_t parametersChanged = 0;
    uint32_t stateChanged = 0;
};

// What a sound plays: media (from a bank, prefetched or streamed) or a source plug-in.
struct MediaSourceInfo
{
    static constexpr uint32_t kLanguageSpecific = 1u << 0;
    static constexpr uint32_t kPrefetched = 1u << 1;
    static constexpr uint32_t kKindShift = 2; // bits 2..6: 3 media in a bank, 1 prefetched or streamed, 2 plug-in
    static constexpr uint32_t kFromBankMedia = 1u << 7;
    static constexpr uint32_t kKitFlag = 1u << 10;
    bool plugin = false;
    uint32_t pluginID = 0;
    uint32_t sourceID = 0xFFFFFFFFu;
    uint32_t fileID = 0xFFFFFFFFu;
    uint32_t mediaSize = 0;
    uint32_t flags = 0;
    int64_t lookAheadSamples = 0; // a music track's sources start reading this far ahead
    uint32_t Codec() const { return pluginID >> 16; }
    uint32_t Kind() const { return (flags >> kKindShift) & 0x1F; }
    // Whether preparing the source holds media in memory: not for size 0, nor for streamed media
    // without a prefetched part.
    bool HoldsMemory() const { return mediaSize != 0 && ((flags >> 1) & 0x3F) != 2; }
};

class Sound : public Node
{
public:
    explicit Sound(uint32_t id) : Node(id, HierarchyObjectType::Sound) {}
    void SetMediaSource(const MediaSourceInfo& value) { source = value; ++sourcesSet; }
    void SetPluginSource(uint32_t pluginID);
    MediaSourceInfo source;
    uint32_t sourcesSet = 0;
};

class RanSeqContainer : public Node
{
public:
    explicit RanSeqContainer(uint32_t id) : Node(id, HierarchyObjectType::RanSeqContainer) {}
    struct PlayListEntry
    {
        uint32_t childID;
        int32_t weight;
    };
    // A different kind drops the play list for a fresh one and resets the history.
    AKRESULT SetPlayListKind(bool isSequence);
    bool InPlayList(uint32_t childID) const;
    // 15 for a child not loaded; 1 otherwise.
    AKRESULT AddPlayListEntry(uint32_t childID, int32_t weight);
    void ResetPlayHistory() { ++historyResets; }

    uint16_t loopCount = 1;
    uint16_t loopModifierMin = 0;
    uint16_t loopModifierMax = 0;
    float transitionTime = 0.0f;
    float transitionModifierMin = 0.0f;
    float transitionModifierMax = 0.0f;
    uint16_t avoidRepeatCount = 0;
    uint8_t transitionMode = 0;
    uint8_t randomMode = 0;
    bool hasPlayList = false;
    bool sequence = false;
    uint8_t playFlags = 0; // container bits 1..4
    bool usesWeights = false;
    std::vector<PlayListEntry> playList;
    uint32_t historyResets = 0;
};

class SwitchContainer : public Node
{
public:
    explicit SwitchContainer(uint32_t id) : Node(id, HierarchyObjectType::SwitchContainer) {}
    struct SwitchEntry
    {
        uint32_t switchID = 0;
        std::vector<uint32_t> nodes;
    };
    struct NodeParameters
    {
        uint32_t nodeID = 0;
        uint8_t playFlags = 0;
        uint8_t switchBehaviour = 0;
        int32_t fadeOutTime = 0;
        int32_t fadeInTime = 0;
    };
    AKRESULT SubscribeToGroup() { subscribed = true; ++subscriptions; return ResultSuccess; }
    SwitchEntry& EntryFor(uint32_t switchID);
    NodeParameters& ParametersFor(uint32_t nodeID);

    uint8_t groupType = 0;
    uint32_t groupID = 0;
    uint32_t defaultSwitch = 0;
    bool continuousValidation = false;
    bool subscribed = false;
    uint32_t subscriptions = 0;
    std::vector<SwitchEntry> switches;
    std::vector<NodeParameters> nodeParameters;
};

class LayerContainer;

// One layer of a layer container: curves of its own properties, and the children it crossfades
// by a game parameter, each with its crossfade curve.
class Layer
{
public:
    explicit Layer(uint32_t layerID) : id(layerID) {}
    struct Associated
    {
        uint32_t childID = 0;
        Node* node = nullptr;          // linked once the child is loaded under the container
        std::vector<CurvePoint> curve; // with the two end points added
    };
    AKRESULT AddCurve(const ParameterCurve& curve);
    Associated& EntryFor(uint32_t childID);
    void RemoveEntry(uint32_t childID);

    uint32_t id;
    LayerContainer* owner = nullptr;
    std::vector<ParameterCurve> curves;
    uint64_t propertyMask = 0;
    uint32_t crossfadeID = 0;
    uint8_t crossfadeType = 0;
    std::vector<Associated> children;
};

class LayerContainer : public Node
{
public:
    explicit LayerContainer(uint32_t id) : Node(id, HierarchyObjectType::LayerContainer) {}
    std::vector<std::unique_ptr<Layer>> layers;
    bool continuousValidation = false;
};

// ---- Interactive music -----------------------------------------------------------------------

// A node's own meter; times in samples at the output rate.
struct MusicMeter
{
    float tempo = 0.0f;
    uint8_t beatsPerBar = 0;
    uint8_t beatValue = 0;
    int64_t beatSamples = 0;
    int64_t barSamples = 0;
    int64_t gridPeriod = 0;
    int64_t gridOffset = 0;
};

struct Stinger
{
    uint32_t fields[6] = {};
};

// Segments and music containers: a node with an optional meter and its stingers.
class MusicNode : public Node
{
public:
    using Node::Node;
    // This node's meter, else its nearest ancestor's with one; null when none has.
    const MusicMeter* EffectiveMeter() const;
    bool hasMeter = false;
    MusicMeter meter;
    std::vector<Stinger> stingers;
};

struct TransitionSegment
{
    uint32_t segmentID = 0;
    uint32_t fadeIn[2] = {};
    int64_t fadeInOffset = 0;
    uint32_t fadeOut[2] = {};
    int64_t fadeOutOffset = 0;
    bool flags[2] = {};
};

struct TransitionRule
{
    static constexpr uint32_t kAny = 0xFFFFFFFFu;
    std::vector<uint32_t> sources;      // first ID kAny: any source
    std::vector<uint32_t> destinations; // first ID kAny: any destination
    uint32_t sourceFields[2] = {};
    int64_t sourceOffset = 0;
    uint32_t sourceMode = 0;
    uint32_t sourceField5 = 0;
    bool sourceFlag = false;
    uint32_t destinationFields[2] = {};
    int64_t destinationOffset = 0;
    uint32_t destinationField4 = 0;
    uint32_t jumpTarget = 0;
    uint16_t entryMode = 0;
    uint16_t destinationField7 = 0;
    bool destinationFlags[2] = {};
    bool hasSegment = false;
    TransitionSegment segment;
    uint32_t index = 0;
};

// A music container's transition rules in bank order.
struct TransitionRuleList
{
    // The last rule matching the pair; rule 0 (the default) without a match. Null with no rules.
    const TransitionRule* Find(uint32_t source, uint32_t destination) const;
    std::vector<TransitionRule> rules;
};

class MusicTransitionNode : public MusicNode
{
public:
    using MusicNode::MusicNode;
    TransitionRuleList transitionRules;
};

struct MusicMarker
{
    uint32_t id = 0;
    int64_t position = 0;
    std::string name;
};

class MusicSegment : public MusicNode
{
public:
    explicit MusicSegment(uint32_t id) : MusicNode(id, HierarchyObjectType::MusicSegment) {}
    int64_t durationSamples = 0;
    std::vector<MusicMarker> markers;
};

// What a track keeps of one play-list item; times in samples.
struct TrackPlaylistItem
{
    uint32_t values[3] = {};
    int64_t start = 0;
    int64_t length = 0;
    int64_t sourceLength = 0;
    int64_t sourceOffset = 0;
};

// The switch data of a switch track (track type 3).
struct SwitchTrackBlock
{
    uint8_t groupType = 0;
    uint32_t groupID = 0;
    uint32_t defaultSwitch = 0;
    std::vector<uint32_t> switches;
    uint32_t transition[8] = {}; // fields 3 and 8 are offsets in samples
};

class MusicTrack : public Node
{
public:
    explicit MusicTrack(uint32_t id) : Node(id, HierarchyObjectType::MusicTrack) {}
    struct ClipAutomation
    {
        uint32_t clipIndex = 0;
        uint32_t type = 0;
        std::vector<CurvePoint> curve; // x in samples, with the two end points
    };
    uint8_t trackFlags = 0;
    std::vector<MediaSourceInfo> sources;
    std::vector<TrackPlaylistItem> playlist;
    uint32_t subTracks = 0;
    std::vector<ClipAutomation> automations;
    uint8_t trackType = 0;
    bool hasSwitchData = false;
    SwitchTrackBlock switchData;
    int64_t lookAheadSamples = 0;
};

class MusicSwitchContainer : public MusicTransitionNode
{
public:
    explicit MusicSwitchContainer(uint32_t id) : MusicTransitionNode(id, HierarchyObjectType::MusicSwitch) {}
    bool continuePlaying = false;
    std::vector<uint32_t> argumentIDs;
    std::vector<uint8_t> argumentTypes;
    uint8_t treeMode = 0;
    DecisionTree tree;
};

class MusicRanSeqContainer : public MusicTransitionNode
{
public:
    explicit MusicRanSeqContainer(uint32_t id) : MusicTransitionNode(id, HierarchyObjectType::MusicRanSeq) {}
    struct PlaylistNode
    {
        uint32_t segmentID = 0; // 0: a group
        uint32_t itemID = 0;
        uint32_t settingD = 0;
        uint16_t settingE = 0;
        uint16_t settingF = 0;
        int32_t weight = 50000;
        uint16_t settingG = 0;
        uint8_t groupFlag = 0;
        bool weighted = false;
        std::vector<PlaylistNode> children;
    };
    PlaylistNode root;
};

// Audio and auxiliary buses. A bus carries the parameter blocks of a node (positioning, sends,
// state groups, curves) beside its own mixing settings.
// One bus that a bus ducks while it plays.
struct DuckEntry
{
    uint32_t busID = 0;
    float volume = 0.0f;
    int32_t fadeOutTime = 0;
    int32_t fadeInTime = 0;
    uint8_t fadeCurve = 0;
    uint8_t targetProperty = 0;
};

class Bus : public Node
{
public:
    using Node::Node;
    // Lets go of the parent and leaves the top-level list.
    ~Bus() override;
    AKRESULT AddChild(Node* node);   // node takes the bus as its output
    AKRESULT AddChildBus(Bus* bus);  // bus takes this as its parent

    Bus* parentBus = nullptr; // a reference the child holds, so the parent outlives its children
    uint32_t deviceShareSetID = 0;
    std::vector<uint32_t> busChildren;
    uint8_t busBits = 0;
    bool backgroundMusic = false;
    uint32_t channelConfig = 0;
    uint32_t channelConfigChanges = 0;
    bool overrideParentGroup = false; // the three override-parent flags of one property group
    bool busFlag = false;
    int32_t recoveryFrames = 0;
    float maxDuckVolume = 0.0f;
    std::vector<DuckEntry> ducks;
    uint32_t mixerPluginID = 0;
    bool mixerIsShareSet = false;
};

// Effect share-sets, custom effects and audio devices: a plug-in with its parameter block, the
// media it uses, curves over its parameters and initial property values.
class EffectObject : public Node
{
public:
    using Node::Node;
    struct PropertyValue
    {
        uint16_t id;
        uint8_t accumulation;
        float value;
    };
    // Gives the effect a plug-in, from a bank or at run time: a registered plug-in takes the
    // parameter block, an unknown one keeps only its ID, 0xFFFFFFFF changes nothing.
    AKRESULT SetPlugin(uint32_t id, const uint8_t* parameters, uint32_t size);

    uint32_t pluginID = 0xFFFFFFFFu;
    std::vector<uint8_t> pluginParameters; // kept only when the plug-in is registered
    bool hasParameterObject = false;
    std::vector<std::pair<uint8_t, uint32_t>> media; // index, media ID
    std::vector<PropertyValue> propertyValues;
};

struct AttenuationCurve
{
    uint8_t scaling = 0;
    std::vector<CurvePoint> points; // with the two end points
};

class Attenuation : public IndexableObject
{
public:
    using IndexableObject::IndexableObject;
    bool coneEnabled = false;
    float coneInsideAngle = 0.0f; // half angles in radians
    float coneOutsideAngle = 0.0f;
    float coneOutsideVolume = 0.0f;
    float coneLowPass = 0.0f;
    float coneHighPass = 0.0f;
    uint8_t curveToUse[7] = {};
    std::vector<AttenuationCurve> curves;
    std::vector<ParameterCurve> parameterCurves;
};

class StateObject : public IndexableObject
{
public:
    using IndexableObject::IndexableObject;
    std::vector<uint8_t> properties; // count (16 bits), IDs, values from byte 4 * (count / 2) + 4
};

class Modulator : public IndexableObject
{
public:
    using IndexableObject::IndexableObject;
    AKRESULT AddCurve(const ParameterCurve& curve); // no points: 31
    PropertyList properties;
    RangedPropertyList ranges;
    uint32_t propertyMask = 0;
    std::vector<ParameterCurve> curves;
};

// One thing an event does to one target. The kind is the high byte of the action type; the kind's
// fields are kept as read (the kit's own numbers pass through unchanged).
class Action : public IndexableObject
{
public:
    Action(uint32_t id, uint16_t type) : IndexableObject(id, HierarchyObjectType::Action), actionType(type) {}
    // Whether an action type names a kind the kit has.
    static bool HasKind(uint16_t type);
    uint8_t KindByte() const { return uint8_t(actionType >> 8); }

    struct ValueBlock
    {
        uint8_t method = 0;
        float base = 0.0f;
        float minOffset = 0.0f;
        float maxOffset = 0.0f;
    };
    struct Exception
    {
        uint32_t id = 0;
        bool isBus = false;
    };

    uint16_t actionType;
    uint32_t targetID = 0;
    bool targetIsBus = false;
    PropertyList properties;
    RangedPropertyList ranges;
    uint8_t fadeCurve = 0;
    uint8_t flags = 0;            // stop, pause or resume bits; seek: bit 0 relative, bit 1 snap
    uint32_t bankID = 0;          // play: the bank that holds the target
    bool readFromBank = false;
    ValueBlock value;             // set and reset actions, seek
    bool bypassTransition = false;
    bool bypass = false;
    uint8_t effectMask = 0;
    uint32_t groupID = 0;         // set state, set switch
    uint32_t valueID = 0;
    std::vector<Exception> exceptions;
    Action* next = nullptr;       // the following action of its event
};

// An ordered list of actions, each held by one reference of the event.
class Event : public IndexableObject
{
public:
    explicit Event(uint32_t id) : IndexableObject(id, HierarchyObjectType::Event) {}
    ~Event() override;
    // Links the action after the last one; the event takes over the caller's reference.
    void Append(Action* action);

    Action* firstAction = nullptr;
    std::vector<Action*> actions;
    int32_t preparationCount = 0;
};

class DialogueEvent : public IndexableObject
{
public:
    explicit DialogueEvent(uint32_t id) : IndexableObject(id, HierarchyObjectType::DialogueEvent) {}

    uint16_t probability = 100;
    uint8_t mode = 0;
    DecisionTree tree;
    PropertyList properties;
    RangedPropertyList ranges;
};

// ---- Preparation ---------------------------------------------------------------------------

// What the kit's objects call while they prepare or unprepare the media of their sources.
class MediaPreparer
{
public:
    virtual ~MediaPreparer() = default;
    virtual AKRESULT PrepareSourceMedia(const MediaSourceInfo& source) = 0;
    virtual void ReleaseSourceMedia(uint32_t mediaID) = 0;
};
// The media of a hierarchy object and everything under it; 15 for an object not loaded.
AKRESULT PrepareObjectMedia(uint32_t objectID, MediaPreparer& preparer);
void UnprepareObjectMedia(uint32_t objectID, MediaPreparer& preparer);
// The media of every object that plays for the value of a switch (type 0) or state (type 1)
// group: switch containers of that group prepare the nodes of the value's entry.
AKRESULT PrepareGameSync(uint32_t type, uint32_t groupID, uint32_t valueID, bool prepare, MediaPreparer& preparer);
// Every event of the index, each with a reference the caller releases.
std::vector<Event*> AllEvents();

// ---- Global settings -----------------------------------------------------------------------

// Priority 0 is the game's through the kit's interface; banks pass 2 and do not override it.
AKRESULT SetVolumeThreshold(float decibels, int priority);   // outside -96.3..0: refused
AKRESULT SetMaxVoices(uint16_t voices, uint16_t atRisk, int priority);
float VolumeThreshold();
uint16_t MaxVoices();

AKRESULT RegisterStateGroup(uint32_t groupID);
AKRESULT SetDefaultTransitionTime(uint32_t groupID, uint32_t time);   // unknown group: 20
AKRESULT AddStateTransition(uint32_t groupID, uint32_t from, uint32_t to, uint32_t time);
AKRESULT MapSwitchToGameParameter(uint32_t switchGroup, uint32_t parameter, uint8_t type, const CurvePoint* points, uint32_t count);
AKRESULT SetGameParameterDefault(uint32_t parameter, float value);
AKRESULT SetGameParameterRamp(uint32_t parameter, uint32_t rampType, float up, float down);
AKRESULT BindBuiltInParameter(uint32_t parameter, uint8_t index);
AKRESULT AddAcousticTexture(uint32_t id, const float values[6]);
void SetEnvironmentCurveEnabled(uint32_t group, uint32_t curve, bool enabled);
AKRESULT SetEnvironmentCurve(uint32_t group, uint32_t curve, const CurvePoint* points, uint16_t count, uint8_t scaling);
bool StateManagerExists();
// First name wins; a later different one is refused (83).
AKRESULT RegisterPlatformName(const char* name);
bool IsPluginRegistered(uint32_t pluginID);
bool IsCodecRegistered(uint32_t pluginID);
// The kit's initialisation setting for bank requests: on their own thread (the default) or in
// the caller's.
bool BankManagerRunsOwnThread();
// How much faster than real time the kit's sample clock runs (1 unless its settings change it).
double TimeScaleFactor();

// The set-main-output command and the settings it carries.
struct MainOutputSettings
{
    uint32_t audioDeviceShareSet = 0;
    uint32_t deviceID = 0;
    uint32_t panningRule = 0;
    uint32_t channelConfig = 0;
};
// The audio thread's command queue; the command runs once the audio thread reaches it. Command
// 26 names its bank (the holder voices got with that bank's media): the audio thread first stops
// the voices that play from it.
enum : uint32_t
{
    kCommandUnloadBank = 26,
};
void PostAudioCommand(uint32_t code, const void* bank, void (*run)(void* data), void* data);

MainOutputSettings& GetMainOutputSettings();
std::vector<Bus*>& TopLevelBusList();
void PostSetMainOutput(const MainOutputSettings& settings);

// ---- Voices --------------------------------------------------------------------------------

// The media a voice plays: interleaved 16-bit little-endian PCM frames (at any byte alignment),
// or, with frames null, the whole encoded media that the kit's codecs decode; valid until the
// voice gives the media back.
struct VoiceMedia
{
    const uint8_t* frames = nullptr;
    uint32_t frameCount = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    const void* holder = nullptr; // the bank the media came from, or null
    const uint8_t* encoded = nullptr;
    uint32_t encodedSize = 0;
};

// What voices call to take the media they play and to give them back: the bank manager's media
// table. Voices take and give back on the audio thread.
class VoiceMediaSource
{
public:
    virtual ~VoiceMediaSource() = default;
    // False when no loaded bank, preparation or game registration holds the media, or when its
    // header does not parse.
    virtual bool TakeVoiceMedia(uint32_t mediaID, VoiceMedia& media) = 0;
    virtual void ReleaseVoiceMedia(uint32_t mediaID, const VoiceMedia& media) = 0;
};
// A new source (or none) first stops every voice that plays media of the old one.
void SetVoiceMediaSource(VoiceMediaSource* source);
// Stops every voice whose media lie in [data, data + size): that memory is going away.
void StopVoicesOfMemory(const uint8_t* data, uint32_t size);

// Runs the event's actions in order on the game object: a play action starts voices for its
// target (after the action's delay), a stop action ends the target's voices on that object, and
// pause, resume, seek, volume, switch and state actions act on them. The voices play under the
// playing ID. 15 for an event that is not loaded, 14 for a game object the kit does not know.
AKRESULT PostEvent(uint32_t eventID, uint64_t gameObjectID, uint32_t playingID);
// Ends the voices of one playing instance, without a fade.
void StopPlayingID(uint32_t playingID);
// Ends every voice on the game object; kAllGameObjects: on every object.
constexpr uint64_t kAllGameObjects = ~uint64_t(0);
void StopAll(uint64_t gameObjectID);

// ---- Game objects and game syncs -----------------------------------------------------------

// Events play only on registered game objects; object 0 (none) is always known.
AKRESULT RegisterGameObj(uint64_t gameObjectID, const char* name);
// The object's position, switches and game parameters go with it; its voices play on. 14 for an
// object the kit does not know.
AKRESULT UnregisterGameObj(uint64_t gameObjectID);
bool IsGameObjectRegistered(uint64_t gameObjectID);

struct SoundVector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct SoundPosition
{
    SoundVector position;
    SoundVector front{0.0f, 0.0f, 1.0f};
    SoundVector top{0.0f, 1.0f, 0.0f};
};
// 14 for an object the kit does not know.
AKRESULT SetPosition(uint64_t gameObjectID, const SoundPosition& position);
bool GetPosition(uint64_t gameObjectID, SoundPosition& position);

// On kAllGameObjects the switch holds for every object that has no value of its own. Switch
// containers play the nodes of the object's value, else of their default switch.
AKRESULT SetSwitch(uint32_t group, uint32_t state, uint64_t gameObjectID);
bool GetSwitch(uint32_t group, uint64_t gameObjectID, uint32_t& state);
AKRESULT SetState(uint32_t group, uint32_t state);
bool GetState(uint32_t group, uint32_t& state);

// Game parameters: kAllGameObjects sets the global value, which objects without their own value
// take; without any value the parameter's default from the bank's settings holds. Curves of
// nodes on the voice volume follow it while their voices play.
AKRESULT SetRTPCValue(uint32_t parameter, float value, uint64_t gameObjectID);
float GetRTPCValue(uint32_t parameter, uint64_t gameObjectID);

// The kit's file layer searches the folders added last first, then its base folder. A folder that
// does not exist is refused with 2.
AKRESULT AddBasePath(const char* folder);

// ---- Codecs --------------------------------------------------------------------------------

// Decodes a whole media into 16-bit PCM at out, filling *dataSize with the bytes written.
class Decoder
{
public:
    virtual ~Decoder() = default;
    virtual AKRESULT DecodeAll(const uint8_t* media, uint32_t mediaSize, uint8_t* out, uint32_t outSize, uint32_t* dataSize) = 0;
};
Decoder* CreateDecoder(uint32_t pluginID);   // null when no codec is registered for it

// ---- Streams -------------------------------------------------------------------------------

struct FileOpenFlags
{
    uint32_t companyID = 0;
    uint32_t codecID = 0;
    uint32_t customParamSize = 0;
    void* customParam = nullptr;
    bool languageSpecific = false;
    uint32_t cacheID = 0xFFFFFFFFu;
};

enum StreamStatus : int32_t
{
    kStreamIdle = 0,
    kStreamCompleted = 1,
    kStreamPending = 2,
    kStreamError = 4,
};

class FileStream
{
public:
    virtual ~FileStream() = default;
    virtual uint32_t BlockSize() = 0;
    virtual uint64_t FileSize() = 0;
    virtual AKRESULT Read(void* buffer, uint32_t size, bool wait, int8_t priority, float deadline, uint32_t* transferred) = 0;
    // fromCurrent false: from the start. realMove receives how far the position moved.
    virtual AKRESULT SetPosition(int64_t offset, bool fromCurrent, int64_t* realMove) = 0;
    virtual StreamStatus WaitForPendingOperation() = 0;
    virtual StreamStatus Status() = 0;
    virtual void Cancel() = 0;
    virtual void Destroy() = 0;
};

class StreamManager
{
public:
    virtual ~StreamManager() = default;
    virtual AKRESULT Open(const char* fileName, const FileOpenFlags& flags, FileStream** stream) = 0;
    virtual AKRESULT Open(uint32_t fileID, const FileOpenFlags& flags, FileStream** stream) = 0;
};
StreamManager* GetStreamManager();
void SetStreamManager(StreamManager* manager);
// The folder the kit's own file layer opens files from (banks, loose media, packages).
void SetBasePath(const char* path);
// The kit's current language: the folder of language-specific files. Every registered handler
// hears each change.
typedef void (*LanguageChangeHandler)(const char* language, void* cookie);
void SetCurrentLanguage(const char* language);
const char* GetCurrentLanguage();
void AddLanguageChangeHandler(LanguageChangeHandler handler, void* cookie);
void RemoveLanguageChangeHandler(LanguageChangeHandler handler, void* cookie);
} // namespace AK
