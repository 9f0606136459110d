#include "driver/errors.h"
