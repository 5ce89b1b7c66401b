"""A small reader of PE images (PE32 and PE32+): headers, imported DLLs and the resource tree.

Only what the image tests look at is decoded; every offset is checked against the file, so a
damaged image raises PeError instead of yielding garbage.
"""

import struct

IMAGE_FILE_MACHINE_I386 = 0x014C
IMAGE_FILE_MACHINE_AMD64 = 0x8664
IMAGE_FILE_MACHINE_ARM64 = 0xAA64
# The machine of each architecture the launcher is built for.
ARCHITECTURE_MACHINES = {"x86": IMAGE_FILE_MACHINE_I386, "x86_64": IMAGE_FILE_MACHINE_AMD64,
                         "arm64": IMAGE_FILE_MACHINE_ARM64}
PE32_MAGIC = 0x010B
PE32_PLUS_MAGIC = 0x020B
SUBSYSTEM_WINDOWS_GUI = 2
SUBSYSTEM_WINDOWS_CUI = 3
# The file header's characteristics bit for an image that handles addresses above 2 GB.
IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x0020
DLLCHARACTERISTICS_HIGH_ENTROPY_VA = 0x0020
DLLCHARACTERISTICS_DYNAMIC_BASE = 0x0040
DLLCHARACTERISTICS_NX_COMPAT = 0x0100

DIRECTORY_IMPORT = 1
DIRECTORY_RESOURCE = 2

RT_ICON = 3
RT_GROUP_ICON = 14
RT_MANIFEST = 24


class PeError(Exception):
    pass


class Section:
    def __init__(self, name, virtual_address, virtual_size, raw_offset, raw_size):
        self.name = name
        self.virtual_address = virtual_address
        self.virtual_size = virtual_size
        self.raw_offset = raw_offset
        self.raw_size = raw_size

    def holds(self, rva):
        return self.virtual_address <= rva < self.virtual_address + max(
            self.virtual_size, self.raw_size
        )


class PeImage:
    def __init__(self, data):
        self.data = data
        if self._unpack("<2s", 0)[0] != b"MZ":
            raise PeError("no MZ header")
        pe_offset = self._unpack("<I", 0x3C)[0]
        if self._unpack("<4s", pe_offset)[0] != b"PE\0\0":
            raise PeError("no PE signature")
        (
            self.machine,
            section_count,
            self.timestamp,
            _,
            _,
            optional_size,
            self.characteristics,
        ) = self._unpack("<HHIIIHH", pe_offset + 4)
        optional = pe_offset + 24
        self.magic = self._unpack("<H", optional)[0]
        # PE32+ has 64-bit image base and stack and heap sizes, and no base of data: the data
        # directories begin 16 bytes later.
        directories_offset = {PE32_MAGIC: 96, PE32_PLUS_MAGIC: 112}.get(self.magic)
        if directories_offset is None:
            raise PeError("neither PE32 nor PE32+ (optional header magic 0x%04x)" % self.magic)
        self.subsystem, self.dll_characteristics = self._unpack("<HH", optional + 68)
        directory_count = self._unpack("<I", optional + directories_offset - 4)[0]
        self.directories = [
            self._unpack("<II", optional + directories_offset + 8 * index)
            for index in range(directory_count)
        ]
        self.sections = []
        table = optional + optional_size
        for index in range(section_count):
            name, vsize, vaddr, rsize, roffset = self._unpack("<8sIIII", table + 40 * index)
            self.sections.append(
                Section(name.rstrip(b"\0").decode("ascii", "replace"), vaddr, vsize, roffset, rsize)
            )

    def _unpack(self, layout, offset):
        size = struct.calcsize(layout)
        if offset < 0 or offset + size > len(self.data):
            raise PeError("read of %d bytes at file offset %d is outside the file" % (size, offset))
        return struct.unpack_from(layout, self.data, offset)

    def file_offset(self, rva):
        for section in self.sections:
            if section.holds(rva):
                return section.raw_offset + rva - section.virtual_address
        raise PeError("address 0x%x lies in no section" % rva)

    def section_at_file_offset(self, offset):
        for section in self.sections:
            if section.raw_offset <= offset < section.raw_offset + section.raw_size:
                return section.name
        return "headers"

    def read(self, rva, size):
        start = self.file_offset(rva)
        if start + size > len(self.data):
            raise PeError("%d bytes at address 0x%x run past the end of the file" % (size, rva))
        return self.data[start : start + size]

    def read_string(self, rva):
        start = self.file_offset(rva)
        end = self.data.find(b"\0", start)
        if end < 0:
            raise PeError("unterminated string at address 0x%x" % rva)
        return self.data[start:end].decode("ascii")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def imported_dlls(self):
        rva, _ = self.directory(DIRECTORY_IMPORT)
        names = []
        while rva:
            descriptor = struct.unpack("<IIIII", self.read(rva, 20))
            if not any(descriptor):
                break
            names.append(self.read_string(descriptor[3]))
            rva += 20
        return names

    def resources(self):
        """{(type, name, language): bytes} for every leaf of the resource tree.

        Types, names and languages are numbers, or strings for named entries.
        """
        root, _ = self.directory(DIRECTORY_RESOURCE)
        if not root:
            return {}
        leaves = {}
        for type_id, type_dir in self._resource_entries(root, 0x80000000):
            for name_id, name_dir in self._resource_entries(root, type_dir):
                for language, leaf in self._resource_entries(root, name_dir):
                    data_rva, size, _, _ = struct.unpack("<IIII", self.read(root + leaf, 16))
                    leaves[(type_id, name_id, language)] = self.read(data_rva, size)
        return leaves

    def _resource_entries(self, root, offset):
        """(identifier, child) for each entry of the directory at `offset` below root.

        A child with the high bit set is a directory below root, otherwise a data entry.
        """
        if not offset & 0x80000000:
            raise PeError("resource directory expected at offset 0x%x, found a leaf" % offset)
        offset &= 0x7FFFFFFF
        named, numbered = struct.unpack("<HH", self.read(root + offset + 12, 4))
        entries = []
        for index in range(named + numbered):
            key, child = struct.unpack("<II", self.read(root + offset + 16 + 8 * index, 8))
            if key & 0x80000000:
                length = struct.unpack("<H", self.read(root + (key & 0x7FFFFFFF), 2))[0]
                text = self.read(root + (key & 0x7FFFFFFF) + 2, 2 * length)
                key = text.decode("utf-16-le")
            entries.append((key, child))
        return entries


def icon_group_entries(data):
    """(width, height, colours, reserved, planes, bits, bytes, identifier) of each entry."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise PeError("icon group header is (%d, %d), not (0, 1)" % (reserved, kind))
    if len(data) != 6 + 14 * count:
        raise PeError("icon group of %d entries has %d bytes" % (count, len(data)))
    return [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * index) for index in range(count)]


def ico_file_images(data):
    """[(directory entry fields, image bytes)] of an .ico file."""
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for index in range(count):
        fields = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images.append((fields, data[fields[7] : fields[7] + fields[6]]))
    return images
