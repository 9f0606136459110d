// The page: a model picked from the examples or opened from a file, its main parameters as
// controls, runs made in a Web Worker interval by interval and drawn after each one, and the
// downloads. The model is kept as the text of its model data file; every control changes
// one named parameter of it through the module, which also checks it and gives the Rayleigh
// number, so the page never works the model's numbers out itself.
import { drawChart, SERIES_COLOURS } from './charts.js';
import { RunWorker, run } from './kaldor_api.js';
import { drawSection, formatNumber, sectionHeight } from './section_view.js';

const $ = (id) => document.getElementById(id);

// The controls the page offers, for the parameters the model has. Units are the model data
// file's; the range is where the slider starts (a value outside it widens it).
const CONTROLS = [
  { name: 'permeability', label: 'Permeability', unit: '× 10⁻¹¹ cm²', min: 0, max: 10, step: 0.01,
    note: (v) => `${powerOfTen(v * 1e-15)} m²` },
  { name: 'base_temperature_c', label: 'Temperature at the base', unit: '°C', min: 0, max: 1000,
    step: 1 },
  { name: 'body.temperature_c', label: 'Body temperature', unit: '°C', min: 0, max: 1500, step: 1 },
  { name: 'body.conductivity', label: 'Body conductivity', unit: 'mcal/(cm s °C)', min: 1,
    max: 20, step: 0.1, note: (v) => `${(v * 0.4184).toFixed(2)} W/(m K)` },
  { pattern: /^layer(\d+)\.conductivity$/, label: (m) => `Layer ${m[1]} conductivity`,
    unit: 'mcal/(cm s °C)', min: 1, max: 20, step: 0.1,
    note: (v) => `${(v * 0.4184).toFixed(2)} W/(m K)` },
  { name: 'depth_km', label: 'Section depth', unit: 'km', min: 1, max: 30, step: 0.1 },
  { name: 'width_km', label: 'Section width', unit: 'km', min: 1, max: 100, step: 0.1 },
  { name: 'open_top', label: 'Fluid may cross the top surface', checkbox: true },
  // The model's options (docs/model.md): unticked is the classic rule.
  { name: 'contact_rule', label: 'Conserving contact rule beside bodies and faults',
    checkbox: true },
  { name: 'sides', label: 'Insulated sides', checkbox: true },
  { name: 'surface_heat_flow', label: 'Surface heat flow that reads a thin top layer',
    checkbox: true },
];

const PAGE_KINDS = [
  ['temperatures', 'Isotherms'],
  ['streamlines', 'Stream lines'],
  ['velocities', 'Velocities'],
  ['heatflow', 'Surface heat flow'],
  ['history', 'Temperature history'],
];

const state = {
  module: null,
  text: '',
  form: null,
  stem: 'model',
  worker: null,
  begun: false,
  running: false,
  finished: false,
  hasHistory: false,
  generation: 0,
  intervalCount: 0,
  runToken: 0,
  initial: null,
  intervals: [],
  notes: [],
  conductiveHeatFlow: 0,
  quantities: {},
  range: { min: 0, max: 100 },
  flow: 'streamlines',
};

const stats = { redrawMs: [], intervalMs: [] };
let resolveReady;
window.kaldor = {
  run,
  stats,
  ready: new Promise((resolve) => { resolveReady = resolve; }),
};

// A number as m × 10ⁿ with superscript digits.
function powerOfTen(value) {
  if (value === 0) return '0';
  const exponent = Math.floor(Math.log10(Math.abs(value)));
  const mantissa = value / Math.pow(10, exponent);
  const superscript = String(exponent).replace(/[-0-9]/g, (c) => '⁻⁰¹²³⁴⁵⁶⁷⁸⁹'['-0123456789'.indexOf(c)]);
  return `${Number(mantissa.toPrecision(3))} × 10${superscript}`;
}

function showMessage(text) {
  $('message').textContent = text || '';
  $('message').hidden = !text;
}

// The total time as typed at the console: without a decimal point the last digit is the
// tenths (the examples' answers files are written that way).
function typedYears(text) {
  const t = String(text).trim();
  return t.includes('.') ? Number(t) : Number(t) / 10;
}

// ---- The model and its controls ----

// The control of a parameter, with its place in the list; null for a parameter the page
// offers no control for.
function controlFor(name) {
  for (const [order, c] of CONTROLS.entries()) {
    if (c.name === name) return { ...c, order };
    if (c.pattern) {
      const m = name.match(c.pattern);
      if (m) return { ...c, label: c.label(m), order };
    }
  }
  return null;
}

function inputId(name) {
  return `p-${name.replace(/\./g, '-')}`;
}

