#include "engine/audio/banks/HierarchyReader.h"
#include <cstring>
#include "engine/audio/banks/ActionEventReaders.h"
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/BankManager.h"
#include "engine/audio/banks/MixingReaders.h"
#include "engine/audio/banks/NodeReaders.h"
#include "engine/audio/banks/SharedNodeBlock.h"

using namespace AK;

namespace
{
constexpr uint16_t kPlayActionType = 0x0403;

// The layout of each kind; music objects come through the hierarchy extension.
AKRESULT ReadFromBank(IndexableObject& object, const uint8_t* payload, uint32_t size, bool update)
{
    BankCursor cursor(payload, size);
    cursor.U32();
    AKRESULT result = ResultSuccess;
    switch (object.Kind())
    {
        case HierarchyObjectType::Sound: result = ReadSoundItem(static_cast<Node&>(object), cursor, update); break;
        case HierarchyObjectType::RanSeqContainer: result = ReadRanSeqContainerItem(static_cast<Node&>(object), cursor); break;
        case HierarchyObjectType::SwitchContainer: result = ReadSwitchContainerItem(static_cast<Node&>(object), cursor); break;
        case HierarchyObjectType::ActorMixer: result = ReadActorMixerItem(static_cast<Node&>(object), cursor); break;
        case HierarchyObjectType::LayerContainer: result = ReadLayerContainerItem(static_cast<Node&>(object), cursor); break;
        case HierarchyObjectType::Action: result = ReadActionItem(static_cast<Action&>(object), cursor); break;
        case HierarchyObjectType::Event: result = ReadEventItem(static_cast<Event&>(object), cursor); break;
        case HierarchyObjectType::DialogueEvent: result = ReadDialogueEventItem(static_cast<DialogueEvent&>(object), cursor); break;
        case HierarchyObjectType::AudioBus:
        case HierarchyObjectType::AuxBus: result = ReadBusItem(static_cast<Bus&>(object), cursor); break;
        case HierarchyObjectType::EffectShareSet:
        case HierarchyObjectType::CustomEffect:
        case HierarchyObjectType::AudioDevice: result = ReadEffectItem(static_cast<EffectObject&>(object), cursor); break;
        case HierarchyObjectType::Attenuation: result = ReadAttenuationItem(static_cast<Attenuation&>(object), cursor); break;
        case HierarchyObjectType::State: result = ReadStateItem(static_cast<StateObject&>(object), cursor); break;
        case HierarchyObjectType::Modulator0:
        case HierarchyObjectType::Modulator1:
        case HierarchyObjectType::Modulator2: result = ReadModulatorItem(static_cast<Modulator&>(object), cursor); break;
        default: break;
    }
    if (result == ResultSuccess && !cursor.Ok())
        result = ResultInvalidFile;
    if (result == ResultSuccess)
        object.CountRead();
    return result;
}

struct ItemContext
{
    BankManager& manager;
    LoadedBank& bank;
    const uint8_t* payload;
    uint32_t size;
    uint32_t id;
};

void Append(LoadedBank& bank, IndexableObject* object)
{
    bank.objects.push_back(object);
}

// Creates, reads and lists a new object; kind clashes count as success when allowed.
AKRESULT CreateAndReadObject(ItemContext& item, HierarchyObjectType kind, uint16_t actionType, bool kindClashIsSuccess)
{
    EngineLock lock;
    IndexableObject* object = CreateObject(kind, item.id, actionType);
    if (object == nullptr)
        return ResultFail;
    AKRESULT result = ReadFromBank(*object, item.payload, item.size, false);
    if (result == ResultSuccess)
    {
        if (kind == HierarchyObjectType::Event)
            EnterObject(object);
        Append(item.bank, object);
        return ResultSuccess;
    }
    object->ReleaseObject();
    return result == ResultKindClash && kindClashIsSuccess ? ResultSuccess : result;
}

AKRESULT ReadGeneric(ItemContext& item, HierarchyObjectType kind)
{
    if (IndexableObject* existing = LookupObject(FamilyOfKind(kind), item.id))
    {
        Append(item.bank, existing);
        return ResultSuccess;
    }
    bool clashIsSuccess = kind != HierarchyObjectType::State && kind != HierarchyObjectType::Event;
    return CreateAndReadObject(item, kind, 0, clashIsSuccess);
}

AKRESULT ReadSound(ItemContext& item)
{
    IndexableObject* existing = LookupObject(ObjectFamily::Nodes, item.id);
    if (existing == nullptr)
        return CreateAndReadObject(item, HierarchyObjectType::Sound, 0, false);
    if (existing->Kind() == HierarchyObjectType::Sound)
    {
        // A sound already playing bank media keeps its source: both banks only list it.
        const MediaSourceInfo& source = static_cast<Sound*>(existing)->source;
        if (source.Kind() != 0 && (source.flags & MediaSourceInfo::kFromBankMedia) != 0)
        {
            Append(item.bank, existing);
            return ResultSuccess;
        }
    }
    AKRESULT result;
    {
        EngineLock lock;
        if (existing->Kind() != HierarchyObjectType::Sound)
        {
            DuplicateIdNotice(item.id, HierarchyObjectType::Sound, existing->Kind());
            result = ResultKindClash;
        }
        else
        {
            result = ReadFromBank(*existing, item.payload, item.size, true);
        }
    }
    if (result == ResultSuccess)
    {
        Append(item.bank, existing);
        return ResultSuccess;
    }
    existing->ReleaseObject();
    return result == ResultKindClash ? ResultSuccess : result;
}

AKRESULT ReadAction(ItemContext& item)
{
    if (item.size < 6)
        return ResultInvalidFile;
    uint16_t actionType;
    std::memcpy(&actionType, item.payload + 4, 2);
    IndexableObject* existing = LookupObject(ObjectFamily::Actions, item.id);
    if (existing == nullptr)
        return CreateAndReadObject(item, HierarchyObjectType::Action, actionType, false);
    if (actionType != kPlayActionType || existing->ReadCount() != 0)
    {
        Append(item.bank, existing);
        return ResultSuccess;
    }
    AKRESULT result;
    {
        EngineLock lock;
        result = ReadFromBank(*existing, item.payload, item.size, false);
    }
    if (result != ResultSuccess)
    {
        existing->ReleaseObject();
        return result;
    }
    Append(item.bank, existing);
    return ResultSuccess;
}

// The bus and the buses below it take the device (the depth bounds a damaged bank's cycle).
void SetDeviceDownward(Bus& bus, uint32_t device, int depth = 0)
{
    bus.deviceShareSetID = device;
    if (depth >= 64)
        return;
    for (uint32_t childID : bus.busChildren)
        if (IndexableObject* child = LookupObject(ObjectFamily::Buses, childID))
        {
            SetDeviceDownward(*static_cast<Bus*>(child), device, depth + 1);
            child->ReleaseObject();
        }
}

// The first top-level bus a bank brings settles the device of the main output.
void SettleMainOutput(Bus& bus)
{
    MainOutputSettings& settings = GetMainOutputSettings();
    if (settings.audioDeviceShareSet == 0)
    {
        uint32_t device = bus.deviceShareSetID;
        for (Bus* up = bus.parentBus; device == 0xFFFFFFFFu && up != nullptr; up = up->parentBus)
            device = up->deviceShareSetID;
        if (device == 0)
            SetDeviceDownward(bus, 0);
        else
            bus.deviceShareSetID = device;
        settings.audioDeviceShareSet = device;
    }
    else
    {
        SetDeviceDownward(bus, settings.audioDeviceShareSet);
    }
    PostSetMainOutput(settings);
}

AKRESULT ReadAudioBus(ItemContext& item)
{
    std::vector<Bus*>& topLevel = TopLevelBusList();
    Bus* first = topLevel.empty() ? nullptr : topLevel.front();
    Bus* bus = static_cast<Bus*>(LookupObject(ObjectFamily::Buses, item.id));
    if (bus == nullptr)
    {
        AKRESULT result = CreateAndReadObject(item, HierarchyObjectType::AudioBus, 0, true);
        if (result != ResultSuccess || item.bank.objects.empty() || item.bank.objects.back()->ID() != item.id)
            return result;
        bus = static_cast<Bus*>(item.bank.objects.back());
        item.bank.objects.pop_back();
    }
    if (bus->parentBus == nullptr)
    {
        EngineLock lock;
        if (std::find(topLevel.begin(), topLevel.end(), bus) == topLevel.end())
            topLevel.push_back(bus);
    }
    if (first == nullptr || (bus == first && GetMainOutputSettings().audioDeviceShareSet == 0))
        SettleMainOutput(*bus);
    Append(item.bank, bus);
    return ResultSuccess;
}

AKRESULT ReadItem(BankManager& manager, LoadedBank& bank, uint8_t type, uint32_t size)
{
    BankReader& reader = manager.Reader();
    const uint8_t* payload = reader.Fetch(size);
    if (payload == nullptr)
        return ResultFail;
    if (size < 4)
    {
        reader.ReleaseFetch();
        return ResultInvalidFile;
    }
    ItemContext item{manager, bank, payload, size, 0};
    std::memcpy(&item.id, payload, 4);
    AKRESULT result;
    switch (type)
    {
        case 2: result = ReadSound(item); break;
        case 3: result = ReadAction(item); break;
        case 8: result = ReadAudioBus(item); break;
        default: result = ReadGeneric(item, static_cast<HierarchyObjectType>(type)); break;
    }
    reader.ReleaseFetch();
    return result;
}

bool IsDispatched(uint8_t type)
{
    return (type >= 1 && type <= 9) || (type >= 14 && type <= 22);
}

AKRESULT ReadOtherItem(BankManager& manager, LoadedBank& bank, uint32_t bankID, const HierarchyItemHead& head)
{
    const uint32_t size = head.payloadSize;
    AKRESULT handled = ResultPartial;
    if (HierarchyExtensionHandler* handler = manager.HierarchyExtension())
    {
        handled = handler->ReadItem(manager, head, bank, bankID);
        if (handled != ResultPartial)
            return handled;
    }
    uint32_t skipped = 0;
    AKRESULT result = manager.Reader().Skip(size, &skipped);
    if (result != ResultSuccess || skipped < size)
        return ResultInvalidFile;
    return manager.HierarchyExtension() != nullptr ? ResultPartial : ResultSuccess;
}
} // namespace

AKRESULT ReadHierarchyChunk(BankManager& manager, LoadedBank& bank, uint32_t bankID)
{
    BankReader& reader = manager.Reader();
    uint32_t count = 0;
    AKRESULT result = reader.ReadExact(&count, 4);
    if (result != ResultSuccess)
        return result;
    // Each item takes at least its 5-byte head: a count the data cannot hold is not believed.
    if (uint64_t(count) * 5 > reader.BytesLeft())
        return ResultInvalidFile;
    if (count != 0)
        bank.objects.reserve(bank.objects.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t bytes[5];
        result = reader.ReadExact(bytes, 5);
        if (result != ResultSuccess)
            return result;
        HierarchyItemHead head;
        head.objectType = bytes[0];
        std::memcpy(&head.payloadSize, bytes + 1, 4);
        result = IsDispatched(head.objectType) ? ReadItem(manager, bank, head.objectType, head.payloadSize) : ReadOtherItem(manager, bank, bankID, head);
        if (result != ResultSuccess)
            return result;
    }
    return ResultSuccess;
}
