/*
 * Passes a currency value through float and back to four decimals, so callers can compare it
 * before and after storage.
 */
#include "SingleColumn.h"

namespace brannoc {

double SingleColumnNumber(automation::Currency value) {
    return static_cast<double>(static_cast<float>(value.ToDouble()));
}

automation::Currency SingleColumnValue(automation::Currency value) {
    return automation::Currency::FromDouble(SingleColumnNumber(value));
}

bool SingleColumnHolds(automation::Currency value) {
    return SingleColumnValue(value) == value;
}

}  // namespace brannoc
