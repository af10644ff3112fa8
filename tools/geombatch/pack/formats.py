"""The judges' formats that geombatch-pack writes, by the name --format
takes: each one's module fills in a JudgeFormat (judge_format.py), and the
front end reads this table alone. A new format is its module and its line
here."""

from . import cms, kattis_2025, kattis_legacy
from . import package_files

FORMATS = {module.FORMAT.name: module.FORMAT for module in (kattis_legacy, kattis_2025, cms)}
DEFAULT_FORMAT = kattis_legacy.FORMAT.name


def is_our_package(folder):
    """Whether `folder` holds a package that this tool made, in any format."""
    return package_files.is_our_package(
        folder, list(dict.fromkeys(f.mark_file for f in FORMATS.values()))
    )
