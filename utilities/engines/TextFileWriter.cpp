#include "TextFileWriter.h"

#include <fstream>
#include <system_error>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>

namespace fennick {

TextFileWriter::TextFileWriter(std::filesystem::path target, std::string source)
    : target_(std::move(target)), source_(std::move(source)) {
    temporary_ = target_;
    temporary_ += ".tmp";
}

TextFileWriter::~TextFileWriter() {
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

void TextFileWriter::Line(std::string_view text) {
    bytes_ += zemtra::Utf8ToAnsi(text);
    bytes_ += "\r\n";
}

void TextFileWriter::Commit() {
    {
        std::ofstream out(temporary_, std::ios::binary | std::ios::trunc);
        if (!out) {
            fail("cannot be created");
        }
        out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
        out.close();
        if (!out) {
            fail("cannot be written");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
        fail("cannot be replaced");
    }
    committed_ = true;
}

void TextFileWriter::fail(const std::string& what) const {
    throw automation::Error(automation::platform_error::PathFileAccess, source_,
                            "The file " + target_.string() + " " + what + ". Nothing was changed.");
}

}  // namespace fennick
