#pragma once

#include <cstdint>

namespace brannoc {

// The library's own error numbers; each has a fixed message (ErrorHandler::DescribeErr).
enum orvdErrorEnum : std::uint32_t {
    orvdErrorGeneralFailure = 0x80041C00,
    orvdErrorScriptingObjectUnavailable = 0x80041C01,
    orvdErrorCouldNotCreateErrorLog = 0x80041C02,
    orvdErrorWriteErrorLogFailure = 0x80041C03,
    orvdErrorInvalidProject = 0x80041C04,
    orvdErrorFileDoesNotExist = 0x80041C0A,
    orvdErrorInvalidUseOfMethod = 0x80041C0B,
    orvdErrorInvalidUseOfProperty = 0x80041C0C,
    orvdErrorInvalidPropertyValue = 0x80041C0D,
    orvdErrorParameterOutOfBounds = 0x80041C0F,
    orvdErrorCreateDatabase = 0x80041C14,
    orvdErrorWritingDatabase = 0x80041C15,
    orvdErrorReadingDatabase = 0x80041C16,
    orvdErrorLoadProject = 0x80041C17,
    orvdErrorSaveProject = 0x80041C18,
    orvdErrorOperationInvalidForDevice = 0x80041C1E,
    orvdErrorDeviceNameZeroLength = 0x80041C1F,
    orvdErrorDeviceNameNumeric = 0x80041C20,
    orvdErrorDeviceNameDuplicate = 0x80041C21,
    orvdErrorDeviceKeyInNotUnique = 0x80041C22,
    orvdErrorCannotSetBranchToOfThruLeg = 0x80041C23,
    orvdErrorCannotSwapAmongSameLineage = 0x80041C24,
};

// Numbers raised inside the library besides orvdErrorEnum.
namespace library_error {
// An empty tap family; an unreadable or wrong file of the other vendor's design program.
inline constexpr std::uint32_t TapsOrImportFile = 0x800403E8;
// A formula syntax error; the other vendor's file check.
inline constexpr std::uint32_t FormulaSyntax = 0x800403E9;
inline constexpr std::uint32_t FormulaUnknownToken = 0x800403EA;
inline constexpr std::uint32_t StackPopEmpty = 0x800403F3;
inline constexpr std::uint32_t StackPeekEmpty = 0x800403F4;
// Tap selection restarts the walk after inserting an amplifier; never leaves the library.
inline constexpr std::uint32_t RestartWalk = 0x800428DB;
}  // namespace library_error

// The source of the errors that the library raises as a whole rather than from one procedure.
inline constexpr const char* kLibrarySource = "Brannoc";

}  // namespace brannoc
