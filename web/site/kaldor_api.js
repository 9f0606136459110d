// Runs in a Web Worker, asked for with promises, and window.kaldor.run for tests and for
// users' own pages:
//
//   const r = await window.kaldor.run(modelText, {years: 20000, intervals: 4, substeps: 50});
//   r.timesYr         Float32Array of the intervals' times (years, as in the results file)
//   r.temperature     Float32Array of intervals x 31 x 31 (degrees C), each interval row by
//                     row from the surface
//   r.streamFunction  the same for the stream function (cm2/s)
//   r.resultsText     the results file, byte for byte the console program's
//   r.summaryCsv      kaldor-export's summary table of that results file
//   r.notes           the console's notes on the run: [{code, interval, text, numbers}]
//
// The fields are the run's own 32-bit values (the results file rounds them). A model or
// request the console would refuse rejects the promise with an Error saying why; so does a
// run that breaks down. options.survey, when given, is [[x, z], ...] in km.

// One worker and the answers it owes, matched to their requests by id.
export class RunWorker {
  constructor() {
    this.worker = new Worker('run_worker.js');
    this.nextId = 1;
    this.pending = new Map();
    this.worker.onmessage = (event) => {
      const answer = event.data;
      const settle = this.pending.get(answer.id);
      if (!settle) return;
      this.pending.delete(answer.id);
      settle.resolve(answer);
    };
    this.worker.onerror = (event) => {
      const error = new Error(event.message || 'the run worker failed');
      for (const settle of this.pending.values()) settle.reject(error);
      this.pending.clear();
    };
  }

  // Sends a request; resolves with the worker's answer (whose ok says whether it worked).
  ask(message) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage(Object.assign({ id }, message));
    });
  }

  // Whether an answer is still owed.
  busy() {
    return this.pending.size > 0;
  }

  // Ends the worker at once, mid-run if need be; what it owed is never answered.
  terminate() {
    this.worker.terminate();
    for (const settle of this.pending.values()) settle.reject(new Error('the run was stopped'));
    this.pending.clear();
  }
}

function surveyList(survey) {
  const xz = [];
  for (const point of survey || []) xz.push(Number(point[0]), Number(point[1]));
  return xz;
}

// A worker kept between calls, so that a call after the first finds the module compiled and
// its solver already optimized by the browser; calls made while it is busy get workers of
// their own, which end with their run.
let idleWorker = null;

export async function run(modelText, options = {}) {
  const worker = idleWorker || new RunWorker();
  idleWorker = null;
  let healthy = false;
  try {
    const answer = await worker.ask({
      type: 'runAll',
      text: String(modelText),
      years: Number(options.years),
      intervals: Number(options.intervals ?? 1),
      substeps: Number(options.substeps ?? 0),
      survey: surveyList(options.survey),
    });
    healthy = true;
    if (!answer.ok) throw new Error(answer.error);
    return {
      timesYr: answer.timesYr,
      temperature: answer.temperature,
      streamFunction: answer.streamFunction,
      resultsText: answer.resultsText,
      summaryCsv: answer.summaryCsv,
      notes: answer.notes,
    };
  } finally {
    if (healthy && idleWorker === null) {
      idleWorker = worker;
    } else {
      worker.terminate();
    }
  }
}
