"""A study on a real Slurm cluster of one node: the test starts its own munged, slurmctld and
slurmd on loopback (configuration, state, spool and logs in a temporary folder, no systemd),
submits scripts/slurm/kaldor-study.sbatch as a three-task array, one task of which fails, and
the merge as a job that waits for it however it ends (--dependency=afterany, sbatch --wait):
the merge names the failed task and the command that runs it again. Run again, the task
finishes and the merged runs.csv is the table of a local kaldor-sweep --jobs 2 run (wall_ms
aside). The daemons are stopped by
their process ids. Where they cannot start at all, the test is skipped (exit status 77) with
the reason.

Usage: slurm_study_test.py KALDOR_SWEEP SOURCE_DIR
"""

import csv
import getpass
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
SWEEP = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])
SCRIPT = os.path.join(SOURCE, "scripts", "slurm", "kaldor-study.sbatch")
DAEMONS = ("munged", "mungekey", "slurmctld", "slurmd", "sbatch", "sinfo")


def skip(reason):
    print(f"SKIPPED: a single-node Slurm cannot start here: {reason}")
    sys.exit(SKIP)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def tail(path, lines=15):
    try:
        with open(path, errors="replace") as file:
            return "".join(file.readlines()[-lines:])
    except OSError:
        return "(no log)"


def without_wall_times(path):
    with open(path, newline="") as file:
        rows = list(csv.reader(file))
    wall = rows[0].index("wall_ms")
    return [row[:wall] + row[wall + 1:] for row in rows]


def program(name):
    found = shutil.which(name) or shutil.which(name, path="/usr/sbin:/usr/bin:/sbin")
    return found


class Cluster:
    """munged, slurmctld and slurmd of the test's own, in folder."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.env = dict(os.environ, SLURM_CONF=os.path.join(folder, "slurm.conf"))

    def start(self):
        f = self.folder
        for sub in ("munge", "state", "spool", "log"):
            os.makedirs(os.path.join(f, sub), mode=0o700)
        key = os.path.join(f, "munge", "munge.key")
        made = subprocess.run([program("mungekey"), "--create", "--keyfile", key],
                              capture_output=True, text=True)
        if made.returncode != 0:
            skip(f"mungekey: {made.stderr.strip()}")
        self.socket = os.path.join(f, "munge", "munge.socket")
        self.spawn("munged", [program("munged"), "--foreground", "--force",
                              f"--key-file={key}", f"--socket={self.socket}",
                              f"--pid-file={f}/munge/munged.pid",
                              f"--log-file={f}/log/munged.log",
                              f"--seed-file={f}/munge/munged.seed"])
        self.wait_for(lambda: os.path.exists(self.socket), "munged",
                      os.path.join(f, "log", "munged.log"))

        user = getpass.getuser()
        host = socket.gethostname().split(".")[0]
        with open(self.env["SLURM_CONF"], "w") as conf:
            conf.write(f"""ClusterName=kaldortest
