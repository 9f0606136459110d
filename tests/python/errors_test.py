"""What the package refuses, and how it says so: models the console program refuses (naming
the file or <text>, the line and the columns), parameters a model data file cannot hold, runs
the dialogue would refuse, a run that breaks down (keeping the intervals before it), pages the
console program never draws, and files that must not be replaced."""

import errno
import os
import pathlib
import pickle
import shutil
import stat
import tempfile
import unittest

import console_runs
import kaldor

BODY = console_runs.EXAMPLES / "body.dat"


class ModelErrors(unittest.TestCase):
    def test_a_fault_names_the_file_or_text_line_and_columns(self):
        text = BODY.read_text()
        folder = console_runs.scratch_folder(self)
        bad_file = folder / "bad.dat"
        cases = [
            # (text, line, columns, words of the message)
            (text.replace(" 6.0 0.25", " 6.x 0.25"), 10, (8, 12),
             ', line 10, columns 8-12 (body conductivity): "6.x" is not a number'),
            (text.replace("   2\n", "  40\n", 1), 2, (1, 4), "40 is outside 1..31"),
            ("\n".join(text.splitlines()[:4]) + "\n", None, None, "ends before line 5"),
            # The model checks: the body reaches outside the section.
            (text.replace("  15.000  8.000", "  45.000  8.000"), None, None, "body"),
        ]
        for source_text, line, columns, words in cases:
            with self.subTest(words=words):
                with self.assertRaises(kaldor.ModelError) as raised:
                    kaldor.Model.from_text(source_text)
                error = raised.exception
                self.assertIsInstance(error, ValueError)
                self.assertTrue(str(error).startswith("<text>"), str(error))
                self.assertIn(words, str(error))
                self.assertEqual((error.file, error.line, error.columns),
                                 ("<text>", line, columns))
                # The same fault in a file names the file.
                bad_file.write_text(source_text)
                with self.assertRaises(kaldor.ModelError) as raised:
                    kaldor.Model.from_file(bad_file)
                self.assertTrue(str(raised.exception).startswith(str(bad_file)))
                self.assertIn(words, str(raised.exception))
                self.assertEqual(raised.exception.line, line)

    def test_missing_file_and_wrong_types(self):
        with self.assertRaises(FileNotFoundError):
            kaldor.Model.from_file("/no/such/model.dat")
        with self.assertRaises(TypeError):
            kaldor.Model.from_text(b"bytes")

    def test_replace_refuses_what_the_file_cannot_hold(self):
        model = kaldor.Model.from_file(BODY)
        cases = [
            ({"porosity": 0.1}, "this model has no parameter porosity"),
            ({"fault.left_km": 5.0}, "this model has no parameter fault.left_km"),
            ({"layer3.conductivity": 5.0}, "this model has no parameter layer3.conductivity"),
            ({"permeability": 0.305}, "permeability = 0.305: the model data file holds it in 6 "
                                      "columns with 2 decimals"),
            ({"permeability": 12345.0}, "permeability = 12345"),
            ({"open_top": 0.5}, "must be a whole number"),
            ({"permeability": float("nan")}, "permeability = nan"),
            # Values no physics allows.
            ({"width_km": 0.0}, "width_km = 0: must be above 0 (a section has a size)"),
            ({"layer1.conductivity": 0.0}, "layer1.conductivity = 0: must be above 0"),
            ({"permeability": -1.0}, "permeability = -1: must be 0 or more"),
            ({"base_temperature_c": 1500.0}, "base_temperature_c = 1500: must be from -273.15 to "
                                             "1300"),
            ({"permeability": 1e-50}, "permeability = 1e-50"),
            # Each value fits, but the model fails its checks.
            ({"body.corner1.x_km": 40.0}, "body.dat as changed:"),
        ]
        for changes, words in cases:
            with self.subTest(changes=changes):
                with self.assertRaises(kaldor.ModelError) as raised:
                    model.replace(changes)
                self.assertIn(words, str(raised.exception))
        # The model itself is unchanged.
        self.assertEqual(model.parameters["permeability"], 0.3)


