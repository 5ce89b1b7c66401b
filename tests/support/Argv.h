// A writable argc/argv pair built from strings, as the runtime hands them to main.
#pragma once

#include <string>
#include <vector>

class Argv {
public:
    explicit Argv(std::vector<std::string> arguments) : strings(std::move(arguments)) {
        for (std::string& argument : strings) {
            pointers.push_back(&argument[0]);
        }
        pointers.push_back(nullptr);
    }
    Argv(const Argv&) = delete;
    Argv& operator=(const Argv&) = delete;

    int argc() const { return static_cast<int>(strings.size()); }
    char** argv() { return pointers.data(); }

private:
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};
