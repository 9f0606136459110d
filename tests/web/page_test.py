#!/usr/bin/python3
"""The browser page in a real browser: Debian's chromium, headless, driven by chromium-driver
through python3-selenium, against a python3 http.server on 127.0.0.1. Each check starts its
own server and browser and stops them by their own process ids.

--check results    window.kaldor.run on a table of models (every example, and variants of
                   them) gives resultsText byte for byte the results file the console
                   program writes for the same model and answers, and fields laid out as
                   that file lays them out, summaryCsv kaldor-export's summary of that
                   file, and notes the console's notes on standard error, with their codes;
                   a model or a run the console refuses rejects the promise with the reason.
--check page       the page loads with no console error; every control is reached with the
                   Tab key; moving the permeability slider (a log scale) with the arrow keys
                   changes the Rayleigh number shown in proportion and, after Run (pressed
                   with the keyboard), the picture (screenshots compared); a change after a
                   finished run keeps it for comparison and runs again; Step after the end
                   says so; the experiments, the panel that explains the model, the colour
                   scale fixed from the model's bounds, the no-flow box, survey points
                   clicked on the section, the charts' data tables and a link that reopens
                   the set-up; a model the module refuses is reported on the page; the
                   body's corners typed (the model file follows; one outside the section is
                   refused beside its field) and dragged on the section (mouse pointer
                   events: the fields follow by the distance dragged; a refused drag snaps
                   back).
--check downloads  the results file, the summary CSV and classic pages downloaded from the
                   page are the bytes the console program and kaldor-export write; the model
                   data file downloaded after a change (the permeability and a body corner)
                   runs in the console program to the page's own results file; the picture
                   comes as a PNG and an SVG.
--check layout     at 360 x 640, 390 x 844, 768 x 1024 and 1366 x 768, after a run: no element reaches
                   past the viewport's sides, no two visible pieces of text overlap, and no
                   two labels drawn on a canvas overlap or leave it; the ticks are spaced so
                   that their labels never touch. KALDOR_WEB_SCREENSHOTS=DIR keeps the
                   screenshots (layout_390x844.png, ...).

Usage: page_test.py --check NAME --site DIR --kaldor KALDOR --kaldor-export KALDOR_EXPORT
                    --examples DIR
"""
import argparse
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

NODES = 31
CELLS = NODES * NODES


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print("FAIL: " + message, flush=True)
        return condition


failures = Failures()
check = failures.check


# ---- The console program: the results and pages to compare with ----

