"""The example notebook runs from top to bottom, headless, on a kernel this test starts (this
Python, with the package built here) and stops by its process id, and makes its pictures: the
classic page, the figure, the animation and the study's plot."""

import base64
import json
import os
import sys
import time
import unittest

import jupyter_client
import nbclient
import nbformat

import console_runs

NOTEBOOK = console_runs.SOURCE / "examples" / "notebooks" / "convection.ipynb"


def process_gone(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    # A child that has ended but not been waited for yet.
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().split(")")[-1].split()[0] == "Z"


class Notebook(unittest.TestCase):
    def test_the_example_notebook_runs_and_makes_its_pictures(self):
        folder = console_runs.scratch_folder(self)
        # A kernel of our own: this Python, whatever kernels the machine knows.
        spec = folder / "kernels" / "kaldor-test"
        spec.mkdir(parents=True)
        (spec / "kernel.json").write_text(json.dumps({
            "argv": [sys.executable, "-Xfrozen_modules=off", "-m", "ipykernel_launcher", "-f", "{connection_file}"],
            "display_name": "kaldor test", "language": "python"}))
        specs = jupyter_client.kernelspec.KernelSpecManager(kernel_dirs=[str(spec.parent)])
        manager = jupyter_client.KernelManager(kernel_name="kaldor-test",
                                               kernel_spec_manager=specs)
        # The kernel draws inline, as in a browser; the tests' own backend is left out.
        env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
        manager.start_kernel(cwd=str(NOTEBOOK.parent), env=env)
        pid = manager.provisioner.process.pid
        try:
            notebook = nbformat.read(NOTEBOOK, as_version=4)
            nbclient.NotebookClient(notebook, km=manager, timeout=300).execute()
        finally:
            manager.shutdown_kernel(now=True)
        deadline = time.monotonic() + 10
        while not process_gone(pid) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertTrue(process_gone(pid), f"the kernel {pid} is still running")

        pictures = []
        for cell in notebook.cells:
            if cell.cell_type != "code":
                continue
            for output in cell.outputs:
                self.assertNotEqual(output.output_type, "error")
                data = output.get("data", {})
                if "image/svg+xml" in data:
                    pictures.append(("svg", data["image/svg+xml"]))
                if "image/png" in data:
                    pictures.append(("png", base64.b64decode(data["image/png"])))
                if "<img" in data.get("text/html", "") and "Animation" in data["text/html"]:
                    pictures.append(("animation", data["text/html"]))
        self.assertEqual([kind for kind, _ in pictures], ["svg", "png", "animation", "png"])
        page, section, movie, study = (content for _, content in pictures)
        self.assertTrue(page.startswith("<?xml"), page[:80])
        for png in (section, study):
            self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
            self.assertGreater(len(png), 20000)
        # The first frame and one per interval of the simulation.
        self.assertEqual(movie.count("data:image/png;base64"), 7)


if __name__ == "__main__":
    unittest.main()
