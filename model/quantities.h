// Every quantity a run reports, with the one name it has everywhere (the export's CSV and
// NetCDF files, the study table, the Python module and the page), its long name, its units
// (UDUNITS spellings, which CF-1.8 asks for) and, where one exists, its CF standard name.
// A writer or a face that shows a quantity takes all of these from here.
#pragma once

#include <array>
#include <string_view>

namespace kaldor {

// The units, as the files name them.
inline constexpr const char* kYearsUnits = "years";
inline constexpr const char* kLengthUnits = "km";
inline constexpr const char* kTemperatureUnits = "degC";
inline constexpr const char* kStreamFunctionUnits = "cm2 s-1";
inline constexpr const char* kVelocityUnits = "cm year-1";
// The HFU: a microcalorie per square centimetre and second (41.84 mW m-2).
inline constexpr const char* kHeatFlowUnits = "1e-6 cal cm-2 s-1";

struct Quantity {
  const char* name;           // the one name: CSV column, study column, NetCDF variable
  const char* long_name;      // what it is, in a few words
  const char* units;          // UDUNITS; "1" for a number without units
  const char* standard_name;  // CF standard name, or ""
  const char* description;    // a sentence for a reader who meets it first
};

// The row of the run summary after each interval, in the order of its columns (after the
// interval's number).
inline constexpr std::array<Quantity, 10> kSummaryQuantities = {{
    {"time_yr", "time since the start of the run", kYearsUnits, "",
     "The time of the interval as the results file records it (to a tenth of a year)."},
    {"t_min_C", "lowest temperature of the section", kTemperatureUnits, "",
     "The coldest node; below the surface's 0 C it means the centred differences undershoot."},
    {"t_max_C", "highest temperature of the section", kTemperatureUnits, "",
     "The hottest node; above the hottest initial or boundary temperature it means they "
     "overshoot."},
    {"psi_max_abs_cm2_s", "largest absolute value of the stream function", kStreamFunctionUnits, "",
     "How strongly the pore fluid circulates: the volume flux of the strongest cell per unit "
     "length of the section."},
    {"speed_max_cm_yr", "largest fluid speed over the nodes", kVelocityUnits, "",
     "The largest Darcy speed, in cm per year of 31,558,000 seconds."},
    {"surface_heat_flow_mean_hfu", "surface heat flow, mean over the width", kHeatFlowUnits,
     "upward_geothermal_heat_flux_at_ground_level",
     "The conductive heat flow through the surface averaged over the width, in HFU (1 HFU = "
     "41.84 mW/m2)."},
    {"nusselt", "Nusselt number: mean surface heat flow over the conductive heat flow", "1", "",
     "1 for conduction alone; above 1 the fluid carries heat to the surface, below 1 the "
     "section has not yet warmed to its steady state."},
    {"rayleigh", "Rayleigh number of the model", "1", "",
     "The strength of buoyancy against conduction and viscosity: convection can start once it "
     "passes a critical value, which depends on the base and the sides (docs/model.md)."},
    {"peclet", "largest cell Peclet number over the interior nodes", "1", "",
     "Heat carried across a grid cell by the fluid against conduction; above 10 the centred "
     "differences over- and undershoot."},
    {"excursion_C", "temperature beyond the physical bounds", kTemperatureUnits, "",
     "How far the section's temperatures reach below the coldest or above the hottest that "
     "the surface, the base and the initial field allow (beyond a tolerance of 1/1000 of "
     "that range): 0 for a sound interval, else the grid's over- or undershoot."},
}};

// The fields of an interval at every node, in the order of the export's node table.
inline constexpr std::array<Quantity, 4> kFieldQuantities = {{
    {"temperature_C", "temperature", kTemperatureUnits, "temperature_in_ground",
     "The temperature at each node, as the results file holds it (to a hundredth of a degree)."},
    {"stream_function_cm2_s", "stream function of the fluid's flow", kStreamFunctionUnits, "",
     "Fluid flows along its contours, anticlockwise around a maximum as the section is drawn "
     "(depth downwards)."},
    {"vx_cm_yr", "fluid velocity across the section, positive to the right", kVelocityUnits, "",
     "The Darcy velocity across the section."},
    {"vz_cm_yr", "fluid velocity upwards", kVelocityUnits, "", "The Darcy velocity upwards."},
}};

// Quantities of an interval along the surface, and of the survey points over time.
inline constexpr Quantity kSurfaceHeatFlow = {
    "surface_heat_flow_hfu", "surface heat flow of each column", kHeatFlowUnits,
    "upward_geothermal_heat_flux_at_ground_level",
    "The conductive heat flow through the surface above each column, in HFU."};
inline constexpr Quantity kSurveyTemperature = {
    "survey_temperature_C", "temperature at the survey point", kTemperatureUnits,
    "temperature_in_ground", "The temperature at each survey point after every sub-step."};

// The quantity of that name, or nullptr.
const Quantity* find_quantity(std::string_view name);

}  // namespace kaldor
