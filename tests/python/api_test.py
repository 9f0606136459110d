"""The package's models, simulations and results as a script uses them: every example read and
written back unchanged, parameters by name, a simulation stepped interval by interval against a
whole run, the history, the xarray and NetCDF forms, and the figures."""

import pickle
import unittest
import warnings

import numpy as np

import console_runs
import kaldor

EXAMPLES = sorted(console_runs.EXAMPLES.glob("*.dat"))


class Models(unittest.TestCase):
    def test_every_example_reads_and_writes_back_the_same_file(self):
        self.assertEqual(len(EXAMPLES), 5)
        for path in EXAMPLES:
            with self.subTest(example=path.name):
                model = kaldor.Model.from_file(path)
                self.assertEqual(model.to_text(), path.read_text())
                again = kaldor.Model.from_text(model.to_text())
                self.assertEqual(again, model)
                self.assertEqual(again.source, "<text>")
                copy = pickle.loads(pickle.dumps(model))
                self.assertEqual((copy, copy.source), (model, model.source))
                # Setting every parameter to its own value changes nothing.
                self.assertEqual(model.replace(model.parameters).to_text(), path.read_text())

    def test_parameters_by_name_in_the_files_units(self):
        body = kaldor.Model.from_file(console_runs.EXAMPLES / "body.dat")
        p = body.parameters
        self.assertEqual(list(p)[:12], ["depth_km", "width_km", "base_temperature_c",
                                        "permeability", "open_top", "contact_rule", "sides",
                                        "surface_heat_flow", "nodes_across", "nodes_down",
                                        "horizontal", "layer1.base_km"])
        self.assertEqual((p["depth_km"], p["permeability"], p["layer2.conductivity"],
                          p["body.corner1.z_km"], p["body.capacity_a"]), (10.0, 0.3, 6.5, 8.0, 0.25))
        self.assertIsInstance(p["open_top"], int)
        self.assertEqual(body.anomaly, "body")
        self.assertAlmostEqual(body.rayleigh, 78.88246)

        changed = body.replace({"permeability": 1.25, "open_top": 1, "layer1.conductivity": 4.5})
        self.assertEqual(changed.parameters["permeability"], 1.25)
        self.assertEqual(changed.to_text().splitlines()[0], " 10.000  30.000  200.0  1.25  0  1")
        self.assertEqual(changed.to_text().splitlines()[2], "  3.000  4.5 0.22 2.60")
        self.assertNotEqual(changed, body)
        self.assertEqual(body.parameters, p)
        # The Rayleigh number grows with the permeability and falls with the harmonic mean of
        # the layers' conductivities (thickness-weighted: 3 km and 7 km).
        self.assertAlmostEqual(changed.rayleigh / body.rayleigh, 1.25 / 0.3 *
                               (3.0 / 4.5 + 7.0 / 6.5) / (3.0 / 5.0 + 7.0 / 6.5), places=5)

        kinds = {path.stem: kaldor.Model.from_file(path).anomaly for path in EXAMPLES}
        self.assertEqual(kinds, {"body": "body", "cell": "body", "fault": "fault",
                                 "layered": "none", "raised_zone": "zone"})
        fault = kaldor.Model.from_file(console_runs.EXAMPLES / "fault.dat").parameters
        self.assertEqual([n for n in fault if n.startswith("fault.")],
                         ["fault.left_km", "fault.right_km", "fault.throw_km"])


