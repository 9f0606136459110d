"""The one rule for the types of the package's arguments, used by ``run``, ``Simulation``,
``Model.replace`` and ``study.run``:

- a real number (``years``, a parameter's value, a survey point's coordinates) is an ``int``
  or a ``float`` (numpy's too); a ``str`` (even ``"0.5"``) or a ``bool`` is refused;
- a count (``intervals``, ``substeps``, an interval's number, a device) is an ``int`` (numpy's
  too); a ``float``, even ``4.0``, a ``str`` and a ``bool`` are refused.

What is refused raises TypeError naming the argument or parameter.
"""

import numbers
import operator


def real(value, name):
    """``value`` as a float, or TypeError naming ``name``."""
    if isinstance(value, (bool, str, bytes)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number (int or float), not "
                        f"{type(value).__name__} {value!r}")
    return float(value)


def count(value, name):
    """``value`` as an int, or TypeError naming ``name``."""
    if isinstance(value, bool):
        raise TypeError(f"{name} must be a whole number (int), not bool {value!r}")
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be a whole number (int), not "
                        f"{type(value).__name__} {value!r}") from None
