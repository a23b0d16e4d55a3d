#pragma once

// An older project and its equipment, written as the older programs wrote them: its Main branch
// names an amplifier and a coupler that the equipment lacks unless asked for.
#include <string>
#include <vector>

#include <catalogue/Device.h>
#include <model/Branch.h>
#include <model/BranchItem.h>

namespace brannoc::testing {

// Each item of a branch as "code device L" ("-" for no device, L when locked).
inline std::vector<std::string> ItemTexts(const Branch& branch) {
    std::vector<std::string> out;
    for (const auto& item : branch) {
        out.push_back(item->KeyinCode() + " " +
                      (item->Device() ? item->Device()->Name() : std::string("-")) +
                      (item->Locked() ? " L" : ""));
    }
    return out;
}

// An older project whose Main branch names the amplifier "*77" and the coupler "/55", which its
// equipment lacks: "*12" AMP5 (41 dB out), "*77", 100 ft of CAB5 (0.015 dB/ft), "/55", "/7" DC5
// (1 dB thru, 8 dB to its leg 2, which feeds Sub B).
inline constexpr const char* kKeptProject = R"("Orvane Zezozi Zovject 7.0","kept items","equip.spe"
40.5,1,1,-2,16
41.5,1,1,-2,16
42.5,1,1,-2,16
43.5,1,1,-2,16
44.5,1,1,-2,16
#FALSE#,2,0.75,1.25,#FALSE#,#FALSE#,2.5,9,8
4
"Main",0,"R-Main",0,0,0,0,0,0,0,7,"0*12","1*77~-3","0100.3","0/55~-5","0/7~-7","x"
"Sub A",1,"R-A",-5,2,0,0,0,0,0,2,"050.3"
"Sub B",1,"R-B",-7,2,0,0,0,0,0,2,"060.3"
"Sub C",1,"R-C",-3,1,0,0,0,0,0,2,"070.3"
)";

inline constexpr const char* kAmplifier77 =
    "1,77,\"AMP77\",A-77,500,30,30,30,30,30,-5,-5,-5,-5,-5,6,6,6,6,6,"
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,30,50,4,0\n";
inline constexpr const char* kCoupler55 =
    "1,55,\"DC55\",D-55,25,3.5,3.5,3.5,3.5,3.5,7,7,7,7,7,"
    "0,0,0,0,0,0,0,0,0,0,0,40,0\n";
inline constexpr const char* kCoupler5 =
    "1,7,\"DC5\",D-5,20,1,1,1,1,1,8,8,8,8,8,"
    "0,0,0,0,0,0,0,0,0,0,0,40,22\n";

// The project's equipment, with the amplifier and coupler it lacks where asked, its DC5 dropped
// or its cable's code changed.
struct KeptEquipment {
    bool withMissing = false;
    bool withDC5 = true;
    int cableCode = 3;
};

inline std::string KeptEquipmentText(const KeptEquipment& e) {
    std::string text = R"("Orvane Design Spec 5.0",""
54.5,#TRUE#,-2.5,15.75
450,-1,-2.5,15.75
55.25,#TRUE#,-2.5,15.75
42,#FALSE#,-2.5,15.75
5,0,-2.5,15.75
8,9,1.75
#TRUE#,30.5,#TRUE#
#TRUE#,31.5,#TRUE#
#TRUE#,32.5,#TRUE#
#TRUE#,33.5,#TRUE#
#TRUE#,34.5,#TRUE#
2,#FALSE#,0.25,0.75,0,#FALSE#
#FALSE#,1,3
)";
    text += e.withMissing ? "2\n" : "1\n";
    text +=
        "1,12,\"AMP5\",A-5,400,41,41,41,41,41,-5,-5,-5,-5,-5,8,8,8,8,8,"
        "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,30,50,4,19\n";
    if (e.withMissing) {
        text += kAmplifier77;
    }
    text += "1\n0," + std::to_string(e.cableCode) +
            ",\"CAB5\",C-5,0.2,0.015,0.015,0.015,0.015,0.015,1.25,2.7,7\n";
    text += std::to_string((e.withDC5 ? 3 : 2) + (e.withMissing ? 1 : 0)) + "\n";
    if (e.withDC5) {
        text += kCoupler5;
    }
    if (e.withMissing) {
        text += kCoupler55;
    }
    text += R"(1,8,"PI5",P-5,10,0.4,0.4,0.4,0.4,0.4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,40,8
1,9,"LE5",L-5,10,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,40,4
1
1,21,"T5",T-5,9,1.5,1.5,1.5,1.5,1.5,17,17,17,17,17,1,0,0,1
1
0,1,"Type5",X5,1
0
1
0,4,"PS5",S-5,250,110,0.85,60,12,90,12
)";
    return text;
}

}  // namespace brannoc::testing
