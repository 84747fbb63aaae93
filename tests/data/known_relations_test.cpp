// Well-known relations between units, each written here from published
// figures (not from the table of definitions) and checked in the shipped
// catalogues as the program loads them, by catalogue, category and symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_open.h"
#include "compute/unit_amounts.h"
#include "data/definitions_table.h"
#include "text/cp437.h"

namespace tovak::test {
namespace {

// Exact figures are held to a few rounding steps; rounded ones to their digits.
constexpr double Exact = 1e-15;

// Rows are filled by position, so the order of the fields is part of the table's format: a new
// field belongs at the end with a default, or the existing rows would shift their values. The last
// two fields have defaults, so a plain row stops at its tolerance, while a row that needs a
// reading must spell out the catalogue first, even the standard one.
struct Relation {
  // Compared as a whole with the loaded name, so marks such as "!!" are part of it: "LENGTH" alone
  // would not find "LENGTH !!".
  const char* category;  // a category's name, as listed by the chooser (UTF-8)
  // Matched whole and by case within the category, so "pc" and "pc (DTP)" are different units.
  const char* symbol;    // one unit of it (or `reading` of it) ...
  // Serves both as the expected result and as the size that the tolerance is scaled by. It may be
  // negative or zero, as on the thermometer scales.
  double amount;         // ... is this many
  // Looked up in the same category and catalogue as `symbol`, so a relation cannot span two
  // categories.
  const char* other;     // ... of this unit
  // Multiplied by the size of `amount` before the comparison: 1e-10 on the US survey foot's
  // 0.3048006096 m allows about 3e-11 m. A row whose figure is rounded needs a tolerance no
  // tighter than its last digits.
  double tolerance;      // relative
  // Also the key under which the test keeps the loaded catalogue, so the rows that name the same
  // one share a single load.
  const char* catalogue = "ZARADUZ";
  // The default of 1 reads as "one mile is 1609.344 m". Where the two units are not proportional,
  // the result holds for one reading and not for its multiples, so such a row states its own: 98.6
  // on the °F scale is 37 on the °C scale.
  double reading = 1;  // the amount of `symbol`: a scale's reading, a reciprocal unit's amount
};

// Amounts may be written as expressions, but at least one operand must be floating: 400.0 / 121
// gives about 3.306, while 400 / 121 would be cut to 3 before it reached the field. A whole number
// must be one that a double holds exactly, as 9460730472580800 is, because the braces reject a
// narrowing constant. Rows do not depend on each other, so their order is free.
const std::vector<Relation> Relations = {
    {"LENGTH !!", "mi", 1609.344, "m", Exact},
    {"LENGTH !!", "in", 2.54, "cm", Exact},
    {"LENGTH !!", "yd", 0.9144, "m", Exact},
    {"LENGTH !!", "ft (US survey)", 0.3048006096, "m", 1e-10},
    {"LENGTH !!", "nmi", 1852, "m", Exact},
    {"LENGTH !!", "ly", 9460730472580800, "m", Exact},
    {"LENGTH !!", "au", 149597870700, "m", Exact},
    {"LENGTH !!", "pc", 3.0856775814913673e16, "m", 2e-15},
    {"LENGTH !!", "ch", 22, "yd", Exact},
    {"LENGTH !!", "fur", 201.168, "m", Exact},
    {"LENGTH !!", "fur", 10, "ch", Exact},
    {"LENGTH !!", "ch (US survey)", 79200.0 / 3937, "m", Exact},
    {"LENGTH !!", "Å", 0.1, "nm", Exact},
    {"AREA", "ac", 4046.8564224, "m²", Exact},
    {"AREA", "ha", 2.471053814671653, "ac", 1e-14},
    {"AREA", "mi²", 640, "ac", Exact},
    {"VOLUME (CAPACITY)", "gal (US)", 3.785411784, "L", Exact},
    {"VOLUME (CAPACITY)", "gal (imp)", 4.54609, "L", Exact},
    {"VOLUME (CAPACITY)", "bbl", 158.987294928, "L", Exact},
    {"VOLUME (CAPACITY)", "bu (US)", 35.23907016688, "L", Exact},
    {"VOLUME (CAPACITY)", "ft3", 28.316846592, "L", Exact},
    {"VOLUME (CAPACITY)", "fl oz (imp)", 28.4130625, "mL", Exact},
    {"MASS !!", "lb", 0.45359237, "kg", Exact},
    {"MASS !!", "oz t", 31.1034768, "g", Exact},
    {"MASS !!", "gr", 64.79891, "mg", Exact},
    {"MASS !!", "long tn", 1016.0469088, "kg", Exact},
    {"MASS !!", "st", 6.35029318, "kg", Exact},
    {"MASS !!", "slug", 14.593902937206, "kg", 1e-13},
    {"MASS !!", "Da", 1.66053906660e-27, "kg", Exact, "SCIENCE"},
    {"TIME !!", "a", 365.25, "d", Exact},
    {"TIME !!", "wk", 604800, "s", Exact},
    {"SPEED (VELOCITY)", "mph", 0.44704, "m/s", Exact},
    {"SPEED (VELOCITY)", "kn", 1.852, "km/h", Exact},
    {"SPEED (VELOCITY)", "c", 299792458, "m/s", Exact},
    {"ACCELERATION", "g(n)", 9.80665, "m/s²", Exact},
    {"FORCE", "lbf", 4.4482216152605, "N", Exact},
    {"FORCE", "kgf", 9.80665, "N", Exact},
    {"FORCE", "pdl", 0.138254954376, "N", Exact},
    {"FORCE", "dyn", 1e-5, "N", Exact},
    {"ENERGY, WORK AND HEAT", "kW·h", 3.6e6, "J", Exact},
    {"ENERGY, WORK AND HEAT", "cal (th)", 4.184, "J", Exact},
    {"ENERGY, WORK AND HEAT", "cal (IT)", 4.1868, "J", Exact},
    {"ENERGY, WORK AND HEAT", "Btu (IT)", 1055.05585262, "J", Exact},
    {"ENERGY, WORK AND HEAT", "eV", 1.602176634e-19, "J", Exact},
    {"ENERGY, WORK AND HEAT", "ft·lbf", 1.3558179483314004, "J", Exact},
    {"ENERGY, WORK AND HEAT", "erg", 1e-7, "J", Exact, "SCIENCE"},
    {"POWER", "hp", 745.69987158227022, "W", Exact},
    {"POWER", "PS", 735.49875, "W", Exact},
    {"POWER", "TR", 3516.8528420667, "W", 1e-13},
    {"PRESSURE (STRESS)", "atm", 101325, "Pa", Exact},
    {"PRESSURE (STRESS)", "atm", 760, "Torr", Exact},
    {"PRESSURE (STRESS)", "inHg", 3386.389, "Pa", 2e-7},
    {"PRESSURE (STRESS)", "mmHg", 133.322387415, "Pa", Exact},
    {"PRESSURE (STRESS)", "psi", 6894.757293168361, "Pa", Exact},
    {"PRESSURE (STRESS)", "bar", 100, "kPa", Exact},
    {"PRESSURE (STRESS)", "kgf/cm²", 98066.5, "Pa", Exact},
    {"TEMPERATURE INTERVAL (DIFFERENCE) !!", "°F (diff)", 5.0 / 9.0, "K", Exact},
    {"TEMPERATURE INTERVAL (DIFFERENCE) !!", "°C (diff)", 1.8, "°F (diff)", Exact},
    // Readings of a thermometer (ITS-90 fixed points, NIST SP 811 Appendix B.9).
    {"TEMPERATURE READING (THERMOMETER)", "°F", 37, "°C", Exact, "ZARADUZ", 98.6},
    {"TEMPERATURE READING (THERMOMETER)", "°C", -40, "°F", Exact, "ZARADUZ", -40},
    {"TEMPERATURE READING (THERMOMETER)", "°C", 212, "°F", Exact, "ZARADUZ", 100},
    {"TEMPERATURE READING (THERMOMETER)", "K", -273.15, "°C", Exact, "ZARADUZ", 0},
    {"TEMPERATURE READING (THERMOMETER)", "K", -459.67, "°F", Exact, "ZARADUZ", 0},
    {"TEMPERATURE READING (THERMOMETER)", "°F", 491.67, "°R", Exact, "ZARADUZ", 32},
    {"TEMPERATURE READING (THERMOMETER)", "°C", 373.15, "K", Exact, "ZARADUZ", 100},
    {"TEMPERATURE READING (THERMOMETER)", "°C", 80, "°Re", Exact, "HISTORIC", 100},
    {"TEMPERATURE READING (THERMOMETER)", "°C", 60, "°Ro", Exact, "HISTORIC", 100},
    {"TEMPERATURE READING (THERMOMETER)", "°C", 7.5, "°Ro", Exact, "HISTORIC", 0},
    {"TEMPERATURE READING (THERMOMETER)", "°C", 33, "°N", Exact, "HISTORIC", 100},
    {"TEMPERATURE READING (THERMOMETER)", "°C", 150, "°De", Exact, "HISTORIC", 0},
    {"TEMPERATURE READING (THERMOMETER)", "°C", 0, "°De", Exact, "HISTORIC", 100},
    {"DENSITY AND MASS CONCENTRATION", "g/cm3", 1000, "kg/m3", Exact},
    {"DENSITY AND MASS CONCENTRATION", "lb/ft3", 16.018463373960, "kg/m3", 1e-13},
    {"ANGLE", "rev", 360, "°", Exact},
    {"ANGLE", "°", 0.017453292519943295, "rad", Exact},
    {"ANGLE", "gon", 0.9, "°", Exact},
    {"ROTATIONAL SPEED (ANGULAR VELOCITY)", "rpm", 0.10471975511965977, "rad/s", Exact},
    {"ELECTRIC POTENTIAL (VOLTAGE)", "statV", 299.792458, "V", Exact, "SCIENCE"},
    {"ELECTRIC CHARGE", "A·h", 3600, "C", Exact},
    {"ELECTRIC CHARGE", "F (faraday)", 96485.33212331, "C", 1e-13, "SCIENCE"},
    {"ELECTRIC RESISTANCE", "R(K)", 25812.80745, "Ω", 1e-9, "SCIENCE"},
    {"MAGNETIC FLUX DENSITY", "G", 1e-4, "T", Exact},
    {"MAGNETIC FIELD STRENGTH", "Oe", 79.577471545947668, "A/m", Exact},
    {"ILLUMINANCE", "fc", 10.763910416709722, "lx", Exact},
    {"LUMINANCE", "fL", 3.4262590996353905, "cd/m²", Exact},
    {"RADIOACTIVITY", "Ci", 3.7e10, "Bq", Exact},
    {"ABSORBED DOSE", "rad (dose)", 0.01, "Gy", Exact},
    {"EQUIVALENT DOSE (RADIATION DOSE)", "rem", 0.01, "Sv", Exact},
    {"EXPOSURE (X AND GAMMA RAYS)", "R", 2.58e-4, "C/kg", Exact, "SCIENCE"},
    {"DYNAMIC VISCOSITY", "cP", 1, "mPa·s", Exact},
    {"KINEMATIC VISCOSITY", "St", 1e-4, "m²/s", Exact},
    {"DATA STORAGE (MEMORY, FILE SIZE)", "KiB", 1024, "B", Exact},
    {"DATA STORAGE (MEMORY, FILE SIZE)", "B", 8, "bit", Exact},
    {"DATA RATE (BANDWIDTH, BIT RATE)", "Mbit/s", 125000, "B/s", Exact},
    {"FUEL (CONSUMPTION, ECONOMY, MILEAGE)", "gal (US)/100 mi", 2.352145833333333, "L/100 km",
     1e-15},
    {"FUEL (CONSUMPTION, ECONOMY, MILEAGE)", "mpg (US)", 0.425143707430272, "km/L", 1e-14},
    {"FUEL (CONSUMPTION, ECONOMY, MILEAGE)", "mpg (US)", 1.200949925504855, "mpg (imp)", 1e-14},
    // Economy and consumption are reciprocal: 30 mpg (US) is 7.84 L/100 km.
    {"FUEL (CONSUMPTION, ECONOMY, MILEAGE)", "mpg (US)", 7.840486111111111, "L/100 km", 1e-15, "ZARADUZ", 30},
    {"FUEL (CONSUMPTION, ECONOMY, MILEAGE)", "L/100 km", 12.5, "km/L", Exact, "ZARADUZ", 8},
    {"ELECTRIC CAR ENERGY PER DISTANCE", "kW·h/100 km", 5, "km/kW·h", Exact, "ZARADUZ", 20},
    {"ELECTRIC CAR ENERGY PER DISTANCE", "kW·h/100 km", 62.137119223733397 / 20, "mi/kW·h", 1e-14, "ZARADUZ", 20},
    // EPA: 33.705 kW·h per US gallon; 100 MPGe is 33.705 kW·h/100 mi.
    {"ELECTRIC CAR ENERGY PER DISTANCE", "MPGe", 33.705, "kW·h/100 mi", 1e-14, "ZARADUZ", 100},
    {"PACE (RUNNING, SWIMMING)", "km/h", 5, "min/km", Exact, "ZARADUZ", 12},
    {"PACE (RUNNING, SWIMMING)", "min/mi", 10 / 1.609344, "min/km", 1e-15, "ZARADUZ", 10},
    {"PACE (RUNNING, SWIMMING)", "s/100 m", 100.0 / 6, "min/km", 1e-15, "ZARADUZ", 100},
    {"PACE (RUNNING, SWIMMING)", "mph", 8, "min/mi", 1e-15, "ZARADUZ", 7.5},
    {"COOKING AND KITCHEN MEASURES", "cup (US)", 236.5882365, "mL", Exact},
    {"COOKING AND KITCHEN MEASURES", "tbsp (US)", 3, "tsp (US)", Exact},
    {"TYPOGRAPHY", "in", 72, "pt", Exact},
    {"TYPOGRAPHY", "in", 72.27, "pt (TeX)", Exact},
    {"TYPOGRAPHY", "pc (DTP)", 12, "pt", Exact},
    {"LINEAR DENSITY (TEXTILES)", "tex", 9, "den", Exact, "TRADE"},
    {"LINEAR DENSITY (TEXTILES)", "tex", 1e-6, "kg/m", Exact, "TRADE"},
    {"YARN COUNT (LENGTH PER MASS)", "Ne", 1.69336, "Nm", 1e-5, "TRADE"},
    {"SPECIFIC ENERGY", "Btu/lb", 2326, "J/kg", Exact},
    {"SPECIFIC HEAT CAPACITY", "Btu/(lb·°F)", 4186.8, "J/(kg·K)", Exact},
    {"AMOUNT OF SUBSTANCE !!", "lb-mol", 453.59237, "mol", Exact},
    {"SOLID ANGLE", "sp", 12.566370614359172, "sr", Exact, "SCIENCE"},
    // Units added or corrected in the second edition.
    {"LENGTH !!", "LD", 384399, "km", Exact, "SCIENCE"},
    {"LENGTH (SURVEYING, NAUTICAL)", "li (eng)", 0.3048, "m", Exact, "TRADE"},
    {"PERMEABILITY (ROCK AND SOIL, DARCY)", "D", 9.869233e-13, "m²", 1e-7, "TRADE"},
    {"PERMEABILITY (ROCK AND SOIL, DARCY)", "D", 1000, "mD", Exact, "TRADE"},
    {"VOLUME (OIL, GAS, LUMBER, BREWING)", "bbl (US beer)", 31 * 0.003785411784, "m3", Exact, "TRADE"},
    {"VOLUME (CAPACITY)", "bu (US heaped)", 2747.715 * 16.387064e-6, "m3", Exact, "HISTORIC"},
    {"VOLUME (CAPACITY)", "cord", 8, "cord ft", Exact},
    {"VOLUME (OIL, GAS, LUMBER, BREWING)", "MMcf", 1000, "Mcf", Exact, "TRADE"},
    {"MASS !!", "M(Sun)", 1.98841e30, "kg", 1e-5, "SCIENCE"},
    {"MASS !!", "M(Earth)", 5.9722e24, "kg", 1e-4, "SCIENCE"},
    {"MASS !!", "maund", 37.3242, "kg", 1e-5, "HISTORIC"},
    {"MASS !!", "seer", 80, "tola", Exact, "HISTORIC"},
    {"TIME (ATOMIC TO GEOLOGICAL) !!", "mo (sidereal)", 27.321661 * 86400, "s", Exact, "SCIENCE"},
    {"SPEED (VELOCITY)", "Mach (SL)", 340.294, "m/s", Exact},
    {"ENERGY, WORK AND HEAT", "thm (EC)", 105.506, "MJ", Exact},
    {"ENERGY MARKETS (OIL, GAS, COAL, POWER)", "Dth", 1, "MMBtu", Exact, "TRADE"},
    {"ENERGY MARKETS (OIL, GAS, COAL, POWER)", "Mtoe", 41.868e15, "J", Exact, "TRADE"},
    {"ENERGY, WORK AND HEAT", "thermie", 4.1858e6, "J", Exact, "HISTORIC"},
    {"POWER", "kVA", 1000, "W", Exact},
    {"POWER", "var", 1, "W", Exact},
    {"PRESSURE (STRESS)", "msw", 0.1, "bar", Exact},
    {"PRESSURE (STRESS)", "atm", 33, "fsw", Exact},
    {"DENSITY AND MASS CONCENTRATION", "g/dL", 1000, "mg/dL", Exact},
    {"DENSITY AND MASS CONCENTRATION", "mg/dL", 10, "mg/L", Exact},
    {"COOKING AND KITCHEN MEASURES", "gal (imp)", 4546.09, "mL", Exact},
    {"COOKING AND KITCHEN MEASURES", "gi (US)", 4, "fl oz (US)", Exact},
    {"COOKING AND KITCHEN MEASURES", "mL", 20, "drop", Exact},
    {"COOKING AND KITCHEN MEASURES", "tbsp (metric)", 3, "tsp (metric)", Exact},
    {"DATA STORAGE (MEMORY, FILE SIZE)", "KB (JEDEC)", 1.024, "kB", Exact},
    {"DATA RATE (TELECOM LINES, ETHERNET)", "DS0", 64, "kbit/s", Exact, "TRADE"},
    {"DATA RATE (TELECOM LINES, ETHERNET)", "T3", 44.736, "Mbit/s", Exact, "TRADE"},
    {"DATA RATE (TELECOM LINES, ETHERNET)", "OC-3", 155.52, "Mbit/s", Exact, "TRADE"},
    {"FREQUENCY", "Hz", 60, "rpm", Exact},
    {"VOLUME FLOW RATE (DISCHARGE)", "ML/d", 1000, "m3/d", Exact},
    {"VOLUME FLOW (OIL, GAS, WATER)", "Mcf/d", 28.316846592, "m3/d", Exact, "TRADE"},
    {"LUMINOUS INTENSITY !!", "candle (international)", 1.019, "cd", 1e-3, "HISTORIC"},
    {"ELECTRIC CURRENT, MAGNETOMOTIVE FORCE !!", "Gi", 0.7957747154594767, "At", Exact},
    {"RATIO (PERCENTAGE, PARTS PER MILLION)", "%", 10000, "ppm", Exact},
    {"RATIO (PERCENTAGE, PARTS PER MILLION)", "o/oo", 1e6, "ppb", Exact},
    {"CATALYTIC ACTIVITY (AMOUNT PER TIME)", "kat", 1, "mol/s", Exact, "SCIENCE"},
    {"CATALYTIC ACTIVITY (AMOUNT PER TIME)", "U", 1000.0 / 60, "nkat", Exact, "SCIENCE"},
    {"EQUIVALENT DOSE RATE", "rem/h", 10, "mSv/h", Exact},
    {"EQUIVALENT DOSE RATE", "mSv/h", 1000, "µSv/h", Exact},
    {"MOLAR ENERGY", "kcal (th)/mol", 4.184, "kJ/mol", Exact, "SCIENCE"},
    {"MOLAR ENERGY", "eV/particle", 96.48533212, "kJ/mol", 1e-10, "SCIENCE"},
    {"ENERGY DENSITY (HEATING VALUE BY VOLUME)", "kW·h/L", 3.6, "MJ/L", Exact},
    {"ENERGY DENSITY (HEATING VALUE BY VOLUME)", "Btu/ft3", 3.725895e4, "J/m3", 1e-6},
    {"U-VALUE AND R-VALUE (HEAT TRANSFER)", "Btu/(h·ft²·°F)", 5.678263, "W/(m²·K)", 1e-6},
    {"U-VALUE AND R-VALUE (HEAT TRANSFER)", "clo", 0.155, "m²·K/W", Exact},
    {"U-VALUE AND R-VALUE (HEAT TRANSFER)", "tog", 0.1, "m²·K/W", Exact},
    {"U-VALUE AND R-VALUE (HEAT TRANSFER)", "ft²·h·°F/Btu", 0.1761102, "m²·K/W", 1e-6},
    // An insulance of 2 m²·K/W lets through 0.5 W/(m²·K).
    {"U-VALUE AND R-VALUE (HEAT TRANSFER)", "m²·K/W", 0.5, "W/(m²·K)", Exact, "ZARADUZ", 2},
    {"RADIANT EXPOSURE (INSOLATION)", "langley", 41840, "J/m²", Exact},
    {"RADIANT EXPOSURE (INSOLATION)", "kW·h/m²", 3.6, "MJ/m²", Exact},
    {"ELECTRIC RESISTIVITY", "µΩ·cm", 1e-8, "Ω·m", Exact},
    {"ELECTRIC RESISTIVITY", "Ω·mm²/m", 1e-6, "Ω·m", Exact},
    {"ELECTRIC CONDUCTIVITY", "% IACS", 0.58, "MS/m", Exact},
    {"ELECTRIC CONDUCTIVITY", "mS/cm", 1000, "µS/cm", Exact},
    {"SECOND MOMENT OF AREA", "in4", 41.62314256, "cm4", Exact, "TRADE"},
    {"MOLAR MASS", "g/mol", 0.001, "kg/mol", Exact, "SCIENCE"},
    {"MOLAR MASS", "lb/lb-mol", 1, "g/mol", Exact, "SCIENCE"},
    {"MOLAR MASS", "kDa/particle", 0.99999999965, "kg/mol", 1e-10, "SCIENCE"},
    {"SPECIFIC VOLUME", "cm3/g", 1, "L/kg", Exact},
    {"SPECIFIC VOLUME", "ft3/lb", 0.028316846592 / 0.45359237, "m3/kg", Exact},
    {"HEAT CAPACITY AND ENTROPY", "Btu/°R", 1899.100534716, "J/K", Exact, "SCIENCE"},
    {"HEAT CAPACITY AND ENTROPY", "Btu/°F", 1, "Btu/°R", Exact, "SCIENCE"},
    {"HEAT CAPACITY AND ENTROPY", "k (Boltzmann)", 1.380649e-23, "J/K", Exact, "SCIENCE"},
    {"WAVENUMBER (INVERSE LENGTH)", "kayser", 100, "m-1", Exact, "SCIENCE"},
    {"WAVENUMBER (INVERSE LENGTH)", "cm-1", 1, "kayser", Exact, "SCIENCE"},
    {"RESOLUTION (DPI), DIOPTRE, WAVENUMBER", "dpi", 100 / 2.54, "m-1", Exact},
    // Units and categories added in the fourth edition.
    {"APPLICATION RATE BY VOLUME", "gal (US)/ac", 3.785411784 / 0.40468564224, "L/ha", Exact},
    {"APPLICATION RATE BY VOLUME", "L/m²", 10000, "L/ha", Exact},
    {"HVAC EFFICIENCY (COP, EER, SEER)", "COP", 3.412141633, "EER", 1e-9},
    {"HVAC EFFICIENCY (COP, EER, SEER)", "SEER", 1, "EER", Exact},
    // A chiller at 0.6 kW/ton moves 12 000 Btu/h for 600 W: EER 20, COP 5.861.
    {"HVAC EFFICIENCY (COP, EER, SEER)", "kW/ton", 20, "EER", 1e-15, "ZARADUZ", 0.6},
    {"HVAC EFFICIENCY (COP, EER, SEER)", "kW/ton", 5.861421403444444, "COP", 1e-15, "ZARADUZ", 0.6},
    {"COUNT (DOZEN, GROSS, REAM)", "crore", 100, "lakh", Exact},
    {"COUNT (DOZEN, GROSS, REAM)", "lakh", 1e5, "ea", Exact},
    {"MASS !!", "tola", 11.6638038, "g", Exact},
    {"AREA", "tsubo", 400.0 / 121, "m²", Exact},
    {"AREA", "dunam", 1000, "m²", Exact},
    {"MOLALITY", "molal", 1000, "mmol/kg", Exact, "SCIENCE"},
    {"MOLAR HEAT CAPACITY AND ENTROPY", "R (gas)", 8.314462618, "J/(mol·K)", 1e-10, "SCIENCE"},
    {"MOLAR HEAT CAPACITY AND ENTROPY", "cal (th)/(mol·K)", 4.184, "J/(mol·K)", Exact, "SCIENCE"},
    {"MAGNETIC MOMENT", "µ(B)", 9.2740100783e-24, "J/T", 1e-10, "SCIENCE"},
    {"MAGNETIC MOMENT", "µ(B)", 1836.15267343, "µ(N)", 1e-10, "SCIENCE"},
    {"MAGNETIC MOMENT", "erg/G", 1e-3, "A·m²", Exact, "SCIENCE"},
    {"SPECTRAL FLUX DENSITY (JANSKY)", "Jy", 1e-26, "W/(m²·Hz)", Exact, "SCIENCE"},
    {"SPECTRAL FLUX DENSITY (JANSKY)", "sfu", 1e4, "Jy", Exact, "SCIENCE"},
    {"THERMODYNAMIC TEMPERATURE !!", "eV/k", 11604.51812, "K", 1e-9, "SCIENCE"},
    {"THERMODYNAMIC TEMPERATURE !!", "T(Planck)", 1.416784e32, "K", 1e-6, "SCIENCE"},
    {"ENERGY, WORK AND HEAT", "eV", 8065.543937, "cm-1 (hc)", 1e-9, "SCIENCE"},
    {"ENERGY, WORK AND HEAT", "eV", 241.7989242, "THz (h)", 1e-9, "SCIENCE"},
    {"ENERGY, WORK AND HEAT", "eV", 11604.51812, "K (k)", 1e-9, "SCIENCE"},
    {"ENERGY, WORK AND HEAT", "E(h)", 219474.6313632, "cm-1 (hc)", 1e-11, "SCIENCE"},
    {"ENERGY, WORK AND HEAT", "E(Planck)", 1.220890e28, "eV", 1e-6, "SCIENCE"},
    {"LENGTH !!", "r(e)", 2.8179403262e-15, "m", 1e-10, "SCIENCE"},
    {"VOLUME (CAPACITY)", "fl dr (imp)", 3.5516328125e-3, "L", Exact, "HISTORIC"},
    {"VOLUME (CAPACITY)", "fl dr (imp)", 60, "minim (imp)", Exact, "HISTORIC"},
    {"MASS !!", "libra", 12, "uncia", Exact, "HISTORIC"},
    {"MASS !!", "talent", 6000, "drachma", Exact, "HISTORIC"},
    {"LENGTH !!", "mp (Roman)", 8, "stadium", Exact, "HISTORIC"},
    {"LENGTH !!", "stadion", 600, "pous", Exact, "HISTORIC"},
    {"LENGTH !!", "legua", 20000, "pie", Exact, "HISTORIC"},
    {"LENGTH !!", "legua (legal)", 5000, "vara", Exact, "HISTORIC"},
    {"AREA", "iugerum", 28800 * 0.296 * 0.296, "m²", Exact, "HISTORIC"},
    {"COUNT (SCORE, LAKH, CRORE)", "long hundred", 6, "score", Exact, "HISTORIC"},
    {"VOLUME (OIL, GAS, LUMBER, BREWING)", "Hoppus ft", 4 / 3.14159265358979323846 * 0.028316846592, "m3", Exact, "TRADE"},
    {"VOLUME (OIL, GAS, LUMBER, BREWING)", "cunit", 2.8316846592, "m3", Exact, "TRADE"},
    {"MASS (ASSAYING)", "AT (long)", 2240.0 / 2000, "AT", Exact, "TRADE"},
    {"MASS (ASSAYING)", "AT", 907.18474 / 31.1034768 * 1e-3, "kg", Exact, "TRADE"},
    {"DATA RATE (TELECOM LINES, ETHERNET)", "OC-768", 39813.12, "Mbit/s", Exact, "TRADE"},
    {"DATA RATE (TELECOM LINES, ETHERNET)", "400GbE", 16, "25GbE", Exact, "TRADE"},
    {"ORE GRADE (ASSAY VALUE)", "oz t/sh tn", 31.1034768 / 0.90718474, "g/t", Exact, "TRADE"},
    {"ORE GRADE (ASSAY VALUE)", "ppm", 1, "g/t", Exact, "TRADE"},
    {"HEAT RATE (POWER PLANTS)", "J/J", 3412.141633, "Btu/(kW·h)", 1e-9, "TRADE"},
    {"HEAT RATE (POWER PLANTS)", "Btu/(kW·h)", 1.05505585262, "kJ/(kW·h)", Exact, "TRADE"},
    {"ENERGY MARKETS (OIL, GAS, COAL, POWER)", "MMBtu", 1.05505585262, "GJ", Exact, "TRADE"},
};

// A shipped catalogue as loaded by the program, looked up by names.
class CatalogueLookup {
 public:
  // Loads the whole catalogue at construction, so a finished object is ready for any number of
  // lookups. If opening or loading throws, no object comes into being and the exception ends the
  // test that asked for it. The default argument also makes this the default constructor.
  explicit CatalogueLookup(const std::string& name = "ZARADUZ") : name_(name) {
    // Needed during loading only: the lookups read the catalogue in memory, so the file object can
    // go out of scope with the constructor.
    CatalogueFile file;
    // Must come before the load, which reads from the file opened here.
    openCatalogue(file, shippedCatalogue(name).string(), {});
    // The callback reports progress, one call for each category as the LoadedCatalogue tests
    // expect; nothing is displayed here, so it does nothing. `catalogue_` can be dereferenced
    // already because its member initialiser runs before this body.
    loadCatalogue(file, *catalogue_, [] {});
  }