SlurmctldHost={host}(127.0.0.1)
SlurmctldPort={free_port()}
SlurmdPort={free_port()}
SlurmUser={user}
SlurmdUser={user}
AuthType=auth/munge
AuthInfo=socket={self.socket}
CredType=cred/munge
StateSaveLocation={f}/state
SlurmdSpoolDir={f}/spool
SlurmctldPidFile={f}/slurmctld.pid
SlurmdPidFile={f}/slurmd.pid
SlurmctldLogFile={f}/log/slurmctld.log
SlurmdLogFile={f}/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SchedulerParameters=sched_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
MinJobAge=300
NodeName=kaldornode NodeHostname={host} NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=kaldor Nodes=kaldornode Default=YES MaxTime=INFINITE State=UP
""")
        conf = self.env["SLURM_CONF"]
        self.spawn("slurmctld", [program("slurmctld"), "-D", "-i", "-f", conf])
        self.spawn("slurmd", [program("slurmd"), "-D", "-N", "kaldornode", "-f", conf])
        self.wait_for(self.node_idle, "the node", os.path.join(f, "log", "slurmd.log"))

    def spawn(self, name, command):
        log = open(os.path.join(self.folder, "log", name + ".out"), "w")
        process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=self.env,
                                   start_new_session=True)
        log.close()
        self.processes.append((name, process))

    def node_idle(self):
        shown = subprocess.run([program("sinfo"), "-h", "-o", "%t"], capture_output=True,
                               text=True, env=self.env)
        return shown.stdout.strip() == "idle"

    def wait_for(self, ready, what, log):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            for name, process in self.processes:
                if process.poll() is not None:
                    skip(f"{name} ended at once (status {process.returncode}):\n"
                         f"{tail(os.path.join(self.folder, 'log', name + '.out'))}\n{tail(log)}")
            if ready():
                return
            time.sleep(0.1)
        raise AssertionError(f"{what} did not become ready in 20 s:\n{tail(log)}")

    def stop(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def submit(self, args, timeout):
        return subprocess.run([program("sbatch")] + args, capture_output=True, text=True,
                              env=self.env, cwd=self.folder, timeout=timeout)


def main():
    missing = [name for name in DAEMONS if program(name) is None]
    if missing:
        skip("not installed: " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
    started = time.monotonic()
    folder = tempfile.mkdtemp(prefix="kaldor_slurm_")
    os.chmod(folder, 0o755)  # munged wants the folders above its socket searchable by all
    cluster = Cluster(folder)
    try:
        cluster.start()
        print(f"cluster ready after {time.monotonic() - started:.1f} s")

        # Nine samples of the convection cell, one of which is refused (its permeability has
        # more decimals than the model data file holds): a refused sample is a row, and the
        # merge still follows the tasks.
        design = os.path.join(folder, "design.csv")
        with open(design, "w") as file:
            file.write("permeability,years,intervals,substeps\n")
            for permeability in ("0.5", "0.75", "1", "1.25", "0.333", "1.75", "2", "2.25",
                                 "2.5"):
                file.write(f"{permeability},600,2,20\n")
        base = os.path.join(SOURCE, "examples", "cell.dat")
        # Task 2 fails while the file "fail" is there.
        wrapper = os.path.join(folder, "sweep.sh")
        with open(wrapper, "w") as file:
            file.write("#!/bin/sh\n"
                       f"if [ \"$SLURM_ARRAY_TASK_ID\" = 2 ] && [ -e {folder}/fail ]; then\n"
                       "  echo 'task 2 fails' >&2; exit 3\nfi\n"
                       f"exec {SWEEP} \"$@\"\n")
        os.chmod(wrapper, 0o755)
        open(os.path.join(folder, "fail"), "w").close()
        cluster.env["KALDOR_SWEEP"] = wrapper

        def run_array(indices):
            array = cluster.submit(["--parsable", f"--array={indices}", "--output=task_%a.out",
                                    SCRIPT, "3", base, design, "study"], timeout=30)
            assert array.returncode == 0, array.stderr
            job = array.stdout.strip().split(";")[0]
            merge = cluster.submit(["--wait", "--parsable", f"--dependency=afterany:{job}",
                                    "--output=merge.out", SCRIPT, "--merge", "study", "3", base,
                                    design], timeout=45)
            outputs = "".join(f"--- {name}\n{tail(os.path.join(folder, name))}"
                              for name in ("task_0.out", "task_1.out", "task_2.out",
                                           "merge.out"))
            return merge, outputs

        merge, outputs = run_array("0-2")
        merged_out = tail(os.path.join(folder, "merge.out"))
        assert merge.returncode == 1, f"merge job: {merge.returncode} {merge.stderr}\n{outputs}"
        assert "samples 2, 5, 8 are in no task table (tasks without a table: 2 of 3" in \
            merged_out, outputs
        assert "--task 2 --tasks 3" in merged_out, outputs
        assert f"sbatch --array=2 kaldor-study.sbatch 3 {base} {design} study" in merged_out, \
            outputs
        print(f"failed task named after {time.monotonic() - started:.1f} s")

        os.remove(os.path.join(folder, "fail"))
        merge, outputs = run_array("2")
        # One sample is refused: the merge says so with its exit status and count.
        assert merge.returncode == 1, f"merge job: {merge.returncode} {merge.stderr}\n{outputs}"
        assert "1 of 9 samples are not ok (1 refused" in tail(os.path.join(folder, "merge.out")), \
            outputs
        print(f"array and merge done after {time.monotonic() - started:.1f} s")

        local = subprocess.run([SWEEP, "--jobs", "2", "--out", "local", base, design],
                               cwd=folder, capture_output=True, text=True)
        assert local.returncode == 1, local.stderr
        merged = without_wall_times(os.path.join(folder, "study", "runs.csv"))
        assert merged == without_wall_times(os.path.join(folder, "local", "runs.csv")), \
            f"merged table differs from the local run's:\n{merged}"
        assert len(merged) == 10
        with open(os.path.join(folder, "study", "study.json")) as file:
            record = json.load(file)
        assert [line[1:5] for line in record["task_command_lines"]] == [
            ["--task", str(t), "--tasks", "3"] for t in range(3)], record
        print(f"passed in {time.monotonic() - started:.1f} s")
    except subprocess.TimeoutExpired as timeout:
        raise AssertionError(f"{timeout}\n{tail(os.path.join(folder, 'log', 'slurmctld.log'))}")
    finally:
        cluster.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
