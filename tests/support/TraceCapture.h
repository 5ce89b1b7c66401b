// Points the trace at a file of its own for the life of the object, so that a test sees exactly
// the lines it caused, and turns tracing off again.
#pragma once

#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"
#include "tests/support/ScopedTempDir.h"

#include <sstream>
#include <string>
#include <vector>

class TraceCapture {
public:
    explicit TraceCapture(const ScopedTempDir& directory) : file(directory / "trace.txt") {
        DeleteFileA(file.c_str());
        tracePath = file;
    }
    ~TraceCapture() {
        tracePath.clear();
        closeTrace();
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // The file as written: every line ends in CR LF.
    std::string text() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            result.push_back(line);
        }
        return result;
    }

    // True when a line of the trace begins with line.
    bool contains(const std::string& line) const {
        return ("\n" + text()).find("\n" + line) != std::string::npos;
    }

    // True when the trace holds exactly line, ended by CR LF.
    bool hasLine(const std::string& line) const {
        return ("\r\n" + text()).find("\r\n" + line + "\r\n") != std::string::npos;
    }

    // Whether another launch writing to the file could take its turn now: all launches take
    // turns on the same byte, so this is a contract between launcher builds.
    bool turnFree() const {
        ScopedFileHandle other(CreateFileA(file.c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
        OVERLAPPED region = {};
        region.Offset = 0xFFFFFFFE;
        region.OffsetHigh = 0x7FFFFFFF;
        if (!other.valid() ||
            !LockFileEx(other.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                        &region)) {
            return false;
        }
        UnlockFileEx(other.get(), 0, 1, 0, &region);
        return true;
    }

    // Empties the file between the rows of a table.
    void clear() const {
        closeTrace();
        DeleteFileA(file.c_str());
    }

private:
    std::string file;
};
