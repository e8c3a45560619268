#include "engine/scripting/runtime/ManagedFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <mutex>
#include <system_error>
#include <vector>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
std::mutex s_AllowedFoldersMutex;
std::vector<std::filesystem::path> s_AllowedFolders;

std::filesystem::path ResolveFileSystemPath(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::path() : resolved;
}

bool IsPathInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto folderPart = folder.begin();
    auto pathPart = path.begin();
    for (; folderPart != folder.end(); ++folderPart, ++pathPart)
    {
        if (folderPart->empty())
            continue; // a trailing separator
        if (pathPart == path.end() || *pathPart != *folderPart)
            return false;
    }
    return true;
}
} // namespace

void RuntimeAllowFileFolder(const std::string& folder)
{
    const std::filesystem::path resolved = ResolveFileSystemPath(folder);
    if (resolved.empty())
        return;
    std::lock_guard<std::mutex> lock(s_AllowedFoldersMutex);
    s_AllowedFolders.push_back(resolved);
}

void RuntimeClearAllowedFileFolders()
{
    std::lock_guard<std::mutex> lock(s_AllowedFoldersMutex);
    s_AllowedFolders.clear();
}

std::string ResolveManagedFilePath(const Ref<System::String>& path)
{
    if (path.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("path"));
    const std::string text = path->ToUtf8();
    if (text.empty() || text.find('\0') != std::string::npos)
        ThrowNew<System::ArgumentException>(Str("Path is empty or contains invalid characters."), Str("path"));
    const std::filesystem::path resolved = ResolveFileSystemPath(text);
    {
        std::lock_guard<std::mutex> lock(s_AllowedFoldersMutex);
        for (const std::filesystem::path& folder : s_AllowedFolders)
            if (!resolved.empty() && IsPathInside(resolved, folder))
                return resolved.string();
    }
    ThrowNew<System::UnauthorizedAccessException>(Str(("Access to the path \"" + text + "\" is denied.").c_str()));
}

namespace System::IO
{
bool File::Exists(const Ref<String>& path)
{
    try
    {
        std::error_code error;
        return std::filesystem::is_regular_file(ResolveManagedFilePath(path), error);
    }
    catch (const ThrownException&)
    {
        return false;
    }
}

Ref<FileStream> File::OpenRead(const Ref<String>& path)
{
    return New<FileStream>(path, FileMode::Open, FileAccess::Read);
}

Ref<Array<uint8_t>> File::ReadAllBytes(const Ref<String>& path)
{
    Ref<FileStream> file = OpenRead(path);
    const int64_t length = file->get_Length();
    if (length > INT32_MAX)
    {
        file->Close();
        ThrowNew<IOException>(Str("The file is too long."));
    }
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(static_cast<int32_t>(length));
    int32_t done = 0;
    for (int32_t read; done < bytes->get_Length() && (read = file->Read(bytes, done, bytes->get_Length() - done)) > 0;)
        done += read;
    file->Close();
    if (done != bytes->get_Length())
        ThrowNew<EndOfStreamException>(Str("Unable to read beyond the end of the stream."));
    return bytes;
}

void File::WriteAllBytes(const Ref<String>& path, const Ref<Array<uint8_t>>& bytes)
{
    Ref<FileStream> file = New<FileStream>(path, FileMode::Create, FileAccess::Write);
    file->Write(bytes, 0, bytes->get_Length());
    file->Close();
}

void File::Delete(const Ref<String>& path)
{
    std::error_code error;
    std::filesystem::remove(ResolveManagedFilePath(path), error);
    if (error)
        ThrowNew<IOException>(Str(error.message().c_str()));
}

void File::Move(const Ref<String>& source, const Ref<String>& destination, bool overwrite)
{
    const std::string from = ResolveManagedFilePath(source);
    const std::string to = ResolveManagedFilePath(destination);
    std::error_code error;
    if (!std::filesystem::is_regular_file(from, error))
        ThrowNew<FileNotFoundException>(Str(("Could not find file \"" + source->ToUtf8() + "\".").c_str()));
    if (!overwrite && std::filesystem::exists(to, error))
        ThrowNew<IOException>(Str(("The file \"" + destination->ToUtf8() + "\" already exists.").c_str()));
    if (std::rename(from.c_str(), to.c_str()) != 0)
        ThrowNew<IOException>(Str(std::strerror(errno)));
}

DateTime File::GetLastWriteTimeUtc(const Ref<String>& path)
{
    struct stat status;
    if (::stat(ResolveManagedFilePath(path).c_str(), &status) != 0)
        ThrowNew<FileNotFoundException>(Str(("Could not find file \"" + path->ToUtf8() + "\".").c_str()));
    const int64_t unixTicks = static_cast<int64_t>(status.st_mtim.tv_sec) * TimeSpan::TicksPerSecond + status.st_mtim.tv_nsec / 100;
    return DateTime(DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).get_Ticks() + unixTicks, DateTimeKind::Utc);
}

