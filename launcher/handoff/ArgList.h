// The argument vector handed to the platform library: owned copies of every argument, in the
// order added. No Windows dependency.
#pragma once

class ArgList {
public:
    explicit ArgList(int capacity);
    ~ArgList();
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;

    void add(const char* text);
    // Splits text at space, tab, CR and LF, with double quotes grouping (and dropped), and adds
    // each token.
    void addFromText(const char* text);

    // No terminating null slot when the list is full: consumers go by count().
    char** data() const { return args; }
    int count() const { return argCount; }
    int slots() const { return capacity; }

private:
    void grow();

    int argCount;
    int capacity;
    char** args;
};
