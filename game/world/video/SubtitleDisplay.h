// Timed subtitle lines of a full-screen video, shown in a UI text. The video canvas hands the
// clip's SubRip text to SubtitleDisplay::Play when playback starts and calls Stop when it ends;
// the display counts unscaled time from the play call, so subtitles keep running while the game's
// time scale changes, and shows the entry whose span holds the clock.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine::UI
{
class Text;
}

// One numbered subtitle; entries compare by identity.
class SubtitleEntry final : public System::Object
{
    REDER_CLASS(SubtitleEntry, System::Object);
    struct Statics
    {
        Ref<SubtitleEntry> empty;
    };

    void ctor(int32_t entryIndex, Ref<System::String> entryText, double entryStart, double entryEnd);
    // The shared entry shown between subtitles: index 0, zero times, the empty text.
    static Ref<SubtitleEntry> get_Empty();

    int32_t index;
    double duration;
    double start;
    double end;
    Ref<System::String> text;
};

// A subtitle file's entries in file order, consumed as playback advances.
// Also an enumerator of the entries left; disposing empties it.
class SubtitleTrack final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    REDER_CLASS(SubtitleTrack, System::Object);
    using EntryList = System::Collections::Generic::List<SubtitleEntry>;

    void ctor() { entries = New<EntryList>(); }
    // SubRip blocks: an index line, a "start --> end" line (comma or point before the fraction),
    // text lines and an empty line. Lines that fit no block in their place are skipped; a block
    // closed by the file's last line is kept.
    static Ref<SubtitleTrack> ParseText(Ref<System::String> text);
    // Null once every entry is consumed; the empty entry before the next one starts. At most one
    // finished entry is dropped per call, so after a jump the entries go one per call.
    Ref<SubtitleEntry> At(float seconds);
    // Past the last entry the position becomes -1, and stays there until Reset.
    bool MoveNext() override;
    // InvalidOperationException before the first entry and after the last.
    Ref<System::Object> get_Current() override;
    Ref<SubtitleEntry> get_CurrentEntry() { return current; }
    void Reset() override { position = 0; }
    void Dispose() override;

    Ref<EntryList> entries;
    int32_t position;
    Ref<SubtitleEntry> current;
    bool disposed;
};

class SubtitleDisplay;

class SubtitlePlayer final : public System::Object
{
    REDER_CLASS(SubtitlePlayer, System::Object);

    void ctor(Ref<SubtitleDisplay> owner);
    void Play(Ref<System::String> subtitles);
    void Stop();
    void Update();

    Ref<RederEngine::UI::Text> target;
    Ref<SubtitleTrack> source;
    float elapsed;
    Ref<SubtitleEntry> last;
};

class SubtitleDisplay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SubtitleDisplay, RederEngine::MonoBehaviour);
    // What the UI manager assumes when the screen reports no density.
    static constexpr float kFallbackDpi = 96.0f;

    // The font size follows the screen's density: 72 points per 295 dots.
    void Awake();
    void Play(Ref<System::String> subtitles) { player->Play(subtitles); }
    void Stop() { player->Stop(); }
    void Update() { player->Update(); }

    Ref<RederEngine::UI::Text> textElement;
    Ref<SubtitlePlayer> player;
};
