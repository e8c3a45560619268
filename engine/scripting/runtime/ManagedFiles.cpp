#include "engine/scripting/runtime/ManagedFiles.h"

#include <filesystem>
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
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::IO::Directory, "System.IO", "Directory")
    REDER_METHOD(Exists);
    REDER_METHOD(CreateDirectory);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::IO::Path, "System.IO", "Path")
    REDER_METHOD(GetDirectoryName);
    REDER_METHOD(Combine);
REDER_CLASS_END()
