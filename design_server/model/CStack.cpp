/*
 * Raises the empty-stack errors for the CStack template, so that its header needs neither the
 * error class nor the error numbers.
 */
#include "CStack.h"

#include <automation/Error.h>

#include "orvdErrorEnum.h"

namespace brannoc::cstack_detail {

void RaisePopEmpty() {
    throw automation::Error(library_error::StackPopEmpty, "Brannoc.CStack.Pop",
                            "Pop method invoked on empty stack");
}

void RaisePeekEmpty() {
    throw automation::Error(library_error::StackPeekEmpty, "Brannoc.CStack.GetPopValue",
                            "GetPopValue method invoked on empty stack");
}

}  // namespace brannoc::cstack_detail
