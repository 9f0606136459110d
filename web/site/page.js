// The page: a model picked from the examples or opened from a file, its main parameters as
// controls, runs made in a Web Worker interval by interval and drawn after each one, and the
// downloads. The model is kept as the text of its model data file; every control changes
// one named parameter of it through the module, which also checks it and gives the Rayleigh
// number, so the page never works the model's numbers out itself.
import { drawChart, SERIES_COLOURS } from './charts.js';
import { RunWorker, run } from './kaldor_api.js';
import { drawSection, formatNumber, sectionHeight, sectionSvg } from './section_view.js';

const $ = (id) => document.getElementById(id);

// The controls the page offers, for the parameters the model has. Units are the model data
// file's; the range is where the slider starts (a value outside it widens it). A log control
// moves through powers of ten and has a "no flow" box for 0; a numeric one is a number field
// alone. help: a plain sentence or two on why the parameter matters here, after the table of
// parameter texts' sentence on what it is (a check box's help stands alone: that sentence
// speaks of the file's numbers).
const CONDUCTIVITY_NOTE = (v) => `${(v * 0.4184).toFixed(2)} W/(m K)`;
const CONTROLS = [
  { name: 'permeability', label: 'Permeability', unit: '× 10⁻¹¹ cm²', log: true, min: 0.01,
    max: 100, step: 0.01, note: (v) => `${powerOfTen(v * 1e-15)} m²`,
    help: () => 'It says how easily the fluid moves through the pores of the rock. The ' +
      'Rayleigh number grows in proportion, so each step of ten can turn a still section ' +
      'into a convecting one.' },
  { name: 'base_temperature_c', label: 'Temperature at the base', unit: '°C', min: 0, max: 1000,
    step: 1, help: (form) => baseHelp(form) },
  { name: 'body.temperature_c', label: 'Body temperature', unit: '°C', min: 0, max: 1500, step: 1,
    help: () => 'The body then cools, by conduction and by the fluid its heat sets rising ' +
      'above it.' },
  { name: 'body.conductivity', label: 'Body conductivity', unit: 'mcal/(cm s °C)', min: 1,
    max: 20, step: 0.1, note: CONDUCTIVITY_NOTE,
    help: () => '1 mcal/(cm s °C) = 0.418 W/(m K). A body that conducts better than its host ' +
      'draws the isotherms towards it.' },
  { pattern: /^layer(\d+)\.conductivity$/, label: (m) => `Layer ${m[1]} conductivity`,
    unit: 'mcal/(cm s °C)', min: 1, max: 20, step: 0.1, note: CONDUCTIVITY_NOTE,
    help: (form, m) => (m[1] === '1'
      ? 'Layer 1 is the top layer. A layer that conducts poorly is a blanket: the ' +
        'temperature climbs steeply through it.'
      : '') },
  { pattern: /^layer(\d+)\.base_km$/, label: (m) => `Layer ${m[1]} base depth`, unit: 'km',
    numeric: true, step: 0.001,
    help: () => '' },
  { name: 'fluid.viscosity', label: 'Fluid viscosity', unit: '× 10⁻³ poise', numeric: true,
    step: 0.01, note: (v) => `${powerOfTen(v * 1e-4)} Pa s`,
    help: () => 'Water between 100 and 200 °C has about 1.3 to 2.8 × 10⁻⁴ Pa s. The ' +
      'Rayleigh number falls in proportion as the viscosity rises.' },
  // The heat capacities, in a drawer of their own (closed at first).
  { pattern: /^layer(\d+)\.capacity_([ab])$/,
    label: (m) => `Layer ${m[1]} capacity factor ${m[2].toUpperCase()}`, unit: '',
    numeric: true, group: 'capacities', help: () => '' },
  { pattern: /^fluid\.capacity_([ab])$/,
    label: (m) => `Fluid capacity factor ${m[1].toUpperCase()}`, unit: '', numeric: true,
    group: 'capacities', help: () => '' },
  { pattern: /^body\.capacity_([ab])$/,
    label: (m) => `Body capacity factor ${m[1].toUpperCase()}`, unit: '', numeric: true,
    group: 'capacities', help: () => '' },
  // The anomaly's shape, in its own drawer: compact rows of number fields, which the
  // handles dragged on the section also set.
  { pattern: /^body\.corner(\d)\.([xz])_km$/,
    label: (m) => `Corner ${m[1]} (${CORNER_NAMES[m[1]]}) ${m[2] === 'x' ? 'across' : 'depth'}`,
    unit: 'km', numeric: true, group: 'geometry' },
  { name: 'fault.left_km', label: 'Fault depth at the left edge', unit: 'km', numeric: true,
    group: 'geometry' },
  { name: 'fault.right_km', label: 'Fault depth at the right edge', unit: 'km', numeric: true,
    group: 'geometry' },
  { name: 'fault.throw_km', label: 'Fault throw', unit: 'km', numeric: true, group: 'geometry' },
  { name: 'zone.top_km', label: 'Zone top width', unit: 'km', numeric: true, group: 'geometry' },
  { name: 'zone.flank_km', label: 'Zone flank width', unit: 'km', numeric: true,
    group: 'geometry' },
  { name: 'zone.height', label: 'Zone height', unit: 'of the depth', numeric: true,
    group: 'geometry' },
  { name: 'depth_km', label: 'Section depth', unit: 'km', min: 1, max: 30, step: 0.1,
    help: () => 'A deeper section holds more buoyant fluid: the Rayleigh number grows with ' +
      'the depth.' },
  { name: 'width_km', label: 'Section width', unit: 'km', min: 1, max: 100, step: 0.1,
    help: () => 'A wider section makes room for more convection cells side by side.' },
  { name: 'open_top', label: 'Fluid may cross the top surface', checkbox: true,
    help: () => 'Ticked, fluid flows in and out through the surface instead of turning along it.' },
  // The model's options (docs/model.md): unticked is the classic rule.
  { name: 'contact_rule', label: 'Conserving contact rule beside bodies and faults',
    checkbox: true,
    help: () => 'Conserves heat where rocks of different conductivity meet side by side; ' +
      'use it when a body or fault conducts differently from its host.' },
  { name: 'sides', label: 'Insulated sides', checkbox: true,
    help: () => 'Unticked, heat may cross the left and right edges; ticked, none does.' },
  { name: 'surface_heat_flow', label: 'Surface heat flow that reads a thin top layer',
    checkbox: true,
    help: () => 'Reads the surface heat flow correctly where a layer boundary or body lies ' +
      'within three grid rows of the surface.' },
];

