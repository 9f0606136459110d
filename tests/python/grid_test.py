"""A model on a grid other than the classic 31 x 31, as a script uses it: the node counts as
parameters, a run whose arrays, dataset and NetCDF and VTK files take the grid's shape, the
results file that refuses it, and a study with the node counts as design columns."""

import os
import tempfile
import unittest
import warnings

import numpy as np
import xarray as xr

import console_runs
import kaldor
from kaldor import study

CELL = console_runs.EXAMPLES / "cell.dat"


def fine_cell(across=61, down=41):
    return kaldor.Model.from_file(CELL).replace(nodes_across=across, nodes_down=down)


class FinerGrid(unittest.TestCase):
    def test_node_counts_are_parameters_the_file_keeps(self):
        model = fine_cell()
        self.assertEqual((model.parameters["nodes_across"], model.parameters["nodes_down"]),
                         (61, 41))
        first = model.to_text().splitlines()[0]
        self.assertEqual(first[43:51], "  61  41")
        self.assertEqual(kaldor.Model.from_text(model.to_text()), model)
        classic = kaldor.Model.from_file(CELL)
        self.assertEqual(classic.parameters["nodes_across"], 0)
        for bad in (40, 9, 243):
            with self.subTest(nodes=bad), self.assertRaises(ValueError) as caught:
                classic.replace(nodes_down=bad)
            self.assertIn("an odd number from 11 to 241", str(caught.exception))

    def test_a_run_takes_the_grids_shape_on_every_face(self):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", kaldor.KaldorWarning)
            result = kaldor.run(fine_cell(), 2000, 2, 40, survey=[(3.0, 1.0)])
        self.assertEqual(result.temperature.shape, (2, 41, 61))
        self.assertEqual(result.stream_function.shape, (2, 41, 61))
        self.assertEqual(result.velocity.shape, (2, 41, 61, 2))
        self.assertEqual(result.surface_heat_flow.shape, (2, 61))
        self.assertEqual((result.x_km.shape, result.depth_km.shape), ((61,), (41,)))
        self.assertAlmostEqual(float(result.x_km[-1]), float(result.model.parameters["width_km"]),
                               places=4)
        self.assertGreater(float(np.abs(result.stream_function[-1]).max()), 0.0)
        dataset = result.dataset
        self.assertEqual((dataset.sizes["x"], dataset.sizes["depth"]), (61, 41))
        self.assertEqual((dataset.attrs["nodes_across"], dataset.attrs["nodes_down"]), (61, 41))

        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "fine.nc")
            result.to_netcdf(path)
            with xr.open_dataset(path) as written:
                self.assertEqual(written["temperature_C"].shape, (2, 41, 61))
                np.testing.assert_array_equal(written["temperature_C"].values[-1],
                                              result.temperature[-1])
            result.export(folder, "fine")
            with open(os.path.join(folder, "fine_001.vts")) as f:
                self.assertIn('WholeExtent="0 60 0 40 0 0"', f.read())
            with open(os.path.join(folder, "fine.csv")) as f:
                self.assertEqual(sum(1 for _ in f), 1 + 2 * 61 * 41)
            # A results file holds the classic grid only, and says where the results can go.
            results = os.path.join(folder, "fine.res")
            with self.assertRaises(ValueError) as caught:
                result.write_results(results)
            self.assertIn("61 x 41 nodes", str(caught.exception))
            self.assertIn("to_netcdf", str(caught.exception))
            self.assertFalse(os.path.exists(results))

    def test_a_study_takes_the_node_counts_as_design_columns(self):
        design = study.grid(nodes_across=[0, 41, 61], years=2000, intervals=2, substeps=40)
        design["nodes_down"] = design["nodes_across"]
        runs = study.run(CELL, design, jobs=1)
        self.assertEqual(list(runs["status"]), ["ok"] * 3)
        self.assertTrue(np.all(runs["nusselt"] > 0))
        # The classic row is the classic run's.
        classic = kaldor.run(CELL, 2000, 2, 40)
        self.assertAlmostEqual(runs["nusselt"][0], classic.summary["nusselt"].iloc[-1], places=6)


if __name__ == "__main__":
    unittest.main()
