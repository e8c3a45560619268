#include "platform/linux/avkit/NSURLPath.h"

namespace
{
int HexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
}

std::string NSURLFileSystemPath(const std::string& url)
{
    if (url.rfind("file://", 0) != 0)
        return std::string();
    std::string path;
    for (size_t i = 7; i < url.size(); ++i)
    {
        if (url[i] == '%' && i + 2 < url.size() && HexDigit(url[i + 1]) >= 0 && HexDigit(url[i + 2]) >= 0)
        {
            path += char(HexDigit(url[i + 1]) * 16 + HexDigit(url[i + 2]));
            i += 2;
        }
        else
            path += url[i];
    }
    return path;
}
