#include "game/services/input/FolderCopy.h"

#include <filesystem>
#include <string>
#include <system_error>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace fs = std::filesystem;

namespace
{
// The path with "." and ".." resolved and no link followed below the existing part; empty when the
// path or any existing folder on it is a link.
fs::path PlainPath(const std::string& text)
{
    std::error_code error;
    const fs::path path = fs::absolute(fs::path(text), error).lexically_normal();
    if (error)
        return {};
    fs::path walked;
    for (const fs::path& part : path)
    {
        walked /= part;
        if (fs::is_symlink(fs::symlink_status(walked, error)))
            return {};
    }
    return path;
}

bool IsStrictlyInside(const fs::path& path, const fs::path& root)
{
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end() && !pathAt->empty();
}

void LogRefusal(const char* what, const Ref<System::String>& path)
{
    RederEngine::Debug::LogError(Str(("FolderCopy: " + std::string(what) + ": " + (path ? path->ToUtf8() : std::string("(none)"))).c_str()));
}

[[noreturn]] void ThrowIO(const std::string& text)
{
    ThrowNew<System::IO::IOException>(Str(("FolderCopy: " + text).c_str()));
}

void CopyFolder(const fs::path& source, const fs::path& target, bool recursive)
{
    std::error_code error;
    fs::create_directories(target, error);
    if (error)
        ThrowIO("cannot create " + target.string());
    for (fs::directory_iterator at(source, error), end; !error && at != end; at.increment(error))
    {
        const fs::file_status status = at->symlink_status(error);
        const fs::path to = target / at->path().filename();
        if (fs::is_regular_file(status))
        {
            if (fs::exists(fs::symlink_status(to, error)))
                ThrowIO("the file exists: " + to.string());
            if (!fs::copy_file(at->path(), to, error))
                ThrowIO("cannot copy " + at->path().string());
        }
        else if (fs::is_directory(status) && recursive)
            CopyFolder(at->path(), to, true);
    }
    if (error)
        ThrowIO("cannot read " + source.string());
}
} // namespace

void FolderCopy::Run()
{
    if (!enabled)
        return;
    const fs::path root = PlainPath(RederEngine::Application::get_persistentDataPath()->ToUtf8());
    const fs::path source = sourcePath ? PlainPath(sourcePath->ToUtf8()) : fs::path();
    const fs::path target = targetPath ? PlainPath(targetPath->ToUtf8()) : fs::path();
    if (root.empty() || source.empty() || !IsStrictlyInside(source, root))
        return LogRefusal("the source is not a folder inside the persistent data", sourcePath);
    if (target.empty() || !IsStrictlyInside(target, root))
        return LogRefusal("the target is not a folder inside the persistent data", targetPath);
    // Deleting a target that holds the source, or is held by it, would lose the source.
    if (source == target || IsStrictlyInside(source, target) || IsStrictlyInside(target, source))
        return LogRefusal("the source and the target overlap", targetPath);
    try
    {
        ResolveManagedFilePath(sourcePath);
        ResolveManagedFilePath(targetPath);
    }
    catch (const ThrownException&)
    {
        return LogRefusal("the host does not allow these folders", targetPath);
    }
    std::error_code error;
    // remove_all deletes links themselves, never what they point at.
    fs::remove_all(target, error);
    if (error)
        return LogRefusal("the target could not be deleted", targetPath);
    CopyTree(Str(source.string().c_str()), Str(target.string().c_str()), true);
}

void FolderCopy::CopyTree(Ref<System::String> source, Ref<System::String> target, bool recursive)
{
    RederEngine::Debug::Log(Str(("FolderCopy: " + source->ToUtf8() + " -> " + target->ToUtf8()).c_str()));
    const fs::path from(source->ToUtf8());
    if (!fs::is_directory(fs::symlink_status(from)))
        ThrowNew<System::IO::DirectoryNotFoundException>(Str(("FolderCopy: no source folder: " + source->ToUtf8()).c_str()));
    CopyFolder(from, fs::path(target->ToUtf8()), recursive);
}

REDER_CLASS_BEGIN(FolderCopy, "", "FolderCopy")
    REDER_FIELD(enabled);
    REDER_FIELD(sourcePath);
    REDER_FIELD(targetPath);
    REDER_METHOD(Run);
    REDER_METHOD(CopyTree);
REDER_CLASS_END()
