"""Runs and pages on several threads of one process: each gives exactly what it gives alone, and
while a model runs or a page is drawn the GIL is free, so Python goes on in other threads."""

import sys
import threading
import time
import unittest

import console_runs
import kaldor


def body():
    return kaldor.Model.from_file(console_runs.EXAMPLES / "body.dat")


def zone():
    return kaldor.Model.from_file(console_runs.EXAMPLES / "raised_zone.dat")


def on_threads(*work):
    """Runs each callable on a thread of its own, all started together; returns their results
    in order, or raises the first failure."""
    results = [None] * len(work)
    failures = []
    start = threading.Barrier(len(work))

    def body_of(n, call):
        def run():
            start.wait()
            try:
                results[n] = call()
            except BaseException as failure:  # reported in the test's own thread
                failures.append(failure)
        return run

    threads = [threading.Thread(target=body_of(n, call)) for n, call in enumerate(work)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failures:
        raise failures[0]
    return results


def results_text(result, folder, name):
    path = folder / name
    result.write_results(path)
    return path.read_bytes()


class Threads(unittest.TestCase):
    def test_two_runs_at_once_give_what_each_gives_alone(self):
        folder = console_runs.scratch_folder(self)
        arguments = [(body(), 20000, 4, 400, [(15, 5)]), (zone(), 10000, 3, 400, [(10, 4)])]
        alone = [kaldor.run(*a) for a in arguments]
        together = on_threads(*[lambda a=a: kaldor.run(*a) for a in arguments])
        for n, (one, other) in enumerate(zip(alone, together)):
            self.assertEqual(results_text(one, folder, f"alone{n}.res"),
                             results_text(other, folder, f"together{n}.res"))
            self.assertEqual((one.history == other.history).all(), True)
            self.assertEqual(one.page("history", -1), other.page("history", -1))

    def test_pages_drawn_at_once_are_the_pages_drawn_alone(self):
        result = kaldor.run(body(), 20000, 4, 50, [(15, 5), (5, 5)])
        kinds = ["temperatures", "streamlines", "velocities", "heatflow", "history"]
        alone = [result.page(kind, 4) for kind in kinds]
        together = on_threads(*[lambda kind=kind: result.page(kind, 4) for kind in kinds])
        self.assertEqual(alone, together)

    def test_one_simulation_stepped_from_two_threads_runs_each_interval_once(self):
        simulation = kaldor.Simulation(body(), 20000, 12, 100)

        def steps():
            taken = []
            while True:
                try:
                    taken.append(simulation.step())
                except RuntimeError:
                    return taken

        first, second = on_threads(steps, steps)
        self.assertEqual(sorted(first + second), list(range(1, 13)))
        folder = console_runs.scratch_folder(self)
        self.assertEqual(results_text(simulation.result(), folder, "stepped.res"),
                         results_text(kaldor.run(body(), 20000, 12, 100), folder, "alone.res"))

    def test_python_goes_on_while_a_model_runs(self):
        # With a switch interval far longer than the test, a thread that holds the GIL keeps it
        # until it waits for something: this thread can count while the other one runs the
        # model only if the run lets go of the GIL.
        interval = sys.getswitchinterval()
        sys.setswitchinterval(30.0)
        self.addCleanup(sys.setswitchinterval, interval)
        simulation = kaldor.Simulation(body(), 20000, 1, 5000)
        count = [0]
        finished = threading.Event()
        counted = []

        def run():
            before = count[0]
            simulation.step()
            counted.append(count[0] - before)
            finished.set()

        thread = threading.Thread(target=run)
        thread.start()
        while not finished.is_set():
            count[0] += 1
            time.sleep(0.001)  # lets go of the GIL
        thread.join()
        self.assertGreater(counted[0], 0, "this thread waited for the whole run")

if __name__ == "__main__":
    unittest.main()