function buildControls() {
  const holder = $('parameters');
  holder.textContent = '';
  const wanted = state.form.parameters
    .map((p) => ({ p, c: controlFor(p.name) }))
    .filter((x) => x.c)
    .sort((a, b) => a.c.order - b.c.order);
  for (const { p, c } of wanted) {
    const id = inputId(p.name);
    const box = document.createElement('div');
    box.className = 'control';
    if (c.checkbox) {
      box.innerHTML = `<label class="check"><input type="checkbox" id="${id}"> ${c.label}</label>`;
      const input = box.querySelector('input');
      input.checked = p.value === 1;
      input.addEventListener('change', () => changeParameter(p.name, input.checked ? 1 : 0));
      holder.appendChild(box);
      continue;
    }
    const min = Math.min(c.min, p.value);
    const max = Math.max(c.max, Math.ceil(p.value * 2));
    box.innerHTML =
      `<div class="title"><label for="${id}">${c.label} <span class="unit">${c.unit}</span></label>` +
      `<span class="range">${formatNumber(min)}–${formatNumber(max)}</span></div>` +
      `<div class="inputs"><input type="range" id="${id}" min="${min}" max="${max}" step="${c.step}">` +
      `<input type="number" id="${id}-value" min="${min}" max="${max}" step="${c.step}" ` +
      `aria-label="${c.label} (${c.unit})"><span class="si" id="${id}-note"></span></div>`;
    const slider = box.querySelector('input[type=range]');
    const number = box.querySelector('input[type=number]');
    slider.value = p.value;
    number.value = roundTo(p.value, c.step);
    const note = box.querySelector('.si');
    if (c.note) note.textContent = c.note(p.value);
    slider.addEventListener('input', () => {
      number.value = slider.value;
      if (c.note) note.textContent = c.note(Number(slider.value));
      changeParameter(p.name, Number(slider.value));
    });
    number.addEventListener('change', () => {
      if (number.value === '' || !Number.isFinite(Number(number.value))) {
        showControlValues();
        return;
      }
      slider.value = number.value;
      if (c.note) note.textContent = c.note(Number(number.value));
      changeParameter(p.name, Number(number.value));
    });
    holder.appendChild(box);
  }
}

function roundTo(value, step) {
  const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  return Number(value.toFixed(decimals));
}

// The controls show the model's values again (after a value the model refused).
function showControlValues() {
  for (const p of state.form.parameters) {
    const c = controlFor(p.name);
    if (!c) continue;
    const input = $(inputId(p.name));
    if (!input) continue;
    if (c.checkbox) {
      input.checked = p.value === 1;
    } else {
      input.value = p.value;
      $(`${inputId(p.name)}-value`).value = roundTo(p.value, c.step);
      if (c.note) $(`${inputId(p.name)}-note`).textContent = c.note(p.value);
    }
  }
}

function showRayleigh() {
  $('rayleigh').textContent = formatNumber(Number(state.form.rayleigh.toPrecision(4)));
}

// A model read from text (an example or a file the student opened).
function setModel(text, source, stem) {
  const form = state.module.describeModel(text, source);
  if (!form.ok) {
    showMessage(form.error);
    return false;
  }
  showMessage('');
  state.form = form;
  state.text = form.text;
  state.stem = stem;
  $('model-name').textContent = source;
  buildControls();
  showRayleigh();
  resetRun();
  return true;
}

function changeParameter(name, value) {
  const form = state.module.changeModel(state.text, name, value);
  if (!form.ok) {
    showMessage(form.error);
    showControlValues();
    return;
  }
  showMessage('');
  state.form = form;
  state.text = form.text;
  showRayleigh();
  const wasRunning = state.running;
  resetRun();
  if (wasRunning) startRun();
}

// ---- Runs ----

function runRequest() {
  const survey = [];
  const text = $('survey').value.trim();
  if (text) {
    for (const part of text.split(';')) {
      const numbers = part.trim().split(/[\s,]+/).filter((s) => s).map(Number);
      if (numbers.length !== 2 || !numbers.every(Number.isFinite)) {
        throw new Error(`survey point "${part.trim()}": give x and z in km, such as 15 5`);
      }
      survey.push(numbers[0], numbers[1]);
    }
  }
  return {
    text: state.text,
    years: Number($('years').value),
    intervals: Number($('intervals').value),
    substeps: Number($('substeps').value),
    survey,
  };
}

// The initial state of the model as it stands, for the picture before a run.
function preview() {
  const pageRun = new state.module.PageRun();
  try {
    const error = pageRun.begin(state.text, 1, 1, 20, []);
    if (error) {
      showMessage(error);
      return null;
    }
    return pageRun.initialState();
  } finally {
    pageRun.delete();
  }
}

