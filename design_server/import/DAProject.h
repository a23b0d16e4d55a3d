#pragma once

#include <memory>
#include <string>
#include <vector>

#include <automation/Object.h>

#include "DAActives.h"
#include "DACables.h"
#include "DACouplers.h"
#include "DAParameters.h"
#include "DAPricing.h"
#include "DAProjectEvents.h"
#include "DATaps.h"

namespace brannoc {

// A project of the other vendor's design program as it is imported: the project file (binary,
// extension beginning "9", or clip text, extension beginning "@") and the six spec files it
// names, each read by its own reader. A spec file that is missing or unreadable leaves its reader
// empty (Filename() empty) and the import goes on without that kind. The open project keeps the
// imported one in its ExData, where the main program finds it again.
class DAProject : public automation::Object {
  public:
    DAProject();

    // Connects the holder that hears the progress events; nullptr disconnects.
    void Advise(DAProjectEvents* events) { events_ = events; }

    const std::string& Filename() const { return filename_; }
    void Load(const std::string& Path);
    // Raises the error Load would raise for a file that is no project file at all: unknown kind,
    // a clip file without its header record, a project file too short to name its spec files.
    static void CheckFile(const std::string& Path);
    // The project file's base name followed by its extension without the kind character.
    std::string Name() const { return DASetName(filename_); }
    const std::string& SpecPath() const { return specPath_; }

    const DAActives& Actives() const { return *actives_; }
    const DACables& Cables() const { return *cables_; }
    const DACouplers& Couplers() const { return *couplers_; }
    const DAParameters& Parameters() const { return *parameters_; }
    const DAPricing& Pricing() const { return *pricing_; }
    const DATaps& Taps() const { return *taps_; }

  private:
    // The spec names of the project file being loaded, by kind digit 1 to 6.
    struct SpecNames;

    std::string getSpecFile(const SpecNames& names, char kind) const;
    void loadSpecs(const SpecNames& names);

    DAProjectEvents* events_ = nullptr;
    std::string filename_;
    std::string specPath_;
    std::shared_ptr<DAParameters> parameters_;
    std::shared_ptr<DAActives> actives_;
    std::shared_ptr<DATaps> taps_;
    std::shared_ptr<DACouplers> couplers_;
    std::shared_ptr<DACables> cables_;
    std::shared_ptr<DAPricing> pricing_;
};

}  // namespace brannoc
