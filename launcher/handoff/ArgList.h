// The argument vector handed to the platform library: owned copies of every argument, in the
// order added. No Windows dependency.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ArgList {
public:
    explicit ArgList(int capacity);
    ~ArgList();
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;

    void add(const char* text);
    // Adds text as a C string, as add(text.c_str()) would for the platform; a long text is taken
    // over rather than copied, so that a clusters value of megabytes is not written again.
    void add(std::string&& text);
    // Splits text, up to a NUL byte if it holds one, at space, tab, CR and LF, with double
    // quotes grouping (and dropped), and adds each token. A long text is split where it lies and
    // kept, so that tens of thousands of default options are not copied a second time.
    void addFromText(std::string text);

    // Leaves the array with one null slot after the last argument and no other spare one, the
    // newest shared block of the size its texts fill, and each long text in a block made now:
    // called just before the hand-off, once the caller has released its own texts, so that the
    // platform's process keeps no more of the list than the vector, and the room the caller left
    // stays in one piece.
    void fit();

    // No terminating null slot when the list is full: consumers go by count().
    char** data() const { return args; }
    int count() const { return argCount; }
    int slots() const { return capacity; }
    // Bytes of the blocks that the short texts share.
    std::size_t sharedTextBytes() const;

private:
    void grow();
    void fitNewestTextBlock();
    void resize(int slotCount);
    void add(const char* text, std::size_t length);
    void append(char* text);
    void adopt(std::string&& text);
    char* storage(std::size_t size);

    int argCount;
    int capacity;
    char** args;
    // A text of the list's own: one long argument, or the tokens of a long text split in place,
    // the arguments from first on.
    struct OwnedText {
        int first;
        int count;
        std::string bytes;
    };

    // The texts lie side by side in shared blocks rather than in a heap block each: a vector of
    // tens of thousands of default options would otherwise leave as many blocks and their
    // overhead in the process the platform runs in. A long text has a block of its own.
    std::vector<std::unique_ptr<char[]>> textBlocks;
    std::vector<OwnedText> ownedTexts;
    std::vector<std::size_t> textBlockSizes;
    char* spare = nullptr;
    std::size_t spareBytes = 0;
    // The first argument that may lie in the newest shared block.
    int newestBlockFirst = 0;
};
