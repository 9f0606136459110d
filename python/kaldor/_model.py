"""Models: a model data file read and checked as the console program reads it."""

import errno
import os
import re

from . import _core

__all__ = ["Model", "ModelError"]

_PLACE = re.compile(r", line (?P<line>\d+)(?:, columns (?P<first>\d+)-(?P<last>\d+))?")


class ModelError(ValueError):
    """A model the console program would refuse.

    The message names the file (``<text>`` for a model given as text), the line and the
    columns at fault, as the console program's does; they are also kept as ``file``,
    ``line`` and ``columns`` (a ``(first, last)`` pair), ``None`` where the fault has none.
    """

    def __init__(self, message, file=None):
        super().__init__(message)
        self.file = file
        self.line = None
        self.columns = None
        if file is not None and message.startswith(file):
            place = _PLACE.match(message, len(file))
            if place:
                self.line = int(place["line"])
                if place["first"]:
                    self.columns = (int(place["first"]), int(place["last"]))


def _checked(load, source):
    try:
        return load()
    except _core.ModelFault as fault:
        raise ModelError(str(fault), source) from None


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
        each the decimal the file holds; ``open_top`` is an int.
        """
        return dict(self._data.parameters())

    def replace(self, changes):
        """A new model with the parameters named in the dict ``changes`` set to their values.

        Raises ModelError for a name this model has no parameter of, a value its field in the
        model data file cannot hold exactly, or a model the checks refuse.
        """
        items = []
        for name, value in dict(changes).items():
            if not isinstance(name, str):
                raise TypeError(f"parameter names are str, not {type(name).__name__}")
            items.append((name, float(value)))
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


def _model_from_state(text, source, model_file):
    return Model(_checked(lambda: _core.model_from_text(text, source, model_file), source))