def console_run(kaldor, folder, model_file, answers):
    """Runs kaldor in folder with the answers (one per line); returns its exit status and
    standard error."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("KALDOR_")}
    env["KALDOR_WINDOW"] = "0"
    result = subprocess.run([kaldor], input="\n".join(answers) + "\n", cwd=folder, env=env,
                            capture_output=True, text=True, timeout=300)
    return result.returncode, result.stderr


def console_answers(device, model_file, years_typed, intervals, substeps, flow_plots="0",
                    heat_flow="0", survey=None, results="run.res"):
    """The dialogue's answers for a run: a screen (99) or no device at all (7, whose port
    answer 0 follows)."""
    answers = [str(device)] + (["0"] if device == 7 else [])
    answers += ["0", "", model_file, years_typed, str(intervals), str(substeps), flow_plots,
                heat_flow, "1" if survey else "0"]
    if survey:
        answers.append(str(len(survey)))
        answers += ["%s %s" % point for point in survey]
    answers.append(results)
    return answers


def read_results_blocks(text):
    """The time and the two fields of every interval block of a results file, as written."""
    lines = text.splitlines()
    kind = int(lines[0][28:31])
    layers = int(lines[1][0:4])
    head = 2 + layers + 1 + {0: 5, 1: 2, 2: 2}.get(kind, 0)
    count = int(lines[head])
    blocks = []
    at = head + 1
    for _ in range(count):
        time_years = float(lines[at])
        at += 1
        values = []
        while len(values) < 2 * CELLS:
            line = lines[at]
            at += 1
            values += [float(line[k:k + 9]) for k in range(0, len(line), 9) if line[k:k + 9].strip()]
        blocks.append((time_years, values[:CELLS], values[CELLS:]))
    return blocks


# ---- The server and the browser ----

class Site:
    """http.server on a port it picks itself, serving the site, and a headless chromium at
    1280 x 800 that downloads into a folder of its own."""

    def __init__(self, site, downloads):
        self.server = subprocess.Popen(
            ["/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
             "--directory", site],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.server.stdout.readline()
        match = re.search(r"port (\d+)", line)
        if not match:
            self.server.kill()
            raise RuntimeError("http.server said: " + line)
        self.url = "http://127.0.0.1:%s/index.html" % match.group(1)
        self.profile = tempfile.mkdtemp(prefix="kaldor_web_profile_")
        self.driver = None
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                         "--window-size=1280,800", "--user-data-dir=" + self.profile,
                         "--no-first-run", "--disable-extensions"]:
            options.add_argument(argument)
        options.add_experimental_option("prefs", {
            "download.default_directory": downloads,
            "download.prompt_for_download": False,
        })
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.service = Service("/usr/bin/chromedriver")
        try:
            self.driver = webdriver.Chrome(service=self.service, options=options)
        except Exception:
            self.close()
            raise
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {
            "behavior": "allow", "downloadPath": downloads})
        self.driver.set_script_timeout(300)
        self.log = []

    def open(self):
        self.driver.get(self.url)
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "const wait = () => window.kaldor ? window.kaldor.ready.then(() => done(true))"
            "                                 : setTimeout(wait, 50);"
            "wait();")

    def console_errors(self):
        self.log += self.driver.get_log("browser")
        return [entry["message"] for entry in self.log if entry["level"] == "SEVERE"]

    def close(self):
        if self.driver is not None:
            self.driver.quit()
            self.driver = None
        process = getattr(self.service, "process", None)
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def wait_for(site, script, what, timeout=300):
    """Waits until the expression is true in the page."""
    end = time.time() + timeout
    while time.time() < end:
        if site.driver.execute_script("return " + script):
            return True
        time.sleep(0.1)
    check(False, "timed out waiting for " + what)
    return False


# ---- The checks ----

# Models as (example, typed total time, years, intervals, sub-steps, changes to the model
# text's parameters, survey points, codes of the notes the console raises on the run).
RESULTS_TABLE = [
    ("body", "20000.", 20000, 4, 50, {}, None, ["lateral_contrast"]),
    ("cell", "2000.", 2000, 4, 50, {}, None, ["lateral_contrast"]),
    ("fault", "20000.", 20000, 4, 50, {}, None, ["lateral_contrast"]),
    ("layered", "5000.", 5000, 2, 0, {}, None, []),        # sub-steps 0: the default count
    ("raised_zone", "10000.", 10000, 2, 50, {}, None, ["cell_peclet"]),
    ("body", "3000.", 3000, 0, 7, {}, None, ["lateral_contrast"]),  # 0 intervals means 1; 7 sub-steps mean 20
    ("body", "12345.6", 12345.6, 3, 40, {"open_top": 1, "permeability": 1.25}, [(15, 5), (5, 5)],
     ["lateral_contrast", "cell_peclet", "temperature_bounds"]),
    ("cell", "500.", 500, 5, 30, {"permeability": 0}, None, ["lateral_contrast"]),  # no flow
    ("raised_zone", "8000.", 8000, 1, 200, {"layer2.conductivity": 9.5,
                                            "base_temperature_c": 310}, None, ["cell_peclet"]),
    # Sub-steps of 100,000 years; a flow too strong for the grid, whose temperatures leave
    # their bounds.
    ("layered", "2000000.", 2000000, 1, 20, {}, None, ["long_substeps"]),
    ("raised_zone", "10000.", 10000, 2, 50, {"permeability": 7}, None,
     ["cell_peclet", "temperature_bounds"]),
]


def console_notes(errors):
    """The notes the console wrote on standard error about the run: every note but those on
    how an answer was read (which quote the answer)."""
    prefix = "kaldor: note: "
    return [line[len(prefix):] for line in errors.splitlines()
            if line.startswith(prefix) and not line[len(prefix):].startswith('"')]


def changed_text(site, text, changes):
    for name, value in changes.items():
        form = site.driver.execute_script(
            "const f = window.kaldorModuleForTests.changeModel(arguments[0], arguments[1],"
            " arguments[2]); return f.ok ? f.text : 'ERROR ' + f.error;", text, name, value)
        if not check(not form.startswith("ERROR"), "changing %s: %s" % (name, form)):
            return text
        text = form
    return text


def check_results(args, site, work):
    site.open()
    site.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "createKaldorModule().then((m) => { window.kaldorModuleForTests = m; done(); });")
    for n, (example, typed, years, intervals, substeps, changes, survey, codes) in \
            enumerate(RESULTS_TABLE):
        name = "%s #%d" % (example, n + 1)
        with open(os.path.join(args.examples, example + ".dat")) as f:
            text = changed_text(site, f.read(), changes)
        folder = os.path.join(work, "results_%d" % n)
        os.makedirs(folder)
        with open(os.path.join(folder, "model.dat"), "w") as f:
            f.write(text)
        status, errors = console_run(args.kaldor, folder, "model.dat", console_answers(
            7, "model.dat", typed, intervals, substeps, survey=survey))
        if not check(status == 0, "%s: kaldor ended with %d: %s" % (name, status, errors)):
            continue
        with open(os.path.join(folder, "run.res"), newline="") as f:
            expected = f.read()
        export = subprocess.run([args.kaldor_export, "--out", "export", "run.res"], cwd=folder,
                                capture_output=True, text=True, timeout=120)
        if not check(export.returncode == 0, "%s: kaldor-export: %s" % (name, export.stderr)):
            continue
        with open(os.path.join(folder, "export", "run_summary.csv"), newline="") as f:
            expected_summary = f.read()
        answer = site.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "window.kaldor.run(arguments[0], {years: arguments[1], intervals: arguments[2],"
            "  substeps: arguments[3], survey: arguments[4]}).then((r) => done({"
            "  results: r.resultsText, times: Array.from(r.timesYr), summary: r.summaryCsv,"
            "  notes: r.notes.map((note) => [note.code, note.text]),"
            "  types: [r.timesYr, r.temperature, r.streamFunction].map((a) => a.constructor.name),"
            "  temperature: Array.from(r.temperature), psi: Array.from(r.streamFunction)}),"
            "  (e) => done({error: String(e.message)}));",
            text, years, intervals, substeps, [list(p) for p in survey] if survey else None)
        if not check("error" not in answer, "%s: window.kaldor.run failed: %s" % (name, answer.get("error"))):
            continue
        check(answer["results"] == expected,
              "%s: resultsText differs from the console program's results file" % name)
        check(answer["types"] == ["Float32Array"] * 3, "%s: field types %s" % (name, answer["types"]))
        # The page's summary rows are kaldor-export's for the console's file, and its warnings
        # the console's notes, in the console's words and order.
        check(answer["summary"] == expected_summary,
              "%s: the page's summary differs from kaldor-export's:\n%s\n%s" % (
                  name, answer["summary"], expected_summary))
        page_codes = [code for code, _ in answer["notes"]]
        page_texts = [text for _, text in answer["notes"]]
        check(page_texts == console_notes(errors),
              "%s: the page's notes %r, the console's %r" % (name, page_texts, console_notes(errors)))
        check(page_codes == codes, "%s: the notes' codes are %r, not %r" % (name, page_codes, codes))
        blocks = read_results_blocks(expected)
        check(len(answer["times"]) == len(blocks) and
              len(answer["temperature"]) == len(blocks) * CELLS and
              len(answer["psi"]) == len(blocks) * CELLS,
              "%s: %d times, %d temperatures, %d stream-function values for %d intervals" % (
                  name, len(answer["times"]), len(answer["temperature"]), len(answer["psi"]),
                  len(blocks)))
        for k, (time_years, temperature, psi) in enumerate(blocks):
            check(abs(answer["times"][k] - time_years) <= 0.05,
                  "%s: interval %d at %s years, the file says %s" % (
                      name, k + 1, answer["times"][k], time_years))
            # The file rounds to 2 and 4 decimals: the run's own values lie within half a
            # unit of the last digit, node by node in the file's order.
            t = answer["temperature"][k * CELLS:(k + 1) * CELLS]
            p = answer["psi"][k * CELLS:(k + 1) * CELLS]
            worst_t = max(abs(a - b) for a, b in zip(t, temperature))
            worst_p = max(abs(a - b) for a, b in zip(p, psi))
            check(worst_t <= 0.0051 and worst_p <= 0.000051,
                  "%s: interval %d's fields are %g C and %g cm2/s from the file's" % (
                      name, k + 1, worst_t, worst_p))

    # Refused as the console refuses: the reason comes back.
    with open(os.path.join(args.examples, "body.dat")) as f:
        body = f.read()
    for text, options, words in [
            (body, {"years": 0, "intervals": 4, "substeps": 50}, "total time"),
            (body, {"years": 1000, "intervals": 1000, "substeps": 50}, "999 intervals"),
            (body, {"years": 1000, "intervals": 2, "substeps": 50, "survey": [[40, 5]]},
             "outside the section"),
            ("  1.000  2.000\n   0\n", {"years": 10, "intervals": 1, "substeps": 20}, "layers")]:
        error = site.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "window.kaldor.run(arguments[0], arguments[1]).then(() => done('resolved'),"
            " (e) => done(String(e.message)));", text, options)
        check(error != "resolved" and words in error,
              "a refused run %r: %r does not name %r" % (options, error, words))
    errors = site.console_errors()
    check(not errors, "console errors: %s" % errors)


def canvas_png(site, element_id):
    return site.driver.find_element("id", element_id).screenshot_as_png


def differing_pixels(png_a, png_b):
    """The fraction of pixels that differ between two screenshots of the same size."""
    import numpy
    import matplotlib.image as image
    a = image.imread(io.BytesIO(png_a), format="png")
    b = image.imread(io.BytesIO(png_b), format="png")
    if a.shape != b.shape:
        return 1.0
    return float(numpy.mean(numpy.any(numpy.abs(a - b) > 1e-3, axis=-1)))


def press(driver, key):
    """A key pressed on the keyboard, going to whatever has the focus."""
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(driver).send_keys(key).perform()


def run_page_to_end(site, what):
    from selenium.webdriver.common.keys import Keys
    site.driver.execute_script("document.getElementById('run').focus();")
    press(site.driver, Keys.ENTER)
    return wait_for(site, "document.getElementById('status').textContent.includes('Run complete')",
                    what)


def check_page(args, site, work):
    from selenium.webdriver.common.keys import Keys
    site.open()
    driver = site.driver
    check(driver.execute_script("return document.getElementById('model-name').textContent") ==
          "body.dat", "the page did not open the body example")

    # Every control is reached with the Tab key.
    reached = set()
    driver.execute_script("document.activeElement.blur(); window.focus();")
    for _ in range(130):
        press(driver, Keys.TAB)
        reached.add(driver.execute_script(
            "const e = document.activeElement; return e.id || e.name || e.tagName;"))
    for wanted in ["example", "model-file", "years", "intervals", "substeps", "survey", "run", "step",
                   "reset", "p-permeability", "p-permeability-value", "p-base_temperature_c",
                   "p-body-temperature_c", "p-layer1-conductivity", "p-open_top", "flow",
                   "p-permeability-none", "p-layer1-base_km-value", "p-fluid-viscosity-value",
                   "p-body-corner1-x_km-value", "p-body-corner4-z_km-value",
                   "experiment-onset", "scale-widen", "scale-lock", "download-model",
                   "download-png", "copy-link"]:
        check(wanted in reached, "the Tab key never reaches %s (reached %s)" % (wanted, sorted(reached)))

    # Each control says what it is (the table of parameter texts' sentence) and why it
    # matters here; the run's numbers theirs from the table of quantities.
    for element_id, words in [
            ("p-permeability-help", ["Permeability of the whole section", "Rayleigh number"]),
            ("p-base_temperature_c-help", ["Temperature at the base", "heat flowing into the base"]),
            ("p-fluid-viscosity-help", ["Viscosity of the pore fluid", "Pa s"]),
            ("p-body-conductivity-help", ["Thermal conductivity of the body", "W/(m K)"]),
            ("p-sides-help", ["ticked", "left and right edges"]),
            ("rayleigh-help", ["buoyancy", "about 10"])]:
        shown = driver.execute_script(
            "const e = document.getElementById(arguments[0]); return e ? e.textContent : null;",
            element_id)
        check(shown is not None and all(w.lower() in shown.lower() for w in words),
              "%s says %r, not %r" % (element_id, shown, words))

    # Step runs one interval, Reset goes back to the initial state, Pause stops a run after
    # the interval under way.
    status_js = "document.getElementById('status').textContent"
    driver.find_element("id", "step").click()
    wait_for(site, status_js + ".startsWith('Interval 1 of 4')", "one interval after Step")
    driver.find_element("id", "step").click()
    wait_for(site, status_js + ".startsWith('Interval 2 of 4')", "two intervals after two Steps")
    driver.find_element("id", "reset").click()
    check(driver.execute_script("return " + status_js).startswith("The initial state"),
          "Reset did not go back to the initial state")
    intervals = driver.find_element("id", "intervals")
    intervals.clear()
    intervals.send_keys("400" + Keys.TAB)
    driver.find_element("id", "run").click()
    wait_for(site, status_js + ".startsWith('Interval ')", "the first interval of a long run")
    # A control moved during the run starts it again with the changed model.
    driver.execute_script("document.getElementById('p-base_temperature_c').focus();")
    press(driver, Keys.ARROW_RIGHT)
    check(driver.execute_script("return document.getElementById('run').disabled"),
          "the run stopped when a control moved")
    wait_for(site, status_js + ".startsWith('Interval ')", "the run started again")
    check(driver.find_element("id", "p-base_temperature_c-value").get_attribute("value") == "201",
          "the base temperature did not move to 201")
    driver.find_element("id", "pause").click()
    wait_for(site, "!document.getElementById('run').disabled", "the run to pause")
    shown = driver.execute_script("return " + status_js)
    time.sleep(0.5)
    check(driver.execute_script("return " + status_js) == shown and "of 400" in shown and
          "complete" not in shown, "Pause did not stop the run: %r" % shown)
    intervals.clear()
    intervals.send_keys("4" + Keys.TAB)
    driver.execute_script("document.getElementById('p-base_temperature_c').focus();")
    press(driver, Keys.ARROW_LEFT)

    # The example's run, and its picture.
    rayleigh_before = float(driver.find_element("id", "rayleigh").text)
    run_page_to_end(site, "the body example's run")
    picture_before = canvas_png(site, "section")

    # The permeability slider moved with the keyboard: the Rayleigh number follows it.
    slider = driver.find_element("id", "p-permeability")
    driver.execute_script("arguments[0].focus();", slider)
    # The slider holds the power of ten: 20 steps of a hundredth of a decade from 0.30.
    for _ in range(20):
        press(driver, Keys.ARROW_RIGHT)
    check(abs(float(slider.get_attribute("value")) - (-0.32)) < 1e-9,
          "20 steps right from 10^-0.52 gave 10^%s" % slider.get_attribute("value"))
    permeability = float(driver.find_element("id", "p-permeability-value").get_attribute("value"))
    check(permeability == 0.48, "20 steps right from 0.30 gave %s, not 0.48" % permeability)
    rayleigh_after = float(driver.find_element("id", "rayleigh").text)
    check(abs(rayleigh_after / rayleigh_before - permeability / 0.3) < 2e-3,
          "the Rayleigh number went from %s to %s as the permeability went from 0.3 to %s" % (
              rayleigh_before, rayleigh_after, permeability))
    # The finished run is kept for comparison and the changed model runs at once.
    kept = driver.execute_script(
        "return document.getElementById('compare').hidden ? '' :"
        " document.getElementById('compare-title').textContent")
    match = re.match(r"Kept: body, permeability ([0-9.]+), .*after 20000 years", kept)
    check(match is not None and float(match.group(1)) < 0.48,
          "the finished run was not kept for comparison: %r" % kept)
    check(not driver.execute_script("return " + status_js).startswith("The initial state"),
          "a change after a finished run did not start a new run")

    run_page_to_end(site, "the run with a larger permeability")
    # Step after the end says so and goes nowhere.
    driver.find_element("id", "step").click()
    status = driver.execute_script("return " + status_js)
    check("Interval 4 of 4" in status and "Step goes no further" in status,
          "Step after the end: %r" % status)
    picture_after = canvas_png(site, "section")
    changed = differing_pixels(picture_before, picture_after)
    check(changed > 0.05, "the picture changed in only %.1f%% of its pixels" % (100 * changed))
    status = driver.execute_script("return document.getElementById('status').textContent")
    check("Interval 4 of 4: 20000 years" in status, "status after the run: %r" % status)

    # Velocity arrows instead of stream lines change the picture, not the run.
    driver.find_element("css selector", "input[name=flow][value=arrows]").click()
    arrows = canvas_png(site, "section")
    check(differing_pixels(picture_after, arrows) > 0.005, "the arrows look like the stream lines")
    legend = driver.execute_script("return document.getElementById('legend').textContent")
    check("Arrows" in legend and "cm year⁻¹" in legend,
          "the legend does not explain the arrows: %r" % legend)

    # The warnings: sub-steps so long that transients run slow (a layered section, 20
    # sub-steps of 100,000 years), and a flow too strong for the grid (the raised zone with
    # more than twice its permeability).
    from selenium.webdriver.support.ui import Select
    warnings = "document.getElementById('warnings').textContent"
    codes = ("Array.from(document.querySelectorAll('#warnings li'))"
             ".map((item) => item.dataset.code)")
    for example, years, intervals, substeps, changes, words, code in [
            ("layered", "2000000", "1", "20", {}, "Sub-steps of", "long_substeps"),
            ("raised_zone", "10000", "2", "50", {"permeability": "7"}, "cell Peclet number",
             "cell_peclet")]:
        Select(driver.find_element("id", "example")).select_by_value(example)
        wait_for(site, "document.getElementById('model-name').textContent == '%s.dat'" % example,
                 "the %s example" % example)
        for field, value in [("years", years), ("intervals", intervals), ("substeps", substeps)] + \
                [("p-%s-value" % name, value) for name, value in changes.items()]:
            # The field's text selected and typed over, as a user does (cleared alone, a
            # parameter's field goes back to the model's value, and the typing would add to it).
            element = driver.find_element("id", field)
            element.send_keys(Keys.CONTROL + "a")
            element.send_keys(value + Keys.TAB)
        driver.find_element("id", "step").click()
        wait_for(site, status_js + ".startsWith('Interval 1 of')", "the %s example's step" % example)
        shown = driver.execute_script("return " + warnings)
        check(words in shown, "%s: the warnings say %r" % (example, shown))
        shown_codes = driver.execute_script("return " + codes)
        check(code in shown_codes, "%s: the warnings carry the codes %r" % (example, shown_codes))
    Select(driver.find_element("id", "example")).select_by_value("body")
    wait_for(site, "document.getElementById('model-name').textContent == 'body.dat'",
             "the body example again")

    check_explanations(site)
    Select(driver.find_element("id", "example")).select_by_value("body")
    wait_for(site, "document.getElementById('model-name').textContent == 'body.dat'",
             "the body example again")
    check_survey_and_link(site)

    # A value the model cannot take is reported and the control goes back.
    number = driver.find_element("id", "p-body-temperature_c-value")
    number.send_keys(Keys.CONTROL + "a")
    number.send_keys("123456789" + Keys.ENTER)
    message = driver.execute_script("return document.getElementById('message').textContent")
    check("body.temperature_c" in message, "a body temperature of 123456789 gave %r" % message)
    check(number.get_attribute("value") == "500", "the refused value stayed in its field")

    check_geometry(site, os.path.join(work, "downloads"))

    # A model file that cannot be read is reported, naming its line.
    bad = os.path.join(work, "bad.dat")
    with open(bad, "w") as f:
        f.write(" 10.000  30.000  200.0  0.30  0  0\n  40\n")
    driver.find_element("id", "model-file").send_keys(bad)
    wait_for(site, "document.getElementById('message').textContent.includes('bad.dat')",
             "the report on a bad model file")
    errors = site.console_errors()
    check(not errors, "console errors: %s" % errors)


def check_geometry(site, downloads):
    """The body's shape by number and by dragging: a corner's field changes the model data
    file the page gives; a corner outside the section is refused beside its field and leaves
    the model as it was; a corner dragged moves its fields by the drag's distance in km, a
    drag the model refuses snaps back, and neither adds a survey point."""
    from selenium.webdriver.common.action_chains import ActionChains
    driver = site.driver
    driver.execute_script("for (const d of document.querySelectorAll('details.drawer'))"
                          " d.open = true;")
    original = download(site, downloads, "download-model", "body.dat").decode().splitlines()
    set_field(driver, "p-body-corner3-z_km-value", 2.5)
    changed = download(site, downloads, "download-model", "body.dat").decode().splitlines()
    check(len(changed) == len(original) and changed[7] == "  15.000  2.500" and
          [line for k, line in enumerate(changed) if k != 7] ==
          [line for k, line in enumerate(original) if k != 7],
          "corner 3 at depth 2.5 gave the model %r" % changed)
    set_field(driver, "p-body-corner4-x_km-value", 40)
    beside = page_text(driver, "p-body-corner4-x_km-error")
    check("outside the section" in beside and beside == page_text(driver, "message"),
          "a corner at x = 40 km: beside the field %r, over the section %r" % (
              beside, page_text(driver, "message")))
    check(driver.find_element("id", "p-body-corner4-x_km-value").get_attribute("value") == "18",
          "the refused corner stayed in its field")
    refused = download(site, downloads, "download-model", "body.dat").decode().splitlines()
    check(refused == changed, "the refused corner changed the model: %r" % refused)

    # Dragged: corner 3 (15, 2.5) by 20 px across and 10 px down.
    driver.execute_script("document.getElementById('section').scrollIntoView();")
    area = driver.execute_script("return window.kaldor.stats.sectionArea")
    canvas = driver.find_element("id", "section")
    size = canvas.size

    def drag(x_km, z_km, steps):
        chain = ActionChains(driver).move_to_element_with_offset(
            canvas, int(round(area["x"] + area["w"] * x_km / 30 - size["width"] / 2)),
            int(round(area["y"] + area["h"] * z_km / 10 - size["height"] / 2))).click_and_hold()
        for dx, dy in steps:
            chain = chain.move_by_offset(dx, dy)
        chain.release().perform()

    drag(15, 2.5, [(8, 4), (12, 6)])
    x = float(driver.find_element("id", "p-body-corner3-x_km-value").get_attribute("value"))
    z = float(driver.find_element("id", "p-body-corner3-z_km-value").get_attribute("value"))
    check(abs(x - (15 + 20 * 30 / area["w"])) < 0.0015 and
          abs(z - (2.5 + 10 * 10 / area["h"])) < 0.0015,
          "corner 3 dragged 20 px by 10 px (%.3f km by %.3f km) went to (%s, %s)" % (
              20 * 30 / area["w"], 10 * 10 / area["h"], x, z))
    check(not page_text(driver, "message"), "the drag was refused: %r" % page_text(driver, "message"))
    dragged = download(site, downloads, "download-model", "body.dat").decode().splitlines()
    check(dragged[7] == "%8.3f%7.3f" % (x, z), "the dragged corner's model line is %r" % dragged[7])
    # Corner 4 (18, 5) dragged past the right edge: refused, and back at 18.
    drag(18, 5, [(int(area["w"] * 13 / 30), 0)])
    check("outside the section" in page_text(driver, "message") and
          driver.find_element("id", "p-body-corner4-x_km-value").get_attribute("value") == "18",
          "a corner dragged outside the section: %r, its field %r" % (
              page_text(driver, "message"),
              driver.find_element("id", "p-body-corner4-x_km-value").get_attribute("value")))
    check(driver.find_element("id", "survey").get_attribute("value") == "",
          "a drag added a survey point")


def set_field(driver, element_id, value):
    """A value typed into a field whole, as a user selecting its text and typing does."""
    driver.execute_script(
        "const e = document.getElementById(arguments[0]); e.value = arguments[1];"
        "e.dispatchEvent(new Event('change'));", element_id, str(value))


def page_text(driver, element_id):
    return driver.execute_script("return document.getElementById(arguments[0]).textContent",
                                 element_id)


# The experiments: (button, the model it opens, words of the explanation after its run).
EXPERIMENTS = [
    ("onset", "raised_zone.dat", ["Below the onset", "close to 1"]),
    ("plume", "cell.dat", ["above the onset", "body's own heat"]),
    ("fault", "fault.dat", ["above the onset", "below 1"]),  # the base's help names the throw
    ("still", "layered.dat", ["nothing to start a flow"]),
]


def check_explanations(site):
    """Each experiment is one click away and the panel explains its run; the colour scale
    stays at the model's bounds and says where a run passes them; the no-flow box."""
    driver = site.driver
    complete = "document.getElementById('status').textContent.includes('Run complete')"
    for button, model, words in EXPERIMENTS:
        driver.execute_script("for (const d of document.querySelectorAll('details.drawer'))"
                              " d.open = true;")
        driver.find_element("id", "experiment-" + button).click()
        wait_for(site, "document.getElementById('model-name').textContent == '%s'" % model,
                 "the %s experiment's model" % button)
        wait_for(site, complete, "the %s experiment's run" % button)
        shown = page_text(driver, "explain-text")
        if button == "fault":
            check("moved down by the throw" in page_text(driver, "p-base_temperature_c-help"),
                  "the fault's base temperature does not say why its bottom row starts cooler")
        for word in words:
            check(word in shown, "%s: the explanation %r does not say %r" % (button, shown, word))
        check(page_text(driver, "experiments").count("?") >= 4,
              "the experiments do not ask their questions")
    # The onset experiment again, then a permeability too large for the grid: the scale stays
    # 0 to 250 degrees C (the base), the overshoot is said, and the first run is kept.
    driver.find_element("id", "experiment-onset").click()
    wait_for(site, "document.getElementById('model-name').textContent == 'raised_zone.dat'",
             "the onset experiment again")
    wait_for(site, complete, "the onset experiment's run")
    set_field(driver, "p-permeability-value", 7)
    wait_for(site, "parseFloat(document.getElementById('rayleigh').textContent) > 600",
             "the Rayleigh number of permeability 7")
    wait_for(site, complete, "the run with permeability 7")
    scale = driver.execute_script("return window.kaldor.stats.range")
    check(scale == {"min": 0, "max": 250}, "the colour scale is %r, not 0 to 250" % scale)
    legend = page_text(driver, "legend")
    check("0 to 250 °C (the model's bounds)" in legend and
          "Outside the colour scale" in legend and "hotter than its top" in legend,
          "the legend does not say the run passes the scale: %r" % legend)
    check("permeability 0.1," in page_text(driver, "compare-title"),
          "the first run was not kept: %r" % page_text(driver, "compare-title"))
    heads = driver.execute_script(
        "return Array.from(document.querySelectorAll('#heat-flow-table th'), (h) => h.textContent)")
    check(heads == ["Distance (km)", "Heat flow (HFU)", "Kept run (HFU)"],
          "the heat flow's table beside a kept run has the columns %r" % heads)
    check("too strong for the 31-node grid" in page_text(driver, "explain-text"),
          "the explanation does not say the grid is overrun: %r" % page_text(driver, "explain-text"))
    driver.find_element("id", "scale-widen").click()
    scale = driver.execute_script("return window.kaldor.stats.range")
    check(scale["max"] > 250, "widening the scale left it at %r" % scale)
    driver.find_element("id", "scale-widen").click()
    driver.find_element("id", "scale-lock").click()
    set_field(driver, "p-base_temperature_c-value", 300)
    wait_for(site, complete, "the run with a base at 300 degrees C")
    scale = driver.execute_script("return window.kaldor.stats.range")
    check(scale == {"min": 0, "max": 250}, "the locked scale moved to %r" % scale)
    driver.find_element("id", "scale-lock").click()
    scale = driver.execute_script("return window.kaldor.stats.range")
    check(scale == {"min": 0, "max": 300}, "unlocked, the scale is %r, not 0 to 300" % scale)
    # No flow: permeability 0, Rayleigh 0, conduction alone.
    driver.find_element("id", "p-permeability-none").click()
    wait_for(site, "document.getElementById('rayleigh').textContent == '0'",
             "a Rayleigh number of 0 with no flow")
    check(page_text(driver, "explain-text").startswith("Conduction only"),
          "no flow: %r" % page_text(driver, "explain-text"))


