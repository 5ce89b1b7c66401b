// A fresh directory under the system's temporary directory, removed with everything in it.
#pragma once

#include "support/WinApi.h"

#include <filesystem>
#include <fstream>
#include <string>

class ScopedTempDir {
public:
    ScopedTempDir() {
        char base[MAX_PATH + 1] = {};
        GetTempPathA(sizeof base, base);
        static int serial = 0;
        path = std::string(base) + "launcher-test-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++serial);
        std::filesystem::create_directories(path);
    }
    ~ScopedTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    // The Windows path of name inside the directory (no trailing backslash for "").
    std::string operator/(const std::string& name) const {
        return name.empty() ? path : path + "\\" + name;
    }

    std::string write(const std::string& name, const std::string& content) const {
        std::string file = *this / name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    const std::string& str() const { return path; }

private:
    std::string path;
};

// Makes a directory current for the life of the object.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& directory) {
        char saved[MAX_PATH + 1] = {};
        GetCurrentDirectoryA(sizeof saved, saved);
        previous = saved;
        SetCurrentDirectoryA(directory.c_str());
    }
    ~ScopedCurrentDirectory() { SetCurrentDirectoryA(previous.c_str()); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::string previous;
};
