// A fresh folder on disk for one test, removed with everything in it at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "tests/support/TestRunFolder.h"

class TempFolder
{
public:
    TempFolder() : m_Root(MakeTestFolder("reder-files")) {}
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_Root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_Root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Root() const { return m_Root; }
    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }

    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::ofstream(Path(relative), std::ios::binary) << text;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(std::filesystem::symlink_status(Path(relative))); }
    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

private:
    std::string m_Root;
};
