// Points the trace at a file of its own for the life of the object, so that a test sees exactly
// the lines it caused, and turns tracing off again.
#pragma once

#include "support/Diagnostics.h"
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

    // Empties the file between the rows of a table.
    void clear() const {
        closeTrace();
        DeleteFileA(file.c_str());
    }

private:
    std::string file;
};
