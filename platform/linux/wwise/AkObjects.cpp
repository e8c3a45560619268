// The kit's object model: one index per family, reference counting, and the node and bus setters
// the bank readers call.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include "platform/linux/wwise/AkStandIn.h"

namespace AK
{
namespace
{
struct ObjectIndex
{
    std::recursive_mutex mutex;
    std::map<uint32_t, IndexableObject*> objects;
};

ObjectIndex& IndexOf(ObjectFamily family)
{
    static ObjectIndex indexes[static_cast<size_t>(ObjectFamily::Count)];
    return indexes[static_cast<size_t>(family)];
}

std::recursive_mutex& EngineMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}
uint32_t g_EngineHolds = 0;
} // namespace

void* Malloc(MemoryCategory, size_t size, size_t alignment)
{
    if ((alignment & (alignment - 1)) != 0)
        return nullptr;
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void Free(MemoryCategory, void* block)
{
    std::free(block);
}

void LockEngine()
{
    EngineMutex().lock();
    ++g_EngineHolds;
}

void UnlockEngine()
{
    EngineMutex().unlock();
}

uint32_t EngineLockHoldCount()
{
    return g_EngineHolds;
}

ObjectFamily FamilyOfKind(HierarchyObjectType kind)
{
    switch (kind)
    {
        case HierarchyObjectType::State: return ObjectFamily::States;
        case HierarchyObjectType::Action: return ObjectFamily::Actions;
        case HierarchyObjectType::Event: return ObjectFamily::Events;
        case HierarchyObjectType::AudioBus:
        case HierarchyObjectType::AuxBus: return ObjectFamily::Buses;
        case HierarchyObjectType::Attenuation: return ObjectFamily::Attenuations;
        case HierarchyObjectType::DialogueEvent: return ObjectFamily::DialogueEvents;
        case HierarchyObjectType::EffectShareSet: return ObjectFamily::EffectShareSets;
        case HierarchyObjectType::CustomEffect: return ObjectFamily::CustomEffects;
        case HierarchyObjectType::AudioDevice: return ObjectFamily::AudioDevices;
        case HierarchyObjectType::Modulator0:
        case HierarchyObjectType::Modulator1:
        case HierarchyObjectType::Modulator2: return ObjectFamily::Modulators;
        default: return ObjectFamily::Nodes;
    }
}

void IndexableObject::AddRef()
{
    std::lock_guard<std::recursive_mutex> lock(IndexOf(FamilyOfKind(m_Kind)).mutex);
    ++m_RefCount;
}

void IndexableObject::ReleaseObject()
{
    ObjectIndex& index = IndexOf(FamilyOfKind(m_Kind));
    {
        std::lock_guard<std::recursive_mutex> lock(index.mutex);
        if (--m_RefCount > 0)
            return;
        if (m_InIndex)
            index.objects.erase(m_ID);
    }
    delete this;
}

IndexableObject* LookupObject(ObjectFamily family, uint32_t id)
{
    ObjectIndex& index = IndexOf(family);
    std::lock_guard<std::recursive_mutex> lock(index.mutex);
    auto it = index.objects.find(id);
    if (it == index.objects.end())
        return nullptr;
    it->second->AddRef();
    return it->second;
}

void EnterObject(IndexableObject* object)
{
    ObjectIndex& index = IndexOf(FamilyOfKind(object->Kind()));
    std::lock_guard<std::recursive_mutex> lock(index.mutex);
    index.objects[object->ID()] = object;
    object->SetInIndex(true);
}

size_t ObjectCount(ObjectFamily family)
{
    ObjectIndex& index = IndexOf(family);
    std::lock_guard<std::recursive_mutex> lock(index.mutex);
    return index.objects.size();
}

IndexableObject* CreateObject(HierarchyObjectType kind, uint32_t id, uint16_t actionType)
{
    IndexableObject* object = nullptr;
    switch (FamilyOfKind(kind))
    {
        case ObjectFamily::Nodes:
            switch (kind)
            {
                case HierarchyObjectType::Sound: object = new Sound(id); break;
                case HierarchyObjectType::RanSeqContainer: object = new RanSeqContainer(id); break;
                case HierarchyObjectType::SwitchContainer: object = new SwitchContainer(id); break;
                case HierarchyObjectType::LayerContainer: object = new LayerContainer(id); break;
                case HierarchyObjectType::MusicSegment: object = new MusicSegment(id); break;
                case HierarchyObjectType::MusicTrack: object = new MusicTrack(id); break;
                case HierarchyObjectType::MusicSwitch: object = new MusicSwitchContainer(id); break;
                case HierarchyObjectType::MusicRanSeq: object = new MusicRanSeqContainer(id); break;
                default: object = new Node(id, kind); break;
            }
            break;
        case ObjectFamily::Buses: object = new Bus(id, kind); break;
        case ObjectFamily::EffectShareSets:
        case ObjectFamily::CustomEffects:
        case ObjectFamily::AudioDevices: object = new EffectObject(id, kind); break;
        case ObjectFamily::Attenuations: object = new Attenuation(id, kind); break;
        case ObjectFamily::States: object = new StateObject(id, kind); break;
        case ObjectFamily::Modulators: object = new Modulator(id, kind); break;
        case ObjectFamily::Actions:
            if (!Action::HasKind(actionType))
                return nullptr;
            object = new Action(id, actionType);
            break;
        case ObjectFamily::Events: object = new Event(id); break;
        case ObjectFamily::DialogueEvents: object = new DialogueEvent(id); break;
        default: object = new IndexableObject(id, kind); break;
    }
    if (kind != HierarchyObjectType::Event)
        EnterObject(object);
    return object;
}

void DuplicateIdNotice(uint32_t, HierarchyObjectType, HierarchyObjectType)
{
}

bool Action::HasKind(uint16_t type)
{
    const uint8_t kind = uint8_t(type >> 8);
    if (type < 0x0100 || type > 0x30FF || kind == 0x05 || (kind >= 0x15 && kind <= 0x18) || (kind >= 0x23 && kind <= 0x2F))
        return false;
    return true;
}

void Sound::SetPluginSource(uint32_t pluginID)
{
    source = MediaSourceInfo();
    source.plugin = true;
    source.pluginID = pluginID;
    source.flags = 2u << MediaSourceInfo::kKindShift;
    ++sourcesSet;
}

AKRESULT RanSeqContainer::SetPlayListKind(bool isSequence)
{
    if (hasPlayList && isSequence == sequence)
        return ResultSuccess;
    hasPlayList = true;
    sequence = isSequence;
    playList.clear();
    ResetPlayHistory();
    return ResultSuccess;
}

bool RanSeqContainer::InPlayList(uint32_t childID) const
{
    return std::any_of(playList.begin(), playList.end(), [childID](const PlayListEntry& entry) { return entry.childID == childID; });
}

AKRESULT RanSeqContainer::AddPlayListEntry(uint32_t childID, int32_t weight)
{
    IndexableObject* child = LookupObject(ObjectFamily::Nodes, childID);
    if (child == nullptr)
        return ResultIdNotFound;
    child->ReleaseObject();
    playList.push_back(PlayListEntry{childID, weight});
    return ResultSuccess;
}

SwitchContainer::SwitchEntry& SwitchContainer::EntryFor(uint32_t switchID)
{
    for (SwitchEntry& entry : switches)
        if (entry.switchID == switchID)
            return entry;
    switches.push_back(SwitchEntry{switchID, {}});
    return switches.back();
}

SwitchContainer::NodeParameters& SwitchContainer::ParametersFor(uint32_t nodeID)
{
    for (NodeParameters& entry : nodeParameters)
        if (entry.nodeID == nodeID)
            return entry;
    nodeParameters.push_back(NodeParameters{nodeID, 0, 0, 0, 0});
    return nodeParameters.back();
}

AKRESULT Layer::AddCurve(const ParameterCurve& curve)
{
    if (curve.points.empty())
        return ResultInvalidParameter;
    curves.push_back(curve);
    propertyMask |= uint64_t(1) << (curve.targetProperty % 64);
    return ResultSuccess;
}

Layer::Associated& Layer::EntryFor(uint32_t childID)
{
    for (Associated& entry : children)
        if (entry.childID == childID)
            return entry;
    children.push_back(Associated{childID, nullptr, {}});
    return children.back();
}

void Layer::RemoveEntry(uint32_t childID)
{
    children.erase(std::remove_if(children.begin(), children.end(), [childID](const Associated& entry) { return entry.childID == childID; }),
                   children.end());
}

const MusicMeter* MusicNode::EffectiveMeter() const
{
    if (hasMeter)
        return &meter;
    uint32_t up = parent;
    for (int depth = 0; up != 0 && depth < 64; ++depth)
    {
        IndexableObject* found = LookupObject(ObjectFamily::Nodes, up);
        if (found == nullptr)
            return nullptr;
        const MusicNode* node = dynamic_cast<const MusicNode*>(found);
        found->ReleaseObject();
        if (node == nullptr)
            return nullptr;
        if (node->hasMeter)
            return &node->meter;
        up = node->parent;
    }
    return nullptr;
}

const TransitionRule* TransitionRuleList::Find(uint32_t source, uint32_t destination) const
{
    auto matches = [](const std::vector<uint32_t>& list, uint32_t id) {
        return (!list.empty() && list.front() == TransitionRule::kAny) || std::find(list.begin(), list.end(), id) != list.end();
    };
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule)
        if (matches(rule->sources, source) && matches(rule->destinations, destination))
            return &*rule;
    return rules.empty() ? nullptr : &rules.front();
}