def check_survey_and_link(site):
    """A survey point clicked at the middle of the body section, its mark and its history;
    the charts' tables; a link that reopens the set-up."""
    from selenium.webdriver.common.action_chains import ActionChains
    driver = site.driver
    complete = "document.getElementById('status').textContent.includes('Run complete')"
    driver.execute_script("document.getElementById('section').scrollIntoView();")
    area = driver.execute_script("return window.kaldor.stats.sectionArea")
    canvas = driver.find_element("id", "section")
    size = canvas.size
    ActionChains(driver).move_to_element_with_offset(
        canvas, int(area["x"] + area["w"] / 2 - size["width"] / 2),
        int(area["y"] + area["h"] / 2 - size["height"] / 2)).click().perform()
    survey = driver.find_element("id", "survey").get_attribute("value")
    numbers = [float(v) for v in survey.split()]
    check(len(numbers) == 2 and abs(numbers[0] - 15) < 0.3 and abs(numbers[1] - 5) < 0.3,
          "a click at the middle of the section gave the survey point %r" % survey)
    run_page_to_end(site, "the run with a clicked survey point")
    check("survey points" in page_text(driver, "legend"), "the legend does not name the marks")
    rows = driver.execute_script(
        "return Array.from(document.querySelectorAll('#history-table tbody tr'),"
        " (r) => Array.from(r.cells, (c) => c.textContent));")
    check(not driver.execute_script("return document.getElementById('history-figure').hidden") and
          len(rows) == 5 and rows[0][0] == "0" and rows[-1][0] == "20000",
          "the survey point's history table: %r" % rows)
    if len(rows) == 5:
        check(float(rows[0][1]) > 400, "the survey point in the body starts at %s C" % rows[0][1])
    nusselt = driver.execute_script(
        "return document.querySelectorAll('#nusselt-table tbody tr').length")
    check(nusselt == 4, "the Nusselt chart's table has %d rows for 4 intervals" % nusselt)
    # The link: the set-up in the address, reopened in a fresh page.
    set_field(driver, "p-permeability-value", 0.45)
    set_field(driver, "years", 15000)
    driver.find_element("id", "copy-link").click()
    link = driver.current_url
    check("#" in link and "model=" in link, "the link %r holds no set-up" % link)
    rayleigh = page_text(driver, "rayleigh")
    driver.get("about:blank")
    driver.get(link)
    driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const wait = () => window.kaldor ? window.kaldor.ready.then(() => done(true))"
        "                                 : setTimeout(wait, 50);"
        "wait();")
    check(page_text(driver, "model-name") == "body.dat (from a link)",
          "the link opened %r" % page_text(driver, "model-name"))
    for field, wanted in [("years", "15000"), ("intervals", "4"), ("substeps", "50"),
                          ("survey", survey), ("p-permeability-value", "0.45")]:
        got = driver.find_element("id", field).get_attribute("value")
        check(got == wanted, "the link's %s is %r, not %r" % (field, got, wanted))
    check(page_text(driver, "rayleigh") == rayleigh, "the link's Rayleigh number differs")
    # A link whose model cannot be read says so and opens the first example.
    driver.get("about:blank")
    driver.get(link.split("#")[0] + "#model=%20%20garbage")
    driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const wait = () => window.kaldor ? window.kaldor.ready.then(() => done(true))"
        "                                 : setTimeout(wait, 50);"
        "wait();")
    check("link's model could not be opened" in page_text(driver, "message") and
          page_text(driver, "model-name") == "body.dat",
          "a bad link: %r, %r" % (page_text(driver, "message"), page_text(driver, "model-name")))
    driver.get(link.split("#")[0])
    site.open()


