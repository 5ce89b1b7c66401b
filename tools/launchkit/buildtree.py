"""The build tree's pieces, from the file its configuration generates (e2e-config.json)."""

import json
import os
from dataclasses import dataclass
from pathlib import Path
from typing import Optional, Union

_DEFAULT_CONFIG = (Path(__file__).resolve().parents[2] / "build" / "win32" / "tests" / "e2e"
                   / "e2e-config.json")


@dataclass(frozen=True)
class Config:
    launcher: Path
    companion: Path
    driver: Path
    trace_turn_holder: Path
    fixture_dir: Path
    tmp_dir: Path
    wineprefix: Path
    demo_platform: Path
    build_dir: Path
    cmake: Path
    wine: str
    architecture: str
    platform_library: str
    foreign_library: Path
    source_dir: Path
    toolchain_file: Path
    generator: str
    build_type: str
    high_memory_platform: Path
    # Empty where the architecture has no such variant (x86-64 images are always so marked).
    large_address_aware_launcher: str

    def fixture(self, variant: str) -> Path:
        return self.fixture_dir / f"recording-platform-{variant}.dll"


_TEXT_SETTINGS = {"wine", "architecture", "platform_library", "generator", "build_type",
                  "large_address_aware_launcher"}
_config: Optional[Config] = None


def config() -> Config:
    """Reads the file that the build generates (E2E_CONFIG, else the win32 preset's)."""
    global _config
    if _config is None:
        path = Path(os.environ.get("E2E_CONFIG", _DEFAULT_CONFIG))
        values = json.loads(path.read_text(encoding="utf-8"))
        _config = Config(**{key: value if key in _TEXT_SETTINGS else Path(value)
                            for key, value in values.items()})
    return _config


def companion_under_test() -> bool:
    """True when the launches run the console companion NAME.com (E2E_LAUNCHER=com)."""
    return os.environ.get("E2E_LAUNCHER", "exe") == "com"


def win_path(path: Union[str, Path]) -> str:
    """The path as a Windows program sees it: Wine maps the Unix root to drive Z:."""
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")
