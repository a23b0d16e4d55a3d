#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvane::helptest {

// The help pages as shipped (the source folder: the build copies it unchanged) and the text
// helpers the help tests read them with. Pages are small, hand-written HTML, so a few patterns
// read them; nothing here is a general HTML reader.
std::filesystem::path HelpFolder();
std::filesystem::path SourceFolder();

std::string ReadText(const std::filesystem::path& file);

// The file names of every page in the help folder ("index.html", "9117.html", ...).
std::vector<std::string> PageNames();

// The text between <title> and </title>; empty when there is none.
std::string Title(const std::string& page);

// Every id="..." of a page.
std::set<std::string> Ids(const std::string& page);

// Every page link of a page: href and src values, and the quoted "x.html" or "x.html#y" names in
// its script. Addresses with a scheme (http:, mailto:) are returned as they are.
std::vector<std::string> Links(const std::string& page);

// The rows of the table with that id: each row's cells by their class ("code", "shows"), the
// markup inside each cell as written. Rows without classed cells (headings) are left out.
std::vector<std::map<std::string, std::string>> TableRows(const std::string& page,
                                                          const std::string& id);

// Text of markup: tags dropped, the few entities the pages use decoded, blanks collapsed.
std::string PlainText(const std::string& markup);

}  // namespace orvane::helptest