void File::SetLastWriteTimeUtc(const Ref<String>& path, DateTime time)
{
    const std::string resolved = ResolveManagedFilePath(path);
    const int64_t unixTicks = time.get_Ticks() - DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).get_Ticks();
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    // Floor division keeps dates before 1970 right.
    int64_t seconds = unixTicks / TimeSpan::TicksPerSecond;
    int64_t rest = unixTicks % TimeSpan::TicksPerSecond;
    if (rest < 0)
        --seconds, rest += TimeSpan::TicksPerSecond;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(rest * 100);
    if (::utimensat(AT_FDCWD, resolved.c_str(), times, 0) != 0)
    {
        if (errno == ENOENT)
            ThrowNew<FileNotFoundException>(Str(("Could not find file \"" + path->ToUtf8() + "\".").c_str()));
        ThrowNew<IOException>(Str(std::strerror(errno)));
    }
}

bool Directory::Exists(const Ref<String>& path)
{
    try
    {
        std::error_code error;
        return std::filesystem::is_directory(ResolveManagedFilePath(path), error);
    }
    catch (const ThrownException&)
    {
        return false;
    }
}

void Directory::CreateDirectory(const Ref<String>& path)
{
    std::error_code error;
    std::filesystem::create_directories(ResolveManagedFilePath(path), error);
    if (error)
        ThrowNew<IOException>(Str(error.message().c_str()));
}

Ref<Array<String>> Directory::GetFiles(const Ref<String>& path)
{
    const std::string folder = ResolveManagedFilePath(path);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        ThrowNew<DirectoryNotFoundException>(Str(("Could not find a part of the path \"" + path->ToUtf8() + "\".").c_str()));
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            names.push_back(it->path().filename().string());
    if (error)
        ThrowNew<IOException>(Str(error.message().c_str()));
    std::sort(names.begin(), names.end());
    Ref<Array<String>> files = Array<String>::New(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        (*files)[static_cast<int32_t>(i)] = Path::Combine(path, Str(names[i].c_str()));
    return files;
}

Ref<String> Path::GetFileName(const Ref<String>& path)
{
    if (path.Get() == nullptr)
        return nullptr;
    const std::u16string_view text = TextOf(path);
    const size_t separator = text.find_last_of(u"/\\");
    return separator == std::u16string_view::npos ? path : NewString(text.substr(separator + 1));
}

Ref<String> Path::GetDirectoryName(const Ref<String>& path)
{
    if (path.Get() == nullptr)
        return nullptr;
    const std::u16string_view text = TextOf(path);
    const size_t separator = text.find_last_of(u"/\\");
    if (separator == std::u16string_view::npos)
        return String::get_Empty();
    return NewString(text.substr(0, separator == 0 ? 1 : separator));
}

Ref<String> Path::Combine(const Ref<String>& first, const Ref<String>& second)
{
    if (first.Get() == nullptr || second.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str(first.Get() == nullptr ? "path1" : "path2"));
    const std::u16string_view a = TextOf(first), b = TextOf(second);
    if (a.empty() || (!b.empty() && b.front() == u'/'))
        return second;
    if (b.empty())
        return first;
    return NewString(std::u16string(a) + (a.back() == u'/' ? u"" : u"/") + std::u16string(b));
}
} // namespace System::IO

void System::UnauthorizedAccessException::ctor()
{
    _message = Str("Access to the path is denied.");
}

REDER_CLASS_BEGIN(System::UnauthorizedAccessException, "System", "UnauthorizedAccessException")
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::IO::File, "System.IO", "File")
    REDER_METHOD(Exists);
    REDER_METHOD(OpenRead);
    REDER_METHOD(ReadAllBytes);
    REDER_METHOD(WriteAllBytes);
    REDER_METHOD(Delete);
    REDER_METHOD(Move);
    REDER_METHOD(GetLastWriteTimeUtc);
    REDER_METHOD(SetLastWriteTimeUtc);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::IO::Directory, "System.IO", "Directory")
    REDER_METHOD(Exists);
    REDER_METHOD(CreateDirectory);
    REDER_METHOD(GetFiles);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::IO::Path, "System.IO", "Path")
    REDER_METHOD(GetDirectoryName);
    REDER_METHOD(Combine);
    REDER_METHOD(GetFileName);
REDER_CLASS_END()