const CORNER_NAMES = { 1: 'deepest', 2: 'left', 3: 'shallowest', 4: 'right' };

// The base temperature's meaning depends on the model's kind: held fixed under a raised
// zone (kind 2), a fixed heat flow into the base otherwise.
function baseHelp(form) {
  if (form.anomalyKind === 2) {
    return 'Here the base is held at it (a step of 1 °C is a step of 1 K). The Rayleigh ' +
      'number grows in proportion to it.';
  }
  let text = 'Here that makes the heat flowing into the base the base conductivity times ' +
    'this temperature over the depth; the base itself may warm or cool as the run goes on. ' +
    'The Rayleigh number grows in proportion to it.';
  if (form.anomalyKind === 1) {
    text += ' Below the fault the rock and its starting temperatures are moved down by the ' +
      'throw, so there the bottom row starts cooler than this.';
  }
  return text;
}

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
  lockedRange: null,
  flow: 'streamlines',
  compare: null,
  stepPastEnd: false,
  drawn: null,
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

function helpFor(c, p) {
  const m = c.pattern ? p.name.match(c.pattern) : null;
  const why = c.help ? c.help(state.form, m) : '';
  if (c.checkbox || !p.description) return why;
  return why ? `${p.description} ${why}` : p.description;
}

function buildControls() {
  for (const group of ['parameters', 'capacities', 'geometry']) $(group).textContent = '';
  const wanted = state.form.parameters
    .map((p) => ({ p, c: controlFor(p.name) }))
    .filter((x) => x.c)
    .sort((a, b) => a.c.order - b.c.order);
  $('geometry-section').hidden = !wanted.some((x) => x.c.group === 'geometry');
  for (const { p, c } of wanted) {
    const id = inputId(p.name);
    const holder = $(c.group || 'parameters');
    const box = document.createElement('div');
    box.className = 'control';
    const help = c.group === 'geometry' ? '' : helpFor(c, p);
    // A value the module refuses is said here, beside its field, as well as over the section.
    const errorHtml = `<p class="field-error" id="${id}-error" role="alert" hidden></p>`;
    const helpHtml = (help ? `<p class="help" id="${id}-help"></p>` : '') + errorHtml;
    if (c.checkbox) {
      box.innerHTML = `<label class="check"><input type="checkbox" id="${id}"> ${c.label}</label>` +
        helpHtml;
      const input = box.querySelector('input');
      input.checked = p.value === 1;
      input.addEventListener('change', () => changeParameter(p.name, input.checked ? 1 : 0));
      holder.appendChild(box);
      if (help) $(`${id}-help`).textContent = help;
      continue;
    }
    if (c.numeric) {
      const step = stepOf(c, p);
      if (c.group) {
        // A compact row: the label and its field side by side.
        box.className = 'control compact';
        box.innerHTML =
          `<div class="inputs"><label for="${id}-value">${c.label}` +
          (c.unit ? ` <span class="unit">${c.unit}</span>` : '') + '</label>' +
          `<input type="number" id="${id}-value" step="${step}"></div>${helpHtml}`;
      } else {
        box.innerHTML =
          `<div class="title"><label for="${id}-value">${c.label} <span class="unit">${c.unit}</span>` +
          '</label></div>' +
          `<div class="inputs"><input type="number" id="${id}-value" step="${step}" min="0">` +
          `<span class="si" id="${id}-note"></span></div>${helpHtml}`;
      }
      const number = box.querySelector('input[type=number]');
      const note = box.querySelector('.si');
      number.value = roundTo(p.value, step);
      if (c.note) note.textContent = c.note(p.value);
      number.addEventListener('change', () => {
        if (number.value === '' || !Number.isFinite(Number(number.value))) {
          showControlValues();
          return;
        }
        changeParameter(p.name, Number(number.value));
      });
      holder.appendChild(box);
      if (help) $(`${id}-help`).textContent = help;
      continue;
    }
    // A log control's slider holds the power of ten; its number field the value itself.
    const toSlider = c.log ? (v) => Math.log10(Math.max(v, c.min)) : (v) => v;
    const fromSlider = c.log ? (v) => roundTo(Math.pow(10, v), 10 ** -p.decimals) : (v) => v;
    const min = c.log ? c.min : Math.min(c.min, p.value);
    const max = c.log ? Math.max(c.max, p.value) : Math.max(c.max, Math.ceil(p.value * 2));
    const sliderStep = c.log ? 0.01 : c.step;
    box.innerHTML =
      `<div class="title"><label for="${id}">${c.label} <span class="unit">${c.unit}</span></label>` +
      `<span class="range">${formatNumber(min)}–${formatNumber(max)}${c.log ? ', log scale' : ''}` +
      '</span></div>' +
      `<div class="inputs"><input type="range" id="${id}" min="${toSlider(min)}" ` +
      `max="${toSlider(max)}" step="${sliderStep}">` +
      `<input type="number" id="${id}-value" min="${c.log ? 0 : min}" max="${max}" step="${c.step}" ` +
      `aria-label="${c.label} (${c.unit})"><span class="si" id="${id}-note"></span></div>` +
      (c.log ? `<label class="check no-flow"><input type="checkbox" id="${id}-none"> ` +
               'No flow (0): conduction alone</label>' : '') + helpHtml;
    const slider = box.querySelector('input[type=range]');
    const number = box.querySelector('input[type=number]');
    const none = box.querySelector(`#${id}-none`);
    slider.value = toSlider(p.value);
    number.value = roundTo(p.value, c.step);
    const note = box.querySelector('.si');
    if (c.note) note.textContent = c.note(p.value);
    if (none) {
      none.checked = p.value === 0;
      slider.disabled = p.value === 0;
      none.addEventListener('change', () => {
        slider.disabled = none.checked;
        const value = none.checked ? 0 : fromSlider(Number(slider.value));
        number.value = value;
        if (c.note) note.textContent = c.note(value);
        changeParameter(p.name, value);
      });
    }
    slider.addEventListener('input', () => {
      const value = fromSlider(Number(slider.value));
      number.value = value;
      if (c.note) note.textContent = c.note(value);
      changeParameter(p.name, value);
    });
    number.addEventListener('change', () => {
      if (number.value === '' || !Number.isFinite(Number(number.value))) {
        showControlValues();
        return;
      }
      const value = Number(number.value);
      slider.value = toSlider(value);
      if (none) {
        none.checked = value === 0;
        slider.disabled = value === 0;
      }
      if (c.note) note.textContent = c.note(value);
      changeParameter(p.name, value);
    });
    holder.appendChild(box);
    if (help) $(`${id}-help`).textContent = help;
  }
}

