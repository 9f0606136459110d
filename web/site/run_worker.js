// The Web Worker the runs are made in, so that the page stays responsive while the model
// runs. It holds one run at a time and answers one message at a time; every answer carries
// the id of the message it answers.
//
//   {type: 'begin', text, years, intervals, substeps, survey}  -> {ok, error, initial,
//                                                                   notes, intervalCount,
//                                                                   conductiveHeatFlow}
//   {type: 'step'}                        -> {ok, error, interval, notes, finished}
//   {type: 'results'} / {type: 'summary'} -> {ok, text}
//   {type: 'page', kind, interval, stem}  -> {ok, error, name, svg}
//   {type: 'runAll', text, years, intervals, substeps, survey}
//       -> {ok, error, timesYr, temperature, streamFunction, resultsText, summaryCsv, notes}:
//          the whole run at once, for window.kaldor.run.
//
// The notes are the run record's, as the console gives them: {code, interval, text, numbers}.
importScripts('kaldor_wasm.js');

const ready = createKaldorModule();
let run = null;

function fieldsOf(data) {
  return {
    temperature: data.temperature,
    streamFunction: data.streamFunction,
    velocityAcross: data.velocityAcross,
    velocityUp: data.velocityUp,
  };
}

function buffersOf(fields) {
  return Object.values(fields).filter((v) => v instanceof Float32Array).map((v) => v.buffer);
}

function begin(kaldor, m) {
  if (run) run.delete();
  run = new kaldor.PageRun();
  const error = run.begin(m.text, Number(m.years), Number(m.intervals), Number(m.substeps),
                          m.survey || []);
  if (error) {
    run.delete();
    run = null;
    return { ok: false, error };
  }
  return {
    ok: true,
    initial: fieldsOf(run.initialState()),
    notes: run.notes(),
    intervalCount: run.intervalCount(),
    conductiveHeatFlow: run.conductiveHeatFlow(),
    substepYears: run.substepYears(),
  };
}

function step() {
  if (!run) return { ok: false, error: 'no run has begun' };
  const started = performance.now();
  const error = run.step();
  const elapsedMs = performance.now() - started;
  if (error) return { ok: false, error, notes: run.notes() };
  const k = run.intervalsDone();
  const data = run.interval(k);
  return {
    ok: true,
    interval: {
      interval: k,
      timeYr: data.timeYr,
      plotTimeYr: data.plotTimeYr,
      fields: fieldsOf(data),
      heatFlow: data.heatFlow,
      summary: data.summary,
    },
    notes: run.notes(),
    finished: run.finished(),
    elapsedMs,
  };
}

// The whole run for window.kaldor.run, in a run of its own (the worker's stepped run, if any,
// stays as it is), not kept afterwards.
function runAll(kaldor, m) {
  const whole = new kaldor.PageRun();
  try {
    const error = whole.begin(m.text, Number(m.years), Number(m.intervals), Number(m.substeps),
                              m.survey || []);
    if (error) return { ok: false, error };
    const count = whole.intervalCount();
    const cells = 31 * 31;
    const timesYr = new Float32Array(count);
    const temperature = new Float32Array(count * cells);
    const streamFunction = new Float32Array(count * cells);
    for (let k = 1; k <= count; k++) {
      const failure = whole.step();
      if (failure) return { ok: false, error: failure };
      const fields = whole.runFields(k);
      timesYr[k - 1] = whole.interval(k).timeYr;
      temperature.set(fields.temperature, (k - 1) * cells);
      streamFunction.set(fields.streamFunction, (k - 1) * cells);
    }
    return { ok: true, timesYr, temperature, streamFunction, resultsText: whole.resultsText(),
             summaryCsv: whole.summaryCsv(), notes: whole.notes() };
  } finally {
    whole.delete();
  }
}

self.onmessage = async (event) => {
  const m = event.data;
  const kaldor = await ready;
  let answer;
  let transfer = [];
  try {
    switch (m.type) {
      case 'begin':
        answer = begin(kaldor, m);
        if (answer.ok) transfer = buffersOf(answer.initial);
        break;
      case 'step':
        answer = step();
        if (answer.ok) {
          transfer = buffersOf(answer.interval.fields).concat([answer.interval.heatFlow.buffer]);
        }
        break;
      case 'results':
        answer = run ? { ok: true, text: run.resultsText() } : { ok: false, error: 'no run' };
        break;
      case 'summary':
        answer = run ? { ok: true, text: run.summaryCsv() } : { ok: false, error: 'no run' };
        break;
      case 'page':
        answer = run ? run.page(m.kind, m.interval, m.stem) : { ok: false, error: 'no run' };
        break;
      case 'runAll':
        answer = runAll(kaldor, m);
        if (answer.ok) {
          transfer = [answer.timesYr.buffer, answer.temperature.buffer,
                      answer.streamFunction.buffer];
        }
        break;
      default:
        answer = { ok: false, error: `unknown request ${m.type}` };
    }
  } catch (e) {
    answer = { ok: false, error: String(e && e.message ? e.message : e) };
  }
  self.postMessage(Object.assign({ id: m.id }, answer), transfer);
};
