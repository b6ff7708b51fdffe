// One found resistor pair with its output voltages.
#pragma once

namespace calc {

struct TResistorCombo {
    double R1;       // kilohms, the series value as it stands
    double R2;       // kilohms
    double Vout;     // volts, nominal
    double VoutMin;  // volts, worst case low
    double VoutMax;  // volts, worst case high
};

}  // namespace calc
