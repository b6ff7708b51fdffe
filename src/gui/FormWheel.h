// The mouse wheel over a long form scrolls the form: the choices it passes keep their values.
#pragma once

class QWidget;

// Every combo box and spin box under `form` leaves the wheel to the scroll area around
// it, and no longer takes the focus from the wheel.
void LeaveWheelToScrolling(QWidget* form);
