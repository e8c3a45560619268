#include "platform/linux/plcrashreporter/RederPLCrashReporter.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <unistd.h>
#include "platform/linux/plcrashreporter/CrashFieldWriter.h"

namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kMaxFrames = 128;
constexpr size_t kAlternateStackSize = 64 * 1024;

// Everything the handler reads, prepared while enabling.
struct HandlerState
{
    char livePath[4096];
    std::vector<uint8_t> images;   // the encoded image records, written as they are
    RederPLCrashReporterCallbacks callbacks;
    bool hasCallbacks;
    struct sigaction previous[kSignalCount];
    bool installed;
};
HandlerState s_State{};

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "SIGUNKNOWN";
    }
}

// Decimal text of a number, into the buffer; answers the length.
size_t DecimalText(int64_t value, char* text)
{
    char digits[24];
    size_t count = 0;
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do
    {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = 0;
    if (value < 0)
        text[length++] = '-';
    while (count > 0)
        text[length++] = digits[--count];
    return length;
}

void InstructionAndFramePointers(const ucontext_t* context, uintptr_t& ip, uintptr_t& fp)
{
#if defined(__x86_64__)
    ip = uintptr_t(context->uc_mcontext.gregs[REG_RIP]);
    fp = uintptr_t(context->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    ip = uintptr_t(context->uc_mcontext.pc);
    fp = uintptr_t(context->uc_mcontext.regs[29]);
#else
    ip = 0;
    fp = 0;
#endif
}

// The crashed thread's frames: the interrupted instruction, then return addresses along the
// frame-pointer chain while it climbs the stack in aligned steps.
size_t WalkFrames(const ucontext_t* context, uintptr_t* frames)
{
    uintptr_t ip = 0, fp = 0;
    InstructionAndFramePointers(context, ip, fp);
    size_t count = 0;
    frames[count++] = ip;
    while (count < kMaxFrames && fp != 0 && fp % sizeof(uintptr_t) == 0)
    {
        const uintptr_t* record = reinterpret_cast<const uintptr_t*>(fp);
        uintptr_t next = record[0];
        uintptr_t returnAddress = record[1];
        if (returnAddress == 0)
            break;
        frames[count++] = returnAddress;
        if (next <= fp || next - fp > 1024 * 1024)
            break;
        fp = next;
    }
    return count;
}

void WriteLiveReport(int signal, const siginfo_t* info, const ucontext_t* context)
{
    int fd = ::open(s_State.livePath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    {
        CrashFieldWriter writer(fd);
        char code[24];
        size_t codeLength = DecimalText(info != nullptr ? info->si_code : 0, code);
        const char* name = SignalName(signal);
        uint64_t address = info != nullptr ? uint64_t(uintptr_t(info->si_addr)) : 0;
        writer.Record(0x0A, [&](CrashFieldWriter& w) {
            w.String(0x0A, name, CrashTextLength(name));
            w.String(0x12, code, codeLength);
            w.Number(0x18, address);
        });
        uintptr_t frames[kMaxFrames];
        size_t frameCount = context != nullptr ? WalkFrames(context, frames) : 0;
        writer.Record(0x12, [&](CrashFieldWriter& w) {
            w.Number(0x08, 0);
            w.Number(0x10, 1);
            for (size_t i = 0; i < frameCount; ++i)
                w.Record(0x1A, [&](CrashFieldWriter& frame) { frame.Number(0x08, frames[i]); });
        });
        writer.Raw(s_State.images.data(), s_State.images.size());
    }
    ::fsync(fd);
    ::close(fd);
}

void HandleCrashSignal(int signal, siginfo_t* info, void* context)
{
    // A second fault while reporting ends the process with the default action.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    for (int each : kSignals)
        ::sigaction(each, &fallback, nullptr);
    WriteLiveReport(signal, info, static_cast<const ucontext_t*>(context));
    if (s_State.hasCallbacks && s_State.callbacks.handleSignal != nullptr)
        s_State.callbacks.handleSignal(info, static_cast<ucontext_t*>(context), s_State.callbacks.context);
    ::raise(signal);
}

// The build ID note of an image, as UUID text of its first sixteen bytes.
std::string BuildIdText(const dl_phdr_info* info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const uint8_t* at = reinterpret_cast<const uint8_t*>(info->dlpi_addr + header.p_vaddr);
        const uint8_t* end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end)
        {
            const ElfW(Nhdr)* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const uint8_t* name = at + sizeof(ElfW(Nhdr));
            const uint8_t* descriptor = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && descriptor + note->n_descsz <= end)
            {
                static const char kHex[] = "0123456789abcdef";
                std::string text;
                for (uint32_t b = 0; b < note->n_descsz && b < 16; ++b)
                {
                    if (b == 4 || b == 6 || b == 8 || b == 10)
                        text += '-';
                    text += kHex[descriptor[b] >> 4];
                    text += kHex[descriptor[b] & 15];
                }
                return text;
            }
            at = descriptor + ((note->n_descsz + 3) & ~3u);
        }
    }
    return std::string();
}