  // The value of the unit with `symbol` in the category named `category`
  // (names in UTF-8); fails the test and gives NaN when there is none.
  double value(const std::string& category, const std::string& symbol) const {
    // Passes on the bare factor without the unit's kind, so it suits units that are a plain
    // multiple of the common one. For a scale or a reciprocal unit the factor alone does not give
    // the conversion; take the whole entry from unit(). After a failed lookup the NaN also fails
    // the caller's EXPECT_NEAR, since no comparison with NaN holds.
    return unit(category, symbol).value;
  }

  // The unit itself; one of value NaN when there is none.
  UnitEntry unit(const std::string& category, const std::string& symbol) const {
    // The catalogue's text is in code page 437 while the table above is in UTF-8. Plain ASCII
    // names would match without this step, but others would not: "²" is two bytes in UTF-8 and the
    // single byte FD in the catalogue.
    const std::string name = utf8ToCp437(category);
    // Kept apart from `symbol`, so that the failure message below can still print the UTF-8 form.
    const std::string wanted = utf8ToCp437(symbol);
    // Categories are numbered from 1, so the last one is `categoryCount` itself and the bound is
    // inclusive.
    for (int p = 1; p <= catalogue_->categoryCount; ++p) {
      // The first category of this name decides the result, and later ones are not searched. That
      // is enough because the tests of the shipped catalogues require the names to be unique.
      if (catalogue_->category(p).name != name) continue;
      TableState state;
      // An alias such as WEIGHT has a heading but no units of its own, so its own stretch of the
      // unit table is empty. Resolving first gives the number of the category that holds the
      // units, and any other category resolves to itself. Without this step each lookup under an
      // alias would end in "no unit".
      locateCategory(*catalogue_, state, resolveCategory(*catalogue_, static_cast<int16_t>(p)));
      // The units lie strictly between the two indexes, both of which are left out: with
      // firstIndex 10 and endIndex 14 the loop visits 11, 12 and 13.
      for (int i = state.firstIndex + 1; i < state.endIndex; ++i) {
        // Returns a copy, so the entry stays usable apart from the catalogue. Symbols are required
        // to be distinct within a category, so the first match is the only one.
        if (catalogue_->unit(i).symbol == wanted) return catalogue_->unit(i);
      }
      // Reached when the category exists but lacks the symbol; the search stops here. ADD_FAILURE
      // records the failure and carries on, which a function returning a value needs: the fatal
      // gtest macros return without one.
      ADD_FAILURE() << "no unit " << symbol << " in " << category << " of " << name_;
      // The NaN stands in the value's place, because 0 or 1 could pass for a real factor in a
      // caller's sum.
      return {"", "", std::nan("")};
    }
    // Reached only after every category has been compared, or at once if the catalogue holds none.
    ADD_FAILURE() << "no category " << category << " in " << name_;
    return {"", "", std::nan("")};
  }

