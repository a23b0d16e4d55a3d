#pragma once

namespace orvdesk {

// A single-precision value of the model as its clients read it: the double that prints as the
// single's shortest decimal (a level kept as 9.85f reads 9.85, not 9.850000381469727). Bus
// clients and macros only have doubles, and a widened single shows digits nobody entered.
double SingleValue(float value);

}  // namespace orvdesk