// A numeric field's step: the control's own, or one in the last decimal the model data
// file's field holds.
function stepOf(c, p) {
  return c.step || 10 ** -p.decimals;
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
    const id = inputId(p.name);
    if (c.checkbox) {
      if ($(id)) $(id).checked = p.value === 1;
      continue;
    }
    if ($(id)) $(id).value = c.log ? Math.log10(Math.max(p.value, c.min)) : p.value;
    if ($(`${id}-none`)) {
      $(`${id}-none`).checked = p.value === 0;
      $(id).disabled = p.value === 0;
    }
    if ($(`${id}-value`)) $(`${id}-value`).value = roundTo(p.value, stepOf(c, p));
    if (c.note && $(`${id}-note`)) $(`${id}-note`).textContent = c.note(p.value);
  }
}

// Where KALDOR's grid starts convection in a section twice as wide as deep (docs/model.md):
// about 22 under a base held at a fixed temperature, about 10 under a fixed heat flow.
function onsetRayleigh(form) {
  return form.anomalyKind === 2 ? 22 : 10;
}

function showRayleigh() {
  $('rayleigh').textContent = formatNumber(Number(state.form.rayleigh.toPrecision(4)));
  const base = state.form.anomalyKind === 2 ? 'a base held at a fixed temperature'
    : 'a fixed heat flow into the base';
  $('rayleigh-help').textContent = `${describe('rayleigh')} Under ${base}, KALDOR's grid ` +
    `starts convection from about ${onsetRayleigh(state.form)} in a section twice as wide ` +
    'as deep; something must also vary across the section to set the fluid moving.';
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
  state.lockedRange = null;
  $('scale-lock').checked = false;
  buildControls();
  showRayleigh();
  resetRun();
  return true;
}

// Keeps the run as it stands for comparison: its last interval, drawn beside the current
// run on the current run's colour scale.
function keepRun() {
  const last = state.intervals[state.intervals.length - 1];
  if (!last) return;
  // The model the run was made with (the controls may have changed it since).
  const form = state.runForm || state.form;
  const permeability = form.parameters.find((p) => p.name === 'permeability');
  state.compare = {
    form,
    fields: last.fields,
    heatFlow: Array.from(last.heatFlow),
    times: state.intervals.map((iv) => iv.timeYr),
    nusselt: state.intervals.map((iv) => iv.summary.nusselt),
    survey: state.runSurvey || [],
    title: `Kept: ${state.stem}, ${permeability ? `permeability ${formatNumber(Number(permeability.value.toPrecision(4)))}, ` : ''}` +
      `Rayleigh ${formatNumber(Number(form.rayleigh.toPrecision(4)))}, after ` +
      `${formatNumber(last.timeYr)} years (Nusselt ${last.summary.nusselt.toFixed(2)})`,
  };
  redraw();
}

// After a change: a run under way starts again; a finished run is kept for comparison and
// a new one starts; otherwise the picture shows the changed model's initial state.
function restartAfterChange() {
  const wasRunning = state.running;
  const wasFinished = state.finished && state.intervals.length > 0;
  if (wasFinished) keepRun();
  resetRun();
  if (wasRunning || wasFinished) startRun();
}

// The module's message beside the field of the parameter name (none: every such message
// goes).
function showFieldError(name, text) {
  for (const e of document.querySelectorAll('.field-error')) {
    e.textContent = '';
    e.hidden = true;
  }
  const e = name ? $(`${inputId(name)}-error`) : null;
  if (e && text) {
    e.textContent = text;
    e.hidden = false;
  }
}

function changeParameter(name, value) {
  changeParameters([[name, value]]);
}

// Several parameters changed at once (a dragged corner's x and z), checked together: all
// are taken, or none (the model stays as it was and the refusal is said beside a field).
function changeParameters(changes) {
  const form = changes.length === 1
    ? state.module.changeModel(state.text, changes[0][0], changes[0][1])
    : state.module.changeModelMany(state.text, changes.map((c) => c[0]), changes.map((c) => c[1]));
  if (!form.ok) {
    // Beside the field the message names, or the first one changed.
    const named = changes.find(([name]) => form.error.includes(name)) || changes[0];
    showMessage(form.error);
    showFieldError(named[0], form.error);
    showControlValues();
    return false;
  }
  showMessage('');
  showFieldError(null);
  state.form = form;
  state.text = form.text;
  showRayleigh();
  restartAfterChange();
  return true;
}

// ---- Runs ----

// The survey points typed (or clicked) as [[x, z], ...] in km; none while the field is
// being typed wrong.
function surveyPoints() {
  try {
    const xz = surveyNumbers();
    const points = [];
    for (let k = 0; k < xz.length; k += 2) points.push([xz[k], xz[k + 1]]);
    return points;
  } catch (e) {
    return [];
  }
}

function runRequest() {
  return {
    text: state.text,
    years: Number($('years').value),
    intervals: Number($('intervals').value),
    substeps: Number($('substeps').value),
    survey: surveyNumbers(),
  };
}

