#include "tools/art/SampleSounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include "tools/audio/AudioWriters.h"
#include "tools/soundbank/BankWriter.h"
#include "tools/soundbank/ContainerWriter.h"
#include "tools/soundbank/EventWriter.h"
#include "tools/soundbank/MixingWriter.h"
#include "tools/soundbank/RiffMediaWriter.h"

namespace art
{
namespace
{
constexpr float kTwoPi = 6.2831853f;
constexpr uint32_t kBankVersion = 135;
// An action's delay property, in milliseconds (the kit counts it in samples at 48 kHz); a loop's
// event lasts this many plays.
constexpr uint8_t kDelayProperty = 15;
constexpr int kLoopRepeats = 30;
// The director's sound-effects volume, 0 when the player turned the effects off; on at its
// default. The loops' bank (the music, the ambience) does not follow it.
constexpr const char* kEffectsVolume = "SoundVolume";
constexpr const char* kEffectsBank = "Effects";
constexpr float kEffectsVolumeOn = 100.0f;

// White noise from a fixed seed, so every run writes the same samples.
class Noise
{
public:
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return float(m_State >> 8) / float(1u << 23) - 1.0f;
    }

private:
    uint32_t m_State = 22222u;
};

std::vector<float> Silence(float seconds)
{
    return std::vector<float>(size_t(seconds * float(kSoundRate)), 0.0f);
}

// A tone sweeping from `from` to `to` Hz, shaped by an attack and an exponential decay; `square`
// mixes in a square wave of the same phase.
void AddSweep(std::vector<float>& out, float start, float seconds, float from, float to, float gain, float decay, float square = 0)
{
    const size_t first = size_t(start * kSoundRate), count = size_t(seconds * kSoundRate);
    float phase = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i)
    {
        const float t = float(i) / kSoundRate;
        const float hz = from + (to - from) * t / seconds;
        phase += hz / kSoundRate;
        phase -= std::floor(phase);
        const float wave = std::sin(phase * kTwoPi) * (1 - square) + (phase < 0.5f ? 1.0f : -1.0f) * square;
        const float envelope = std::min(1.0f, t / 0.004f) * std::exp(-t * decay);
        out[first + i] += wave * envelope * gain;
    }
}

// Noise through a one-pole low-pass (lower `smooth` keeps only the rumble).
void AddNoise(std::vector<float>& out, Noise& noise, float start, float seconds, float gain, float decay, float smooth)
{
    const size_t first = size_t(start * kSoundRate), count = size_t(seconds * kSoundRate);
    float low = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i)
    {
        const float t = float(i) / kSoundRate;
        low += (noise.Next() - low) * smooth;
        out[first + i] += low * gain * std::min(1.0f, t / 0.002f) * std::exp(-t * decay);
    }
}

float Note(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

// 20 s at 120 beats a minute: ten bars of a I-V-vi-IV tune over a bass and a soft beat; the
// last bar leads back into the first.
std::vector<float> Music(Noise& noise)
{
    std::vector<float> out = Silence(20.0f);
    const float beat = 0.5f;
    const int roots[4] = {-9, -2, 0, -4}; // C, G, A, F below A4
    const int melody[16] = {3, 7, 10, 7, 5, 2, 5, 7, 0, 3, 7, 12, 8, 7, 5, 3};
    for (int bar = 0; bar < 10; ++bar)
    {
        const int root = roots[bar % 4];
        for (int b = 0; b < 4; ++b)
        {
            const float at = float(bar * 4 + b) * beat;
            AddSweep(out, at, beat * 0.95f, Note(root - 12), Note(root - 12), 0.22f, 4.0f, 0.3f);
            const int tune = melody[(bar % 4) * 4 + b] + (bar >= 8 ? 12 : 0);
            AddSweep(out, at, beat * 0.9f, Note(root + tune), Note(root + tune), 0.14f, 3.0f, 0.15f);
            AddSweep(out, at + beat / 2, beat * 0.4f, Note(root + tune + 7), Note(root + tune + 7), 0.06f, 6.0f);
            AddNoise(out, noise, at, 0.08f, b % 2 == 0 ? 0.35f : 0.18f, b % 2 == 0 ? 40.0f : 70.0f, b % 2 == 0 ? 0.08f : 0.6f);
        }
    }
    return out;
}

// Wind that swells and falls, with a bird's chirp now and then: 12 s that join end to start.
std::vector<float> Ambience(Noise& noise)
{
    std::vector<float> out = Silence(12.0f);
    float low = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = float(i) / kSoundRate;
        low += (noise.Next() - low) * 0.02f;
        out[i] = low * (0.5f + 0.3f * std::sin(t * kTwoPi / 6.0f));
    }
    for (float at : {1.3f, 4.1f, 4.35f, 8.2f, 10.6f})
        AddSweep(out, at, 0.12f, 3200, 4200, 0.12f, 18.0f);
    return out;
}