Event::~Event()
{
    for (Action* action : actions)
        action->ReleaseObject();
}

void Event::Append(Action* action)
{
    action->next = nullptr;
    if (actions.empty())
        firstAction = action;
    else
        actions.back()->next = action;
    actions.push_back(action);
}

Node::~Node()
{
    delete path;
}

void Node::SetSlotRendered(uint8_t slot, bool rendered)
{
    if (slot < 4)
        slots[slot].rendered = rendered;
}

AKRESULT Node::AttachEffect(uint8_t slot, uint32_t effectID, bool isShareSet)
{
    if (slot >= 4)
        return ResultInvalidParameter;
    slots[slot].effectID = effectID;
    slots[slot].isShareSet = isShareSet;
    return ResultSuccess;
}

AKRESULT Node::SetBypass(uint8_t bits, uint8_t mask)
{
    bypassBits = static_cast<uint8_t>((bypassBits & ~mask) | (bits & mask));
    return ResultSuccess;
}

AKRESULT Node::AddChild(uint32_t childID)
{
    if (childID == 0)
        return ResultInvalidId;
    IndexableObject* child = LookupObject(ObjectFamily::Nodes, childID);
    if (child == nullptr)
        return ResultIdNotFound;
    if (std::find(children.begin(), children.end(), childID) == children.end())
        children.push_back(childID);
    static_cast<Node*>(child)->parent = ID();
    child->ReleaseObject();
    return ResultSuccess;
}