function surveyNumbers() {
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
  return survey;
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

// The colour scale from the model's own bounds: the surface's 0 °C up to the hottest of its
// base temperature and its initial field (a body), unless the scale is locked; widened to
// the run's temperatures only when asked.
function modelRange() {
  if (state.lockedRange) return { ...state.lockedRange };
  const range = state.initial ? rangeOf(state.initial) : { min: 0, max: 1 };
  const base = state.form.parameters.find((p) => p.name === 'base_temperature_c');
  if (base) range.max = Math.max(range.max, base.value);
  return range;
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
  state.stepPastEnd = false;
  state.initial = preview();
  if (state.initial) state.range = modelRange();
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
  state.runForm = state.form;
  state.runSurvey = surveyPoints();
  state.begun = true;
  state.finished = false;
  state.hasHistory = request.survey.length > 0;
  state.intervals = [];
  state.initial = answer.initial;
  state.range = modelRange();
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
  if ($('scale-widen').checked && !state.lockedRange) {
    const r = rangeOf(answer.interval.fields);
    state.range = { min: Math.min(state.range.min, r.min), max: Math.max(state.range.max, r.max) };
  }
  redraw();
  return true;
}

// Run and Step drive the worker from a loop of their own; a loop whose token is no longer
// the current one (after a Reset or a change) leaves the page's state alone.
async function startRun() {
  if (state.running) return;
  await drive(Infinity);
}

// Step after the last interval goes no further: it says so (Run starts the run again).
async function stepRun() {
  if (state.running) return;
  if (state.finished && state.intervals.length > 0) {
    state.stepPastEnd = true;
    redraw();
    return;
  }
  await drive(1);
}

async function drive(intervals) {
  const token = ++state.runToken;
  state.running = true;
  updateButtons();
  try {
    if (!state.begun || state.finished) {
      state.stepPastEnd = false;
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
  $('keep').disabled = done === 0;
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
  const most = Math.max(260, Math.min(400, window.innerHeight * 0.55));
  const least = canvas.clientWidth < 640 ? 210 : 240;
  const height = sectionHeight(canvas.clientWidth, state.form.widthKm, state.form.depthKm, least, most);
  if (canvas.clientHeight !== height) canvas.style.height = `${height}px`;
  const survey = surveyPoints();
  const contour = (field, levels) => state.module.contourLines(field, levels);
  const handles = anomalyHandles();
  // With handles to drag, a finger on the section drags them rather than scrolling the page.
  canvas.style.touchAction = handles.length ? 'none' : '';
  const drawn = drawSection($('section'), {
    model: state.form,
    fields,
    range: state.range,
    flow: state.flow,
    survey,
    handles: handles.map((h) => [h.x, h.z]),
    dragged: state.drag?.dragged,
  }, contour);
  state.drawn = drawn;
  stats.range = { ...state.range };
  stats.sectionArea = drawn.area;
  labelBoxes.section = drawn.labelBoxes;
  drawCompare(contour);
  drawCharts(survey);
  showStatus(last, drawn);
  showNumbers(last);
  showWarnings();
  $('explain-text').textContent = explanation(last);
  stats.redrawMs.push(performance.now() - started);
}

// The run kept for comparison, on the current run's colour scale.
function drawCompare(contour) {
  const holder = $('compare');
  holder.hidden = !state.compare;
  if (!state.compare) return;
  const c = state.compare;
  const canvas = $('compare-section');
  const height = sectionHeight(canvas.clientWidth, c.form.widthKm, c.form.depthKm, 200, 320);
  if (canvas.clientHeight !== height) canvas.style.height = `${height}px`;
  const drawn = drawSection(canvas, { model: c.form, fields: c.fields, range: state.range,
                                      flow: state.flow, survey: c.survey }, contour);
  labelBoxes.compare = drawn.labelBoxes;
  $('compare-title').textContent = c.title;
  canvas.setAttribute('aria-label', `${c.title}, on the same colour scale as the run above.`);
}

// ---- Explanations ----

// A quantity's sentence from the table of quantities, without pointers into the docs.
function describe(name) {
  return (state.quantities[name]?.description ?? '').replace(/\s*\(docs\/[^)]*\)/g, '');
}

const HFU_MW = 41.84;  // 1 HFU = 1 µcal cm⁻² s⁻¹ = 41.84 mW/m²
const SECONDS_PER_YEAR = 31558000;

// The numbers of the last interval, each with what it is and what it means here.
function showNumbers(last) {
  const list = $('numbers');
  list.textContent = '';
  if (!last) {
    list.hidden = true;
    return;
  }
  list.hidden = false;
  const s = last.summary;
  const rows = [
    ['nusselt', s.nusselt.toFixed(2), ''],
    ['surface_heat_flow_mean_hfu', `${s.surface_heat_flow_mean_hfu.toFixed(2)} HFU`,
     ` Here ${(s.surface_heat_flow_mean_hfu * HFU_MW).toFixed(1)} mW/m².`],
    ['speed_max_cm_yr', `${s.speed_max_cm_yr.toFixed(2)} ${unitsText('speed_max_cm_yr')}`,
     ` Here ${powerOfTen(s.speed_max_cm_yr / 100 / SECONDS_PER_YEAR)} m/s.`],
    ['peclet', s.peclet.toFixed(2), ''],
  ];
  for (const [name, value, si] of rows) {
    const item = document.createElement('div');
    item.dataset.quantity = name;
    const term = document.createElement('dt');
    term.textContent = `${quantityName(name, true).replace(/ over the .*/, '')} `;
    const output = document.createElement('output');
    output.textContent = value;
    term.appendChild(output);
    const detail = document.createElement('dd');
    detail.textContent = describe(name) + si;
    item.append(term, detail);
    list.appendChild(item);
  }
}

// Whether every row of the initial field is the same all across: nothing then sets the
// fluid moving, whatever the Rayleigh number.
function uniformAcross(fields) {
  const t = fields.temperature;
  for (let j = 0; j < 31; j++) {
    for (let i = 1; i < 31; i++) {
      if (Math.abs(t[j * 31 + i] - t[j * 31]) > 1e-4) return false;
    }
  }
  return true;
}

// Two or three sentences on what the model shows and why: conduction only, below the
// onset, convecting, or past what the grid can carry; from the model, the run's notes and
// its Rayleigh and Nusselt numbers.
function explanation(last) {
  const form = state.form;
  const permeability = form.parameters.find((p) => p.name === 'permeability')?.value ?? 0;
  const ra = formatNumber(Number(form.rayleigh.toPrecision(3)));
  const onset = onsetRayleigh(form);
  const codes = new Set(state.notes.map((n) => n.code));
  const parts = [];
  if (permeability === 0) {
    parts.push('Conduction only: with no permeability the fluid cannot move, so heat spreads ' +
               'through the rock alone and the isotherms stay smooth.');
  } else if (state.initial && uniformAcross(state.initial) && !(last && last.summary.speed_max_cm_yr > 1e-3)) {
    parts.push(`The Rayleigh number is ${ra}, ${form.rayleigh > onset ? 'above' : 'below'} ` +
               `the onset near ${onset}, yet the fluid stays still: every column of this ` +
               'model is the same, so no side is warmer than another and buoyancy has nothing ' +
               'to start a flow. A body, a fault or a raised zone would start one.');
  } else if (form.rayleigh < onset) {
    parts.push(`Below the onset of convection: the Rayleigh number ${ra} is under about ` +
               `${onset}, so any flow the anomaly drives stays weak and heat moves mostly by ` +
               'conduction.');
  } else {
    parts.push(`The Rayleigh number ${ra} is above the onset near ${onset}: warm fluid ` +
               'rises, cools near the surface and sinks again in convection cells.');
  }
  if (last) {
    const nu = last.summary.nusselt;
    if (nu > 1.05) {
      parts.push(`The Nusselt number ${nu.toFixed(2)} says the surface gives out ` +
                 `${nu.toFixed(2)} times the heat conduction alone would carry through these ` +
                 'layers' + (form.outlineClosed ? ', much of it the body\'s own heat as it ' +
                 'cools and the fluid carries it up.' : '.'));
    } else if (nu < 0.95) {
      parts.push(`The Nusselt number ${nu.toFixed(2)} is below 1: the section has not reached ` +
                 'its steady state. It started from a straight-line temperature profile, ' +
                 'which layers that conduct differently, or a base still warming, have not ' +
                 'yet reshaped; run longer and it moves towards its steady value.');
    } else {
      parts.push(`The Nusselt number ${nu.toFixed(2)} is close to 1: the surface loses about ` +
                 'what conduction alone would carry.');
    }
  }
  if (codes.has('cell_peclet') || codes.has('temperature_bounds')) {
    parts.push('The flow is too strong for the 31-node grid: heat crosses a grid cell faster ' +
               'than the differences can follow, so temperatures overshoot. Read the picture ' +
               'with care, or lower the permeability.');
  } else if (codes.has('long_substeps')) {
    parts.push('The sub-steps are long for the changes under way: use more sub-steps per ' +
               'interval to follow them faithfully.');
  }
  return parts.join(' ');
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
  // Heat flows also in the heat flow unit the numbers beside the picture use.
  const hfu = state.quantities[name]?.units === '1e-6 cal cm-2 s-1' ? 'HFU = ' : '';
  const units = hfu + unitsText(name).replaceAll(' ', '\u00a0');
  return units ? `${quantityName(name, true)} (${units})` : quantityName(name, true);
}

// "largest fluid speed over the nodes 1.23 cm year⁻¹".
function quantityValue(name, value) {
  const units = unitsText(name);
  return `${quantityName(name)} ${value.toFixed(2)}${units ? ` ${units}` : ''}`;
}

// Where the tests read the boxes of every canvas's labels.
const labelBoxes = {};
window.kaldor.labelBoxes = labelBoxes;

// A chart's data as a table for screen readers (and anyone who wants the numbers).
function fillTable(id, headings, rows) {
  const table = $(id);
  table.textContent = '';
  const head = table.createTHead().insertRow();
  for (const h of headings) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = h;
    head.appendChild(th);
  }
  const body = table.createTBody();
  for (const row of rows) {
    const tr = body.insertRow();
    for (const v of row) tr.insertCell().textContent = v;
  }
}

// The temperature at (x, z) km read from a 31 x 31 field, bilinearly between its nodes.
function temperatureAt(fields, form, x, z) {
  const gx = Math.max(0, Math.min(30, (x / form.widthKm) * 30));
  const gz = Math.max(0, Math.min(30, (z / form.depthKm) * 30));
  const i = Math.min(Math.floor(gx), 29);
  const j = Math.min(Math.floor(gz), 29);
  const fx = gx - i;
  const fz = gz - j;
  const t = fields.temperature;
  const top = t[j * 31 + i] * (1 - fx) + t[j * 31 + i + 1] * fx;
  const bottom = t[(j + 1) * 31 + i] * (1 - fx) + t[(j + 1) * 31 + i + 1] * fx;
  return top * (1 - fz) + bottom * fz;
}

function drawCharts(survey) {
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
  // The kept run's curves beside the current run's, dotted.
  const kept = state.compare;
  if (kept) {
    heatSeries.push({ x: kept.heatFlow.map((_, i) => (i * kept.form.widthKm) / 30),
                      y: kept.heatFlow, colour: SERIES_COLOURS[3], dash: [2, 3],
                      label: 'kept run' });
  }
  const heatHeads = ['Distance (km)', 'Heat flow (HFU)'];
  if (kept && last) heatHeads.push('Kept run (HFU)');
  fillTable('heat-flow-table', heatHeads,
            last ? Array.from(last.heatFlow, (q, i) => [formatNumber((i * width) / 30),
                                                        q.toFixed(3)]
              .concat(kept ? [kept.heatFlow[i].toFixed(3)] : [])) : []);
  labelBoxes['heat-flow-chart'] = drawChart($('heat-flow-chart'), {
    title: quantityTitle('surface_heat_flow_hfu'),
    xLabel: 'Distance (km)',
    xRange: [0, width],
    series: heatSeries,
    empty: 'after the first interval',
  });
  const times = state.intervals.map((iv) => iv.timeYr);
  const years = unitsText('time_yr');
  const timeLabel = years[0].toUpperCase() + years.slice(1);
  const timeHead = `Time (${unitsText('time_yr')})`;
  fillTable('nusselt-table', [timeHead, 'Nusselt number'],
            state.intervals.map((iv) => [formatNumber(iv.timeYr), iv.summary.nusselt.toFixed(3)]));
  fillTable('speed-table', [timeHead, `Largest speed (${unitsText('speed_max_cm_yr')})`],
            state.intervals.map((iv) => [formatNumber(iv.timeYr),
                                         iv.summary.speed_max_cm_yr.toFixed(3)]));
  labelBoxes['nusselt-chart'] = drawChart($('nusselt-chart'), {
    title: quantityTitle('nusselt'),
    xLabel: timeLabel,
    series: [{ x: times, y: state.intervals.map((iv) => iv.summary.nusselt),
               colour: SERIES_COLOURS[0], markers: true,
               label: kept && times.length ? 'this run' : null }]
      .concat(kept && times.length ? [{ x: kept.times, y: kept.nusselt, colour: SERIES_COLOURS[3],
                                        dash: [2, 3], markers: true, label: 'kept run' }] : []),
    empty: 'after the first interval',
  });
  labelBoxes['speed-chart'] = drawChart($('speed-chart'), {
    title: quantityTitle('speed_max_cm_yr'),
    xLabel: timeLabel,
    series: [{ x: times, y: state.intervals.map((iv) => iv.summary.speed_max_cm_yr),
               colour: SERIES_COLOURS[2], markers: true }],
    empty: 'after the first interval',
  });
  // The survey points' temperatures, read from the drawn fields as the run goes on.
  $('history-figure').hidden = survey.length === 0;
  if (survey.length === 0) return;
  const history = survey.map(([x, z]) => [temperatureAt(state.initial, state.form, x, z)]
    .concat(state.intervals.map((iv) => temperatureAt(iv.fields, state.form, x, z))));
  const historyTimes = [0].concat(times);
  labelBoxes['history-chart'] = drawChart($('history-chart'), {
    title: 'Temperature at the survey points (°C)',
    xLabel: timeLabel,
    series: survey.map(([x, z], n) => ({
      x: historyTimes, y: history[n], colour: SERIES_COLOURS[n % SERIES_COLOURS.length],
      dash: n >= SERIES_COLOURS.length ? [5, 3] : null, markers: true,
      label: `${n + 1}: ${formatNumber(x)}, ${formatNumber(z)} km` })),
  });
  fillTable('history-table', [timeHead].concat(survey.map((_, n) => `Point ${n + 1} (°C)`)),
            historyTimes.map((t, k) => [formatNumber(t)].concat(history.map((h) => h[k].toFixed(2)))));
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
    if (state.stepPastEnd) {
      status += ' Step goes no further: the run has ended. Run starts it again from the ' +
                'beginning.';
    }
  }
  $('status').textContent = status;
  const step = formatNumber(drawn.isothermStep);
  const scale = state.lockedRange ? 'locked' : $('scale-widen').checked ? 'widened to the run'
    : 'the model\'s bounds';
  let legend = `Colours: temperature, ${formatNumber(Number(state.range.min.toPrecision(4)))} to ` +
    `${formatNumber(Number(state.range.max.toPrecision(4)))} °C (${scale}). White lines: ` +
    `isotherms every ${step} ${unitsText('temperature_C')}.`;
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
  if (state.form.outline.length) {
    legend += ' Orange: the outline of the anomaly; drag its white handles to change its shape.';
  }
  const survey = surveyPoints();
  if (survey.length) legend += ' Numbered rings: the survey points.';
  const o = drawn.outside;
  if (o.above || o.below) {
    const parts = [];
    if (o.above) parts.push(`up to ${formatNumber(Number(o.hottest.toFixed(1)))} °C, hotter than its top`);
    if (o.below) parts.push(`down to ${formatNumber(Number(o.coldest.toFixed(1)))} °C, colder than its bottom`);
    legend += ` Outside the colour scale: ${parts.join(', and ')}; drawn in the end colour ` +
              'and marked by the red end of the colour bar.';
  }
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

// The picture of the live section as a file: its title above the canvas (with its colour
// bar), as PNG, or as SVG holding the same picture and the title as text.
function pictureTitle() {
  const last = state.intervals[state.intervals.length - 1];
  const when = last ? `after ${formatNumber(last.timeYr)} years` : 'initial state';
  return `KALDOR: ${state.stem}, ${when} (Rayleigh ` +
         `${formatNumber(Number(state.form.rayleigh.toPrecision(4)))})`;
}

function pictureCanvas() {
  const section = $('section');
  const ratio = section.width / section.clientWidth;
  const titleHeight = Math.round(30 * ratio);
  const out = document.createElement('canvas');
  out.width = section.width;
  out.height = section.height + titleHeight;
  const ctx = out.getContext('2d');
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, out.width, out.height);
  ctx.fillStyle = '#111';
  ctx.font = `bold ${Math.round(15 * ratio)}px system-ui, sans-serif`;
  ctx.textBaseline = 'middle';
  ctx.fillText(pictureTitle(), Math.round(10 * ratio), titleHeight / 2);
  ctx.drawImage(section, 0, titleHeight);
  return out;
}