def download(site, folder, button_id, name):
    path = os.path.join(folder, name)
    if os.path.exists(path):
        os.remove(path)
    site.driver.find_element("id", button_id).click()
    end = time.time() + 60
    while time.time() < end:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            with open(path, "rb") as f:
                return f.read()
        time.sleep(0.1)
    check(False, "%s was not downloaded (the folder holds %s)" % (name, os.listdir(folder)))
    return b""


def check_downloads(args, site, work, downloads):
    from selenium.webdriver.support.ui import Select
    survey = [(15, 5), (5, 5)]
    folder = os.path.join(work, "console")
    os.makedirs(folder)
    shutil.copy(os.path.join(args.examples, "body.dat"), folder)
    status, errors = console_run(args.kaldor, folder, "body.dat", console_answers(
        99, "body.dat", "20000.", 4, 50, flow_plots="1", heat_flow="1", survey=survey,
        results="body.res"))
    check(status == 0, "kaldor ended with %d: %s" % (status, errors))
    export = subprocess.run([args.kaldor_export, "--out", "export", "body.res"], cwd=folder,
                            capture_output=True, text=True, timeout=120)
    check(export.returncode == 0, "kaldor-export: %s" % export.stderr)

    site.open()
    driver = site.driver
    driver.find_element("id", "survey").send_keys("15 5; 5 5")
    run_page_to_end(site, "the body example's run with survey points")

    def same(name, got, expected_path):
        with open(expected_path, "rb") as f:
            expected = f.read()
        check(got == expected, "%s: the download (%d bytes) differs from %s (%d bytes)" % (
            name, len(got), expected_path, len(expected)))

    same("results file", download(site, downloads, "download-results", "body.res"),
         os.path.join(folder, "body.res"))
    same("summary", download(site, downloads, "download-summary", "body_summary.csv"),
         os.path.join(folder, "export", "body_summary.csv"))
    for kind, interval, number in [("temperatures", 1, 1), ("streamlines", 2, 6),
                                   ("velocities", 3, 11), ("heatflow", 4, 16),
                                   ("history", 4, 17)]:
        Select(driver.find_element("id", "page-kind")).select_by_value(kind)
        Select(driver.find_element("id", "page-interval")).select_by_value(str(interval))
        name = "body_%03d_%s.svg" % (number, kind)
        same(name, download(site, downloads, "download-page", name), os.path.join(folder, name))

    # The live picture with its title: a PNG as tall as the section and its title line, an
    # SVG that names it.
    import xml.etree.ElementTree as ElementTree
    import matplotlib.image as image
    height = driver.execute_script("return document.getElementById('section').clientHeight")
    png = download(site, downloads, "download-png", "body_section_20000yr.png")
    check(png.startswith(b"\x89PNG\r\n\x1a\n"), "the picture is not a PNG")
    if png:
        rows = image.imread(io.BytesIO(png), format="png").shape[0]
        check(rows == height + 30, "the PNG is %d pixels tall, not %d" % (rows, height + 30))
    svg = download(site, downloads, "download-svg", "body_section_20000yr.svg")
    try:
        root = ElementTree.fromstring(svg)
        title = root.find("{http://www.w3.org/2000/svg}title")
        check(root.tag == "{http://www.w3.org/2000/svg}svg" and title is not None and
              title.text.startswith("KALDOR: body, after 20000 years"),
              "the SVG's title is %r" % (title.text if title is not None else None))
        # Its lines and labels are vectors; the colour map alone is an image.
        texts = ["".join(t.itertext()) for t in root.iter("{http://www.w3.org/2000/svg}text")]
        paths = list(root.iter("{http://www.w3.org/2000/svg}path"))
        images = list(root.iter("{http://www.w3.org/2000/svg}image"))
        check("Distance across the section (km)" in texts and "Temperature (°C)" in texts and
              "200°" in texts and len(paths) > 10 and len(images) == 1,
              "the SVG holds %d texts (%r...), %d paths and %d images" % (
                  len(texts), texts[:6], len(paths), len(images)))
    except ElementTree.ParseError as e:
        check(False, "the SVG does not parse: %s" % e)

    # The model data file as changed on the page: the console program reads it and writes
    # the page's own results file.
    set_field(driver, "p-permeability-value", 0.75)
    set_field(driver, "p-body-corner1-z_km-value", 7.5)
    wait_for(site, "document.getElementById('status').textContent.includes('Run complete')",
             "the run with permeability 0.75 and the body's corner 1 at 7.5 km")
    model = download(site, downloads, "download-model", "body.dat")
    results = download(site, downloads, "download-results", "body.res")
    with open(os.path.join(args.examples, "body.dat"), "rb") as f:
        original = f.read()
    check(model != original and b" 0.75 " in model.splitlines()[0],
          "the downloaded model does not hold the changed permeability: %r" % model[:80])
    check(model.splitlines()[5:6] == [b"  15.000  7.500"],
          "the downloaded model does not hold the moved corner 1: %r" % model.splitlines()[5:6])
    changed = os.path.join(work, "changed")
    os.makedirs(changed)
    with open(os.path.join(changed, "body.dat"), "wb") as f:
        f.write(model)
    status, errors = console_run(args.kaldor, changed, "body.dat", console_answers(
        7, "body.dat", "20000.", 4, 50, survey=survey, results="run.res"))
    if check(status == 0, "kaldor on the downloaded model ended with %d: %s" % (status, errors)):
        with open(os.path.join(changed, "run.res"), "rb") as f:
            check(f.read() == results,
                  "the console's run of the downloaded model differs from the page's results")
    errors = site.console_errors()
    check(not errors, "console errors: %s" % errors)