AutomationPath* Node::EnsurePath()
{
    if (path == nullptr)
        path = new AutomationPath();
    return path;
}

AKRESULT Node::AddStateGroupState(uint32_t groupID, uint8_t syncType, uint32_t stateID, uint32_t stateObjectID)
{
    auto it = std::find_if(stateGroups.begin(), stateGroups.end(), [groupID](const StateGroupEntry& e) { return e.groupID == groupID; });
    if (it == stateGroups.end())
    {
        stateGroups.push_back(StateGroupEntry{groupID, syncType, {}});
        it = stateGroups.end() - 1;
    }
    it->syncType = syncType;
    it->states.emplace_back(stateID, stateObjectID);
    return ResultSuccess;
}

AKRESULT Node::AddCurve(const ParameterCurve& curve)
{
    if (curve.points.empty())
        return ResultInvalidParameter;
    curves.push_back(curve);
    return ResultSuccess;
}

AKRESULT Bus::AddChild(Node* node)
{
    if (std::find(children.begin(), children.end(), node->ID()) == children.end())
        children.push_back(node->ID());
    node->outputBus = ID();
    return ResultSuccess;
}

AKRESULT EffectObject::SetPlugin(uint32_t id, const uint8_t* parameters, uint32_t size)
{
    if (id == 0xFFFFFFFFu)
        return ResultSuccess;
    if (IsPluginRegistered(id))
    {
        // The stand-in's plug-ins keep a copy of their block and refuse none.
        pluginParameters.assign(parameters, parameters + size);
        hasParameterObject = true;
    }
    pluginID = id;
    return ResultSuccess;
}