function downloadBlob(name, blob) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function pictureName(extension) {
  const last = state.intervals[state.intervals.length - 1];
  return `${state.stem}_section_${last ? `${Math.round(last.timeYr)}yr` : 'initial'}.${extension}`;
}

function downloadPng() {
  pictureCanvas().toBlob((blob) => downloadBlob(pictureName('png'), blob), 'image/png');
}

function downloadSvg() {
  const section = $('section');
  const fields = state.intervals.length
    ? state.intervals[state.intervals.length - 1].fields : state.initial;
  const svg = sectionSvg(section.clientWidth, section.clientHeight, {
    model: state.form, fields, range: state.range, flow: state.flow, survey: surveyPoints(),
  }, (field, levels) => state.module.contourLines(field, levels), pictureTitle());
  downloadBlob(pictureName('svg'), new Blob([svg], { type: 'image/svg+xml' }));
}

// ---- Links ----

// The whole set-up in the address's hash: the model data file's text, the run's settings,
// the survey points and the drawing of the flow; opening the link opens that set-up.
function setupLink() {
  const params = new URLSearchParams();
  params.set('name', state.stem);
  params.set('model', state.text);
  params.set('years', $('years').value);
  params.set('intervals', $('intervals').value);
  params.set('substeps', $('substeps').value);
  if ($('survey').value.trim()) params.set('survey', $('survey').value.trim());
  if (state.flow !== 'streamlines') params.set('flow', state.flow);
  const url = new URL(window.location.href);
  url.hash = params.toString();
  return url.toString();
}

