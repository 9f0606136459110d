"""Notes on a run's accuracy, as Python warnings."""

import warnings

__all__ = ["KaldorWarning"]


class KaldorWarning(UserWarning):
    """A note on a run: what the console program says on standard error about it.

    ``code`` is stable for programs to test: ``long_substeps`` (sub-steps long enough to slow
    transients), ``lateral_contrast`` (rock that changes across a column under the classic
    contact rule), ``cell_peclet`` (the first interval whose flow is too strong for the
    grid), and ``intervals_raised`` and ``substeps_raised`` (a count below what a run takes,
    raised as the console raises it), and for studies ``jobs_cut`` (more threads asked for
    than the machine runs) and ``study_folder`` (what a study found in its folder and dealt
    with: a lock taken over from a process that died, part files removed). ``interval`` is
    the interval it is about (0 for the model and its sub-steps), ``numbers`` a dict of the
    numbers it names, ``text`` the text.
    """

    def __init__(self, text, code, interval=0, numbers=None):
        super().__init__(text)
        self.text = text
        self.code = code
        self.interval = interval
        self.numbers = dict(numbers or {})

    def __reduce__(self):
        return (type(self), (self.text, self.code, self.interval, self.numbers))

    def __repr__(self):
        return f"KaldorWarning({self.code!r}, interval {self.interval}: {self.text!r})"


def from_core(note):
    """A KaldorWarning of a note as the C++ module gives it."""
    code, interval, numbers, text = note
    return KaldorWarning(text, code, interval, numbers)


def issue(note, stacklevel):
    warnings.warn(note, stacklevel=stacklevel + 1)
