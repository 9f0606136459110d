#include "plots/section_frame.h"
