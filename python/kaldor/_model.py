"""Models: a model data file read and checked as the console program reads it."""

import difflib
import errno
import os

from . import _core
from ._checks import real

__all__ = ["Model", "ModelError", "as_model"]


class ModelError(ValueError):
    """A model the console program would refuse, or a change ``Model.replace`` cannot make.

    The message names the file (``<text>`` for a model given as text), the line and the
    columns at fault, as the console program's does. The library also gives them apart:
    ``file``, ``line``, ``first_column`` and ``last_column`` (``columns`` is the pair), and
    ``parameter``, the name of the parameter at fault in ``replace``; each is ``None`` where
    the fault has none.
    """

    def __init__(self, message, file=None, line=None, first_column=None, last_column=None,
                 parameter=None):
        super().__init__(message)
        self.file = file
        self.line = line
        self.first_column = first_column
        self.last_column = last_column
        self.parameter = parameter

    @property
    def columns(self):
        """``(first_column, last_column)``, or None."""
        if self.first_column is None:
            return None
        return (self.first_column, self.last_column)

    def __reduce__(self):
        return (type(self), (str(self), self.file, self.line, self.first_column,
                             self.last_column, self.parameter))


def _checked(load, source):
    try:
        return load()
    except _core.ModelFault as fault:
        message, file, line, first, last, parameter = fault.args
        raise ModelError(message, file or source, line or None, first or None, last or None,
                         parameter or None) from None


class Model:
    """A KALDOR model: the records of a model data file.

    Make one with ``Model.from_file(path)`` or ``Model.from_text(text)``; a model is never
    changed, ``replace`` makes a new one.
    """

    __slots__ = ("_data",)

    def __init__(self, data):
        if not isinstance(data, _core.ModelData):
            raise TypeError("make a Model with Model.from_file(path) or Model.from_text(text)")
        self._data = data

    @classmethod
    def from_file(cls, path):
        """The model of the model data file at ``path``; raises ModelError at a fault."""
        path = os.fspath(path)
        if not os.path.exists(path):
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), path)
        return cls(_checked(lambda: _core.model_from_file(path), path))

    @classmethod
    def from_text(cls, text):
        """The model of a model data file's text; its faults are reported in ``<text>``."""
        if not isinstance(text, str):
            raise TypeError("the model text must be a str")
        return cls(_checked(lambda: _core.model_from_text(text), "<text>"))

    def to_text(self):
        """The text of the model data file that holds this model, every record in its columns."""
        return self._data.text()

    @property
    def parameters(self):
        """A new dict of every named parameter of this model and its value, in file order.

        Values are in the model data file's units (km, degrees C, 1e-11 cm2, thousandths),
        each the decimal the file holds; ``open_top`` and the options are ints. ``describe()``
        gives each one's units, field, range and meaning.
        """
        return dict(self._data.parameters())

    def describe(self):
        """Every parameter of this model, as a pandas DataFrame indexed by name in file
        order: ``value``; ``units`` (as the model data file holds it: km, degC, 1e-11 cm2,
        thousandths); ``line`` of the model data file and its ``columns`` (``"23-28"``);
        ``decimals`` the field keeps (``replace`` refuses a value it cannot hold exactly);
        ``lowest`` and ``highest``, the range of values the field can hold (for an option,
        its codes); ``description``, a sentence."""
        import pandas as pd

        rows = []
        for (name, value, integer, line, first, width, decimals, codes, units,
             description) in self._data.parameter_table():
            if integer and codes:
                lowest, highest = 0, codes - 1
            elif integer:
                lowest, highest = -(10 ** (width - 1) - 1), 10 ** width - 1
            else:
                # Written with its decimal point, and a minus sign when negative.
                step = 10.0 ** -decimals
                lowest = -round(10.0 ** (width - decimals - 2) - step, decimals)
                highest = round(10.0 ** (width - decimals - 1) - step, decimals)
            rows.append({"name": name, "value": value, "units": units, "line": line,
                         "columns": f"{first}-{first + width - 1}", "decimals": decimals,
                         "lowest": lowest, "highest": highest, "description": description})
        return pd.DataFrame(rows).set_index("name")

    def replace(self, changes=None, /, **keywords):
        """A new model with the named parameters set to their values.

        ``model.replace(permeability=1, layer2__conductivity=7.5)`` or, with the names as
        ``parameters`` gives them, ``model.replace({"permeability": 1,
        "layer2.conductivity": 7.5})`` (both may be given; a keyword comes after the dict). In
        a keyword, ``__`` stands for the dot of a dotted name (``body__corner1__x_km`` is
        ``body.corner1.x_km``).

        Values are real numbers (int or float; a str or a bool raises TypeError naming the
        parameter). Raises ModelError for a name this model has no parameter of (suggesting
        the names nearest to it), a value its field in the model data file cannot hold
        exactly, or a model the checks refuse.
        """
        named = {} if changes is None else dict(changes)
        named.update({name.replace("__", "."): value for name, value in keywords.items()})
        known = None
        items = []
        for name, value in named.items():
            if not isinstance(name, str):
                raise TypeError(f"parameter names are str, not {type(name).__name__}")
            if known is None:
                known = list(self.parameters)
            if name not in known:
                close = difflib.get_close_matches(name, known, n=3, cutoff=0.6)
                hint = (f"; did you mean {' or '.join(close)}?" if close
                        else f" (it has {', '.join(known)})")
                raise ModelError(f"this model has no parameter {name}{hint}",
                                 self._data.source, parameter=name)
            items.append((name, real(value, name)))
        return Model(_checked(lambda: self._data.replaced(items), self._data.source))

    @property
    def rayleigh(self):
        """The model's Rayleigh number, as kaldor-export's summary gives it (0 without
        permeability)."""
        return self._data.rayleigh()

    @property
    def source(self):
        """The model data file it was read from, or ``<text>``."""
        return self._data.source

    @property
    def anomaly(self):
        """The kind of its initial anomaly: ``"body"``, ``"fault"``, ``"zone"`` or ``"none"``."""
        return self._data.anomaly

    def __eq__(self, other):
        if not isinstance(other, Model):
            return NotImplemented
        return self._data.same_as(other._data)

    def __hash__(self):
        return hash(self.to_text())

    def __reduce__(self):
        data = self._data
        return (_model_from_state, (self.to_text(), data.source, data.model_file))

    def __repr__(self):
        p = self.parameters
        return (f"<kaldor.Model {self.source}: {p['depth_km']:g} x {p['width_km']:g} km, "
                f"base {p['base_temperature_c']:g} C, permeability {p['permeability']:g}, "
                f"{self.anomaly}>")


def as_model(model):
    """A Model from a Model, the path of a model data file (a str without a line break, or
    an os.PathLike) or its text (a str of more than one line): what ``kaldor.run``,
    ``kaldor.Simulation`` and ``kaldor.study.run`` take as a model."""
    if isinstance(model, Model):
        return model
    if isinstance(model, os.PathLike) or (isinstance(model, str) and "\n" not in model):
        return Model.from_file(model)
    if isinstance(model, str):
        return Model.from_text(model)
    raise TypeError("model must be a kaldor.Model, the path of a model data file or its text, "
                    f"not {type(model).__name__}")


def _model_from_state(text, source, model_file):
    return Model(_checked(lambda: _core.model_from_text(text, source, model_file), source))
