#include "solver/model_state.h"
