#pragma once

// An older text project and the equipment file it names, as the tests of opening, saving and
// recovering such a design write them.

#include <string>

namespace orvdesk::doubles {

// An older text project whose second branch breaks off: its first branch was read, and its
// power area recalculated, before the read failed.
inline const char* const kOldEquipment = R"("Orvane Design Spec 5.0",""
550,#TRUE#,10,15
450,#TRUE#,10,15
300,#TRUE#,10,15
40,#FALSE#,10,15
10,#FALSE#,10,15
0,0,1.5
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
0,#FALSE#,1,1,#FALSE#,#FALSE#
#TRUE#,0,2
0
1
0,1,"Cable",,0,0.5,0.5,0.5,0.5,0.5,1.5,1,0
0
0
0
0
0
)";
inline const char* const kCutOldPlant =
    R"("Orvane Zezozi Zovject 7.0","Plant","C:\DESIGNS\EQUIP.SPE"
40,1,1,10,15
40,1,1,10,15
40,1,1,10,15
40,1,1,10,15
40,1,1,10,15
#FALSE#,0,1,1,#FALSE#,#FALSE#,0,0,0
2
"Main",0,"",0,0,0,0,0,0,0,2,"1200.1","300.1"
"East",1,"
)";

// The cut plant made whole: its one branch read to the end.
inline std::string wholeOldPlant() {
    std::string whole = kCutOldPlant;
    const std::string two = "\n2\n\"Main\"";
    whole.replace(whole.find(two), two.size(), "\n1\n\"Main\"");
    whole.erase(whole.find("\"East\""));
    return whole;
}

}  // namespace orvdesk::doubles
