"""The fixed numbers of KALDOR's model that the validation scripts use, kept in one place.
Each is the value the program itself computes with."""

NODES = 31  # grid nodes across and down the section
CM_PER_KM = 100000.0
GRAVITY = 980.0  # cm/s2
BUOYANCY = 0.0008  # density change of the fluid per degree, g/(cm3 C)
MILLI = 0.001  # conductivity and viscosity are given in thousandths
PERMEABILITY_UNIT = 1e-11  # cm2: the model file gives permeability in these units
HFU = 1e6  # heat-flow units per cal/(cm2 s)

# A run's time steps count 31,560,000 s to the year; the velocity page and kaldor-export's
# velocities count 31,558,000 s.
SECONDS_PER_YEAR_RUN = 31560000.0
SECONDS_PER_YEAR_VELOCITY = 31558000.0
