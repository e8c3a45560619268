#include "game/world/video/SubtitleDisplay.h"

#include <cmath>
#include <string_view>
#include <vector>
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTimeSpan.h"
#include "packages/ui-toolkit/core/Text.h"

namespace
{
constexpr char16_t kByteOrderMark = 0xFEFF;

// Lines split at CR LF, LF or CR; empty lines are kept, and a final line break ends in one.
Ref<System::Collections::Generic::List<System::String>> LinesOf(const Ref<System::String>& text)
{
    Ref<System::Collections::Generic::List<System::String>> lines = New<System::Collections::Generic::List<System::String>>();
    const int32_t length = text->get_Length();
    int32_t start = length > 0 && text->get_Chars(0) == kByteOrderMark ? 1 : 0;
    for (int32_t i = start; i < length; ++i)
    {
        const char16_t c = text->get_Chars(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines->Add(text->Substring(start, i - start));
        if (c == u'\r' && i + 1 < length && text->get_Chars(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines->Add(text->Substring(start));
    return lines;
}

// "start --> end" with points before the fractions; false unless exactly two times remain
// after dropping empty parts.
bool ParseTimes(const Ref<System::String>& line, double& start, double& end)
{
    constexpr std::u16string_view kArrow = u"-->";
    const Ref<System::String> pointed = line->Replace(Str(","), Str("."));
    const std::u16string_view chars = TextOf(pointed);
    std::vector<std::u16string_view> parts;
    for (size_t from = 0;;)
    {
        const size_t at = chars.find(kArrow, from);
        const std::u16string_view part = chars.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from);
        if (!part.empty())
            parts.push_back(part);
        if (at == std::u16string_view::npos)
            break;
        from = at + kArrow.size();
    }
    System::TimeSpan first, second;
    if (parts.size() != 2 || !System::TimeSpan::TryParse(NewString(parts[0]), first) || !System::TimeSpan::TryParse(NewString(parts[1]), second))
        return false;
    start = first.get_TotalSeconds();
    end = second.get_TotalSeconds();
    return true;
}
} // namespace

void SubtitleEntry::ctor(int32_t entryIndex, Ref<System::String> entryText, double entryStart, double entryEnd)
{
    index = entryIndex;
    text = entryText;
    start = entryStart;
    end = entryEnd;
    duration = entryEnd - entryStart;
}

Ref<SubtitleEntry> SubtitleEntry::get_Empty()
{
    Ref<SubtitleEntry>& empty = StaticsOf<SubtitleEntry>().empty;
    if (empty.Get() == nullptr)
        empty = New<SubtitleEntry>(0, System::String::get_Empty(), 0.0, 0.0);
    return empty;
}

Ref<SubtitleTrack> SubtitleTrack::ParseText(Ref<System::String> text)
{
    enum class Reading
    {
        Index,
        Times,
        Text,
    };
    Ref<SubtitleTrack> track = New<SubtitleTrack>();
    Ref<System::Collections::Generic::List<System::String>> lines = LinesOf(text);
    Ref<System::Text::StringBuilder> accumulated = New<System::Text::StringBuilder>();
    Reading reading = Reading::Index;
    int32_t index = 0;
    double start = 0.0, end = 0.0;
    for (int32_t i = 0; i < lines->get_Count(); ++i)
    {
        Ref<System::String> line = (*lines)[i];
        switch (reading)
        {
        case Reading::Index:
            if (System::Int32::TryParse(line, index))
                reading = Reading::Times;
            break;
        case Reading::Times:
            if (ParseTimes(line, start, end))
                reading = Reading::Text;
            break;
        case Reading::Text:
            // The closing empty line is joined like any other, so a text ends in a line break
            // unless the file's last line closed the block.
            if (accumulated->get_Length() > 0)
                accumulated->Append(u'\n');
            accumulated->Append(line);
            if (line->get_Length() > 0 && i + 1 < lines->get_Count())
                break;
            track->entries->Add(New<SubtitleEntry>(index, accumulated->ToString(), start, end));
            accumulated->Clear();
            reading = Reading::Index;
            break;
        }
    }
    return track;
}

Ref<SubtitleEntry> SubtitleTrack::At(float seconds)
{
    if (entries->get_Count() == 0)
        return nullptr;
    Ref<SubtitleEntry> entry = (*entries)[0];
    if (entry->end <= seconds)
    {
        entries->RemoveAt(0);
        if (entries->get_Count() == 0)
            return nullptr;
        entry = (*entries)[0];
    }
    return seconds < entry->start ? SubtitleEntry::get_Empty() : entry;
}

bool SubtitleTrack::MoveNext()
{
    if (position < 0)
        return false;
    if (position >= entries->get_Count())
    {
        position = -1;
        return false;
    }
    current = (*entries)[position];
    ++position;
    return true;
}

Ref<System::Object> SubtitleTrack::get_Current()
{
    if (position <= 0)
        ThrowNew<System::InvalidOperationException>(Str("no current subtitle entry"));
    return current;
}

void SubtitleTrack::Dispose()
{
    if (disposed)
        return;
    disposed = true;
    entries->Clear();
}

void SubtitlePlayer::ctor(Ref<SubtitleDisplay> owner) { target = owner->textElement; }

void SubtitlePlayer::Play(Ref<System::String> subtitles)
{
    Stop();
    source = SubtitleTrack::ParseText(subtitles);
}

void SubtitlePlayer::Stop()
{
    target->SetText(System::String::get_Empty());
    source = nullptr;
    last = nullptr;
    elapsed = 0.0f;
}

void SubtitlePlayer::Update()
{
    if (source.Get() == nullptr)
        return;
    elapsed += RederEngine::Time::get_unscaledDeltaTime();
    Ref<SubtitleEntry> current = source->At(elapsed);
    if (current.Get() == nullptr)
    {
        Stop();
        return;
    }
    if (current.Get() == last.Get())
    {
        if (current.Get() == SubtitleEntry::get_Empty().Get())
            target->SetText(System::String::get_Empty());
        return;
    }
    last = current;
    target->SetText(current->text);
}

void SubtitleDisplay::Awake()
{
    player = New<SubtitlePlayer>(Ref<SubtitleDisplay>(this));
    float dpi = RederEngine::Screen::get_dpi();
    // A screen that reports no density would get font size 0.
    if (dpi <= 0.0f)
        dpi = kFallbackDpi;
    textElement->SetFontSize(int32_t(std::trunc(dpi * 72.0f / 295.0f)));
}

REDER_CLASS_BEGIN(SubtitleEntry, "", "SubtitleEntry")
    REDER_CONSTRUCTOR(void(int32_t, Ref<System::String>, double, double));
    REDER_FIELD(index);
    REDER_FIELD(duration);
    REDER_FIELD(start);
    REDER_FIELD(end);
    REDER_FIELD(text);
    REDER_STATICS();
    REDER_STATIC_FIELD(empty);
    REDER_METHOD(get_Empty);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SubtitleTrack, "", "SubtitleTrack")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(entries);
    REDER_METHOD(ParseText);
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_FIELD_ACCESS(position, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(disposed, kFieldPrivate);
    REDER_METHOD(At);
    REDER_METHOD(MoveNext);
    REDER_METHOD(get_Current);
    REDER_METHOD(get_CurrentEntry);
    REDER_METHOD(Reset);
    REDER_METHOD(Dispose);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SubtitlePlayer, "", "SubtitlePlayer")
    REDER_CONSTRUCTOR(void(Ref<SubtitleDisplay>));
    REDER_FIELD(target);
    REDER_FIELD(source);
    REDER_FIELD(elapsed);
    REDER_FIELD(last);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SubtitleDisplay, "", "SubtitleDisplay")
    REDER_FIELD(textElement);
    REDER_FIELD_ACCESS(player, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(Update);
REDER_CLASS_END()