# ---- Layout ----

# Every visible element's box against the viewport's sides, and every pair of visible text
# line boxes (from different text nodes) that overlap by more than a pixel each way.
LAYOUT_JS = """
const width = document.documentElement.clientWidth;
const visible = (e) => {
  if (e.checkVisibility && !e.checkVisibility({checkVisibilityCSS: true})) return false;
  const style = getComputedStyle(e);
  if (style.visibility === 'hidden' || style.display === 'none') return false;
  const r = e.getBoundingClientRect();
  return r.width > 0 && r.height > 0;
};
const outside = [];
for (const e of document.body.querySelectorAll('*')) {
  if (!visible(e)) continue;
  const r = e.getBoundingClientRect();
  if (r.left < -0.5 || r.right > width + 0.5) {
    outside.push(`${e.tagName}#${e.id}.${e.className} [${Math.round(r.left)}, ${Math.round(r.right)}]`);
  }
}
const boxes = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  if (!node.textContent.trim() || !node.parentElement || !visible(node.parentElement)) continue;
  if (node.parentElement.closest('select, option, script, style')) continue;
  const range = document.createRange();
  range.selectNodeContents(node);
  for (const r of range.getClientRects()) {
    if (r.width > 0 && r.height > 0) boxes.push([r.left, r.top, r.right, r.bottom, node]);
  }
}
const overlapping = [];
for (let a = 0; a < boxes.length; a++) {
  for (let b = a + 1; b < boxes.length; b++) {
    const p = boxes[a], q = boxes[b];
    if (p[4] === q[4]) continue;
    if (Math.min(p[2], q[2]) - Math.max(p[0], q[0]) > 1 &&
        Math.min(p[3], q[3]) - Math.max(p[1], q[1]) > 1) {
      overlapping.push(`"${p[4].textContent.trim().slice(0, 30)}" and "${q[4].textContent.trim().slice(0, 30)}"`);
    }
  }
}
const canvases = [];
for (const [id, labels] of Object.entries(window.kaldor.labelBoxes)) {
  const canvas = document.getElementById(id);
  if (!canvas || !visible(canvas)) continue;
  const w = canvas.clientWidth, h = canvas.clientHeight;
  labels.forEach((p, a) => {
    if (p[0] < -0.5 || p[1] < -0.5 || p[2] > w + 0.5 || p[3] > h + 0.5) {
      canvases.push(`${id}: a label at [${p.map(Math.round)}] leaves the ${w} x ${h} canvas`);
    }
    labels.slice(a + 1).forEach((q) => {
      if (p[0] < q[2] && q[0] < p[2] && p[1] < q[3] && q[1] < p[3]) {
        canvases.push(`${id}: labels at [${p.map(Math.round)}] and [${q.map(Math.round)}] overlap`);
      }
    });
  });
}
return {outside, overlapping, canvases, width, scrollWidth: document.documentElement.scrollWidth};
"""