std::vector<float> Normalised(std::vector<float> samples, float peak)
{
    float most = 0;
    for (float s : samples)
        most = std::max(most, std::fabs(s));
    if (most > 0)
        for (float& s : samples)
            s *= peak / most;
    return samples;
}

// The samples of a WAV image's "data" chunk, so a bank's media and the clip hold the same bytes.
std::vector<uint8_t> DataChunk(const std::vector<uint8_t>& wav)
{
    for (size_t at = 12; at + 8 <= wav.size();)
    {
        const uint32_t size = uint32_t(wav[at + 4]) | uint32_t(wav[at + 5]) << 8 | uint32_t(wav[at + 6]) << 16 | uint32_t(wav[at + 7]) << 24;
        if (std::equal(wav.begin() + long(at), wav.begin() + long(at) + 4, "data"))
            return std::vector<uint8_t>(wav.begin() + long(at) + 8, wav.begin() + long(std::min(wav.size(), at + 8 + size)));
        at += 8 + size + (size & 1);
    }
    return {};
}

std::vector<uint8_t> Wav(const SampleSound& sound)
{
    const WavLoop loop = sound.loop ? WavLoop{0, uint32_t(sound.samples.size() - 1)} : WavLoop();
    return WriteWav(sound.samples, 1, kSoundRate, WavEncoding::Pcm16, loop);
}

std::vector<uint8_t> InitBank()
{
    using namespace soundbank;
    BusItem master;
    master.id = SoundNameID("Master Audio Bus");
    master.channelConfig = 2 | (1u << 8) | (0x3u << 12);
    return BankWriter()
        .Header(kBankVersion, SoundNameID("Init"))
        .GameParameters({GameParameterSetting{SoundNameID(kEffectsVolume), kEffectsVolumeOn}})
        .Hierarchy({HierarchyItem(8, BusPayload(master))})
        .Bytes();
}

// One bus under the master bus, then per sound its media, the sound, a play action and the event.
std::vector<uint8_t> SoundBank(const std::string& name, const std::vector<const SampleSound*>& sounds)
{
    using namespace soundbank;
    const uint32_t bankID = SoundNameID(name);
    BusItem bus;
    bus.id = SoundNameID(name + " Bus");
    bus.parent = SoundNameID("Master Audio Bus");
    std::vector<MediaItem> media;
    std::vector<std::vector<uint8_t>> items = {HierarchyItem(8, BusPayload(bus))};
    for (const SampleSound* sound : sounds)
    {
        RiffMediaWriter riff;
        riff.Format(1, 1, 0x4, uint32_t(sound->samples.size())).Data(DataChunk(Wav(*sound)));
        if (sound->loop)
            riff.Sampler(1, 0, uint32_t(sound->samples.size() - 1));
        const std::vector<uint8_t> bytes = riff.Bytes();
        const uint32_t mediaID = SoundNameID(sound->name + " Media");
        media.push_back(MediaItem{mediaID, bytes, {}});
        SoundItem item;
        item.id = SoundNameID(sound->name);
        item.sourceID = mediaID;
        item.mediaSize = uint32_t(bytes.size());
        item.block.outputBus = bus.id;
        if (name == kEffectsBank)
            item.block.curves = {GameParameterVolumeCurve(SoundNameID(kEffectsVolume), SoundNameID(sound->name + " Volume"), {{0.0f, 0.0f}, {1.0f, 1.0f}})};
        items.push_back(HierarchyItem(2, SoundPayload(item)));
        // A loop's event plays it again and again, each play delayed by the length of those
        // before it, since the kit plays a sound's media once.
        std::vector<uint32_t> actions;
        for (int repeat = 0; repeat < (sound->loop ? kLoopRepeats : 1); ++repeat)
        {
            const uint32_t action = SoundNameID(sound->name + " Play" + (repeat > 0 ? " " + std::to_string(repeat) : ""));
            PropertyValues delay;
            if (repeat > 0)
                delay.push_back({kDelayProperty, uint32_t(uint64_t(repeat) * sound->samples.size() * 1000 / kSoundRate)});
            items.push_back(HierarchyItem(3, ActionPayload(ActionItem{action, 0x0403, item.id, 0, delay, {}, PlayKindPart(bankID)})));
            actions.push_back(action);
        }
        items.push_back(HierarchyItem(4, EventPayload(SoundNameID("Play_" + sound->name), actions)));
    }
    return BankWriter().Header(kBankVersion, bankID).Media(media).Hierarchy(items).Bytes();
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}
} // namespace