class RunErrors(unittest.TestCase):
    def setUp(self):
        self.body = kaldor.Model.from_file(BODY)

    def test_a_run_longer_than_the_results_file_holds_runs_and_exports(self):
        # Ten million years: the run and its NetCDF file; only the classic results file,
        # whose time field holds 9,999,999 years, is refused, saying so.
        cell = kaldor.Model.from_file(BODY.parent / "cell.dat")
        result = kaldor.run(cell, 1e7, 2, 20)
        self.assertEqual(float(result.dataset.time[-1]), 1e7)
        folder = pathlib.Path(tempfile.mkdtemp())
        try:
            result.to_netcdf(folder / "long.nc")
            self.assertTrue((folder / "long.nc").exists())
            with self.assertRaises(Exception) as refused:
                result.write_results(folder / "long.res")
            self.assertIn("cannot hold 10000000.0 years", str(refused.exception))
            self.assertFalse((folder / "long.res").exists())
        finally:
            shutil.rmtree(folder)

    def test_what_the_dialogue_refuses_raises_value_error(self):
        cases = [
            ((0, 4, 50, ()), "a total time of 0 years leaves nothing to run"),
            ((-20000, 4, 50, ()), "a total time must be a positive number of years"),
            ((float("inf"), 4, 50, ()), "the total time must be a finite number"),
            ((20000, -5, 50, ()), "a run cannot record a negative number of intervals"),
            ((20000, 1000, 50, ()), "a run records at most 999 intervals"),
            ((20000, 10**30, 50, ()), "a run records at most 999 intervals"),
            ((20000, 4, -1, ()), "the sub-steps per interval must lie within 0..99999"),
            ((20000, 4, 50, [(31, 5)]), "the point (31, 5) km lies outside the section"),
            ((20000, 4, 50, [(1, 1)] * 11), "a run surveys at most 10 points"),
        ]
        for arguments, words in cases:
            with self.subTest(arguments=arguments[:3]):
                with self.assertRaises(ValueError) as raised:
                    kaldor.run(self.body, *arguments)
                self.assertIn(words, str(raised.exception))
                with self.assertRaises(ValueError):
                    kaldor.Simulation(self.body, *arguments)

    def test_arguments_of_the_wrong_kind(self):
        cases = [(7, 20000, 4), (self.body, "20000", 4), (self.body, 20000, 4.0),
                 (self.body, 20000, 4, 50.5)]
        for arguments in cases:
            with self.subTest(arguments=arguments):
                with self.assertRaises(TypeError):
                    kaldor.run(*arguments)
        with self.assertRaises(ValueError):
            kaldor.run(self.body, 20000, 4, 50, [(15, 5, 1)])

    def test_a_breakdown_keeps_the_intervals_before_it(self):
        # A body without heat capacity cannot run at all: it is refused as the model is made.
        with self.assertRaises(kaldor.ModelError) as refused:
            self.body.replace({"body.capacity_a": 0})
        self.assertIn("must be above 0 (every rock stores heat)", str(refused.exception))

        # The body with a hundred times its permeability and 25-year sub-steps breaks down in
        # its fourth interval: the intervals before are kept, the simulation goes no further,
        # and its result is still whole.
        fast = self.body.replace({"permeability": 40})
        simulation = kaldor.Simulation(fast, 3000, 6, 20)
        with self.assertRaises(kaldor.RunBrokeDown) as raised:
            for _ in simulation:
                pass
        error = raised.exception
        self.assertEqual(error.interval, 4)
        self.assertIn(f"intervals 1 to {error.interval - 1} are kept", str(error))
        self.assertEqual(len(error.result), error.interval - 1)
        self.assertEqual(simulation.interval, error.interval - 1)
        with self.assertRaisesRegex(RuntimeError, "the run cannot go on"):
            simulation.step()
        with self.assertRaisesRegex(RuntimeError, "its fields are no longer numbers"):
            simulation.temperature
        self.assertEqual(error.result.temperature.shape, (error.interval - 1, 31, 31))
        folder = console_runs.scratch_folder(self)
        error.result.write_results(folder / "kept.res")
        self.assertIn(f"\n{error.interval - 1:3d}\n", (folder / "kept.res").read_text())

    def test_stepping_past_the_end(self):
        simulation = kaldor.Simulation(self.body, 2000, 2, 20)
        self.assertEqual(list(simulation), [1, 2])
        with self.assertRaisesRegex(kaldor.RunFinished, "every interval of the run has been run"):
            simulation.step()
        # Still a RuntimeError, as it always was.
        self.assertTrue(issubclass(kaldor.RunFinished, RuntimeError))