async function copyLink() {
  const link = setupLink();
  window.history.replaceState(null, '', link);
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch (e) {
    copied = false;
  }
  $('link-note').textContent = copied
    ? 'The link is copied, and in the address bar: it reopens this model and run settings.'
    : 'The link is in the address bar: copy it from there to reopen this model and run settings.';
}

// A set-up from the address's hash; false when there is none (or it cannot be read).
function openLink() {
  const hash = window.location.hash.slice(1);
  if (!hash) return false;
  const params = new URLSearchParams(hash);
  const text = params.get('model');
  if (!text) return false;
  for (const id of ['years', 'intervals', 'substeps', 'survey']) {
    if (params.has(id)) $(id).value = params.get(id);
  }
  const flow = params.get('flow');
  if (flow === 'arrows' || flow === 'streamlines') {
    state.flow = flow;
    document.querySelector(`input[name=flow][value=${flow}]`).checked = true;
  }
  const name = (params.get('name') || 'model').replace(/[^A-Za-z0-9_.-]/g, '_');
  $('example').value = '';
  return setModel(text, `${name}.dat (from a link)`, name);
}

// ---- Experiments ----

// Guided experiments for a class, each one click away: an example with a few parameters
// changed, its run settings, and what to look for.
const EXPERIMENTS = [
  { id: 'onset', title: 'Onset of convection', example: 'raised_zone',
    changes: { permeability: 0.1 }, years: 10000, intervals: 4, substeps: 50,
    text: 'A section whose base is held hot, with a low permeability: below the onset the ' +
      'Nusselt number stays near 1. When the run ends, raise the permeability a step at a ' +
      'time (each finished run is kept for comparison). Where does the Nusselt number climb ' +
      'above 1, and how does the picture change?' },
  { id: 'plume', title: 'A warm body\'s plume', example: 'cell', changes: {},
    years: 4000, intervals: 4, substeps: 50,
    text: 'A 450 °C body in permeable rock: watch the plume rise above it and the two cells ' +
      'beside it. When the run ends, tick "No flow" under Permeability: the new run is ' +
      'conduction alone, drawn beside the first on the same colours. How far does the heat ' +
      'get in each?' },
  { id: 'fault', title: 'A fault and the surface heat flow', example: 'fault', changes: {},
    years: 20000, intervals: 4, substeps: 50,
    text: 'Layers broken by a fault. Look at the surface heat flow chart: where is it ' +
      'highest, and why? Then lower the permeability tenfold and compare: how much of the ' +
      'pattern is the fluid, and how much the rocks\' conductivity?' },
  { id: 'still', title: 'Why does nothing flow?', example: 'layered', changes: {},
    years: 5000, intervals: 2, substeps: 50,
    text: 'Layers with a Rayleigh number far above the onset, yet the fluid stays still. ' +
      'Read the panel beside the picture, then open the warm body example and compare: ' +
      'what does a flow need besides buoyancy?' },
];

