"""Makes the branded, versioned and signed release that the release tests look at.

In RELEASE_DIR: a throw-away code-signing certificate (signer.p12, its certificate cert.pem),
and a build tree `tree` configured as a packager would, without tests, built and packaged
(tree/packages). The tests read what this leaves; run it first (a ctest fixture does, for
the modules that name it in SETUP). Settings: imageconfig.
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

import imageconfig

NAME = "mytool"
PASSWORD = "throw-away password"
# Characters that the resource script, the manifest's XML and the signature all must carry.
SETTINGS = {
    "LAUNCHER_NAME": NAME,
    "LAUNCHER_VERSION": "2.1.3",
    "LAUNCHER_PRODUCT": "My Tool",
    "LAUNCHER_COMPANY": 'Example "Tools" Ltd',
    "LAUNCHER_DESCRIPTION": "My Tool & <friends> launcher",
    "LAUNCHER_COPYRIGHT": "© 2026 Example, C:\\ all rights",
    "LAUNCHER_DIALOG_TITLE": "My Tool ©",
    # A packager whose platform library and JVM can use addresses above 2 GB.
    "LAUNCHER_LARGE_ADDRESS_AWARE": "ON",
    "LAUNCHER_URL": "https://example.org/my-tool?a=1&b=<2>",
}


def signing_environment():
    return dict(os.environ, LAUNCHER_SIGN_PASSWORD=PASSWORD)


def make_certificate(directory: Path):
    """A self-signed certificate for code signing, and its key, in a PKCS#12 file."""
    key, cert = directory / "key.pem", directory / "cert.pem"
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=Launcher test signer", "-addext", "extendedKeyUsage=codeSigning",
         "-keyout", str(key), "-out", str(cert)],
        check=True, capture_output=True,
    )
    subprocess.run(
        ["openssl", "pkcs12", "-export", "-inkey", str(key), "-in", str(cert),
         "-out", str(directory / "signer.p12"), "-passout", "env:LAUNCHER_SIGN_PASSWORD"],
        check=True, capture_output=True, env=signing_environment(),
    )


def configure_build_package(tree: Path, settings: dict, env=None):
    """A build tree configured as a packager would, without tests, built and packaged."""
    cmake = imageconfig.CMAKE
    subprocess.run(
        [cmake, "-S", imageconfig.SOURCE_DIR, "-B", str(tree), "-G", imageconfig.GENERATOR,
         "-DCMAKE_TOOLCHAIN_FILE=" + imageconfig.TOOLCHAIN_FILE, "-DCMAKE_BUILD_TYPE=Release",
         "-DLAUNCHER_BUILD_TESTS=OFF"]
        + ["-D%s=%s" % item for item in settings.items()],
        check=True, stdout=subprocess.DEVNULL,
    )
    subprocess.run([cmake, "--build", str(tree), "-j2"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([cmake, "--build", str(tree), "--target", "package"], check=True,
                   stdout=subprocess.DEVNULL, env=env)


def make_release(release: Path, signed=True):
    """The certificate and the built and packaged tree in release, made afresh; unsigned, the
    tree alone."""
    shutil.rmtree(release, ignore_errors=True)
    release.mkdir(parents=True)
    tree = release / "tree"
    settings = dict(SETTINGS)
    if signed:
        make_certificate(release)
        settings["LAUNCHER_SIGN_PKCS12"] = str(release / "signer.p12")
    configure_build_package(tree, settings, env=signing_environment())


def main():
    make_release(imageconfig.RELEASE_DIR)
    return 0


if __name__ == "__main__":
    sys.exit(main())
