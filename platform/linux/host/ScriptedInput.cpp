#include "platform/linux/host/ScriptedInput.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include "platform/linux/host/InputFile.h"

namespace
{
std::vector<std::string> SplitWords(std::string_view line)
{
    std::vector<std::string> words;
    size_t position = 0;
    while (position < line.size())
    {
        while (position < line.size() && (line[position] == ' ' || line[position] == '\t' || line[position] == '\r'))
            ++position;
        size_t start = position;
        while (position < line.size() && line[position] != ' ' && line[position] != '\t' && line[position] != '\r')
            ++position;
        if (position > start)
            words.emplace_back(line.substr(start, position - start));
    }
    return words;
}

bool ParseUnsigned(const std::string& text, uint64_t maximum, uint64_t& value)
{
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9'))
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool ParseCoordinate(const std::string& text, float& value)
{
    errno = 0;
    char* end = nullptr;
    float parsed = std::strtof(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseTouchPhase(const std::string& text, ScriptedTouchPhase& phase)
{
    const std::pair<const char*, ScriptedTouchPhase> kPhases[] = {{"began", ScriptedTouchPhase::Began},
                                                                  {"moved", ScriptedTouchPhase::Moved},
                                                                  {"stationary", ScriptedTouchPhase::Stationary},
                                                                  {"ended", ScriptedTouchPhase::Ended},
                                                                  {"canceled", ScriptedTouchPhase::Canceled}};
    for (const auto& [name, value] : kPhases)
    {
        if (text == name)
        {
            phase = value;
            return true;
        }
    }
    return false;
}

bool ParseApplicationEvent(const std::string& text, ScriptedEventKind& kind)
{
    const std::pair<const char*, ScriptedEventKind> kEvents[] = {
        {"resign", ScriptedEventKind::Resign},         {"activate", ScriptedEventKind::Activate},
        {"background", ScriptedEventKind::Background}, {"foreground", ScriptedEventKind::Foreground},
        {"low-memory", ScriptedEventKind::LowMemory},  {"quit", ScriptedEventKind::Quit}};
    for (const auto& [name, value] : kEvents)
    {
        if (text == name)
        {
            kind = value;
            return true;
        }
    }
    return false;
}

// The frame word: "@F", or "@+N" for N frames after the previous event line.
bool ParseFrameWord(const std::string& word, uint64_t previousFrame, uint64_t& frame)
{
    if (word.size() < 2 || word[0] != '@')
        return false;
    if (word[1] != '+')
        return ParseUnsigned(word.substr(1), UINT64_MAX, frame);
    uint64_t after = 0;
    if (!ParseUnsigned(word.substr(2), UINT64_MAX - previousFrame, after))
        return false;
    frame = previousFrame + after;
    return true;
}

// One event line (frame word included); an empty answer means success.
std::string ParseEventLine(const std::vector<std::string>& words, uint64_t previousFrame, ScriptedEvent& event)
{
    uint64_t frame = 0;
    if (!ParseFrameWord(words[0], previousFrame, frame))
        return "expected '@FRAME' or '@+FRAMES' first, got '" + words[0] + "'";
    event.frame = frame;
    if (words.size() < 2)
        return "no event after '" + words[0] + "'";

    const std::string& name = words[1];
    if (name == "touch")
    {
        uint64_t id = 0;
        if (words.size() != 6 && words.size() != 7)
            return "'touch' expects ID PHASE X Y";
        if (!ParseUnsigned(words[2], INT32_MAX, id))
            return "bad touch ID '" + words[2] + "'";
        if (!ParseTouchPhase(words[3], event.phase))
            return "bad touch phase '" + words[3] + "' (began, moved, stationary, ended or canceled)";
        if (!ParseCoordinate(words[4], event.x) || !ParseCoordinate(words[5], event.y))
            return "bad touch position '" + words[4] + " " + words[5] + "'";
        if (words.size() == 7)
        {
            static const char* const kTypes[] = {"direct", "indirect", "stylus"};
            const auto type = std::find(std::begin(kTypes), std::end(kTypes), words[6]);
            if (type == std::end(kTypes))
                return "bad touch type '" + words[6] + "' (direct, indirect or stylus)";
            event.touchType = int32_t(type - std::begin(kTypes));
        }
        event.kind = ScriptedEventKind::Touch;
        event.touchId = int32_t(id);
        return std::string();
    }
    if (name == "key")
    {
        uint64_t code = 0;
        if (words.size() != 4)
            return "'key' expects CODE down|up";
        if (!ParseUnsigned(words[2], INT32_MAX, code))
            return "bad key code '" + words[2] + "'";
        if (words[3] != "down" && words[3] != "up")
            return "bad key state '" + words[3] + "' (down or up)";
        event.kind = ScriptedEventKind::Key;
        event.keyCode = int32_t(code);
        event.keyDown = words[3] == "down";
        return std::string();
    }
    if (name == "rotate")
    {
        uint64_t code = 0;
        if (words.size() != 3)
            return "'rotate' expects an orientation 1-4";
        if (!ParseUnsigned(words[2], 4, code) || code < 1)
            return "bad orientation '" + words[2] + "' (1 portrait, 2 upside down, 3 landscape right, 4 landscape left)";
        event.kind = ScriptedEventKind::Rotate;
        event.orientation = int32_t(code);
        return std::string();
    }
    if (name == "open-url")
    {
        if (words.size() != 3 && words.size() != 4)
            return "'open-url' expects URL [SOURCE]";
        event.kind = ScriptedEventKind::OpenURL;
        event.text = words[2];
        event.source = words.size() == 4 ? words[3] : std::string();
        return std::string();
    }
    if (name == "local-notification")
    {
        if (words.size() < 3)
            return "'local-notification' expects a text";
        event.kind = ScriptedEventKind::LocalNotification;
        for (size_t i = 2; i < words.size(); ++i)
            event.text += (i > 2 ? " " : "") + words[i];
        return std::string();
    }
    if (name == "press")
    {
        const char* const kModifiers[] = {"shift", "ctrl", "alt", "cmd", "caps", "numpad"};
        if (words.size() != 3 && words.size() != 4)
            return "'press' expects TEXT [shift|ctrl|alt|cmd|caps|numpad]";
        if (words.size() == 4 && std::find(std::begin(kModifiers), std::end(kModifiers), words[3]) == std::end(kModifiers))
            return "bad modifier '" + words[3] + "' (shift, ctrl, alt, cmd, caps or numpad)";
        event.kind = ScriptedEventKind::Press;
        event.text = words[2];
        event.source = words.size() == 4 ? words[3] : std::string();
        return std::string();
    }
    if (name == "pad")
    {
        uint64_t pad = 0;
        if (words.size() < 4 || !ParseUnsigned(words[2], 16, pad) || pad < 1)
            return "'pad' expects a controller 1-16 and an action";
        event.kind = ScriptedEventKind::Pad;
        event.pad = int32_t(pad);
        event.action = words[3];
        if (event.action == "pause" || event.action == "disconnect")
            return words.size() == 4 ? std::string() : "'pad J " + event.action + "' takes no more arguments";
        if (event.action == "connect")
        {
            if (words.size() < 5 || (words[4] != "extended" && words[4] != "basic"))
                return "'pad J connect' expects extended|basic VENDOR";
            event.name = words[4];
            for (size_t i = 5; i < words.size(); ++i)
                event.text += (i > 5 ? " " : "") + words[i];
            return std::string();
        }
        if (event.action == "button")
        {
            if ((words.size() != 6 && words.size() != 7) || (words[5] != "down" && words[5] != "up"))
                return "'pad J button' expects NAME down|up [VALUE]";
            event.name = words[4];
            event.keyDown = words[5] == "down";
            event.value = event.keyDown ? 1.0f : 0.0f;
            if (words.size() == 7 && !ParseCoordinate(words[6], event.value))
                return "bad button value '" + words[6] + "'";
            return std::string();
        }
        if (event.action == "stick")
        {
            if (words.size() != 7 || (words[4] != "left" && words[4] != "right"))
                return "'pad J stick' expects left|right X Y";
            event.name = words[4];
            if (!ParseCoordinate(words[5], event.x) || !ParseCoordinate(words[6], event.y))
                return "bad stick position '" + words[5] + " " + words[6] + "'";
            return std::string();
        }
        return "unknown pad action '" + event.action + "' (connect, button, stick, pause or disconnect)";
    }
    if (name == "accel" || name == "gyro")
    {
        if (words.size() != 5 || !ParseCoordinate(words[2], event.x) || !ParseCoordinate(words[3], event.y) || !ParseCoordinate(words[4], event.z))
            return "'" + name + "' expects X Y Z";
        event.kind = name == "accel" ? ScriptedEventKind::Accel : ScriptedEventKind::Gyro;
        return std::string();
    }
    if (name == "motion")
    {
        const size_t count = words.size() - 2;
        if (count != 6 && count != 10)
            return "'motion' expects GX GY GZ UX UY UZ [QX QY QZ QW]";
        for (size_t i = 0; i < count; ++i)
            if (!ParseCoordinate(words[i + 2], event.motion[i]))
                return "bad motion value '" + words[i + 2] + "'";
        event.kind = ScriptedEventKind::Motion;
        return std::string();
    }
    if (name == "keyboard")
    {
        if (words.size() < 3)
            return "'keyboard' expects text TEXT, done or cancel";
        event.kind = ScriptedEventKind::Keyboard;
        event.action = words[2];
        if (event.action == "done" || event.action == "cancel")
            return words.size() == 3 ? std::string() : "'keyboard " + event.action + "' takes no more arguments";
        if (event.action != "text" || words.size() < 4)
            return "'keyboard' expects text TEXT, done or cancel";
        for (size_t i = 3; i < words.size(); ++i)
            event.text += (i > 3 ? " " : "") + words[i];
        return std::string();
    }
    if (!ParseApplicationEvent(name, event.kind))
        return "unknown event '" + name + "'";
    if (words.size() != 2)
        return "'" + name + "' takes no arguments";
    return std::string();
}
} // namespace

void ScriptedInput::Add(const ScriptedEvent& event)
{
    auto position = std::upper_bound(m_Events.begin() + ptrdiff_t(m_Next), m_Events.end(), event.frame,
                                     [](uint64_t frame, const ScriptedEvent& queued) { return frame < queued.frame; });
    m_Events.insert(position, event);
}

void ScriptedInput::Touch(uint64_t frame, int32_t touchId, ScriptedTouchPhase phase, float x, float y)
{
    ScriptedEvent event;
    event.frame = frame;
    event.kind = ScriptedEventKind::Touch;
    event.touchId = touchId;
    event.phase = phase;
    event.x = x;
    event.y = y;
    Add(event);
}

void ScriptedInput::Key(uint64_t frame, int32_t keyCode, bool down)
{
    ScriptedEvent event;
    event.frame = frame;
    event.kind = ScriptedEventKind::Key;
    event.keyCode = keyCode;
    event.keyDown = down;
    Add(event);
}

void ScriptedInput::Application(uint64_t frame, ScriptedEventKind kind)
{
    ScriptedEvent event;
    event.frame = frame;
    event.kind = kind;
    Add(event);
}

void ScriptedInput::DeliverFrame(uint64_t frame, ScriptedInputSink& sink)
{
    // The sink may add events for later frames meanwhile: indices, not iterators.
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= frame)
    {
        ScriptedEvent event = m_Events[m_Next++];
        sink.Deliver(event);
    }
    if (m_Next == m_Events.size())
    {
        m_Events.clear();
        m_Next = 0;
    }
}

bool ParseScriptedInput(std::string_view text, ScriptedInput& input, std::vector<std::string>& errors)
{
    size_t errorsBefore = errors.size();
    uint64_t lastFrame = 0;
    int lineNumber = 0;
    size_t position = 0;
    while (position <= text.size())
    {
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;

        std::vector<std::string> words = SplitWords(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        ScriptedEvent event;
        std::string problem = ParseEventLine(words, lastFrame, event);
        if (problem.empty() && event.frame < lastFrame)
            problem = "frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(lastFrame);
        if (!problem.empty())
        {
            errors.push_back("line " + std::to_string(lineNumber) + ": " + problem);
            continue;
        }
        lastFrame = event.frame;
        input.Add(event);
    }
    return errors.size() == errorsBefore;
}

bool LoadScriptedInputFile(const char* path, ScriptedInput& input, std::vector<std::string>& errors)
{
    std::string contents;
    std::string reason;
    if (!ReadInputFile(path, contents, reason))
    {
        errors.push_back("cannot read the input script: " + reason);
        return false;
    }
    return ParseScriptedInput(contents, input, errors);
}