function buildExperiments(examples) {
  const list = $('experiments');
  list.textContent = '';
  for (const e of EXPERIMENTS) {
    const example = examples.find((x) => x.name === e.example);
    if (!example) continue;
    const item = document.createElement('li');
    item.innerHTML = `<button type="button" id="experiment-${e.id}"></button><p></p>`;
    item.querySelector('button').textContent = e.title;
    item.querySelector('p').textContent = e.text;
    item.querySelector('button').addEventListener('click', () => startExperiment(e, example));
    list.appendChild(item);
  }
}

async function startExperiment(e, example) {
  $('example').value = example.name;
  await chooseExample(example);
  state.compare = null;
  for (const [name, value] of Object.entries(e.changes)) {
    const form = state.module.changeModel(state.text, name, value);
    if (!form.ok) {
      showMessage(form.error);
      return;
    }
    state.form = form;
    state.text = form.text;
  }
  $('years').value = e.years;
  $('intervals').value = e.intervals;
  $('substeps').value = e.substeps;
  buildControls();
  showRayleigh();
  resetRun();
  startRun();
}

// ---- The anomaly's shape dragged on the section ----

function parameterValue(form, name) {
  return form.parameters.find((p) => p.name === name)?.value;
}

// The anomaly's outline (as the module gives it) from its parameters by name.
function outlineOf(kind, v, widthKm, depthKm) {
  if (kind === 0) {
    const points = [];
    for (let k = 1; k <= 4; k++) points.push(v[`body.corner${k}.x_km`], v[`body.corner${k}.z_km`]);
    return points;
  }
  if (kind === 1) return [0, v['fault.left_km'], widthKm, v['fault.right_km']];
  const left = widthKm / 2 - v['zone.top_km'] / 2;
  const right = left + v['zone.top_km'];
  const top = depthKm * (1 - v['zone.height']);
  return [left - v['zone.flank_km'], depthKm, left, top, right, top,
          right + v['zone.flank_km'], depthKm];
}

// The points of the anomaly one may drag, in km, each with what a drag by (dx, dz) km sets:
// a body's corners and its centre (all four corners), a fault's ends at the left and right
// edges (their depths), a raised zone's top corners (its top width, symmetric about the
// middle, and its height) and its flanks' feet (the flank width).
function anomalyHandles(form = state.form) {
  if (!form || !form.outline.length) return [];
  const o = form.outline;
  const v = (name) => parameterValue(form, name);
  const handles = [];
  if (form.anomalyKind === 0) {
    for (let k = 1; k <= 4; k++) {
      const x = `body.corner${k}.x_km`;
      const z = `body.corner${k}.z_km`;
      handles.push({ x: v(x), z: v(z), changes: (dx, dz) => [[x, v(x) + dx], [z, v(z) + dz]] });
    }
    const centre = [0, 0];
    for (const h of handles) {
      centre[0] += h.x / 4;
      centre[1] += h.z / 4;
    }
    handles.push({ x: centre[0], z: centre[1],
                   changes: (dx, dz) => handles.flatMap((h) => h.changes(dx, dz)) });
  } else if (form.anomalyKind === 1) {
    handles.push({ x: 0, z: o[1], changes: (dx, dz) => [['fault.left_km', o[1] + dz]] });
    handles.push({ x: o[2], z: o[3], changes: (dx, dz) => [['fault.right_km', o[3] + dz]] });
  } else if (form.anomalyKind === 2) {
    const middle = form.widthKm / 2;
    const height = (dz) => ['zone.height', 1 - (o[3] + dz) / form.depthKm];
    handles.push({ x: o[2], z: o[3],
                   changes: (dx, dz) => [['zone.top_km', 2 * (middle - o[2] - dx)], height(dz)] });
    handles.push({ x: o[4], z: o[5],
                   changes: (dx, dz) => [['zone.top_km', 2 * (o[4] + dx - middle)], height(dz)] });
    handles.push({ x: o[0], z: o[1], changes: (dx) => [['zone.flank_km', o[2] - o[0] - dx]] });
    handles.push({ x: o[6], z: o[7], changes: (dx) => [['zone.flank_km', o[6] + dx - o[4]]] });
  }
  return handles;
}

