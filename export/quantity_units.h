// The units of the exported quantities, as the VTK and NetCDF files name them (UDUNITS
// spellings, which CF-1.8 asks for and VTK keeps as text).
#pragma once

namespace kaldor {

inline constexpr const char* kYearsUnits = "years";
inline constexpr const char* kLengthUnits = "km";
inline constexpr const char* kTemperatureUnits = "degC";
inline constexpr const char* kStreamFunctionUnits = "cm2 s-1";
inline constexpr const char* kVelocityUnits = "cm year-1";
// The HFU: a microcalorie per square centimetre and second.
inline constexpr const char* kHeatFlowUnits = "1e-6 cal cm-2 s-1";

}  // namespace kaldor