uint32_t SoundNameID(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (char c : Lower(name))
        hash = (hash * 16777619u) ^ uint8_t(c);
    return hash;
}

std::vector<SampleSound> SynthesiseSounds()
{
    Noise noise;
    std::vector<SampleSound> sounds;
    auto effect = [&](const char* name, float seconds, auto&& draw) {
        std::vector<float> samples = Silence(seconds);
        draw(samples);
        sounds.push_back({name, kEffectsBank, false, Normalised(std::move(samples), 0.8f)});
    };
    effect("Jump", 0.25f, [](std::vector<float>& s) { AddSweep(s, 0, 0.25f, 280, 720, 1, 10, 0.4f); });
    effect("Land", 0.2f, [&](std::vector<float>& s) {
        AddNoise(s, noise, 0, 0.2f, 1, 25, 0.05f);
        AddSweep(s, 0, 0.15f, 140, 60, 0.8f, 25);
    });
    effect("Pickup", 0.3f, [](std::vector<float>& s) {
        AddSweep(s, 0, 0.1f, Note(3), Note(3), 0.8f, 15, 0.2f);
        AddSweep(s, 0.08f, 0.22f, Note(10), Note(10), 0.8f, 12, 0.2f);
    });
    effect("Hurt", 0.35f, [&](std::vector<float>& s) {
        AddSweep(s, 0, 0.35f, 520, 160, 1, 8, 0.7f);
        AddNoise(s, noise, 0, 0.15f, 0.5f, 20, 0.5f);
    });
    effect("Door", 0.6f, [&](std::vector<float>& s) {
        AddSweep(s, 0, 0.4f, 180, 240, 0.4f, 4, 0.8f);
        AddNoise(s, noise, 0.35f, 0.25f, 1, 18, 0.04f);
    });
    effect("Checkpoint", 0.6f, [](std::vector<float>& s) {
        for (int i = 0; i < 3; ++i)
            AddSweep(s, float(i) * 0.12f, 0.6f - float(i) * 0.12f, Note(3 + i * 4), Note(3 + i * 4), 0.6f, 6);
    });
    effect("Click", 0.05f, [&](std::vector<float>& s) {
        AddSweep(s, 0, 0.05f, 1800, 1200, 1, 90);
        AddNoise(s, noise, 0, 0.01f, 0.3f, 300, 0.9f);
    });
    effect("TallyTick", 0.06f, [](std::vector<float>& s) { AddSweep(s, 0, 0.06f, 2400, 2400, 1, 60, 0.3f); });
    sounds.push_back({"Music", "Loops", true, Normalised(Music(noise), 0.7f)});
    sounds.push_back({"Ambience", "Loops", true, Normalised(Ambience(noise), 0.5f)});
    return sounds;
}

bool WriteSounds(ArtFolder& folder)
{
    const std::vector<SampleSound> sounds = SynthesiseSounds();
    std::map<std::string, std::vector<const SampleSound*>> banks;
    for (const SampleSound& sound : sounds)
    {
        const std::string file = "sounds/" + Lower(sound.name) + ".wav";
        if (!folder.WriteBytes(file, Wav(sound)))
            return false;
        folder.Describe(Section::Sounds, "audio " + sound.name + " from " + file);
        banks[sound.bank].push_back(&sound);
    }
    if (!folder.WriteBytes("sounds/Init.bnk", InitBank()))
        return false;
    folder.Describe(Section::Sounds, "soundbank Init.bnk from sounds/Init.bnk");
    for (const auto& [name, members] : banks)
    {
        if (!folder.WriteBytes("sounds/" + name + ".bnk", SoundBank(name, members)))
            return false;
        folder.Describe(Section::Sounds, "soundbank " + name + ".bnk from sounds/" + name + ".bnk");
    }
    return true;
}
} // namespace art