class Runs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.model = kaldor.Model.from_file(console_runs.EXAMPLES / "body.dat")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", kaldor.KaldorWarning)
            cls.result = kaldor.run(cls.model, 20000, 4, 50, [(15, 5), (5, 5)])

    def test_a_simulation_stepped_is_the_run(self):
        simulation = kaldor.Simulation(self.model, 20000, 4, 50, [(15, 5), (5, 5)])
        self.assertEqual((simulation.interval, simulation.intervals, simulation.time_yr), (0, 4, 0.0))
        # Before the first interval: the initial fields.
        self.assertEqual(simulation.temperature[0, 0], 0.0)
        self.assertGreater(simulation.temperature[15, 15], 400.0)
        for k in range(1, 5):
            self.assertEqual(simulation.step(), k)
            self.assertEqual(simulation.time_yr, 5000.0 * k)
            partial = simulation.result()
            self.assertEqual(len(partial), k)
            np.testing.assert_array_equal(simulation.temperature, self.result.temperature[k - 1])
            np.testing.assert_array_equal(simulation.stream_function,
                                          self.result.stream_function[k - 1])
            np.testing.assert_array_equal(partial.temperature, self.result.temperature[:k])
            self.assertEqual(partial.page("temperatures", k), self.result.page("temperatures", k))
        self.assertTrue(simulation.finished)
        np.testing.assert_array_equal(simulation.result().history, self.result.history)
        # A result taken part-way stays as it was.
        self.assertEqual(len(partial), 4)

    def test_the_history(self):
        history, years = self.result.history, self.result.history_times_yr
        self.assertEqual(history.shape, (2, 1 + 4 * 50))
        self.assertEqual(history.dtype, np.float32)
        np.testing.assert_allclose(years, np.arange(201) * 100.0, rtol=1e-6)
        # Point 1 starts in the body at its temperature, point 2 beside it in the rock.
        self.assertEqual(history[0, 0], 500.0)
        self.assertLess(history[1, 0], 200.0)
        self.assertEqual(self.result.survey, [(15.0, 5.0), (5.0, 5.0)])
        # The history page of an earlier interval is drawn from the samples up to its end.
        self.assertNotEqual(self.result.page("history", 2), self.result.page("history", 4))
        # Without survey points: no samples, and the library hands over empty arrays (the
        # sanitizer build runs this to catch a copy from no storage).
        nothing = kaldor.run(self.model, 2000, 1, 20)
        self.assertEqual(nothing.history.shape, (0, 0))
        self.assertEqual(nothing.history_times_yr.shape, (0,))
        self.assertEqual(nothing.history_times_yr.dtype, np.float64)
        self.assertNotIn("survey_temperature_C", nothing.dataset)

    def test_the_dataset(self):
        data = self.result.dataset
        self.assertEqual(dict(data.sizes), {"time": 4, "depth": 31, "x": 31, "survey_point": 2,
                                            "sample": 201, "note": 1})
        # The body beside its host under the classic contact rule: the run's one note.
        self.assertEqual((list(data["note_code"].values), list(data["note_interval"].values)),
                         (["lateral_contrast"], [0]))
        self.assertEqual(data["note_text"].values[0], self.result.notes[0].text)
        table = kaldor.quantities()
        names = [q["name"] for q in table["fields"] + table["summary"][1:]]
        names += ["surface_heat_flow_hfu", "survey_temperature_C", "note_code",
                  "note_interval", "note_text"]
        self.assertEqual(list(data.data_vars), names)
        # Every variable is the result's own array, named and described from the table.
        cases = [("temperature_C", self.result.temperature),
                 ("stream_function_cm2_s", self.result.stream_function),
                 ("vx_cm_yr", self.result.velocity[..., 0]),
                 ("vz_cm_yr", self.result.velocity[..., 1]),
                 ("surface_heat_flow_hfu", self.result.surface_heat_flow),
                 ("survey_temperature_C", self.result.history),
                 ("nusselt", self.result.summary["nusselt"].to_numpy().astype(np.float32)),
                 ("peclet", self.result.summary["peclet"].to_numpy().astype(np.float32))]
        for name, values in cases:
            with self.subTest(variable=name):
                np.testing.assert_array_equal(data[name].values, values)
                self.assertEqual(data[name].dtype, np.float32)
        temperature = table["fields"][0]
        self.assertEqual(data["temperature_C"].attrs["units"], "degC")
        self.assertEqual(data["temperature_C"].attrs["standard_name"],
                         temperature["standard_name"])
        self.assertEqual(data["nusselt"].attrs["description"], table["summary"][6]["description"])
        # Times are float64 everywhere; intervals count from 1, as pages and figures do.
        self.assertEqual(data["time"].dtype, np.float64)
        self.assertEqual(self.result.times_yr.dtype, np.float64)
        self.assertEqual(data["sample_time"].dtype, np.float64)
        self.assertEqual(list(data["interval"].values), [1, 2, 3, 4])
        self.assertEqual(list(self.result.summary["interval"]), [1, 2, 3, 4])
        last = data.sel(interval=4)
        self.assertEqual(float(last["time"]), 20000.0)
        np.testing.assert_array_equal(last["temperature_C"].values, self.result.temperature[3])
        np.testing.assert_array_equal(data["x"].values, np.arange(31, dtype=np.float32))
        self.assertEqual(float(data["depth"][-1]), 10.0)
        self.assertEqual(data.attrs["model_data"], self.model.to_text())
        self.assertEqual((data.attrs["contact_rule"], data.attrs["sides"],
                          data.attrs["surface_heat_flow_rule"], data.attrs["substeps"]),
                         (0, 0, 0, 50))
        self.assertEqual(data.attrs["Conventions"], "CF-1.8")
        # The dataset's arrays are the result's, read-only; to_xarray gives a copy to change.
        with self.assertRaises(ValueError):
            data["temperature_C"].values[0, 0, 0] = 1.0
        copy = self.result.to_xarray()
        copy["temperature_C"].values[0, 0, 0] = 1.0
        copy.attrs["title"] = "changed"
        self.assertEqual(self.result.temperature[0, 0, 0], 0.0)
        self.assertNotEqual(self.result.dataset.attrs["title"], "changed")

    def test_netcdf_read_back(self):
        import xarray as xr

        folder = console_runs.scratch_folder(self)
        self.result.to_netcdf(folder / "body.nc")
        with xr.open_dataset(folder / "body.nc") as back:
            self.assertEqual(back.attrs["title"], "KALDOR run of body.res")
            np.testing.assert_array_equal(back["stream_function_cm2_s"].values,
                                          self.result.stream_function)
            np.testing.assert_array_equal(back["time"].values, self.result.times_yr)
            np.testing.assert_array_equal(back["interval"].values, [1, 2, 3, 4])
            np.testing.assert_array_equal(back["survey_temperature_C"].values,
                                          self.result.history)
            for name in list(self.result.dataset.data_vars)[4:12]:
                np.testing.assert_array_equal(back[name].values,
                                              self.result.dataset[name].values, err_msg=name)
            self.assertAlmostEqual(back.attrs["rayleigh_number"], self.model.rayleigh, places=4)

    def test_figures(self):
        import matplotlib.pyplot as plt

        from kaldor import figures

        folder = console_runs.scratch_folder(self)
        made = {
            "section": figures.section(self.result, 4),
            "section_streamlines": figures.section(self.result, -1, flow="streamlines"),
            "history": figures.history(self.result),
            "summary": figures.summary(self.result),
        }
        section = made["section"].axes[0]
        self.assertEqual(section.get_xlabel(), "distance across the section (km)")
        self.assertEqual(section.get_ylabel(), "depth (km)")
        self.assertEqual(section.get_ylim(), (10.0, 0.0))
        self.assertIn("20,000 years", section.get_title(loc="left"))
        colour_bar = section.child_axes[0]
        self.assertEqual(colour_bar.get_ylabel(), "temperature (°C)")
        labels = {t.get_text() for t in section.texts}
        self.assertTrue({"100", "200", "300", "400"} <= labels, labels)
        self.assertEqual(section.get_legend().get_texts()[0].get_text(), "initial body")
        self.assertEqual(made["summary"].axes[0].get_ylabel(), "Nusselt number")
        self.assertEqual(len(made["history"].axes[0].get_lines()), 2)
        for name, figure in made.items():
            figure.savefig(folder / f"{name}.png", dpi=60)
            self.assertGreater((folder / f"{name}.png").stat().st_size, 5000)
            plt.close(figure)
        with self.assertRaises(IndexError):
            figures.section(self.result, 5)
        with self.assertRaises(ValueError):
            figures.history(kaldor.run(self.model, 2000, 1, 20))


class Package(unittest.TestCase):
    def test_submodules_are_imported_when_first_used(self):
        import sys

        self.assertIn("figures", dir(kaldor))
        self.assertIs(kaldor.figures, sys.modules["kaldor.figures"])
        with self.assertRaises(AttributeError):
            kaldor.no_such_thing


if __name__ == "__main__":
    unittest.main()
