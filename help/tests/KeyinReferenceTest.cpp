#include <gtest/gtest.h>

#include <brannoc/Brannoc.h>
#include <model/KeyinCode.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "HelpFolder.h"
#include "SampleSheet.h"

namespace orvane::helptest {
namespace {

using brannoc::KeyinCode;

// One example row of the key-in page's table: the code as typed, what the page says the
// program reads from it, and the markup of what the sheet then shows.
struct ExampleRow {
    std::string code;
    std::string reads;
    std::string shows;
};

std::vector<ExampleRow> exampleRows() {
    std::vector<ExampleRow> rows;
    for (auto& cells : TableRows(ReadText(HelpFolder() / "keyin.html"), "keyin-examples"))
        rows.push_back({PlainText(cells["code"]), PlainText(cells["reads"]), cells["shows"]});
    return rows;
}

struct Expected {
    bool refused = false;
    std::optional<brannoc::orvdDeviceTypeEnum> type;
    std::optional<std::int32_t> code, leg, drops, length;
    std::vector<std::string> unknownTerms;
};

// "active, code 10, thru leg 2", "tap, no code, 4 drops", "cable, code 5, 130 units", "refused".
Expected readsAs(const std::string& reads) {
    Expected expected;
    std::vector<std::string> terms;
    for (std::size_t at = 0; at <= reads.size();) {
        const auto comma = reads.find(", ", at);
        terms.push_back(reads.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 2;
    }
    const std::pair<const char*, brannoc::orvdDeviceTypeEnum> kinds[] = {
        {"active", brannoc::orvdDeviceTypeActive}, {"coupler", brannoc::orvdDeviceTypeCoupler},
        {"power supply", brannoc::orvdDeviceTypePowerSupply},
        {"tap", brannoc::orvdDeviceTypeTap},       {"cable", brannoc::orvdDeviceTypeCable}};
    static const std::regex code(R"(code (\d+))"), leg(R"(thru leg (\d+))"),
        drops(R"((\d+) drops?)"), units(R"((\d+) units?)");
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const std::string& term = terms[i];
        std::smatch m;
        if (i == 0 && term == "refused") {
            expected.refused = true;
        } else if (i == 0) {
            for (const auto& [word, type] : kinds)
                if (term == word)
                    expected.type = type;
            if (!expected.type)
                expected.unknownTerms.push_back(term);
        } else if (term == "no code") {
            expected.code = 0;
        } else if (term == "no thru leg") {
            expected.leg = 0;
        } else if (std::regex_match(term, m, code)) {
            expected.code = std::stoi(m[1].str());
        } else if (std::regex_match(term, m, leg)) {
            expected.leg = std::stoi(m[1].str());
        } else if (std::regex_match(term, m, drops)) {
            expected.drops = std::stoi(m[1].str());
        } else if (std::regex_match(term, m, units)) {
            expected.length = std::stoi(m[1].str());
        } else {
            expected.unknownTerms.push_back(term);
        }
    }
    return expected;
}

// The page's examples are written for the tap cutoff a new project has.
constexpr std::int32_t kTapCutoff = 8;

// Every example of the key-in page is fed to the key-in parser, and what it reads is what the
// page says: the kind, the key-in code, the thru leg, drops or length, or a refusal.
TEST(KeyinReferenceTest, EveryExampleReadsAsThePageSays) {
    const auto rows = exampleRows();
    ASSERT_GE(rows.size(), 12u) << "the example table of keyin.html was not found whole";
    for (const auto& row : rows) {
        SCOPED_TRACE("\"" + row.code + "\" reads as \"" + row.reads + "\"");
        const Expected expected = readsAs(row.reads);
        EXPECT_TRUE(expected.unknownTerms.empty()) << "not understood: " << expected.unknownTerms[0];
        if (expected.refused) {
            try {
                KeyinCode::Parse(row.code, kTapCutoff);
                ADD_FAILURE() << "the parser accepted it";
            } catch (const automation::Error& error) {
                EXPECT_EQ(error.Number(), 0x80041C0Du);
            }
            continue;
        }
        ASSERT_TRUE(expected.type.has_value());
        const auto parsed = KeyinCode::Parse(row.code, kTapCutoff);
        EXPECT_EQ(parsed.deviceType, *expected.type);
        ASSERT_TRUE(expected.code.has_value()) << "the page must say which code it reads";
        EXPECT_EQ(std::max(parsed.code, 0), *expected.code);
        if (expected.leg) {
            EXPECT_EQ(parsed.leg, *expected.leg);
        }
        if (expected.drops) {
            EXPECT_EQ(parsed.dropCount, *expected.drops);
        }
        if (expected.length) {
            EXPECT_EQ(parsed.cableLength, *expected.length);
        }
        if (*expected.type == brannoc::orvdDeviceTypeTap) {
            EXPECT_TRUE(expected.drops.has_value()) << "a tap's drops are part of what it reads";
        }
        if (*expected.type == brannoc::orvdDeviceTypeCable) {
            EXPECT_TRUE(expected.length.has_value()) << "a cable's length is part of what it reads";
        }
    }
}

// Where the page names the row the sheet shows ("<code>*12.1</code> <b>Line extender</b>"),
// typing the example into a new branch of the sample design gives that code and that device.
TEST(KeyinReferenceTest, ExamplesShowTheCodeAndDeviceThePageNames) {
    std::size_t checked = 0;
    for (const auto& row : exampleRows()) {
        if (row.shows.rfind("<code>", 0) != 0)
            continue;  // a description, not a row
        SCOPED_TRACE("\"" + row.code + "\" shows " + PlainText(row.shows));
        brannoc::Workspace workspace;
        const auto item = OpenSample(workspace)->Branches()->Add()->AddItem(row.code);
        checked += ExpectShownRow(*item, row.shows);
    }
    EXPECT_GE(checked, 10u);
}

}  // namespace
}  // namespace orvane::helptest
