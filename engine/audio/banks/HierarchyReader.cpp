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
AKRESULT ReadObject(IndexableObject& object, const uint8_t* payload, uint32_t size, bool update)
{
    BankCursor cursor(payload, size);
    cursor.U32();
    AKRESULT result = ResultSuccess;
    switch (object.Kind())
    {
        case ObjectKind::Sound: result = ReadSoundItem(static_cast<Node&>(object), cursor, update); break;
        case ObjectKind::RanSeqContainer: result = ReadRanSeqContainerItem(static_cast<Node&>(object), cursor); break;
        case ObjectKind::SwitchContainer: result = ReadSwitchContainerItem(static_cast<Node&>(object), cursor); break;
        case ObjectKind::ActorMixer: result = ReadActorMixerItem(static_cast<Node&>(object), cursor); break;
        case ObjectKind::LayerContainer: result = ReadLayerContainerItem(static_cast<Node&>(object), cursor); break;
        case ObjectKind::Action: result = ReadActionItem(static_cast<Action&>(object), cursor); break;
        case ObjectKind::Event: result = ReadEventItem(static_cast<Event&>(object), cursor); break;
        case ObjectKind::DialogueEvent: result = ReadDialogueEventItem(static_cast<DialogueEvent&>(object), cursor); break;
        case ObjectKind::AudioBus:
        case ObjectKind::AuxBus: result = ReadBusItem(static_cast<Bus&>(object), cursor); break;
        case ObjectKind::EffectShareSet:
        case ObjectKind::CustomEffect:
        case ObjectKind::AudioDevice: result = ReadEffectItem(static_cast<EffectObject&>(object), cursor); break;
        case ObjectKind::Attenuation: result = ReadAttenuationItem(static_cast<Attenuation&>(object), cursor); break;
        case ObjectKind::State: result = ReadStateItem(static_cast<StateObject&>(object), cursor); break;
        case ObjectKind::Modulator0:
        case ObjectKind::Modulator1:
        case ObjectKind::Modulator2: result = ReadModulatorItem(static_cast<Modulator&>(object), cursor); break;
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
AKRESULT CreateAndRead(ItemContext& item, ObjectKind kind, uint16_t actionType, bool kindClashIsSuccess)
{
    EngineLock lock;
    IndexableObject* object = CreateObject(kind, item.id, actionType);
    if (object == nullptr)
        return ResultFail;
    AKRESULT result = ReadObject(*object, item.payload, item.size, false);
    if (result == ResultSuccess)
    {
        if (kind == ObjectKind::Event)
            EnterObject(object);
        Append(item.bank, object);
        return ResultSuccess;
    }
    object->Release();
    return result == ResultKindClash && kindClashIsSuccess ? ResultSuccess : result;
}

AKRESULT ReadGeneric(ItemContext& item, ObjectKind kind)
{
    if (IndexableObject* existing = LookupObject(FamilyOfKind(kind), item.id))
    {
        Append(item.bank, existing);
        return ResultSuccess;
    }
    bool clashIsSuccess = kind != ObjectKind::State && kind != ObjectKind::Event;
    return CreateAndRead(item, kind, 0, clashIsSuccess);
}

AKRESULT ReadSound(ItemContext& item)
{
    IndexableObject* existing = LookupObject(ObjectFamily::Nodes, item.id);
    if (existing == nullptr)
        return CreateAndRead(item, ObjectKind::Sound, 0, false);
    AKRESULT result;
    {
        EngineLock lock;
        if (existing->Kind() != ObjectKind::Sound)
        {
            DuplicateIdNotice(item.id, ObjectKind::Sound, existing->Kind());
            result = ResultKindClash;
        }
        else
        {
            result = ReadObject(*existing, item.payload, item.size, true);
        }
    }
    if (result == ResultSuccess)
    {
        Append(item.bank, existing);
        return ResultSuccess;
    }
    existing->Release();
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
        return CreateAndRead(item, ObjectKind::Action, actionType, false);
    if (actionType != kPlayActionType || existing->ReadCount() != 0)
    {
        Append(item.bank, existing);
        return ResultSuccess;
    }
    AKRESULT result;
    {
        EngineLock lock;
        result = ReadObject(*existing, item.payload, item.size, false);
    }
    if (result != ResultSuccess)
    {
        existing->Release();
        return result;
    }
    Append(item.bank, existing);
    return ResultSuccess;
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
        bus.deviceShareSetID = device;
        settings.audioDeviceShareSet = device;
    }
    else
    {
        bus.deviceShareSetID = settings.audioDeviceShareSet;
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
        AKRESULT result = CreateAndRead(item, ObjectKind::AudioBus, 0, true);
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
        default: result = ReadGeneric(item, static_cast<ObjectKind>(type)); break;
    }
    reader.ReleaseFetch();
    return result;
}

bool IsDispatched(uint8_t type)
{
    return (type >= 1 && type <= 9) || (type >= 14 && type <= 22);
}

AKRESULT ReadOtherItem(BankManager& manager, LoadedBank& bank, uint32_t bankID, const uint8_t head[5], uint32_t size)
{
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
        uint8_t head[5];
        result = reader.ReadExact(head, 5);
        if (result != ResultSuccess)
            return result;
        uint8_t type = head[0];
        uint32_t size;
        std::memcpy(&size, head + 1, 4);
        result = IsDispatched(type) ? ReadItem(manager, bank, type, size) : ReadOtherItem(manager, bank, bankID, head, size);
        if (result != ResultSuccess)
            return result;
    }
    return ResultSuccess;
}