function rangeOf(fields) {
  let min = 0;
  let max = 0;
  for (const t of fields.temperature) {
    if (!Number.isFinite(t)) continue;
    min = Math.min(min, t);
    max = Math.max(max, t);
  }
  if (max - min < 1) max = min + 1;
  return { min, max };
}

// Stops the run (ending the worker if it is in the middle of an interval) and shows the
// model's initial state.
function resetRun() {
  state.generation++;
  state.runToken++;
  state.running = false;
  if (state.worker && state.worker.busy()) {
    state.worker.terminate();
    state.worker = null;
  }
  if (!state.worker) state.worker = new RunWorker();
  state.begun = false;
  state.finished = false;
  state.intervals = [];
  state.notes = [];
  state.initial = preview();
  if (state.initial) state.range = rangeOf(state.initial);
  updateButtons();
  redraw();
}

async function begin() {
  let request;
  try {
    request = runRequest();
  } catch (e) {
    showMessage(e.message);
    return false;
  }
  const generation = ++state.generation;
  const answer = await state.worker.ask(Object.assign({ type: 'begin' }, request));
  if (generation !== state.generation) return false;
  if (!answer.ok) {
    showMessage(answer.error);
    return false;
  }
  showMessage('');
  state.begun = true;
  state.finished = false;
  state.hasHistory = request.survey.length > 0;
  state.intervals = [];
  state.initial = answer.initial;
  state.range = rangeOf(answer.initial);
  state.notes = answer.notes;
  state.intervalCount = answer.intervalCount;
  state.conductiveHeatFlow = answer.conductiveHeatFlow;
  redraw();
  return true;
}

async function stepOnce() {
  const generation = state.generation;
  const answer = await state.worker.ask({ type: 'step' });
  if (generation !== state.generation) return false;
  if (!answer.ok) {
    showMessage(answer.error);
    state.running = false;
    state.finished = true;
    if (answer.notes) state.notes = answer.notes;
    updateButtons();
    redraw();
    return false;
  }
  stats.intervalMs.push(answer.elapsedMs);
  state.intervals.push(answer.interval);
  state.notes = answer.notes;
  state.finished = answer.finished;
  const r = rangeOf(answer.interval.fields);
  state.range = { min: Math.min(state.range.min, r.min), max: Math.max(state.range.max, r.max) };
  redraw();
  return true;
}

// Run and Step drive the worker from a loop of their own; a loop whose token is no longer
// the current one (after a Reset or a change) leaves the page's state alone.
async function startRun() {
  if (state.running) return;
  await drive(Infinity);
}

async function stepRun() {
  if (state.running) return;
  await drive(1);
}

async function drive(intervals) {
  const token = ++state.runToken;
  state.running = true;
  updateButtons();
  try {
    if (!state.begun || state.finished) {
      if (!(await begin())) return;
    }
    const generation = state.generation;
    for (let n = 0; n < intervals; n++) {
      if (!state.running || state.finished || generation !== state.generation) break;
      if (!(await stepOnce())) break;
    }
  } catch (e) {
    if (token === state.runToken && e.message !== 'the run was stopped') showMessage(e.message);
  } finally {
    if (token === state.runToken) {
      state.running = false;
      updateButtons();
    }
  }
}

function updateButtons() {
  $('run').disabled = state.running;
  $('pause').disabled = !state.running;
  $('step').disabled = state.running;
  const done = state.intervals.length;
  for (const id of ['download-results', 'download-summary', 'download-page']) {
    $(id).disabled = done === 0 || state.running;
  }
  const select = $('page-interval');
  const previous = Number(select.value) || done;
  select.textContent = '';
  for (let k = 1; k <= done; k++) {
    const option = document.createElement('option');
    option.value = k;
    option.textContent = `${k} (${formatNumber(state.intervals[k - 1].timeYr)} years)`;
    select.appendChild(option);
  }
  if (done > 0) select.value = Math.min(previous, done);
  const historyOption = $('page-kind').querySelector('option[value=history]');
  historyOption.disabled = !(state.hasHistory && state.finished && done > 0);
}

// ---- Drawing ----

function redraw() {
  if (!state.form || !state.initial) return;
  const started = performance.now();
  const last = state.intervals[state.intervals.length - 1];
  const fields = last ? last.fields : state.initial;
  const canvas = $('section');
  const height = sectionHeight(canvas.clientWidth, state.form.widthKm, state.form.depthKm, 260, 400);
  if (canvas.clientHeight !== height) canvas.style.height = `${height}px`;
  const drawn = drawSection($('section'), {
    model: state.form,
    fields,
    range: state.range,
    flow: state.flow,
  }, (field, levels) => state.module.contourLines(field, levels));
  drawCharts();
  showStatus(last, drawn);
  showWarnings();
  stats.redrawMs.push(performance.now() - started);
}

