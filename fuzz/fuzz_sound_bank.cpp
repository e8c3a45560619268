// Sound banks and media headers from outside: the first byte picks what the rest is. Bit 3 set:
// a whole media for the kit's codecs (PCM, Vorbis, IMA ADPCM). Bit 0 set:
// a media header for the header parser (bit 1 keeps the channel word). Bit 2 set: one hierarchy
// item's payload, of the kind the next byte names, in a bank of our own writer beside an action
// its events may name. Otherwise: a bank image for the bank manager, loaded in place (bit 1) or
// copied, its events posted and their voices mixed, then cleared again.
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "engine/audio/banks/BankManager.h"
#include "engine/audio/banks/MediaHeader.h"
#include "engine/audio/banks/MusicHandler.h"
#include "fuzz/FuzzSupport.h"
#include "platform/linux/wwise/AkStandIn.h"
#include "tools/soundbank/BankWriter.h"
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/EventWriter.h"
#include "tools/soundbank/MixingWriter.h"
#include "tools/soundbank/MusicWriter.h"
#include "tools/soundbank/NodeBlockWriter.h"
#include "tools/soundbank/RiffMediaWriter.h"

namespace
{
void Seed(const char* name, uint8_t selector, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> input(1, selector);
    input.insert(input.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed(name, input.data(), input.size());
}

void WriteSeeds()
{
    using namespace soundbank;
    std::vector<uint8_t> media = RiffMediaWriter().Format(1, 2, 3).Sampler(1, 10, 20).Cues({{1, 5}}).Label(1, "a").Data(std::vector<uint8_t>(16, 1)).Bytes();
    Seed("media", 1, media);
    NodeBlock block;
    block.effects = {{0, 9, 1, 0}};
    block.properties = {{1, 2}};
    block.positioning = 0x23;
    block.vertices = {1, 2, 3, 4};
    block.paths = {{0, 1}};
    block.auxBits = 8;
    block.stateProperties = {{3, 1}};
    block.stateGroups = {{5, 0, {{1, 2}}}};
    block.curves = {{1, 0, 0, 2, 3, 0, {0, 1, 4}}};
    ByteWriter names;
    names.U32(1).U32(1).U32(7).U8(4).Bytes("Init", 4);
    ByteWriter platform;
    platform.U32(5).Bytes("Linux", 5);
    std::vector<uint8_t> bank = BankWriter()
                                    .Header(135, 1, 16)
                                    .Media({MediaItem{3, media, {}}, MediaItem{0, {}, {}}})
                                    .Chunk("STID", names.Data())
                                    .Chunk("PLAT", platform.Data())
                                    .Hierarchy({HierarchyItem(7, ActorMixerPayload(10, NodeBlock())), HierarchyItem(7, ActorMixerPayload(11, block, {10}))})
                                    .Bytes();
    Seed("bank-copied", 0, bank);
    Seed("bank-in-place", 2, bank);
    Seed("old-bank", 0, BankWriter().Header(120, 2).Media({MediaItem{4, media, {}}}).Bytes());
    // A bank whose event plays a sound on media 3.
    SoundItem played;
    played.id = 30;
    played.sourceID = 3;
    played.mediaSize = uint32_t(media.size());
    Seed("bank-playing", 0,
         BankWriter()
             .Header(135, 3, 16)
             .Media({MediaItem{3, media, {}}})
             .Hierarchy({HierarchyItem(2, SoundPayload(played)), HierarchyItem(3, ActionPayload(ActionItem{31, 0x0403, 30, 0, {{15, 1}}, {}, PlayKindPart(3)})),
                         HierarchyItem(4, EventPayload(32, {31}))})
             .Bytes());
    // Banks whose events play Vorbis and IMA ADPCM media, pause, seek and set the volume.
    std::vector<float> tone(960);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(i % 48) / 48.0f;
    const std::vector<ActionItem> actions = {
        ActionItem{31, 0x0403, 30, 0, {}, {}, PlayKindPart(3)},
        ActionItem{33, 0x0202, 30, 0, {}, {}, ByteWriter().U8(4).U8(0).Packed(0).Data()},
        ActionItem{34, 0x1E02, 30, 0, {}, {}, ByteWriter().U8(1).F32(0.5f).F32(0).F32(0).U8(0).Packed(0).Data()},
        ActionItem{35, 0x0A02, 30, 0, {}, {}, ByteWriter().U8(4).U8(1).F32(-3.0f).F32(0).F32(0).Packed(0).Data()},
        ActionItem{36, 0x0302, 30, 0, {}, {}, ByteWriter().U8(4).U8(0).Packed(0).Data()}};
    for (const auto& [name, coded] : {std::pair{"bank-vorbis", VorbisMedia(tone, 1, 48000)}, std::pair{"bank-adpcm", ImaAdpcmMedia(tone, 1, 48000, 256)}})
    {
        played.mediaSize = uint32_t(coded.size());
        std::vector<std::vector<uint8_t>> items = {HierarchyItem(2, SoundPayload(played))};
        std::vector<uint32_t> ids;
        for (const ActionItem& action : actions)
        {
            items.push_back(HierarchyItem(3, ActionPayload(action)));
            ids.push_back(action.id);
        }
        items.push_back(HierarchyItem(4, EventPayload(32, ids)));
        Seed(name, 0, BankWriter().Header(135, 3, 16).Media({MediaItem{3, coded, {}}}).Hierarchy(items).Bytes());
        Seed((std::string(name) + "-media").c_str(), 8, coded);
    }
    auto item = [](const char* name, uint8_t kind, std::vector<uint8_t> payload) {
        payload.insert(payload.begin(), kind);
        Seed(name, 4, payload);
    };
    item("item-action", 3, ActionPayload(ActionItem{20, 0x0403, 1, 0, {{15, 10}}, {}, PlayKindPart(1)}));
    item("item-event", 4, EventPayload(21, {5}));
    ByteWriter tree;
    WriteTreeNode(tree, 0, 1 | (1u << 16));
    WriteTreeNode(tree, 3, 9);
    SoundItem sound;
    sound.id = 23;
    sound.pluginID = 2;
    sound.pluginParameters = {1, 2, 3, 4};
    item("item-sound", 2, SoundPayload(sound));
    RanSeqItem ranSeq;
    ranSeq.id = 24;
    ranSeq.children = {23};
    ranSeq.playList = {{23, 50000}};
    item("item-ranseq", 5, RanSeqPayload(ranSeq));
    SwitchItem switcher;
    switcher.id = 25;
    switcher.switches = {{1, {23}}};
    switcher.parameters = {{23, 1, 2, 3, 4}};
    item("item-switch", 6, SwitchPayload(switcher));
    LayerItem layer;
    layer.layerID = 1;
    layer.curves = {{3, 0, 0, 70, 0, 0, {0, 1, 4}}};
    layer.children = {{23, {0, 0, 4, 1, 1, 4}}};
    item("item-layers", 9, LayerContainerPayload(26, NodeBlock(), {}, {layer}));
    BusItem bus;
    bus.id = 27;
    bus.channelConfig = 6 | (1u << 8) | (0x3Fu << 12);
    bus.ducks = {{1, -3.0f, 1, 2, 3, 4}};
    bus.effects = {{0, 9, 1, 0}};
    item("item-bus", 8, BusPayload(bus));
    EffectItem effect;
    effect.id = 28;
    effect.pluginID = 3;
    effect.parameters = {1, 2};
    effect.media = {{0, 1}};
    effect.values = {{1, 0, 1.0f}};
    item("item-effect", 16, EffectPayload(effect));
    AttenuationItem attenuation;
    attenuation.id = 29;
    attenuation.cone = true;
    attenuation.curves = {{2, {0, -3, 4, 1, 0, 4}}};
    item("item-attenuation", 14, AttenuationPayload(attenuation));
    item("item-state", 1, StatePayload(30, {{1, 1.0f}, {2, 2.0f}, {3, 3.0f}}));
    item("item-modulator", 19, ModulatorPayload(31, {{1, 2}}, {{2, {0, 1}}}, {{3, 2, 0, 4, 0, 0, {0, 1, 4}}}));
    MusicNodeItem metered;
    metered.ownMeter = 1;
    metered.stingers = {{1, 2, 3, 4, 5, 6}};
    item("item-segment", 10, MusicSegmentPayload(32, metered, 1000.0, {{1, 10.0, "a"}}));
    MusicTrackItem track;
    track.id = 33;
    track.sources = {SoundItem()};
    track.playlist = {{1, 2, 3, 0.0, 10.0, 100.0, 100.0}};
    track.automations = {{0, 1, {0.5f, 1, 4}}};
    track.trackType = 3;
    item("item-track", 11, MusicTrackPayload(track));
    ByteWriter musicTree;
    WriteTreeNode(musicTree, 0, 1 | (1u << 16));
    WriteTreeNode(musicTree, 3, 32);
    TransitionRuleItem rule;
    rule.withSegment = true;
    item("item-music-switch", 12, MusicSwitchPayload(34, MusicNodeItem(), {rule}, {{1, 0}}, musicTree.Data()));
    item("item-music-ranseq", 13, MusicRanSeqPayload(35, MusicNodeItem(), {rule}, {{0, 1, 1, 50000}, {32, 2, 0, 25000}}));
    item("item-dialogue", 15, DialogueEventPayload(DialogueEventItem{22, 50, {{1, 0}}, 1, tree.Data(), {}, {}}));
}

// A bank of one play action (ID 5) and the input as one more item of the given kind.
std::vector<uint8_t> BankAroundItem(uint8_t kind, const uint8_t* payload, size_t size)
{
    using namespace soundbank;
    return BankWriter()
        .Header(135, 9)
        .Hierarchy({HierarchyItem(3, ActionPayload(ActionItem{5, 0x0403, 1, 0, {}, {}, PlayKindPart(9)})),
                    HierarchyItem(kind, std::vector<uint8_t>(payload, payload + size))})
        .Bytes();
}

BankManager* s_Manager = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    AK::ResetStandIn();
    AK::RegisterGameObj(1, "fuzz");
    s_Manager = new BankManager(BankManager::Variant::Direct);
    static MusicHandler music;
    s_Manager->SetHierarchyExtension(&music);
    s_Manager->Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint8_t selector = data[0];
    // Aligned as banks used in place ask, so that alignment refusals do not hide the reader.
    size_t length = size - 1;
    uint8_t* copy = static_cast<uint8_t*>(std::aligned_alloc(64, (length + 63) / 64 * 64));
    std::memcpy(copy, data + 1, length);
    if ((selector & 8) != 0)
    {
        // The kit's codecs over a whole media, as voices and load-time decoding give it.
        AK::DecodedMedia decoded;
        std::string error;
        AK::DecodeMediaToPcm(copy, static_cast<uint32_t>(length), decoded, error);
    }
    else if ((selector & 4) != 0 && length >= 1)
    {
        const std::vector<uint8_t> bank = BankAroundItem(copy[0], copy + 1, length - 1);
        s_Manager->LoadBankFromMemory(bank.data(), static_cast<uint32_t>(bank.size()), false, nullptr);
        s_Manager->ClearBanks();
    }
    else if ((selector & 1) != 0)
    {
        MediaHeaderInfo info;
        std::vector<MediaMarker> markers;
        ParseMediaHeader(copy, static_cast<uint32_t>(length), &info, &markers, (selector & 2) != 0 ? kMediaHeaderKeepChannelWord : 0);
    }
    else
    {
        s_Manager->LoadBankFromMemory(copy, static_cast<uint32_t>(length), (selector & 2) != 0, nullptr);
        MediaView view = s_Manager->GetMedia(3);
        if (view.data != nullptr)
            s_Manager->ReleaseMedia(3, view.bank);
        // Every event of the bank plays: its voices read the bank's media headers and frames.
        for (AK::Event* event : AK::AllEvents())
        {
            AK::PostEvent(event->ID(), 1, 1);
            event->ReleaseObject();
        }
        float block[2 * 256] = {};
        AK::MixVoices(block, 256, 2, 44100);
        s_Manager->ClearBanks();
    }
    std::free(copy);
    return 0;
}