AKRESULT Bus::AddChildBus(Bus* bus)
{
    if (std::find(busChildren.begin(), busChildren.end(), bus->ID()) == busChildren.end())
        busChildren.push_back(bus->ID());
    if (bus->parentBus == this)
        return ResultSuccess;
    AddRef();
    if (Bus* old = bus->parentBus; old != nullptr)
    {
        old->busChildren.erase(std::remove(old->busChildren.begin(), old->busChildren.end(), bus->ID()), old->busChildren.end());
        old->ReleaseObject();
    }
    bus->parentBus = this;
    return ResultSuccess;
}

Bus::~Bus()
{
    EngineLock lock;
    std::vector<Bus*>& topLevel = TopLevelBusList();
    topLevel.erase(std::remove(topLevel.begin(), topLevel.end(), this), topLevel.end());
    if (parentBus == nullptr)
        return;
    std::vector<uint32_t>& siblings = parentBus->busChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), ID()), siblings.end());
    parentBus->ReleaseObject();
}

AKRESULT Modulator::AddCurve(const ParameterCurve& curve)
{
    if (curve.points.empty())
        return ResultInvalidParameter;
    curves.push_back(curve);
    return ResultSuccess;
}
namespace
{
// Sounds give their media source; containers (and actor-mixers) their children's.
template<class Visit>
AKRESULT VisitSources(uint32_t objectID, const Visit& visit, int depth = 0)
{
    if (depth > 64)
        return ResultFail;
    IndexableObject* object = LookupObject(ObjectFamily::Nodes, objectID);
    if (object == nullptr)
        return ResultIdNotFound;
    AKRESULT result = ResultSuccess;
    if (object->Kind() == HierarchyObjectType::Sound)
    {
        const MediaSourceInfo& source = static_cast<Sound*>(object)->source;
        if (!source.plugin && source.sourceID != 0xFFFFFFFFu)
            result = visit(source);
    }
    else
    {
        const std::vector<uint32_t> children = static_cast<Node*>(object)->children;
        for (uint32_t child : children)
            if (const AKRESULT visited = VisitSources(child, visit, depth + 1); visited != ResultSuccess && visited != ResultIdNotFound)
            {
                result = visited;
                break;
            }
    }
    object->ReleaseObject();
    return result;
}
} // namespace

AKRESULT PrepareObjectMedia(uint32_t objectID, MediaPreparer& preparer)
{
    return VisitSources(objectID, [&preparer](const MediaSourceInfo& source) { return preparer.PrepareSourceMedia(source); });
}

void UnprepareObjectMedia(uint32_t objectID, MediaPreparer& preparer)
{
    VisitSources(objectID, [&preparer](const MediaSourceInfo& source) {
        if (source.HoldsMemory())
            preparer.ReleaseSourceMedia(source.sourceID);
        return ResultSuccess;
    });
}

AKRESULT PrepareGameSync(uint32_t type, uint32_t groupID, uint32_t valueID, bool prepare, MediaPreparer& preparer)
{
    std::vector<uint32_t> nodes;
    {
        ObjectIndex& index = IndexOf(ObjectFamily::Nodes);
        std::lock_guard<std::recursive_mutex> lock(index.mutex);
        for (const auto& [id, object] : index.objects)
        {
            if (object->Kind() != HierarchyObjectType::SwitchContainer)
                continue;
            auto* container = static_cast<SwitchContainer*>(object);
            if (container->groupType != type || container->groupID != groupID)
                continue;
            for (const SwitchContainer::SwitchEntry& entry : container->switches)
                if (entry.switchID == valueID)
                    nodes.insert(nodes.end(), entry.nodes.begin(), entry.nodes.end());
        }
    }
    for (uint32_t node : nodes)
    {
        if (!prepare)
        {
            UnprepareObjectMedia(node, preparer);
            continue;
        }
        const AKRESULT result = PrepareObjectMedia(node, preparer);
        if (result != ResultSuccess && result != ResultIdNotFound)
            return result;
    }
    return ResultSuccess;
}

std::vector<Event*> AllEvents()
{
    std::vector<Event*> events;
    ObjectIndex& index = IndexOf(ObjectFamily::Events);
    std::lock_guard<std::recursive_mutex> lock(index.mutex);
    for (const auto& [id, object] : index.objects)
    {
        object->AddRef();
        events.push_back(static_cast<Event*>(object));
    }
    return events;
}
} // namespace AK