void AppendVarint(std::vector<uint8_t>& out, uint64_t value)
{
    while (value >= 0x80)
    {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

void AppendText(std::vector<uint8_t>& out, uint8_t tag, const std::string& value)
{
    out.push_back(tag);
    AppendVarint(out, value.size());
    out.insert(out.end(), value.begin(), value.end());
}

// Encodes one image record per loaded object into the handler's prepared bytes.
int AddImage(dl_phdr_info* info, size_t, void* data)
{
    uint64_t low = UINT64_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        low = std::min<uint64_t>(low, info->dlpi_addr + header.p_vaddr);
        high = std::max<uint64_t>(high, info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    if (low >= high)
        return 0;
    std::vector<uint8_t> fields;
    AppendText(fields, 0x0A, info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' ? info->dlpi_name : "main");
    AppendText(fields, 0x12, BuildIdText(info));
    fields.push_back(0x18);
    AppendVarint(fields, low);
    fields.push_back(0x20);
    AppendVarint(fields, high - low);
    std::vector<uint8_t>& images = *static_cast<std::vector<uint8_t>*>(data);
    images.push_back(0x1A);
    AppendVarint(images, fields.size());
    images.insert(images.end(), fields.begin(), fields.end());
    return 0;
}
} // namespace

RederPLCrashReporter& RederPLCrashReporter::sharedReporter()
{
    static RederPLCrashReporter s_Reporter;
    return s_Reporter;
}

std::string RederPLCrashReporter::LiveReportPath(const std::string& cachesFolder, const std::string& bundleIdentifier)
{
    std::string identifier = bundleIdentifier;
    for (char& c : identifier)
        if (c == '/')
            c = '_';
    // One plain component: an identifier of dots alone would climb out of the kit's folder.
    if (identifier.empty() || identifier == "." || identifier == "..")
        identifier = "_";
    return cachesFolder + "/" + kDataFolderName + "/" + identifier + "/live_report.plcrash";
}

void RederPLCrashReporter::setReportFolder(const std::string& cachesFolder, const std::string& bundleIdentifier)
{
    m_LivePath = LiveReportPath(cachesFolder, bundleIdentifier);
    m_Folder = std::filesystem::path(m_LivePath).parent_path().string();
}

std::string RederPLCrashReporter::PendingReportPath() const
{
    return m_Folder + "/pending_report.plcrash";
}

bool RederPLCrashReporter::enableCrashReporterAndReturnError(std::string* error)
{
    if (m_Enabled)
        return true;
    std::error_code failure;
    std::filesystem::create_directories(m_Folder, failure);
    if (m_LivePath.empty() || m_LivePath.size() >= sizeof(s_State.livePath) || failure)
    {
        if (error != nullptr)
            *error = m_LivePath.empty() ? "no report folder set" : "cannot use the report folder " + m_Folder;
        return false;
    }
    if (std::filesystem::exists(m_LivePath))
        std::filesystem::rename(m_LivePath, PendingReportPath(), failure);
    std::memcpy(s_State.livePath, m_LivePath.c_str(), m_LivePath.size() + 1);
    s_State.images.clear();
    dl_iterate_phdr(&AddImage, &s_State.images);

    static char* alternateStack = new char[kAlternateStackSize];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = kAlternateStackSize;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = &HandleCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &s_State.previous[i]);
    s_State.installed = true;
    m_Enabled = true;
    return true;
}

bool RederPLCrashReporter::hasPendingCrashReport() const
{
    return !m_Folder.empty() && std::filesystem::exists(PendingReportPath());
}

bool RederPLCrashReporter::loadPendingCrashReportDataAndReturnError(std::vector<uint8_t>& data, std::string* error) const
{
    std::ifstream file(PendingReportPath(), std::ios::binary);
    if (!file)
    {
        if (error != nullptr)
            *error = "cannot read " + PendingReportPath();
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

bool RederPLCrashReporter::purgePendingCrashReportAndReturnError(std::string* error)
{
    std::error_code failure;
    std::filesystem::remove(PendingReportPath(), failure);
    if (failure && error != nullptr)
        *error = failure.message();
    return !failure;
}

void RederPLCrashReporter::setCrashCallbacks(const RederPLCrashReporterCallbacks* callbacks)
{
    s_State.hasCallbacks = callbacks != nullptr;
    if (callbacks != nullptr)
        s_State.callbacks = *callbacks;
}

void RederPLCrashReporter::disable()
{
    if (!s_State.installed)
        return;
    for (size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &s_State.previous[i], nullptr);
    s_State.installed = false;
    m_Enabled = false;
}
