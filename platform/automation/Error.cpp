/*
 * Builds the automation errors and holds the texts for the platform's own numbers; Raise joins the
 * two, so its callers supply only a number and their own name.
 */
#include "Error.h"

namespace automation {

// The base is initialized first and copies the text, so `description` can be moved into the member
// afterwards and what() still agrees with Description().
Error::Error(std::uint32_t number, std::string source, std::string description)
    : std::runtime_error(description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

namespace platform_error {

const char* Message(std::uint32_t number) {
    switch (number) {
        case InvalidProcedureCall:
            return "Invalid procedure call or argument";
        case Overflow:
            return "Overflow";
        case SubscriptOutOfRange:
            return "Subscript out of range";
        case DivisionByZero:
            return "Division by zero";
        case TypeMismatch:
            return "Type mismatch";
        case InputPastEndOfFile: return "Input past end of file";
        case PathFileAccess:
            return "Path/File access error";
        case ObjectNotSet:
            return "Object variable or With block variable not set";
        case KeyAlreadyAssociated:
            return "This key is already associated with an element of this collection";
        // Empty rather than null, because Raise turns the result into a std::string.
        default:
            return "";
    }
}

void Raise(std::uint32_t number, const std::string& source) {
    throw Error(number, source, Message(number));
}

}  // namespace platform_error
}  // namespace automation