class ResultErrors(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.body = kaldor.Model.from_file(BODY)
        cls.result = kaldor.run(cls.body, 2000, 2, 20, [(15, 5)])

    def test_pages_the_console_never_draws(self):
        still = kaldor.run(self.body.replace({"permeability": 0}), 2000, 2, 20)
        cases = [
            (self.result, ("isotherms", 1), ValueError, "there is no page 'isotherms'"),
            (self.result, ("temperatures", 3), IndexError, "interval 3 was not run"),
            (self.result, ("temperatures", 0), IndexError, "interval 0 was not run"),
            (self.result, ("temperatures", -3), IndexError, "interval -3 was not run"),
            (self.result, ("temperatures", 1, 1), ValueError, "device 1 has no SVG pages"),
            (self.result, ("temperatures", 1, 7), ValueError, "device 7 has no SVG pages"),
            (still, ("streamlines", 1), ValueError, "without permeability has no streamlines"),
            (still, ("velocities", 1), ValueError, "without permeability has no velocities"),
            (still, ("history", 1), ValueError, "surveyed no points"),
        ]
        for result, arguments, error, words in cases:
            with self.subTest(arguments=arguments):
                with self.assertRaises(error) as raised:
                    result.page(*arguments)
                self.assertIn(words, str(raised.exception))
        # The last interval counts as -1.
        self.assertEqual(self.result.page("temperatures", -1), self.result.page("temperatures", 2))

    def test_files_that_must_not_be_replaced(self):
        folder = console_runs.scratch_folder(self)
        model_file = folder / "body.dat"
        model_file.write_text(BODY.read_text())
        result = kaldor.run(kaldor.Model.from_file(model_file), 2000, 2, 20)
        with self.assertRaisesRegex(OSError, "would replace the model data file"):
            result.write_results(folder / "." / "body.dat")
        self.assertEqual(model_file.read_text(), BODY.read_text())
        # A folder that cannot be written: nothing half-written is left under the name.
        with self.assertRaisesRegex(OSError, "cannot create"):
            result.write_results(folder / "missing" / "out.res")
        with self.assertRaises(OSError):
            result.export(model_file / "inside_a_file")
        with self.assertRaises(ValueError):
            result.export(folder, stem="../escape")
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["body.dat"])

    def test_every_file_error_is_an_os_error_naming_the_file(self):
        folder = console_runs.scratch_folder(self)
        result = kaldor.run(self.body, 2000, 2, 20)
        writers = {
            "write_results": result.write_results,
            "to_netcdf": result.to_netcdf,
            "export": result.export,
        }
        nul = str(folder / "out\0.res")
        missing = folder / "missing" / "out.res"
        cases = [
            # (writers, name, error, errno, words of the message)
            (writers, "", FileNotFoundError, errno.ENOENT, "with no name"),
            (writers, nul, OSError, errno.EINVAL, "cannot hold a NUL byte"),
            (("write_results", "to_netcdf"), folder, IsADirectoryError, errno.EISDIR,
             str(folder)),
            (("write_results", "to_netcdf"), missing, FileNotFoundError, errno.ENOENT,
             str(missing)),
        ]
        for names, name, error, number, words in cases:
            for writer in names:
                with self.subTest(writer=writer, name=name):
                    with self.assertRaises(error) as raised:
                        writers[writer](name)
                    self.assertEqual(raised.exception.errno, number)
                    self.assertEqual(raised.exception.filename, str(name))
                    self.assertIn(words, str(raised.exception))
        # Nothing was written: not under the name, not up to its NUL byte, no temporary file.
        self.assertEqual(list(folder.iterdir()), [])

    def test_a_device_through_a_symbolic_link_is_written_in_place(self):
        folder = console_runs.scratch_folder(self)
        result = kaldor.run(self.body, 2000, 2, 20)
        link = folder / "null"
        link.symlink_to("/dev/null")
        result.write_results(link)
        result.to_netcdf(link)
        self.assertTrue(link.is_symlink())
        self.assertEqual(os.readlink(link), "/dev/null")
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["null"])

    def test_results_are_read_only(self):
        with self.assertRaises(ValueError):
            self.result.temperature[0, 0, 0] = 1.0
        with self.assertRaises(AttributeError):
            self.result.temperature = None


if __name__ == "__main__":
    unittest.main()
