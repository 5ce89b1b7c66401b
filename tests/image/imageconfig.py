"""What the image tests know of the build tree, from the file its configuration generates
(IMAGE_CONFIG, tests/image/image-config.json of the build tree)."""

import json
import os
from pathlib import Path

_values = json.loads(Path(os.environ["IMAGE_CONFIG"]).read_text(encoding="utf-8"))

SOURCE_DIR: str = _values["source_dir"]
CMAKE: str = _values["cmake"]
CPACK: str = _values["cpack"]
BUILD_DIR = Path(_values["build_dir"])
GENERATOR: str = _values["generator"]
TOOLCHAIN_FILE: str = _values["toolchain_file"]
BUILD_TYPE: str = _values["build_type"]
# The launcher of this build tree, its target and the settings it was built with.
IMAGE_EXE: str = _values["image_exe"]
TARGET: str = _values["target"]
# Its console companion NAME.com and that one's target.
IMAGE_COMPANION: str = _values["companion"]
COMPANION_TARGET: str = _values["companion_target"]
LAUNCHER_NAME: str = _values["launcher_name"]
ARCHITECTURE: str = _values["architecture"]
WINDOWS_NAME: str = _values["windows_name"]
PLATFORM_LIBRARY: str = _values["platform_library"]
# LAUNCHER_LARGE_ADDRESS_AWARE.
LARGE_ADDRESS_AWARE: bool = _values["large_address_aware"] == "ON"
LAUNCHER_ICON: str = _values["launcher_icon"]
TEAM_ICON: str = _values["team_icon"]
# The build tree's short root for trees whose paths a test makes long or deep.
SCRATCH_DIR = Path(_values["scratch_dir"])
# Where release_tree.py makes the signed release.
RELEASE_DIR = Path(_values["release_dir"])
# Where installer_tree.py makes the installers of a packager's product.
INSTALLER_DIR = Path(_values["installer_dir"])
WINEPREFIX: str = _values["wineprefix"]
# The Wine command of the launcher's architecture.
WINE: str = _values["wine"]
# The system's Python, with python3-pil for the icon preview; empty without one.
PREVIEW_PYTHON: str = _values["preview_python"]
