"""The rules the whole package keeps: the notes on a run's accuracy as KaldorWarnings (the
console's texts, once each, as the run raises them, kept on the result), the one rule for the
types of arguments, counts the console raises said aloud, parameters by keyword, faults with
their places given apart."""

import unittest
import warnings

import console_runs
import kaldor

BODY = console_runs.EXAMPLES / "body.dat"
ZONE = console_runs.EXAMPLES / "raised_zone.dat"


def caught(work):
    """What work returns, and the KaldorWarnings it issued."""
    with warnings.catch_warnings(record=True) as issued:
        warnings.simplefilter("always")
        value = work()
    return value, [w.message for w in issued if issubclass(w.category, kaldor.KaldorWarning)]


class Notes(unittest.TestCase):
    def test_the_consoles_notes_are_warnings_with_codes_and_numbers(self):
        zone = kaldor.Model.from_file(ZONE)
        body = kaldor.Model.from_file(BODY)
        # (run, code, interval, the numbers it names)
        cases = [
            # The shipped raised zone is too strong a flow for the grid in its second interval.
            (lambda: kaldor.run(zone, 10000, 2, 50, [(10, 2.5)]), "cell_peclet", 2, {"peclet"}),
            # A million years in 20 sub-steps: sub-steps of 50,000 years slow the transients.
            (lambda: kaldor.run(body.replace(permeability=0), 1_000_000, 1, 20),
             "long_substeps", 0, {"slowdown", "substep_years", "substeps_needed"}),
        ]
        for work, code, interval, numbers in cases:
            with self.subTest(code=code):
                result, notes = caught(work)
                mine = [n for n in notes if n.code == code]
                self.assertEqual(len(mine), 1, notes)
                note = mine[0]
                self.assertIsInstance(note, UserWarning)
                self.assertEqual(note.interval, interval)
                self.assertEqual(set(note.numbers), numbers)
                self.assertEqual(str(note), note.text)
                self.assertEqual([n.code for n in result.notes], [n.code for n in notes])
                data = result.dataset
                self.assertIn(code, list(data["note_code"].values))
        self.assertAlmostEqual(mine[0].numbers["slowdown"], 8.0, delta=4.0)

    def test_the_text_is_the_consoles_and_comes_with_its_interval(self):
        folder = console_runs.scratch_folder(self)
        (folder / "raised_zone.dat").write_text(ZONE.read_text())
        stderr = console_runs.run_console(folder, console_runs.console_answers(
            "raised_zone.dat", "10000.", 2, 50, [(10, 2.5)], 99))
        simulation, notes = caught(lambda: kaldor.Simulation(ZONE, 10000, 2, 50, [(10, 2.5)]))
        self.assertEqual(notes, [])
        _, first = caught(simulation.step)
        self.assertEqual(first, [])
        _, second = caught(simulation.step)
        self.assertEqual([n.code for n in second], ["cell_peclet"])
        self.assertIn(f"kaldor: note: {second[0].text}\n", stderr)
        self.assertIn("12.1", second[0].text)
        # Issued once: the result keeps it, nothing is issued again.
        result, again = caught(simulation.result)
        self.assertEqual((again, [n.code for n in result.notes]), ([], ["cell_peclet"]))

    def test_counts_the_console_raises_are_said(self):
        # The conserving contact rule and no flow: the body then raises no note of its own.
        body = kaldor.Model.from_file(BODY).replace(contact_rule=1, permeability=0)
        cases = [
            # (intervals, substeps, code, intervals run, sub-steps run)
            (0, 50, "intervals_raised", 1, 50),
            (2, 5, "substeps_raised", 2, 20),
        ]
        for intervals, substeps, code, run_intervals, run_substeps in cases:
            with self.subTest(code=code):
                result, notes = caught(lambda: kaldor.run(body, 2000, intervals, substeps))
                self.assertEqual([n.code for n in notes], [code])
                self.assertEqual(notes[0].numbers["used"], {"intervals_raised": run_intervals,
                                                            "substeps_raised": run_substeps}[code])
                self.assertEqual(len(result), run_intervals)
                self.assertEqual(result.dataset.attrs["substeps"], run_substeps)
                self.assertEqual(result.notes[0].code, code)
        # The console's default sub-steps (0) is asked for, not raised: nothing is said.
        _, notes = caught(lambda: kaldor.run(body, 2000, 2, 0))
        self.assertEqual(notes, [])
        # A study says which samples run so.
        design = kaldor.study.grid(years=2000, intervals=[0, 2], substeps=[5, 0, 20])
        runs, notes = caught(lambda: kaldor.study.run(body, design, jobs=1))
        self.assertEqual([(n.code, n.numbers["samples"]) for n in notes],
                         [("intervals_raised", 3), ("substeps_raised", 2)])
        self.assertIn("samples 0, 1, 2:", notes[0].text)
        self.assertIn("samples 0, 3:", notes[1].text)
        self.assertEqual(set(runs["status"]), {"ok"})


