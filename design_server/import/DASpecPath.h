#pragma once

#include <string>

namespace brannoc {

// Where the spec files of the other vendor's project live and what they are called. The Windows
// program found its files and folders regardless of letter case, and projects copied from it
// still name them so; these rules find them the same way.
class DASpecPath {
  public:
    // The folder of the spec files: "Specs" beside the project's folder when that folder is
    // called "networks" (its name up to a last point, any case), else the project's own folder.
    static std::string SpecFolderFor(const std::string& projectPath);

    // The file name of a stored spec name: the first 8 characters, a point, the kind digit and
    // the rest of the name (NORTHSPC01 of kind 2 is NORTHSPC.201; NORTH of kind 3 is NORTH.3).
    static std::string SpecFileName(const std::string& name, char kind);

    // The last component of a name, whatever separator it uses, so that a name read from a
    // project file cannot lead outside the spec folder; empty for ".", ".." or a bare separator.
    static std::string BareFileName(const std::string& name);

    // The entry `name` of `folder`, found regardless of letter case when no entry has exactly
    // that name, in every script as Windows finds it ("SÜD.1" finds "süd.1"); `folder`/`name` as
    // given when none matches.
    static std::string FindNoCase(const std::string& folder, const std::string& name,
                                  bool directory);
};

}  // namespace brannoc
