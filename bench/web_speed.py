#!/usr/bin/python3
"""The browser page's speed against the console program's, on this machine.

1. The long convecting run of bench_solver (examples/body.dat, one interval of 30,000
   sub-steps of 100 years): the console program as a whole process (device 7, no pages),
   against window.kaldor.run in headless chromium (a fresh Web Worker, the module compiled,
   the run, the results text), taken in turn so that a machine that speeds up or slows down
   affects both alike; and the run alone, as the worker times its one interval.
2. The redraw after an interval: the page runs the demo model in 40 intervals, and the cell
   model in 40, and times every redraw (the section, its isotherms, stream lines or arrows,
   and the three charts).

Prints the medians (and the redraws' 90th percentile and largest).

Usage: bench/web_speed.py KALDOR SITE [runs]   (make web builds SITE, build-web/site)
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LONG_RUN = {"years": 3000000, "intervals": 1, "substeps": 30000}


def console_seconds(kaldor, folder):
    answers = "7\n0\n0\n\nbody.dat\n3000000.\n1\n30000\n0\n0\n0\nlong.res\n"
    env = {k: v for k, v in os.environ.items() if not k.startswith("KALDOR_")}
    env["KALDOR_WINDOW"] = "0"
    start = time.perf_counter()
    process = subprocess.Popen([kaldor], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, cwd=folder, env=env, text=True)
    process.stdin.write(answers)
    process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit("web_speed: kaldor ended with status %d" % status)
    return wall, usage.ru_utime + usage.ru_stime


def start_browser(site):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    server = subprocess.Popen(
        ["/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
         "--directory", site], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    port = re.search(r"port (\d+)", server.stdout.readline()).group(1)
    profile = tempfile.mkdtemp(prefix="kaldor_web_bench_")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,800",
                     "--user-data-dir=" + profile]:
        options.add_argument(argument)
    service = Service("/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})
    driver.set_script_timeout(600)
    driver.get("http://127.0.0.1:%s/index.html" % port)
    driver.execute_async_script("window.kaldor.ready.then(arguments[arguments.length - 1]);")
    return server, driver, service, profile


def browser_run_ms(driver, text):
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const start = performance.now();"
        "window.kaldor.run(arguments[0], arguments[1]).then(() => done(performance.now() - start),"
        "  (e) => done(String(e)));", text, LONG_RUN)


def worker_interval_ms(driver, text):
    """The one interval of the long run as the page's worker times it."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "import('./kaldor_api.js').then(async ({ RunWorker }) => {"
        "  const worker = new RunWorker();"
        "  await worker.ask(Object.assign({type: 'begin', text: arguments[0], survey: []},"
        "                                 arguments[1]));"
        "  const answer = await worker.ask({type: 'step'});"
        "  worker.terminate();"
        "  done(answer.elapsedMs);"
        "});", text, LONG_RUN)


def redraws(driver, example, intervals):
    """Runs the example on the page in the given number of intervals; the redraw times after
    each interval, ms."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const select = document.getElementById('example');"
        "select.value = arguments[0]; select.dispatchEvent(new Event('change'));"
        "setTimeout(() => {"
        "  const field = document.getElementById('intervals');"
        "  field.value = arguments[1]; field.dispatchEvent(new Event('change'));"
        "  const before = window.kaldor.stats.redrawMs.length;"
        "  document.getElementById('run').click();"
        "  const wait = setInterval(() => {"
        "    if (!document.getElementById('status').textContent.includes('Run complete')) return;"
        "    clearInterval(wait);"
        "    done(window.kaldor.stats.redrawMs.slice(before));"
        "  }, 50);"
        "}, 500);", example, intervals)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip().splitlines()[-1])
    kaldor = os.path.abspath(sys.argv[1])
    site = os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 7
    with open(os.path.join(ROOT, "examples", "body.dat")) as f:
        body = f.read()
    folder = tempfile.mkdtemp(prefix="kaldor_web_speed_")
    shutil.copy(os.path.join(ROOT, "examples", "body.dat"), folder)
    server, driver, service, profile = start_browser(site)
    try:
        console_seconds(kaldor, folder)  # warm-up, not counted
        browser_run_ms(driver, body)
        console_wall, console_cpu, browser, worker = [], [], [], []
        for _ in range(runs):
            wall, cpu = console_seconds(kaldor, folder)
            console_wall.append(wall * 1000)
            console_cpu.append(cpu * 1000)
            browser.append(browser_run_ms(driver, body))
            worker.append(worker_interval_ms(driver, body))
        print("long run (body.dat, 1 interval x 30,000 sub-steps), median of %d:" % runs)
        print("  console program, whole process: %7.1f ms (CPU %.1f ms)" % (
            statistics.median(console_wall), statistics.median(console_cpu)))
        print("  window.kaldor.run, whole call:  %7.1f ms" % statistics.median(browser))
        print("  the interval alone, in the worker: %7.1f ms" % statistics.median(worker))
        print("  browser / console: %.2f (whole), %.2f (the run alone against the process's CPU)"
              % (statistics.median(browser) / statistics.median(console_wall),
                 statistics.median(worker) / statistics.median(console_cpu)))
        for example in ("body", "cell"):
            times = sorted(redraws(driver, example, 40))
            print("redraw after an interval (%s, %d intervals): median %.1f ms, 90%% %.1f ms, "
                  "largest %.1f ms" % (example, len(times), statistics.median(times),
                                       times[int(0.9 * (len(times) - 1))], times[-1]))
    finally:
        driver.quit()
        if service.process is not None and service.process.poll() is None:
            service.process.kill()
        server.terminate()
        server.wait()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
