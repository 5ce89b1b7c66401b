// The first bytes of a Windows image for the tests of its architecture: the "MZ" stub with the
// header offset at 0x3C, then at that offset a signature and the machine field, and nothing a
// loader could map.
#pragma once

#include <cstdint>
#include <string>

inline std::string imageHeader(std::uint16_t machine, std::uint32_t offset = 0x40,
                               const std::string& signature = std::string("PE\0\0", 4)) {
    std::string bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int shift = 0; shift < 32; shift += 8) {
        bytes[0x3C + shift / 8] = static_cast<char>((offset >> shift) & 0xFF);
    }
    if (offset >= bytes.size()) {
        bytes.resize(offset);
    }
    bytes.replace(offset, signature.size(), signature);
    bytes += static_cast<char>(machine & 0xFF);
    bytes += static_cast<char>(machine >> 8);
    return bytes;
}
