#include "launcher/handoff/ImageMachine.h"

#include "tests/support/ImageHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::uint16_t machineOf(const std::string& bytes) {
    return imageMachine(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

} // namespace

TEST(ImageMachine, ReadsTheMachineOnlyFromAWholePeHeader) {
    const std::string x86 = imageHeader(machineX86, 0x80);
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
        {"x86-64", imageHeader(machineX86_64, 0x80), machineX86_64},
        {"ARM64", imageHeader(machineArm64), machineArm64},
        {"another machine", imageHeader(0x01C4), 0x01C4},
        {"no bytes", "", 0},
        {"shorter than the stub", "MZ", 0},
        {"no MZ", noStub, 0},
        {"header offset beyond every byte", offsetBeyond, 0},
        {"machine field cut off", x86.substr(0, x86.size() - 1), 0},
        {"signature cut off", x86.substr(0, 0x82), 0},
        {"no PE signature", imageHeader(machineX86, 0x80, std::string("PE\0\1", 4)), 0},
        {"an NE header", imageHeader(machineX86, 0x80, std::string("NE\0\0", 4)), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(machineOf(row.bytes), row.machine);
    }
}
