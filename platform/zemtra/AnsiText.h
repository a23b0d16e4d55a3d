#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zemtra {

// Files shared with the older Windows programs (the other vendor's designs, the CAD bridge's
// command and statistics files) are in the Windows ANSI code page of Western Europe
// (Windows-1252); our programs keep UTF-8.
std::string AnsiToUtf8(std::span<const std::uint8_t> bytes);
std::string AnsiToUtf8(std::string_view bytes);

// A character the code page cannot hold becomes "?", as Windows writes it; malformed UTF-8
// bytes do too, so the output is always one byte per character.
std::string Utf8ToAnsi(std::string_view text);

// Whether a text stored without a mark, where the older Windows programs wrote Windows-1252 and
// earlier builds of ours UTF-8, proves by its own bytes that no older program wrote it. Many
// ordinary Windows-1252 names read as UTF-8 too: one of the 30 letters from "Â" to "ß" before a
// sign ("Ø½", "Ø±", "Ü°", "É®") or an accented small letter before two ("é™®"). So reading
// as UTF-8 proves nothing, and neither does what the other texts of the file hold; proof is only:
// - a byte that Windows-1252 leaves unused (0x81, 0x8D, 0x8F, 0x90, 0x9D), which the older
//   programs never write ("Łódź", most Cyrillic and Hebrew words hold one);
// - more bytes than the field holds characters (`fieldCharacters`; no bound where the field has
//   none);
// - a character of four bytes (emoji), whose Windows-1252 reading would be "ð" to "ô" and three
//   signs, or two characters of three bytes in a row (Chinese, Japanese and Korean words), an
//   accented small letter and two signs twice over.
// Every character must also be one a designer types: no control character, no lone surrogate, no
// ill-formed sequence.
bool ProvenUtf8(std::string_view stored, std::size_t fieldCharacters = std::string_view::npos);
// Such a text in UTF-8: as it is where its bytes prove UTF-8, else read as Windows-1252. Every
// byte of Windows-1252 has a character, its five unused ones the control characters of the same
// value, so no byte is lost and Utf8ToAnsi gives the same bytes back.
std::string OlderProgramText(std::string_view stored,
                             std::size_t fieldCharacters = std::string_view::npos);

}  // namespace zemtra