// ---- Quantities, as the table of quantities names them ----

const SUPERSCRIPTS = { '-': '⁻', 0: '⁰', 1: '¹', 2: '²', 3: '³', 4: '⁴', 5: '⁵', 6: '⁶', 7: '⁷',
                       8: '⁸', 9: '⁹' };
const superscript = (digits) => Array.from(digits, (c) => SUPERSCRIPTS[c]).join('');

// A quantity's units as the table spells them (UDUNITS: "cm year-1", "1e-6 cal cm-2 s-1"),
// written for reading ("cm year⁻¹", "µcal cm⁻² s⁻¹"); none for a plain number.
const PREFIXES = { '1e-6': 'µ', '1e-3': 'm', '1e3': 'k' };
function unitsText(name) {
  const units = state.quantities[name]?.units ?? '';
  if (units === '1') return '';
  const words = [];
  let prefix = '';
  for (const word of units.split(' ')) {
    if (word in PREFIXES) {
      prefix = PREFIXES[word];
      continue;
    }
    const unit = /^([A-Za-z]+)(-?\d+)$/.exec(word);
    const shown = word === 'degC' ? '°C' : unit ? unit[1] + superscript(unit[2]) : word;
    words.push(prefix + shown);
    prefix = '';
  }
  return words.join(' ');
}

// A quantity's long name up to its first colon ("Nusselt number"), capitalised at will.
function quantityName(name, capital = false) {
  const text = (state.quantities[name]?.longName ?? name).split(':')[0];
  return capital ? text[0].toUpperCase() + text.slice(1) : text;
}

// "Largest fluid speed over the nodes (cm year⁻¹)", the units kept on one line.
function quantityTitle(name) {
  const units = unitsText(name).replaceAll(' ', '\u00a0');
  return units ? `${quantityName(name, true)} (${units})` : quantityName(name, true);
}

// "largest fluid speed over the nodes 1.23 cm year⁻¹".
function quantityValue(name, value) {
  const units = unitsText(name);
  return `${quantityName(name)} ${value.toFixed(2)}${units ? ` ${units}` : ''}`;
}

function drawCharts() {
  const last = state.intervals[state.intervals.length - 1];
  const width = state.form.widthKm;
  const heatSeries = [];
  if (last) {
    const x = Array.from({ length: 31 }, (_, i) => (i * width) / 30);
    heatSeries.push({ x, y: Array.from(last.heatFlow), colour: SERIES_COLOURS[0],
                      label: `after ${formatNumber(last.timeYr)} ${unitsText('time_yr')}` });
    const conductive = state.conductiveHeatFlow;
    if (conductive > 0) {
      heatSeries.push({ x: [0, width], y: [conductive, conductive], colour: SERIES_COLOURS[1],
                        dash: [6, 4], label: 'conduction alone' });
    }
  }
  drawChart($('heat-flow-chart'), {
    title: quantityTitle('surface_heat_flow_hfu'),
    xLabel: 'Distance (km)',
    xRange: [0, width],
    series: heatSeries,
    empty: 'after the first interval',
  });
  const times = state.intervals.map((iv) => iv.timeYr);
  const years = unitsText('time_yr');
  const timeLabel = years[0].toUpperCase() + years.slice(1);
  drawChart($('nusselt-chart'), {
    title: quantityTitle('nusselt'),
    xLabel: timeLabel,
    series: [{ x: times, y: state.intervals.map((iv) => iv.summary.nusselt),
               colour: SERIES_COLOURS[0], markers: true }],
    empty: 'after the first interval',
  });
  drawChart($('speed-chart'), {
    title: quantityTitle('speed_max_cm_yr'),
    xLabel: timeLabel,
    series: [{ x: times, y: state.intervals.map((iv) => iv.summary.speed_max_cm_yr),
               colour: SERIES_COLOURS[2], markers: true }],
    empty: 'after the first interval',
  });
}

