"""What the tools know of each program, one module a program (NAME.py, for
the program NAME of a manifest):

    LAYOUT          its strict input layout (layouts.py)
    MAKERS          the makers of its generated cases, by category (generate.py)
    hazards(values) the rounding hazards of the values it read (hazards.py)

The rest the tools take from the manifest (its input file, its program
files, its manual page) or from the exact model (its reading and result).
The front ends look a program's knowledge up once and hand it down to the
modules below them, which never look it up themselves (the modules here
import theirs).
"""

import importlib
import pkgutil


class UnknownProgram(Exception):
    """The tools know nothing of a program."""


class Knowledge:
    """What the tools know of one program: its `name`, and its module's
    LAYOUT, MAKERS and hazards() as `layout`, `makers` and `hazards`."""

    __slots__ = ("name", "layout", "makers", "hazards")

    def __init__(self, name, module):
        self.name = name
        self.layout = module.LAYOUT
        self.makers = module.MAKERS
        self.hazards = module.hazards


def knowledge_of(program):
    """What the tools know of `program`, from its module."""
    try:
        return Knowledge(program, importlib.import_module("%s.%s" % (__name__, program)))
    except ModuleNotFoundError as error:
        if error.name != "%s.%s" % (__name__, program):
            raise
        raise UnknownProgram(
            "the tools know nothing of the program %s: tools/geombatch/programs/%s.py "
            "is missing" % (program, program)
        ) from None


def known_programs():
    """The names of the programs that the tools know, in the order of their names."""
    return sorted(module.name for module in pkgutil.iter_modules(__path__))
