"""Makes the releases that the MSI tests look at and package again, as release_tree.py makes
its own, in directories of their own, so that the MSI tests' packaging (which signs in the
tree, and writes the tree's install manifest) runs beside the other release tests without
touching their trees: MSI_RELEASE signed, MSI_UNSIGNED without a certificate, whose packages
can be compared byte by byte.
"""

import sys

import imageconfig
import release_tree

MSI_RELEASE = imageconfig.SCRATCH_DIR / "msi-release-test"
MSI_UNSIGNED = imageconfig.SCRATCH_DIR / "msi-unsigned-test"

if __name__ == "__main__":
    release_tree.make_release(MSI_RELEASE)
    release_tree.make_release(MSI_UNSIGNED, signed=False)
    sys.exit(0)