 private:
  // Used only to say in a failure message which catalogue was searched.
  std::string name_;
  // Created by its initialiser whichever argument the constructor gets, so the pointer is never
  // null while the object is in use. Being a unique_ptr, it also makes the class impossible to
  // copy.
  std::unique_ptr<UnitCatalogue> catalogue_ = std::make_unique<UnitCatalogue>();
};

// Checks all rows in one test with non-fatal expectations, so a wrong figure or a missing unit in
// one row does not hide the results of the rows after it.
TEST(KnownRelations, HoldInTheShippedCatalogues) {
  // Holds one loaded catalogue per name for the length of the test, instead of a fresh load for
  // each row. The key is a std::string so that names compare by their text; `const char*` keys
  // would compare addresses.
  std::map<std::string, std::unique_ptr<CatalogueLookup>> lookups;
  for (const Relation& r : Relations) {
    // Attaches the row to whatever fails in this pass, including the failures raised inside
    // unit(). std::to_string prints six decimals, so a tiny amount shows as zero: the dalton row
    // reads "1.000000 Da = 0.000000 kg". Identify such a row by its symbols and category.
    SCOPED_TRACE(std::to_string(r.reading) + " " + r.symbol + " = " + std::to_string(r.amount) + " " + r.other +
                 " in " + r.category + " of " + r.catalogue);
    // The first use of a name inserts an empty pointer. It has to be taken by reference, so that
    // the assignment below fills the slot in the map.
    auto& lookup = lookups[r.catalogue];
    // Loads on first need, so a catalogue that no row names is not read at all.
    if (!lookup) lookup = std::make_unique<CatalogueLookup>(r.catalogue);
    // The whole entry is kept and not just its value, because the conversion below depends on the
    // kind of unit.
    const UnitEntry from = lookup->unit(r.category, r.symbol);
    const UnitEntry to = lookup->unit(r.category, r.other);
    // Goes by way of the category's common unit: the reading of `from` becomes a common amount,
    // which is then expressed in `to`. The quotient of the two values would do for plain units
    // only. For 98.6 °F the factor 5/9 alone gives about 54.8, while the row expects 37 °C; and 8
    // L/100 km must come out as 12.5 km/L, where a larger reading means a smaller result.
    const double amount = amountOf(to, commonOf(from, r.reading));
    // EXPECT_NEAR takes an absolute bound, so the relative tolerance is scaled by the amount: for
    // 1609.344 at 1e-15 it is about 1.6e-12, some seven steps of a double there. Without fabs a
    // negative amount such as -40 would give a negative bound that nothing can meet. An amount of
    // 0, as for 100 °C on the °De scale, gives a bound of 0, so the result must be exactly zero.
    EXPECT_NEAR(amount, r.amount, r.tolerance * std::fabs(r.amount));
  }
}

// Guards the alias step in unit(): WEIGHT has no units of its own, so these lookups succeed only
// if it is resolved to the category that has them.
TEST(KnownRelations, AliasesShowTheUnitsOfTheirCategory) {
  const CatalogueLookup lookup;
  // The value is the factor to the common unit, here the kilogram. The bound is used unscaled,
  // which for a value near 0.45 is about 2.2e-15 in relative terms.
  EXPECT_NEAR(lookup.value("WEIGHT", "lb"), 0.45359237, Exact);
  // One troy ounce is 31.1034768 g, hence 0.0311034768 in kilograms. The bound is scaled here
  // because the value is small: a bare 1e-15 would be about 3e-14 of it, some thirty times looser
  // than intended by `Exact`.
  EXPECT_NEAR(lookup.value("WEIGHT", "oz t"), 0.0311034768, Exact * 0.0311034768);
}

}  // namespace
}  // namespace tovak::test
