"""Ctrl-C while a model runs: the run stops within a second with KeyboardInterrupt, what had
finished is kept, and a Simulation stopped in the middle of an interval steps on from its last
whole interval as if it had never been stopped. Each test runs Python in a process of its own
that is sent Ctrl-C by its process id, and ends it by that id if it is still running."""

import os
import select
import signal
import subprocess
import sys
import textwrap
import time
import unittest

import numpy as np

import console_runs

BODY = console_runs.EXAMPLES / "body.dat"


class Child:
    """A Python process running `script` with the package on its path."""

    def __init__(self, test, script, *args):
        self.process = subprocess.Popen(
            [sys.executable, "-c", textwrap.dedent(script), *map(str, args)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=dict(os.environ))
        test.addCleanup(self.end)

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def line(self, timeout):
        """The next line the process prints, or None when none comes within `timeout` s."""
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            return None
        return self.process.stdout.readline().decode().strip()

    def interrupt(self):
        self.process.send_signal(signal.SIGINT)
        return time.monotonic()


class Interrupts(unittest.TestCase):
    def test_ctrl_c_stops_a_long_run_within_a_second(self):
        # Far longer than any test: 500 intervals of 99999 sub-steps.
        child = Child(self, """
            import sys
            import kaldor
            model = kaldor.Model.from_file(sys.argv[1])
            print("running", flush=True)
            try:
                kaldor.run(model, 200000, 500, 99999)
            except KeyboardInterrupt as stopped:
                print("stopped", len(stopped.result), flush=True)
                raise
            print("finished", flush=True)
            """, BODY)
        self.assertEqual(child.line(60), "running")
        time.sleep(1.0)  # well into the run's sub-steps
        sent = child.interrupt()
        line = child.line(5)
        waited = time.monotonic() - sent
        self.assertIsNotNone(line, "the run went on after Ctrl-C")
        self.assertTrue(line.startswith("stopped "), line)
        self.assertLess(waited, 1.0)
        self.assertLess(int(line.split()[1]), 500)
        _, err = child.process.communicate(timeout=30)
        # Python ends on an uncaught KeyboardInterrupt by the signal itself.
        self.assertEqual(child.process.returncode, -signal.SIGINT)
        self.assertIn(b"KeyboardInterrupt", err)

    def test_a_simulation_stopped_mid_interval_keeps_its_whole_intervals(self):
        folder = console_runs.scratch_folder(self)
        # Intervals of about a second (as many sub-steps as this build makes in a second, up
        # to 99999). An optimised build makes the 99999 sub-steps an interval may hold in a
        # fifth of a second, so interval 2 is interrupted a quarter of interval 1's time in (at
        # most 0.15 s), well before its end whatever the build, by a thread of the process that
        # sends its own process Ctrl-C; it is then stepped again, and the run is compared with
        # one never stopped.
        child = Child(self, """
            import os
            import pathlib
            import signal
            import sys
            import threading
            import time
            import numpy as np
            import kaldor
            model = kaldor.Model.from_file(sys.argv[1])
            folder = pathlib.Path(sys.argv[2])
            trial = kaldor.Simulation(model, 20000, 1, 2000)
            began = time.monotonic()
            trial.step()
            substeps = min(99999, max(2000, int(2000 / (time.monotonic() - began))))
            arguments = (model, 20000, 3, substeps, [(15, 5), (5, 2)])
            simulation = kaldor.Simulation(*arguments)
            began = time.monotonic()
            simulation.step()
            delay = min(0.15, (time.monotonic() - began) / 4)
            sent = []

            def interrupt():
                time.sleep(delay)
                sent.append(time.monotonic())
                os.kill(os.getpid(), signal.SIGINT)

            threading.Thread(target=interrupt).start()
            try:
                simulation.step()
                print("not stopped", flush=True)
            except KeyboardInterrupt:
                print("stopped", simulation.interval, time.monotonic() - sent[0], flush=True)
            np.save(folder / "stopped_temperature.npy", simulation.temperature)
            simulation.step()
            alone = kaldor.Simulation(*arguments)
            alone.step()
            np.save(folder / "alone_temperature.npy", alone.temperature)
            alone.step()
            for name, run in (("stopped", simulation), ("alone", alone)):
                result = run.result()
                result.write_results(folder / f"{name}.res")
                np.save(folder / f"{name}_history.npy", result.history)
                np.save(folder / f"{name}_stream_function.npy", run.stream_function)
            print("done", flush=True)
            """, BODY, folder)
        line = child.line(120)
        self.assertIsNotNone(line)
        words = line.split()
        self.assertEqual(words[:2], ["stopped", "1"], line)
        self.assertLess(float(words[2]), 1.0)
        self.assertEqual(child.line(120), "done")
        child.process.communicate(timeout=30)
        self.assertEqual(child.process.returncode, 0)

        # The fields stopped at are those of interval 1, and the run stepped on from there
        # gives the numbers of the run never stopped, to the bit.
        def load(name):
            return np.load(folder / f"{name}.npy")

        self.assertEqual(load("stopped_temperature").tobytes(),
                         load("alone_temperature").tobytes())
        self.assertEqual((folder / "stopped.res").read_bytes(),
                         (folder / "alone.res").read_bytes())
        for name in ("history", "stream_function"):
            self.assertEqual(load(f"stopped_{name}").tobytes(), load(f"alone_{name}").tobytes())

if __name__ == "__main__":
    unittest.main()
