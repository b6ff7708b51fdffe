// Everything of the divider arithmetic in one include.
#pragma once

#include "calc/Divider.h"
#include "calc/RatioBounds.h"
#include "calc/ResistorCombo.h"
#include "calc/Search.h"
#include "calc/Series.h"
#include "calc/Tolerance.h"
#include "calc/ValueText.h"
