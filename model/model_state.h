// The one model of a KALDOR run, in its named parts. The program keeps one for its whole
// life: the model data file (or the head of a results file) fills the section, layers,
// fluid, anomaly and options; the dialogue fills the run control and the survey; the initial set-up
// fills the fields and the node properties, which the solver then advances.
//
// Units inside the model: cm, g, s, degrees C, cal.
#pragma once

#include "model/anomaly.h"
#include "model/fields.h"
#include "model/fluid.h"
#include "model/model_options.h"
#include "model/rock_layers.h"
#include "model/run_control.h"
#include "model/section.h"
#include "model/survey.h"

namespace kaldor {

struct ModelState {
  Section section;
  RockLayers layers;
  Fluid fluid;
  Anomaly anomaly;
  ModelOptions options;
  RunControl run;
  Survey survey;
  Fields fields;
  NodeProperties properties;
};

}  // namespace kaldor
