#include "platform/linux/device/Pasteboard.h"
#include <mutex>
#include <optional>

namespace
{
std::mutex s_PasteboardMutex;
std::optional<std::string> s_PasteboardText;
} // namespace

bool GetPasteboardString(std::string& text)
{
    std::lock_guard<std::mutex> lock(s_PasteboardMutex);
    if (!s_PasteboardText)
        return false;
    text = *s_PasteboardText;
    return true;
}

void SetPasteboardString(const std::string& text)
{
    std::lock_guard<std::mutex> lock(s_PasteboardMutex);
    s_PasteboardText = text;
}

void ClearPasteboard()
{
    std::lock_guard<std::mutex> lock(s_PasteboardMutex);
    s_PasteboardText.reset();
}
