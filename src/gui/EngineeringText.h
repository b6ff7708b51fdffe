// A figure as the solver window's table words it: engineering notation with a unit.
#pragma once

#include <QString>

// `value` to `digits` significant digits (3 or more) under the prefix of its power of a thousand
// and the unit, the zeros after the point dropped: "62.7 kΩ", "52.6 µA", "1 MΩ", "—" for NaN.
QString EngineeringText(double value, const QString& unit, int digits);

// The same figure as a field takes it back: no space, no unit, "u" for micro: "100u", "1.25", "4.7k".
QString EngineeringInput(double value, int digits);
