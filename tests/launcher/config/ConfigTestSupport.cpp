/*
 * Gives a test its own directory, which is removed at the end, and reads back the trace written
 * during the test. TraceCapture sets the shared tracePath to a file in that directory and clears
 * it when destroyed, so the directory must outlive the capture.
 */
#include "tests/launcher/config/ConfigTestSupport.h"

#include "support/Diagnostics.h"
#include "support/WinApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TemporaryDirectory::TemporaryDirectory() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    static unsigned counter = 0;
    // The process id keeps simultaneous test runs apart, the counter the directories within one
    // run.
    root = std::string(temp) + "cfgtest" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++counter);
    std::filesystem::create_directories(root);
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // With an error code, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(root, ignored);
}

std::string TemporaryDirectory::write(const std::string& relativePath,
                                      const std::string& content) const {
    std::filesystem::path file = std::filesystem::path(root) / relativePath;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as given; the temporary stream closes with this statement, so
    // the file is complete on return.
    std::ofstream(file, std::ios::binary) << content;
    return file.make_preferred().string();
}

std::string TemporaryDirectory::makeDirectory(const std::string& relativePath) const {
    std::filesystem::path directory = std::filesystem::path(root) / relativePath;
    std::filesystem::create_directories(directory);
    return directory.make_preferred().string();
}

TraceCapture::TraceCapture(const TemporaryDirectory& directory)
    : file(directory.path() + "\\trace.txt") {
    tracePath = file;
}

TraceCapture::~TraceCapture() {
    tracePath.clear();
}

std::string TraceCapture::text() const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TraceCapture::contains(const std::string& line) const {
    // The added line break lets the first line match too. A match must begin a line but may stop
    // before its end.
    return ("\n" + text()).find("\n" + line) != std::string::npos;
}

std::string currentDirectoryForTest() {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buffer);
    return buffer;
}

void changeDirectoryForTest(const std::string& directory) {
    ASSERT_TRUE(SetCurrentDirectoryA(directory.c_str())) << directory;
}
