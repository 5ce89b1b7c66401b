// The headers of a Windows image for the tests of its architecture: the "MZ" stub with the
// header offset at 0x3C, then at that offset the signature, the file header, an optional header
// of the machine's width and one section whose few bytes of data end the file; nothing a loader
// could map.
#pragma once

#include <cstdint>
#include <string>

namespace image_header {

// Where the parts lie after the header offset.
constexpr std::size_t fileHeader = 4;
constexpr std::size_t optionalHeader = fileHeader + 20;
constexpr std::size_t sectionDataBytes = 16;

inline std::size_t optionalHeaderBytes(std::uint16_t machine) {
    return machine == 0x8664 || machine == 0xAA64 ? 240 : 224;
}

inline void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value,
                            std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
        bytes[at + index] = static_cast<char>((value >> (8 * index)) & 0xFF);
    }
}

} // namespace image_header

inline std::string imageHeader(std::uint16_t machine, std::uint32_t offset = 0x40,
                               const std::string& signature = std::string("PE\0\0", 4)) {
    using namespace image_header;
    const std::size_t table = offset + optionalHeader + optionalHeaderBytes(machine);
    const std::size_t data = table + 40;
    std::string bytes(data + sectionDataBytes, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    putLittleEndian(bytes, 0x3C, offset, 4);
    bytes.replace(offset, signature.size(), signature);
    putLittleEndian(bytes, offset + fileHeader, machine, 2);
    putLittleEndian(bytes, offset + fileHeader + 2, 1, 2); // one section
    putLittleEndian(bytes, offset + fileHeader + 16, optionalHeaderBytes(machine), 2);
    putLittleEndian(bytes, offset + optionalHeader,
                    optionalHeaderBytes(machine) == 240 ? 0x20B : 0x10B, 2);
    putLittleEndian(bytes, table + 16, sectionDataBytes, 4);
    putLittleEndian(bytes, table + 20, static_cast<std::uint32_t>(data), 4);
    return bytes;
}
