#include "platform/linux/defaults/JsonUserDefaults.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace
{
// Preferences are small; a larger file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

bool WriteWhole(int descriptor, const std::string& text)
{
    size_t written = 0;
    while (written < text.size())
    {
        const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += size_t(count);
    }
    return true;
}

// Writes text to a temporary sibling of path, flushes it to disk and renames it over path.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error)
{
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    std::string temporary = path + ".tmp-XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
    {
        error = "cannot create a file beside '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool written = WriteWhole(descriptor, text) && fsync(descriptor) == 0;
    const int writeError = errno;
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot write '" + path + "': " + std::strerror(written && closed ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace

// What identifies the file's content as last seen: a file replaced or changed by anyone has
// another inode, size or modification time.
bool JsonUserDefaults::FileIsAsSeen() const
{
    struct stat now{};
    return m_SeenText.has_value() && stat(m_Path.c_str(), &now) == 0 && now.st_ino == m_SeenFile.st_ino && now.st_dev == m_SeenFile.st_dev &&
           now.st_size == m_SeenFile.st_size && now.st_mtim.tv_sec == m_SeenFile.st_mtim.tv_sec && now.st_mtim.tv_nsec == m_SeenFile.st_mtim.tv_nsec;
}

void JsonUserDefaults::NoteFileSeen(const std::string& text)
{
    m_SeenText.reset();
    if (stat(m_Path.c_str(), &m_SeenFile) == 0)
        m_SeenText = text;
}

bool JsonUserDefaults::Load(const std::string& path, std::string& message)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Path = path;
    m_Values.clear();
    m_SeenText.reset();
    message.clear();
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return true;

    std::string text;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes)
        message = "the user defaults file '" + path + "' is too large or unreadable";
    else
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
        if (!in)
            message = "cannot read the user defaults file '" + path + "'";
    }

    rapidjson::Document document;
    if (message.empty())
    {
        document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag>(text.c_str(), text.size());
        if (document.HasParseError())
            message = std::string("the user defaults file '") + path + "' is not valid JSON (" + rapidjson::GetParseError_En(document.GetParseError()) +
                      " at offset " + std::to_string(document.GetErrorOffset()) + ")";
        else if (!document.IsObject())
            message = "the user defaults file '" + path + "' does not hold a JSON object";
    }
    if (!message.empty())
    {
        // Kept aside, not overwritten, so that nothing the player stored is lost for good.
        const std::string aside = path + ".corrupt";
        std::filesystem::rename(path, aside, error);
        message += error ? "; it could not be moved aside" : "; it was moved to '" + aside + "' and the defaults start empty";
        return false;
    }

    std::string skipped;
    const auto members = document.MemberBegin();
    for (rapidjson::SizeType i = 0; i < document.MemberCount(); ++i)
    {
        const auto& member = members[i];
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (value.IsString())
            m_Values[key] = std::string(value.GetString(), value.GetStringLength());
        else if (value.IsInt64())
            m_Values[key] = value.GetInt64();
        else if (value.IsNumber())
            m_Values[key] = value.GetDouble();
        else
            skipped += (skipped.empty() ? "'" : ", '") + key + "'";
    }
    if (!skipped.empty())
        message = "the user defaults file '" + path + "' holds values of no stored kind, skipped: " + skipped;
    else if (Serialize() == text)
        NoteFileSeen(text);
    return true;
}

std::string JsonUserDefaults::GetLastError() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastError;
}

UserDefaults::Kind JsonUserDefaults::GetKind(const char* key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end())
        return kNone;
    return found->second.index() == 0 ? kInteger : found->second.index() == 1 ? kDouble : kText;
}

bool JsonUserDefaults::GetInteger(const char* key, int64_t& value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end() || !std::holds_alternative<int64_t>(found->second))
        return false;
    value = std::get<int64_t>(found->second);
    return true;
}

bool JsonUserDefaults::GetDouble(const char* key, double& value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end() || !std::holds_alternative<double>(found->second))
        return false;
    value = std::get<double>(found->second);
    return true;
}

bool JsonUserDefaults::GetText(const char* key, std::string& value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end() || !std::holds_alternative<std::string>(found->second))
        return false;
    value = std::get<std::string>(found->second);
    return true;
}

void JsonUserDefaults::SetInteger(const char* key, int64_t value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = value;
}

void JsonUserDefaults::SetDouble(const char* key, double value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = value;
}

void JsonUserDefaults::SetText(const char* key, const char* value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = std::string(value != nullptr ? value : "");
}

void JsonUserDefaults::Remove(const char* key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values.erase(key);
}

void JsonUserDefaults::RemoveAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values.clear();
}

std::string JsonUserDefaults::Serialize() const
{
    rapidjson::StringBuffer buffer;
    // NaN and the infinities keep their kind as the literals the reader accepts back.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : m_Values)
    {
        writer.Key(key.data(), rapidjson::SizeType(key.size()));
        if (const int64_t* integer = std::get_if<int64_t>(&value))
            writer.Int64(*integer);
        else if (const double* number = std::get_if<double>(&value))
            writer.Double(*number);
        else
            writer.String(std::get<std::string>(value).data(), rapidjson::SizeType(std::get<std::string>(value).size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool JsonUserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_LastError.clear();
    if (m_Path.empty())
        return true;
    // The file already holds these values, as this store last wrote or read them: writing and
    // flushing it again would change nothing.
    std::string text = Serialize();
    if (FileIsAsSeen() && *m_SeenText == text)
        return true;
    m_SeenText.reset();
    if (!ReplaceFile(m_Path, text, m_LastError))
        return false;
    NoteFileSeen(text);
    return true;
}

JsonUserDefaults& GetHostJsonUserDefaults()
{
    static JsonUserDefaults s_Defaults;
    return s_Defaults;
}

UserDefaults& HostUserDefaults()
{
    return GetHostJsonUserDefaults();
}
