/*
 * Runs the shared load: the kind check outside the trap, then reading, decoding and the file name.
 */
#include "DASpecFile.h"

#include <model/ErrorHandler.h>

namespace brannoc {

void DASpecFile::loadSpec(const std::string& path, const char* kind, const char* kindName,
                          Trap trap, const char* source,
                          const std::function<void(DABytes)>& decode) {
    CheckDAFile(path, kind, kindName);
    const auto readAndDecode = [&] {
        const DABuffer bytes = ReadDAFile(path);
        decode(bytes);
        // Stored last, so a `decode` that throws leaves the name of the earlier load.
        filename_ = path;
    };
    if (trap == Trap::None) {
        readAndDecode();
        return;
    }
    try {
        readAndDecode();
    } catch (...) {
        ErrorHandler::PassUpError(source);
    }
}

}  // namespace brannoc
