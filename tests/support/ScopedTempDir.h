// Files and directories for the Windows-side tests: a fresh directory under the system's
// temporary directory, removed with everything in it, and a scoped current directory.
#pragma once

#include "support/CurrentDirectory.h"
#include "support/WinApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScopedTempDir {
public:
    ScopedTempDir() {
        char base[MAX_PATH + 1] = {};
        GetTempPathA(sizeof base, base);
        static int serial = 0;
        root = std::string(base) + "launcher-test-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++serial);
        std::filesystem::create_directories(root);
    }
    ~ScopedTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    // The directory's Windows path, with backslashes and no trailing one.
    const std::string& path() const { return root; }

    // The Windows path of name inside the directory.
    std::string operator/(const std::string& name) const { return root + "\\" + name; }

    // Creates the file, and the directories before it, below the directory.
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

    std::string makeDirectory(const std::string& name) const {
        std::string directory = *this / name;
        std::filesystem::create_directories(directory);
        return directory;
    }

private:
    std::string root;
};

inline std::string processCurrentDirectory() {
    std::string directory;
    EXPECT_TRUE(currentDirectory(directory));
    return directory;
}

// Makes a directory current for the life of the object; a test that cannot get there fails.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& directory)
        : previous(processCurrentDirectory()) {
        EXPECT_TRUE(SetCurrentDirectoryA(directory.c_str())) << directory;
    }
    ~ScopedCurrentDirectory() { EXPECT_TRUE(SetCurrentDirectoryA(previous.c_str())) << previous; }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::string previous;
};
