// The user-defaults store of the Linux host: one JSON object per application, key to value, in
// one file of the preferences folder. Integers are written as JSON integers, doubles always with
// a fraction or exponent, texts as strings, so every value comes back with its kind. The file is
// replaced whole on a synchronise (temporary sibling, flush, rename), so a failed write leaves
// the previous one as it was; a synchronise that would write what the file already holds, as this
// store last wrote or read it, writes nothing.
#pragma once
#include <sys/stat.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include "engine/core/system/HostUserDefaults.h"

class JsonUserDefaults final : public UserDefaults
{
public:
    // Forgets the values and reads the file at path; a missing file is an empty store. A file that
    // cannot be parsed is moved aside to "<path>.corrupt" and the store starts empty; the answer
    // is then false with the reason in message. Values of other JSON kinds are skipped and named
    // in message too (the answer stays true). An empty path keeps the store in memory only.
    bool Load(const std::string& path, std::string& message);
    const std::string& GetPath() const { return m_Path; }

    Kind GetKind(const char* key) const override;
    bool GetInteger(const char* key, int64_t& value) const override;
    bool GetDouble(const char* key, double& value) const override;
    bool GetText(const char* key, std::string& value) const override;
    void SetInteger(const char* key, int64_t value) override;
    void SetDouble(const char* key, double value) override;
    void SetText(const char* key, const char* value) override;
    void Remove(const char* key) override;
    void RemoveAll() override;
    bool Synchronize() override;
    std::string GetLastError() const override;

private:
    // The JSON text of the values; with the mutex held.
    std::string Serialize() const;
    bool FileIsAsSeen() const;
    void NoteFileSeen(const std::string& text);

    using Value = std::variant<int64_t, double, std::string>;

    mutable std::mutex m_Mutex;
    std::string m_Path;
    std::map<std::string, Value> m_Values;
    std::string m_LastError;
    // The file's text as this store last wrote or read it, and the file's identity then.
    std::optional<std::string> m_SeenText;
    struct stat m_SeenFile{};
};

// The store behind HostUserDefaults.
JsonUserDefaults& GetHostJsonUserDefaults();