# Ticks for axes of every kind: (min, max, pixels, wanted, label width in px per character).
TICK_CASES = [
    (0, 20000, 230, 6, 7.5),      # a time axis on a phone: "20000" labels
    (0, 1020000, 300, 5, 7.5),    # a long run's years on a half-width chart
    (0, 30, 180, 8, 7.5),         # kilometres across a narrow section
    (0, 2000000, 900, 12, 7.5),   # a wide chart wanting many ticks
    (-3.5, 4.25, 120, 4, 12),     # a short vertical axis measured by line height
    (0, 0.004, 400, 6, 7.5),      # small values
]


def check_layout(args, site, work):
    from selenium.webdriver.common.keys import Keys
    driver = site.driver
    shots = os.environ.get("KALDOR_WEB_SCREENSHOTS")
    for width, height in [(360, 640), (390, 844), (768, 1024), (1366, 768)]:
        name = "%d x %d" % (width, height)
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        site.open()
        survey = driver.find_element("id", "survey")
        survey.send_keys("15 5; 5 5" + Keys.TAB)
        run_page_to_end(site, "the body example's run at " + name)
        found = driver.execute_script(LAYOUT_JS)
        check(not found["outside"], "%s: elements past the viewport's sides: %s" % (
            name, found["outside"][:8]))
        check(found["scrollWidth"] <= found["width"],
              "%s: the page scrolls sideways (%d px wide)" % (name, found["scrollWidth"]))
        check(not found["overlapping"], "%s: text overlaps: %s" % (name, found["overlapping"][:8]))
        check(not found["canvases"], "%s: %s" % (name, found["canvases"][:8]))
        # The section and the charts take the width they are given, whatever the screen.
        section = driver.execute_script(
            "return document.getElementById('section').getBoundingClientRect().width")
        check(section >= min(width, 1366 - 360) * 0.85,
              "%s: the section is only %d px wide" % (name, section))
        if shots:
            os.makedirs(shots, exist_ok=True)
            full = driver.execute_script("return document.documentElement.scrollHeight")
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": min(full, 6000), "deviceScaleFactor": 1,
                "mobile": False})
            time.sleep(0.5)
            driver.save_screenshot(os.path.join(shots, "layout_%dx%d.png" % (width, height)))
    # The ticks' labels keep apart on axes of every kind.
    for lo, hi, pixels, wanted, per_char in TICK_CASES:
        values = driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "import('./ticks.js').then((t) => done(t.fittingTicks(arguments[0], arguments[1],"
            " arguments[2], arguments[3], (v) => String(v).length * arguments[4], 8)));",
            lo, hi, pixels, wanted, per_char)
        check(len(values) >= 2, "ticks from %s to %s over %d px: %r" % (lo, hi, pixels, values))
        if len(values) >= 2:
            spacing = pixels * (values[1] - values[0]) / (hi - lo)
            widest = max(len(str(v)) for v in values) * per_char
            check(widest + 8 <= spacing + 1e-9,
                  "ticks from %s to %s over %d px: %r, %.0f px apart for labels %.0f px wide" % (
                      lo, hi, pixels, values, spacing, widest))
    errors = site.console_errors()
    check(not errors, "console errors: %s" % errors)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", required=True,
                        choices=["results", "page", "downloads", "layout"])
    parser.add_argument("--site", required=True)
    parser.add_argument("--kaldor", required=True)
    parser.add_argument("--kaldor-export", required=True)
    parser.add_argument("--examples", required=True)
    args = parser.parse_args()
    for name in ("site", "kaldor", "kaldor_export", "examples"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    for program in (args.kaldor, args.kaldor_export):
        if not os.access(program, os.X_OK):
            sys.exit("page_test: %s is missing: build the program first (make build)" % program)
    work = tempfile.mkdtemp(prefix="kaldor_web_test_")
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    site = Site(args.site, downloads)
    try:
        if args.check == "results":
            check_results(args, site, work)
        elif args.check == "page":
            check_page(args, site, work)
        elif args.check == "layout":
            check_layout(args, site, work)
        else:
            check_downloads(args, site, work, downloads)
    finally:
        site.close()
        shutil.rmtree(work, ignore_errors=True)
    if failures.messages:
        print("page_test --check %s: %d failure(s)" % (args.check, len(failures.messages)))
        sys.exit(1)
    print("page_test --check %s: passed" % args.check)


if __name__ == "__main__":
    main()
