// The argument vector handed to the platform library: owned copies of every argument, in the
// order added. No Windows dependency.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class ArgList {
public:
    explicit ArgList(int capacity);
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;

    void add(const char* text);
    // Adds text as a C string, as add(text.c_str()) would for the platform, without a search for
    // a NUL byte in it: a clusters value of megabytes holds none.
    void add(const std::string& text);
    // Splits text, up to a NUL byte if it holds one, at space, tab, CR and LF, with double
    // quotes grouping (and dropped), and adds each token.
    void addFromText(const std::string& text);
    // The same for a text of size bytes in a block with a NUL after them, split where it lies:
    // the block becomes the list's own, so that megabytes of default options are held once.
    void addFromText(std::unique_ptr<char[]> text, std::size_t size);

    // Leaves the array with one null slot after the last argument and no other spare one, the
    // newest shared block of the size its texts fill, and each long text in a block made now
    // where that lies lower: called just before the hand-off, once the caller has released its
    // own texts, so that the platform's process keeps no more of the list than the vector and
    // the room they left below the list stays in one piece.
    void fit();

    // No terminating null slot when the list is full: consumers go by count().
    char** data() const { return args.get(); }
    int count() const { return argCount; }
    int slots() const { return capacity; }
    // Bytes of the blocks that the short texts share.
    std::size_t sharedTextBytes() const;

private:
    // Bytes that the list owns. A block never moves or grows, so a pointer into it stays good
    // for as long as the list holds the block.
    struct TextBlock {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };

    // The array is a block of the C runtime's, so that a smaller array stays where it lies: a
    // copy would hold the pointers to megabytes of options twice.
    struct FreeSlots {
        void operator()(char** slots) const { std::free(slots); }
    };

    void grow();
    void fitNewestSharedBlock();
    void moveTexts(const TextBlock& from, char* to, int first);
    void resize(int slotCount);
    void splitLong(const char* text, std::size_t size, char* out);
    char* split(const char* text, std::size_t size, char* out);
    void add(const char* text, std::size_t length);
    void append(char* text);
    char* storage(std::size_t size);

    int argCount = 0;
    int capacity;
    std::unique_ptr<char*[], FreeSlots> args;
    // The texts lie side by side in shared blocks rather than in a heap block each: a vector of
    // tens of thousands of default options would otherwise leave as many blocks and their
    // overhead in the process the platform runs in. A long text, or the tokens of a long text,
    // has a block of its own, of its size.
    std::vector<TextBlock> sharedBlocks;
    std::vector<TextBlock> ownBlocks;
    char* spare = nullptr;
    std::size_t spareBytes = 0;
    // The first argument that may lie in the newest shared block.
    int newestBlockFirst = 0;
};