// How near (CSS pixels) a pointer must come to a handle to take it: a finger is broad.
const HANDLE_REACH = { mouse: 10, pen: 12, touch: 22 };
// A press that moves less than this is a click (a survey point), not a drag.
const DRAG_THRESHOLD = 3;

function handleAt(event) {
  const area = state.drawn?.area;
  if (!area || !state.form) return null;
  const rect = $('section').getBoundingClientRect();
  const px = event.clientX - rect.left;
  const py = event.clientY - rect.top;
  let best = null;
  let nearest = HANDLE_REACH[event.pointerType] || HANDLE_REACH.mouse;
  for (const h of anomalyHandles()) {
    const d = Math.hypot(px - (area.x + (h.x / state.form.widthKm) * area.w),
                         py - (area.y + (h.z / state.form.depthKm) * area.h));
    if (d <= nearest) {
      best = h;
      nearest = d;
    }
  }
  return best;
}

function startDrag(event) {
  state.dragMoved = false;
  if (event.pointerType === 'mouse' && event.button !== 0) return;
  const handle = handleAt(event);
  if (!handle) return;
  state.drag = { handle, pointerId: event.pointerId, x: event.clientX, y: event.clientY,
                 changes: null, dragged: null };
  $('section').setPointerCapture(event.pointerId);
  event.preventDefault();
}

function moveDrag(event) {
  const drag = state.drag;
  if (!drag || drag.pointerId !== event.pointerId) {
    if (event.pointerType === 'mouse') $('section').style.cursor = handleAt(event) ? 'move' : '';
    return;
  }
  const dxPx = event.clientX - drag.x;
  const dyPx = event.clientY - drag.y;
  if (!drag.changes && Math.hypot(dxPx, dyPx) < DRAG_THRESHOLD) return;
  const area = state.drawn.area;
  const form = state.form;
  const dx = (dxPx / area.w) * form.widthKm;
  const dz = (dyPx / area.h) * form.depthKm;
  // Each value rounded to its field's decimals, as the model data file keeps it.
  drag.changes = drag.handle.changes(dx, dz).map(([name, value]) => {
    const p = form.parameters.find((q) => q.name === name);
    return [name, Number(value.toFixed(p.decimals))];
  });
  const values = Object.fromEntries(form.parameters.map((p) => [p.name, p.value]));
  for (const [name, value] of drag.changes) {
    values[name] = value;
    const field = $(`${inputId(name)}-value`);
    if (field) field.value = value;
  }
  const outline = outlineOf(form.anomalyKind, values, form.widthKm, form.depthKm);
  const moved = { ...form, outline, parameters: form.parameters.map((p) => ({ ...p, value: values[p.name] })) };
  drag.dragged = {
    outline,
    closed: form.outlineClosed,
    handles: anomalyHandles(moved).map((h) => [h.x, h.z]),
  };
  if (!drag.frame) {
    drag.frame = requestAnimationFrame(() => {
      drag.frame = 0;
      if (state.drag === drag) redraw();
    });
  }
}

// On release the dragged values are set; a shape the model refuses snaps back, and the
// message says why.
function endDrag(event) {
  const drag = state.drag;
  if (!drag || drag.pointerId !== event.pointerId) return;
  state.drag = null;
  if (drag.frame) cancelAnimationFrame(drag.frame);
  if (!drag.changes || event.type === 'pointercancel') {
    showControlValues();
    redraw();
    return;
  }
  state.dragMoved = true;
  if (changeParameters(drag.changes)) showControlValues();
  else redraw();
}

// A click on the section adds a survey point there (and starts the run again with it).
function addSurveyPoint(event) {
  const area = state.drawn?.area;
  if (!area || !state.form) return;
  if (state.dragMoved) {
    // The click that ends a drag.
    state.dragMoved = false;
    return;
  }
  const rect = $('section').getBoundingClientRect();
  const x = ((event.clientX - rect.left - area.x) / area.w) * state.form.widthKm;
  const z = ((event.clientY - rect.top - area.y) / area.h) * state.form.depthKm;
  if (x < 0 || z < 0 || x > state.form.widthKm || z > state.form.depthKm) return;
  if (surveyPoints().length >= 10) {
    showMessage('The console program takes at most 10 survey points.');
    return;
  }
  const text = $('survey').value.trim();
  const point = `${Number(x.toFixed(2))} ${Number(z.toFixed(2))}`;
  $('survey').value = text ? `${text}; ${point}` : point;
  restartAfterChange();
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
  buildExperiments(examples);
  // On a narrower screen the control groups after Run start folded, so that the section
  // comes soon after the Run button.
  if (window.matchMedia('(max-width: 1099px)').matches) {
    for (const drawer of document.querySelectorAll('details.drawer')) drawer.open = false;
  }
  if (!openLink()) {
    const refused = window.location.hash ? $('message').textContent : '';
    const first = examples.find((e) => e.name === 'body') || examples[0];
    $('example').value = first.name;
    await chooseExample(first);
    if (refused) showMessage(`The link's model could not be opened: ${refused}`);
  }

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
    $(id).addEventListener('change', restartAfterChange);
  }
  $('section').addEventListener('click', addSurveyPoint);
  $('section').addEventListener('pointerdown', startDrag);
  $('section').addEventListener('pointermove', moveDrag);
  $('section').addEventListener('pointerup', endDrag);
  $('section').addEventListener('pointercancel', endDrag);
  $('keep').addEventListener('click', keepRun);
  $('clear-compare').addEventListener('click', () => {
    state.compare = null;
    redraw();
  });
  $('scale-lock').addEventListener('change', () => {
    state.lockedRange = $('scale-lock').checked ? { ...state.range } : null;
    if (!state.lockedRange) state.range = modelRange();
    redraw();
  });
  $('scale-widen').addEventListener('change', () => {
    if (state.lockedRange) return;
    state.range = modelRange();
    if ($('scale-widen').checked) {
      for (const iv of state.intervals) {
        const r = rangeOf(iv.fields);
        state.range = { min: Math.min(state.range.min, r.min), max: Math.max(state.range.max, r.max) };
      }
    }
    redraw();
  });
  $('download-model').addEventListener('click', () =>
    download(`${state.stem}.dat`, state.text, 'text/plain'));
  $('download-png').addEventListener('click', downloadPng);
  $('download-svg').addEventListener('click', downloadSvg);
  $('copy-link').addEventListener('click', copyLink);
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