class Types(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.body = kaldor.Model.from_file(BODY)

    def test_real_numbers_and_counts_everywhere(self):
        body = self.body
        # (call, the name the TypeError names)
        cases = [
            (lambda: kaldor.run(body, "20000", 4), "years"),
            (lambda: kaldor.run(body, True, 4), "years"),
            (lambda: kaldor.run(body, 20000, 4.0), "intervals"),
            (lambda: kaldor.run(body, 20000, "4"), "intervals"),
            (lambda: kaldor.run(body, 20000, True), "intervals"),
            (lambda: kaldor.run(body, 20000, 4, 50.5), "substeps"),
            (lambda: kaldor.run(body, 20000, 4, 50, [(15, "5")]), "z_km"),
            (lambda: kaldor.Simulation(body, 20000, 4.0), "intervals"),
            (lambda: kaldor.Simulation(body, "20000", 4), "years"),
            (lambda: body.replace(permeability="0.5"), "permeability"),
            (lambda: body.replace({"open_top": True}), "open_top"),
            (lambda: kaldor.run(7, 20000, 4), "model"),
            (lambda: kaldor.study.run(BODY, kaldor.study.grid(years=[2000.0], intervals=4.0)),
             "intervals"),
            (lambda: kaldor.study.run(BODY, kaldor.study.grid(years=["2000"])), "years"),
        ]
        for call, name in cases:
            with self.subTest(name=name):
                with self.assertRaisesRegex(TypeError, name):
                    call()

    def test_a_model_is_a_model_its_path_or_its_text(self):
        by_model = kaldor.run(self.body, 2000, 2, 20)
        for model in (BODY, str(BODY), BODY.read_text()):
            with self.subTest(model=type(model).__name__):
                result = kaldor.run(model, 2000, 2, 20)
                self.assertEqual(result.page("temperatures", 2), by_model.page("temperatures", 2))
        with self.assertRaises(FileNotFoundError):
            kaldor.run("no_such_model.dat", 2000, 2, 20)

    def test_numpy_numbers_are_numbers(self):
        import numpy as np

        result = kaldor.run(self.body, np.float32(2000), np.int64(2), np.int32(20))
        self.assertEqual(len(result), 2)
        changed = self.body.replace(permeability=np.float64(0.5))
        self.assertEqual(changed.parameters["permeability"], 0.5)


class Parameters(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.body = kaldor.Model.from_file(BODY)

    def test_keywords_stand_for_the_dotted_names(self):
        by_keyword = self.body.replace(permeability=1, layer2__conductivity=7.5,
                                       body__corner1__x_km=16)
        by_dict = self.body.replace({"permeability": 1, "layer2.conductivity": 7.5,
                                     "body.corner1.x_km": 16})
        self.assertEqual(by_keyword, by_dict)
        self.assertEqual(by_keyword.parameters["layer2.conductivity"], 7.5)
        # Both at once: the keywords come after the dict.
        both = self.body.replace({"permeability": 2}, permeability=1)
        self.assertEqual(both.parameters["permeability"], 1.0)

    def test_every_parameter_is_described(self):
        for path in sorted(console_runs.EXAMPLES.glob("*.dat")):
            with self.subTest(example=path.name):
                model = kaldor.Model.from_file(path)
                table = model.describe()
                self.assertEqual(list(table.index), list(model.parameters))
                self.assertEqual(list(table["value"]), list(model.parameters.values()))
                self.assertTrue(all(table["units"]), table[table["units"] == ""])
                self.assertTrue(all(table["description"].str.endswith(".")))
        table = self.body.describe()
        # (name, units, line, columns, decimals, lowest, highest)
        cases = [
            ("permeability", "1e-11 cm2", 1, "23-28", 2, -99.99, 999.99),
            ("contact_rule", "1", 1, "35-37", 0, 0, 1),
            ("open_top", "1", 1, "32-34", 0, -99, 999),
            ("layer2.conductivity", "1e-3 cal cm-1 s-1 degC-1", 4, "8-12", 1, -99.9, 999.9),
            ("body.corner3.z_km", "km", 8, "9-15", 3, -99.999, 999.999),
        ]
        for name, *expected in cases:
            with self.subTest(parameter=name):
                row = table.loc[name]
                self.assertEqual([row["units"], row["line"], row["columns"], row["decimals"],
                                  row["lowest"], row["highest"]], expected)
        # The range is the field's: its ends are held, a step beyond is refused.
        self.body.replace(permeability=999.99)
        with self.assertRaises(kaldor.ModelError):
            self.body.replace(permeability=1000.0)

    def test_faults_give_their_place_and_parameter(self):
        cases = [
            # (changes, parameter, words)
            ({"permeabilty": 1}, "permeabilty", "did you mean permeability?"),
            ({"layer3.conductivity": 5}, "layer3.conductivity", "did you mean layer"),
            ({"porosity": 0.1}, "porosity", "(it has depth_km, width_km"),
            ({"permeability": 0.305}, "permeability", "2 decimals"),
        ]
        for changes, parameter, words in cases:
            with self.subTest(changes=changes):
                with self.assertRaises(kaldor.ModelError) as raised:
                    self.body.replace(changes)
                error = raised.exception
                self.assertIn(words, str(error))
                self.assertEqual((error.parameter, error.line, error.columns),
                                 (parameter, None, None))

        text = BODY.read_text().replace(" 6.0 0.25", " 6.x 0.25")
        with self.assertRaises(kaldor.ModelError) as raised:
            kaldor.Model.from_text(text)
        error = raised.exception
        self.assertEqual((error.file, error.line, error.first_column, error.last_column,
                          error.parameter), ("<text>", 10, 8, 12, None))


class Studies(unittest.TestCase):
    def test_the_design_comes_back_to_the_bit(self):
        import numpy as np
        import pandas as pd

        # 200 total times of many digits: more than the console's answer of 9 characters
        # holds, each refused; rounded to what it holds, every one a time a run takes.
        many = np.random.default_rng(7).uniform(300.0, 600.0, 200)
        design = pd.DataFrame({"years": many, "permeability": 0.5, "intervals": 1,
                               "substeps": 20})
        cell = kaldor.Model.from_file(console_runs.EXAMPLES / "cell.dat").replace(permeability=0.5)
        runs = kaldor.study.run(cell, design, jobs=2)
        self.assertEqual(set(runs["status"]), {"refused"})
        years = kaldor.study.console_years(many)
        self.assertTrue((np.abs(years - many) <= 5e-6).all())
        design["years"] = years
        runs = kaldor.study.run(cell, design, jobs=2)
        self.assertEqual(set(runs["status"]), {"ok"})
        self.assertEqual(runs["years"].to_numpy().view(np.uint64).tolist(),
                         years.view(np.uint64).tolist())
        for column in design.columns:
            self.assertEqual(runs[column].dtype, design[column].dtype, column)
        self.assertEqual(len(design.merge(runs, on=list(design.columns))), 200)
        # The numbers are kaldor-export's, one run's as its own summary gives them.
        one = kaldor.run(cell, float(years[3]), 1, 20)
        last = one.summary.iloc[-1]
        for name in ("nusselt", "t_max_C", "peclet", "rayleigh"):
            self.assertEqual(runs[name][3], last[name], name)


if __name__ == "__main__":
    unittest.main()