function showStatus(last, drawn) {
  let status;
  if (!last) {
    status = state.begun ? 'Ready to run: the initial state.' : 'The initial state of the model.';
  } else {
    const s = last.summary;
    const count = state.intervalCount || state.intervals.length;
    status = `Interval ${last.interval} of ${count}: ${formatNumber(s.time_yr)} ` +
             `${unitsText('time_yr')}. ${quantityValue('nusselt', s.nusselt)}; ` +
             `${quantityValue('speed_max_cm_yr', s.speed_max_cm_yr)}; ` +
             `${quantityValue('surface_heat_flow_mean_hfu', s.surface_heat_flow_mean_hfu)}.`;
    if (state.finished) status += ' Run complete.';
  }
  $('status').textContent = status;
  const step = formatNumber(drawn.isothermStep);
  let legend = `Colours: temperature. White lines: isotherms every ${step} ${unitsText('temperature_C')}.`;
  if (state.flow === 'arrows') {
    legend += drawn.flow
      ? ` Arrows: the fluid's velocity, the longest ${drawn.largestSpeed.toFixed(2)} ` +
        `${unitsText('vx_cm_yr')}.`
      : ' No flow.';
  } else {
    legend += drawn.flow
      ? ' Black lines: stream lines (solid: anticlockwise cell, dashed: clockwise).'
      : ' No flow.';
  }
  if (state.form.outline.length) legend += ' Orange: the outline of the anomaly.';
  $('legend').textContent = legend;
  $('section').setAttribute('aria-label', `${status} ${legend}`);
}

// The run's notes, the console's own words (its sentence begun with a capital), each with
// its code.
function showWarnings() {
  const list = $('warnings');
  list.textContent = '';
  for (const note of state.notes) {
    const item = document.createElement('li');
    item.dataset.code = note.code;
    item.textContent = note.text[0].toUpperCase() + note.text.slice(1);
    list.appendChild(item);
  }
  list.hidden = state.notes.length === 0;
}

// ---- Downloads ----

function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function downloadFromWorker(message, name, type) {
  const answer = await state.worker.ask(message);
  if (!answer.ok) {
    showMessage(answer.error);
    return;
  }
  download(name || answer.name, answer.text ?? answer.svg, type);
}

// ---- Start ----

async function loadExamples() {
  const examples = await (await fetch('examples/index.json')).json();
  const select = $('example');
  for (const e of examples) {
    const option = document.createElement('option');
    option.value = e.name;
    option.textContent = e.name.replace(/_/g, ' ');
    select.appendChild(option);
  }
  return examples;
}

async function chooseExample(example) {
  const text = await (await fetch(`examples/${example.file}`)).text();
  if (example.years) $('years').value = typedYears(example.years);
  if (example.intervals) $('intervals').value = Number(example.intervals);
  if (example.substeps) $('substeps').value = Number(example.substeps);
  $('survey').value = '';
  setModel(text, example.file, example.name);
}

async function start() {
  for (const [value, text] of PAGE_KINDS) {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = text;
    $('page-kind').appendChild(option);
  }
  state.module = await createKaldorModule();
  state.quantities = state.module.quantities();
  const examples = await loadExamples();
  const first = examples.find((e) => e.name === 'body') || examples[0];
  $('example').value = first.name;
  await chooseExample(first);

  $('example').addEventListener('change', () => {
    const example = examples.find((e) => e.name === $('example').value);
    if (example) chooseExample(example);
  });
  $('model-file').addEventListener('change', async () => {
    const file = $('model-file').files[0];
    if (!file) return;
    const text = await file.text();
    if (setModel(text, file.name, file.name.replace(/\.[^.]*$/, '') || 'model')) {
      $('example').value = '';
    }
  });
  for (const id of ['years', 'intervals', 'substeps', 'survey']) {
    $(id).addEventListener('change', () => {
      const wasRunning = state.running;
      resetRun();
      if (wasRunning) startRun();
    });
  }
  $('run').addEventListener('click', startRun);
  $('pause').addEventListener('click', () => {
    state.running = false;
    updateButtons();
  });
  $('step').addEventListener('click', stepRun);
  $('reset').addEventListener('click', () => resetRun());
  for (const radio of document.querySelectorAll('input[name=flow]')) {
    radio.addEventListener('change', () => {
      state.flow = document.querySelector('input[name=flow]:checked').value;
      redraw();
    });
  }
  $('download-results').addEventListener('click', () =>
    downloadFromWorker({ type: 'results' }, `${state.stem}.res`, 'text/plain'));
  $('download-summary').addEventListener('click', () =>
    downloadFromWorker({ type: 'summary' }, `${state.stem}_summary.csv`, 'text/csv'));
  $('download-page').addEventListener('click', () =>
    downloadFromWorker({ type: 'page', kind: $('page-kind').value,
                         interval: Number($('page-interval').value), stem: state.stem },
                       null, 'image/svg+xml'));
  window.addEventListener('resize', redraw);
  updateButtons();
  resolveReady();
}

start().catch((e) => showMessage(`The page could not start: ${e.message}`));
