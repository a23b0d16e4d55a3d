#include "DAImporter.h"

#include <cstdint>

#include <catalogue/Device.h>
#include <catalogue/Devices.h>
#include <model/ErrorHandler.h>
#include <model/Frequencies.h>
#include <model/Project.h>
#include <model/orvdErrorEnum.h>

#include "DABranchConversion.h"
#include "DAEquipmentConversion.h"
#include "DAFields.h"
#include "DAParametersConversion.h"
#include "DAProject.h"
#include "DAProjectProgress.h"

namespace brannoc {
namespace {

// The other vendor's levels always come in this order; the import makes it the order of the
// project's first four frequencies. The real frequencies are not in its files: the MHz values
// are placeholders that the caller replaces.
struct ImportedFrequency {
    std::int32_t mhz;
    const char* label;
    bool forward;
};
constexpr ImportedFrequency kImportedFrequencies[] = {
    {0, "High", true},
    {1, "Low", true},
    {2, "RHigh", false},
    {3, "RLow", false},
};
// The fifth frequency has no values in the other vendor's files.
constexpr std::int32_t kUnusedFrequency = 4;

// One kind of spec file and how it becomes part of the project, in the order of conversion.
struct Conversion {
    const char* kind;
    const DASpecFile& (*reader)(const DAProject&);
    void (*convert)(const DAProject&, Project&);
};

// The parameters come last, so that their splice, terminator and HTH follow the couplers of the
// couplers spec in the catalogue.
const Conversion kConversions[] = {
    {"actives", [](const DAProject& p) -> const DASpecFile& { return p.Actives(); },
     &DAEquipmentConversion::ConvertActives},
    {"taps", [](const DAProject& p) -> const DASpecFile& { return p.Taps(); },
     &DAEquipmentConversion::ConvertTaps},
    {"cables", [](const DAProject& p) -> const DASpecFile& { return p.Cables(); },
     &DAEquipmentConversion::ConvertCables},
    {"couplers", [](const DAProject& p) -> const DASpecFile& { return p.Couplers(); },
     &DAEquipmentConversion::ConvertCouplers},
    {"parameters", [](const DAProject& p) -> const DASpecFile& { return p.Parameters(); },
     [](const DAProject& p, Project& project) {
         DAParametersConversion::Convert(p.Parameters(), project);
     }},
};

// Frees the project's progress display from the imported project's events when the import ends,
// since the imported project outlives this import in the project's ExData.
class ProgressConnection {
  public:
    ProgressConnection(DAProject& daProject, const std::shared_ptr<Project>& project)
        : daProject_(daProject), progress_(project) {
        daProject_.Advise(&progress_);
    }
    ~ProgressConnection() { daProject_.Advise(nullptr); }
    ProgressConnection(const ProgressConnection&) = delete;
    ProgressConnection& operator=(const ProgressConnection&) = delete;

  private:
    DAProject& daProject_;
    DAProjectProgress progress_;
};

}  // namespace

automation::Variant DAImporter::Import(const std::shared_ptr<Project>& project,
                                       const std::string& Path) {
    try {
        if (!project) {
            ErrorHandler::Raise(orvdErrorInvalidProject, "Brannoc.DAImport.Import", false);
        }
        project_ = project;
        setUpFrequencies();
        daProject_ = std::make_shared<DAProject>();
        {
            ProgressConnection connection(*daProject_, project_);
            daProject_->Load(Path);
        }
        doConvert();
        if (const std::string kind = DAExtension(Path); !kind.empty() && kind.front() == '@') {
            DABranchConversion(*project_).Convert(Path);
        }
        return automation::Variant(std::shared_ptr<automation::Object>(daProject_));
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.DAImport.Import");
    }
}

void DAImporter::Check(const std::string& Path) {
    try {
        DAProject::CheckFile(Path);
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.DAImport.Import");
    }
}

void DAImporter::setUpFrequencies() {
    const auto frequencies = project_->Frequencies();
    for (std::int32_t index = 0; const auto& imported : kImportedFrequencies) {
        const auto frequency = frequencies->Item(index++);
        frequency->SetMHz(imported.mhz);
        frequency->SetLabel(imported.label);
        frequency->SetForward(imported.forward);
        frequency->SetCalculate(true);
        frequency->SetDisplay(true);
    }
    frequencies->Item(kUnusedFrequency)->SetCalculate(false);
}

void DAImporter::doConvert() {
    for (const Conversion& conversion : kConversions) {
        try {
            if (!conversion.reader(*daProject_).Filename().empty()) {
                conversion.convert(*daProject_, *project_);
            } else {
                ErrorHandler::WriteError(
                    library_error::TapsOrImportFile, "Brannoc.DAImport.DoConvert",
                    std::string("No ") + conversion.kind +
                        " spec file was read, so none of its data was imported.");
            }
        } catch (...) {
            // The conversions log their own failures; one that escapes must not stop the others.
            ErrorHandler::LogError("Brannoc.DAImport.DoConvert");
        }
        project_->StatusProgressIncrement();
    }
    releaseLoadingFlags();
}

// From now on changes of the imported devices are announced like any other.
void DAImporter::releaseLoadingFlags() {
    try {
        for (const auto& device : *project_->Devices()) {
            device->SetLoading(false);
        }
    } catch (...) {
        ErrorHandler::LogError("Brannoc.DAImport.DoConvert");
    }
}

}  // namespace brannoc
