#include "launcher/handoff/ImageMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first bytes of an image: the "MZ" stub with the header offset at 0x3C, then at that
// offset the signature and the machine field.
std::string header(std::uint32_t offset, const std::string& signature, std::uint16_t machine) {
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

std::uint16_t machineOf(const std::string& bytes) {
    return imageMachine(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

} // namespace

TEST(ImageMachine, ReadsTheMachineOnlyFromAWholePeHeader) {
    const std::string pe("PE\0\0", 4);
    const std::string x86 = header(0x80, pe, machineX86);
    std::string noStub = x86;
    noStub[1] = 'X';
    std::string offsetBeyond = x86;
    offsetBeyond[0x3F] = '\xFF';
    struct Row {
        const char* name;
        std::string bytes;
        std::uint16_t machine;
    } rows[] = {
        {"x86", x86, machineX86},
        {"x86-64", header(0x80, pe, machineX86_64), machineX86_64},
        {"ARM64", header(0x40, pe, machineArm64), machineArm64},
        {"another machine", header(0x80, pe, 0x01C4), 0x01C4},
        {"no bytes", "", 0},
        {"shorter than the stub", "MZ", 0},
        {"no MZ", noStub, 0},
        {"header offset beyond every byte", offsetBeyond, 0},
        {"machine field cut off", x86.substr(0, x86.size() - 1), 0},
        {"signature cut off", x86.substr(0, 0x82), 0},
        {"no PE signature", header(0x80, std::string("PE\0\1", 4), machineX86), 0},
        {"an NE header", header(0x80, std::string("NE\0\0", 4), machineX86), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(machineOf(row.bytes), row.machine);
    }
}
