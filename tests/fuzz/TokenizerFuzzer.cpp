// The tokenizer against a plain statement of it: the text falls into words at every separator
// outside quotes; each word, its quotes dropped, is a token, except an empty last word.
#include "launcher/handoff/ArgList.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

bool isSeparator(char c) {
    return std::string(" \t\r\n").find(c) != std::string::npos;
}

std::vector<std::string> expectedTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (isSeparator(c) && !quoted) {
            if (inWord) {
                tokens.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (!word.empty()) {
        tokens.push_back(word);
    }
    return tokens;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = textOf(data, size);
    std::vector<std::string> expected = expectedTokens(text);
    // As given, and behind a kilobyte of separators, which changes no token but gives a text of
    // any length a block of its own; fit() then moves the tokens with their block. Each form is
    // also handed over in a block of its own, to be split where it lies.
    for (const std::string& form : {text, std::string(1024, ' ') + text}) {
        for (bool handedOver : {false, true}) {
            ArgList args(0);
            if (handedOver) {
                std::unique_ptr<char[]> block(new char[form.size() + 1]);
                std::memcpy(block.get(), form.c_str(), form.size() + 1);
                args.addFromText(std::move(block), form.size());
            } else {
                args.addFromText(form);
            }
            args.fit();
            FUZZ_CHECK(args.count() == static_cast<int>(expected.size()));
            FUZZ_CHECK(args.slots() >= args.count());
            for (int i = 0; i < args.count(); ++i) {
                FUZZ_CHECK(args.data()[i] == expected[i]);
                FUZZ_CHECK(std::strchr(args.data()[i], '"') == nullptr);
            }
        }
    }
    return 0;
}
