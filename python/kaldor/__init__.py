"""KALDOR from Python: heat moving through a vertical section of porous rock by conduction and
by buoyant pore fluid, on the library the console program runs on, so that every number is
the console program's to the bit.

    import kaldor
    model = kaldor.Model.from_file("examples/body.dat")
    result = kaldor.run(model, years=20000, intervals=4, substeps=50, survey=[(15, 5)])
    result.dataset                          # everything, as an xarray Dataset
    result.summary                          # kaldor-export's summary, a pandas DataFrame
    result.page("temperatures", 4)          # the console's page, as SVG text
    kaldor.figures.section(result, 4)       # a figure for a paper (matplotlib)

``kaldor.figures`` (matplotlib) and ``kaldor.study`` are imported when first used.
"""

import importlib

from . import _core
from ._model import Model, ModelError
from ._notes import KaldorWarning
from ._run import (Page, PageNote, Result, RunBrokeDown, RunFinished, Simulation, quantities,
                   run)

__all__ = ["Model", "ModelError", "run", "Simulation", "Result", "RunBrokeDown", "RunFinished",
           "KaldorWarning", "Page", "PageNote", "quantities", "figures", "study"]
__version__ = getattr(_core, "VERSION", "unknown")

# Submodules that import large libraries (matplotlib, pandas) or may be absent, imported on
# first use.
_LAZY = ("figures", "study")


def __getattr__(name):
    if name in _LAZY:
        try:
            return importlib.import_module(f".{name}", __name__)
        except ModuleNotFoundError as missing:
            if missing.name == f"{__name__}.{name}":
                raise AttributeError(f"module {__name__!r} has no attribute {name!r}") from None
            raise
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


def __dir__():
    return sorted(set(globals()) | set(_LAZY))
