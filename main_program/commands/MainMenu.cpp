// The main window's menus in building order: each menu, then at once its entries; a sub-menu,
// then at once its own entries. This order is what the menus show, and it is not always the
// order of the ids.
#include <array>
#include <string_view>

#include <automation/Error.h>

#include "CommandTable.h"
#include "shell/CommandTexts.h"
#include "shell/MainProgram.h"

namespace orvdesk {
namespace {

// One row of the table below, filled by the helper functions and read by BuildMainMenu. The
// helpers fill it by position, so the order of the fields has to match theirs; caption,
// description and picture have the same type, and a swap between them would still compile. The
// string views refer to literals, which live as long as the program.
struct MenuRow {
    // True sends the row to pAddSub, which takes only the id, the two names, the caption and the
    // group flag; the other fields are then not read.
    bool sub;  // a menu or sub-menu tool; else a command
    // Unique over the whole table, with the ids a run counts through included. 0 is a real id,
    // that of the File menu, and does not mean none.
    std::int32_t id;
    std::string_view menu;  // the holding menu without " Menu"; "Design" for the menu bar
    std::string_view name;  // a sub-menu's name without " Menu"; a run's name before its number
    // For a command, 0 skips the text lookup and leaves the caption empty, as in the "Past File "
    // run.
    std::int32_t caption;
    std::int32_t description;
    std::int32_t picture;
    // The code of a single command or of a run's first entry; 0 gives no key.
    std::int16_t shortcut;
    bool group;
    // A numbered run: this many entries whose id, name number and shortcut code (when it has
    // one) count up from the row's; only the first begins the group.
    std::int16_t run = 0;
    // Stays off for a run without a caption text, where the number would otherwise be added to an
    // empty caption and show as " &1".
    bool numberedCaption = false;       // the run's captions end in " &n"
    std::string_view menuKeyText = {};  // shown after a tab on the menu's own instance
};

// A menu is a sub-menu of "Design". The File row makes the tool "File Menu" with id 0, appends it
// to the band "Design Menu", and adds the pop-up band "File Menu" that the rows with menu "File"
// then fill.
constexpr MenuRow menu(std::int32_t id, std::string_view name, std::int32_t caption) {
    return {true, id, "Design", name, caption, 0, 0, 0, false};
}
// The parent has to be a menu or sub-menu of an earlier row, or its band is not there yet. The
// name goes without " Menu": "Jump To Leg" becomes the tool and band "Jump To Leg Menu", which
// also keeps it apart from its entries "Jump To Leg 1" to "Jump To Leg 8".
constexpr MenuRow sub(std::int32_t id, std::string_view parent, std::string_view name,
                      std::int32_t caption, bool group = false) {
    return {true, id, parent, name, caption, 0, 0, 0, group};
}
// The last three values are optional but go by position, so a row that begins a group has to write
// out picture and shortcut first, as in 0, 0, G.
constexpr MenuRow cmd(std::int32_t id, std::string_view menu, std::string_view name,
                      std::int32_t caption, std::int32_t description, std::int32_t picture = 0,
                      std::int16_t shortcut = 0, bool group = false) {
    return {false, id, menu, name, caption, description, picture, shortcut, group};
}
// Takes as many consecutive ids as it has entries, and they have to be free: the run at 57 with
// nine entries uses 57 to 65, and the next sub-menu starts at 66. Its shortcut codes 49 to 57 are
// used up in the same way, and they match one code run of ShortcutKeys, Alt+1 to Alt+9.
constexpr MenuRow run(std::int32_t id, std::string_view menu, std::string_view namePrefix,
                      std::int16_t count, std::int32_t caption, std::int32_t description,
                      std::int16_t firstShortcut = 0, bool group = false) {
    // Runs have no picture, and their captions are numbered exactly when they have a caption text.
    return {false,         id,    menu,  namePrefix,  caption, description, 0,
            firstShortcut, group, count, caption != 0};
}
// Works on a copy of the row, so it can wrap a cmd() inside the constant table. The text is for
// display only and sets no shortcut code: "Move Up" shows Shift+Up while its tool keeps code 0.
constexpr MenuRow withKeyText(MenuRow row, std::string_view keyText) {
    row.menuKeyText = keyText;
    return row;
}

// A bool converts to an integer without an error, so a G set too early in a cmd() row would be
// taken as picture 1 or shortcut code 1.
constexpr bool G = true;  // begins a group

// Shortcut codes: 1..26 are Ctrl+A..Ctrl+Z; the others are resolved by ShortcutKeys.
constexpr std::array kMainMenu = {
    menu(0, "File", 1001),
    cmd(12, "File", "New", 1002, 1003, 200),
    cmd(13, "File", "Open", 1004, 1005, 202, 15),
    cmd(14, "File", "Save", 1006, 1007, 204, 19),
    cmd(15, "File", "SaveAs", 1008, 1009),
    cmd(17, "File", "New Branch", 1014, 1014, 293, 14, G),
    cmd(18, "File", "Insert Project", 1016, 1017),
    cmd(16, "File", "Save Branch", 1012, 1013, 0, 0, G),
    cmd(19, "File", "Send Email", 1026, 1027, 274, 0, G),
    cmd(20, "File", "Check Email", 1028, 1029, 275),
    cmd(21, "File", "Print Setup", 1022, 1023, 0, 0, G),
    cmd(199, "File", "Page Setup", 1480, 1481, 286),
    cmd(200, "File", "Print Preview", 1482, 1483, 263),
    cmd(22, "File", "Print", 1024, 1025, 205, 16),
    run(23, "File", "Past File ", 9, 0, 1005, 0, G),
    cmd(32, "File", "Exit", 1036, 1037, 0, 0, G),

    menu(1, "Edit", 1050),
    cmd(33, "Edit", "Undo", 1052, 1053, 206, 26),
    cmd(34, "Edit", "Cut", 1054, 1055, 208, 24),
    cmd(35, "Edit", "Copy", 1056, 1057, 209, 3),
    cmd(36, "Edit", "Paste", 1058, 1059, 210, 22),
    cmd(37, "Edit", "Delete", 1060, 1061, 211, 73),
    cmd(38, "Edit", "Edit Code", 1062, 1063, 0, 28, G),
    cmd(81, "Edit", "Move", 1112, 1113, 0, 0, G),
    withKeyText(cmd(39, "Edit", "Move Up", 1124, 1125, 268), "Shift+Up"),
    withKeyText(cmd(40, "Edit", "Move Down", 1126, 1127, 267), "Shift+Down"),
    cmd(41, "Edit", "Bookmarks", 1433, 1434, 292, 11, G),

    menu(2, "View", 1394),
    cmd(43, "View", "Network Overview", 1216, 1217, 230),
    cmd(44, "View", "Item Detail", 1214, 1215, 231),
    cmd(45, "View", "Equipment Toolbox", 1210, 1211, 233),
    cmd(46, "View", "Level Graph", 1218, 1219, 232),
    cmd(47, "View", "Design Results", 1368, 1369, 234),
    cmd(48, "View", "Diagram", 1396, 1397, 291),
    cmd(49, "View", "Reset Tool Positions", 1370, 1371, 0, 0, G),

    menu(3, "Command", 1100),
    cmd(50, "Command", "Run Global", 1102, 1103),
    cmd(51, "Command", "Run Start", 1130, 1131, 0, 31),
    cmd(52, "Command", "Run Branch", 1104, 1105, 0, 32),
    cmd(53, "Command", "Run Forward", 1106, 1107, 0, 33),
    cmd(54, "Command", "Run Powering", 1128, 1129, 0, 35),
    cmd(55, "Command", "Run Macro", 1136, 1137, 277, 58, G),
    sub(56, "Command", "Run Macro Set 1", 1138),
    run(57, "Run Macro Set 1", "Set 1 Macro ", 9, 1134, 1135, 49),
    sub(66, "Command", "Run Macro Set 2", 1139),
    run(67, "Run Macro Set 2", "Set 2 Macro", 9, 1134, 1135, 60),
    cmd(76, "Command", "Find", 1064, 1065, 212, 6, G),
    cmd(77, "Command", "Find Next", 1066, 1067, 0, 29),
    cmd(78, "Command", "Replace", 1068, 1069, 0, 8),

    menu(4, "Item", 1350),
    cmd(79, "Item", "Insert Item", 1132, 1133, 295, 72),
    cmd(80, "Item", "Delete Item", 1118, 1119, 294, 74),
    cmd(82, "Item", "Lock", 1116, 1117, 254, 12, G),
    cmd(84, "Item", "Mark", 1352, 1353, 250, 13, G),
    cmd(85, "Item", "Mark Go to Next", 1354, 1355, 251),
    cmd(86, "Item", "Mark Go to Previous", 1356, 1357, 252),
    cmd(87, "Item", "Mark Clear All", 1358, 1359, 253),
    cmd(83, "Item", "Modify Branches", 1114, 1115, 0, 2, G),
    cmd(88, "Item", "Power Through", 1360, 1361, 283, 0, G),
    cmd(89, "Item", "Power Input", 1362, 1363, 281),
    cmd(90, "Item", "Power Output", 1364, 1365, 282),
    sub(91, "Item", "Block Power Leg", 1366),
    run(92, "Block Power Leg", "Block Power Leg ", 8, 1366, 1367),
    sub(101, "Item", "Jump To Leg", 1378, G),
    run(102, "Jump To Leg", "Jump To Leg ", 8, 1378, 1379),
    cmd(100, "Item", "Jump To Power Supply", 1376, 1377),

    menu(5, "Branch", 1400),
    cmd(110, "Branch", "Start Levels", 1402, 1403),
    cmd(111, "Branch", "Rename", 1404, 1405, 279, 0, G),
    cmd(112, "Branch", "Duplicate", 1390, 1391, 201),
    cmd(113, "Branch", "Duplicate All", 1392, 1393),
    cmd(114, "Branch", "Delete Branch", 1122, 1123),
    cmd(115, "Branch", "Clear All Items", 1427, 1428, 296),
    cmd(116, "Branch", "Edit Comment", 1418, 1419, 289, 0, G),
    cmd(117, "Branch", "Change Reference", 1406, 1407),
    cmd(118, "Branch", "Node View", 1410, 1411, 905, 0, G),
    cmd(119, "Branch", "Jump to Parent Item", 1412, 1413, 262, 0, G),
    cmd(120, "Branch", "Jump to Overview", 1414, 1415),
    cmd(121, "Branch", "Show Downstream", 1416, 1417),
    cmd(122, "Branch", "Print Sheet", 1421, 1422, 0, 0, G),
    cmd(123, "Branch", "Save as HTML", 1423, 1424, 285),
    cmd(124, "Branch", "Save as Excel", 1425, 1426, 284),

    menu(6, "Project", 1150),
    cmd(125, "Project", "Comment", 1152, 1153, 280),
    cmd(126, "Project", "General", 1168, 1169, 0, 0, G),
    cmd(127, "Project", "Frequencies", 1164, 1165),
    cmd(128, "Project", "Settings", 1154, 1155),
    cmd(129, "Project", "Equipment", 1156, 1157),
    cmd(130, "Project", "CadItems", 1166, 1167),
    cmd(131, "Project", "Apply Settings", 1158, 1159, 0, 0, G),
    sub(132, "Project", "Apply Equipment", 1160),
    cmd(133, "Apply Equipment", "No Match", 1190, 1191),
    cmd(134, "Apply Equipment", "Match Names", 1192, 1193),
    cmd(135, "Apply Equipment", "Match Key-ins", 1194, 1195),
    sub(136, "Project", "Apply Both", 1162),
    cmd(137, "Apply Both", "Both, No Match", 1190, 1191),
    cmd(138, "Apply Both", "Both, Match Names", 1192, 1193),
    cmd(139, "Apply Both", "Both, Match Key-ins", 1194, 1195),

    menu(7, "Reports", 1170),
    cmd(140, "Reports", "Design Report", 1184, 1185),
    cmd(141, "Reports", "Material Report", 1172, 1173),
    cmd(196, "Reports", "Cost Report", 1196, 1197),
    cmd(142, "Reports", "Actives Report", 1182, 1183),
    cmd(197, "Reports", "Tap Report", 1198, 1199),
    cmd(143, "Reports", "Power Report", 1188, 1189),
    cmd(198, "Reports", "EOL Report", 1478, 1479),
    cmd(144, "Reports", "Connectors Report", 1186, 1187),
    cmd(146, "Reports", "Map Stats", 1176, 1177, 0, 0, G),
    cmd(147, "Reports", "Street List", 1178, 1179),

    menu(8, "Options", 1200),
    cmd(149, "Options", "Preferences", 1202, 1203, 0, 5),
    cmd(150, "Options", "Insert Mode", 1204, 1205, 0, 71, G),
    cmd(152, "Options", "Status Bar", 1212, 1213),
    cmd(153, "Options", "Auto Calc", 1380, 1381, 243, 0, G),
    cmd(154, "Options", "Auto Power", 1382, 1383, 246),
    cmd(155, "Options", "Auto Design", 1384, 1385, 244),
    cmd(156, "Options", "Auto Tap", 1386, 1387, 247),
    cmd(157, "Options", "Auto EQ", 1388, 1389, 245),
    cmd(158, "Options", "Show Comments", 1408, 1409, 297, 0, G),

    menu(9, "Tools", 1280),
    cmd(159, "Tools", "CAD Interface", 1374, 1375),
    cmd(160, "Tools", "Macro Editor", 1220, 1221, 288, 59),
    cmd(161, "Tools", "Customize", 1429, 1430, 0, 0, G),
    cmd(162, "Tools", "Reset Menus", 1431, 1432),
    cmd(163, "Tools", "Calculator", 1252, 1253, 0, 0, G),
    cmd(164, "Tools", "FreqChart", 1254, 1255),
    cmd(165, "Tools", "GIS", 1286, 1287),
    cmd(166, "Tools", "SNDCalc", 1256, 1257),
    cmd(167, "Tools", "WHIP Viewer", 1284, 1285),
    cmd(168, "Tools", "AddInManager", 1282, 1283, 0, 0, G),

    menu(10, "Window", 1250),
    cmd(169, "Window", "Hide All", 1258, 1259, 0, 42),
    cmd(170, "Window", "Cascade", 1262, 1263, 264),
    cmd(171, "Window", "Tile", 1264, 1265, 265),
    cmd(172, "Window", "Arrange", 1266, 1267),

    menu(11, "Help", 1300),
    cmd(173, "Help", "Help Contents", 1302, 1303, 213),
    cmd(174, "Help", "Help Index", 1316, 1317, 261),
    cmd(175, "Help", "Help Search", 1304, 1305, 272, 38),
    cmd(176, "Help", "Tip of theDay", 1306, 1307, 0, 0, G),
    cmd(177, "Help", "System Information", 1314, 1315),
    cmd(178, "Help", "Email Support", 1308, 1309, 287, 0, G),
    sub(179, "Help", "Newsgroups", 1448),
    cmd(180, "Newsgroups", "orvane.general", 1450, 1451, 298),
    cmd(181, "Newsgroups", "orvane.bugs", 1452, 1453, 298),
    cmd(182, "Newsgroups", "orvane.wishlist", 1454, 1455, 298),
    cmd(183, "Newsgroups", "orvane.activex", 1456, 1457, 298),
    cmd(184, "Newsgroups", "orvane.files", 1458, 1459, 298),
    sub(185, "Help", "Web", 1449),
    cmd(186, "Web", "Web Site", 1460, 1461, 270),
    cmd(187, "Web", "Halvex Site", 1462, 1463, 290),
    cmd(188, "Web", "Telvane Site", 1464, 1465, 290),
    cmd(189, "Web", "Cablecraft Site", 1466, 1467, 290),
    cmd(190, "Web", "Broadwave Site", 1468, 1469, 290),
    cmd(191, "Web", "Coaxline Site", 1470, 1471, 290),
    cmd(192, "Web", "Headend Site", 1472, 1473, 290),
    cmd(195, "Help", "About Orvane", 1312, 1313, 0, 0, G),
};

}  // namespace

// Each row is finished before the next one starts, since later rows append to bands that earlier
// rows made. Once the table is filled, a second call adds no tools or bands: their ids and names
// are taken, and the call logs the failures instead.
void CommandTable::BuildMainMenu() {
    for (const MenuRow& row : kMainMenu) {
        if (row.sub) {
            pAddSub(row.id, row.menu, row.name, row.caption, row.group);
            // Nothing below applies to a menu row; its tool is named with " Menu" added, so the
            // lookup by row.name would not find it.
            continue;
        }
        // A run of 0 marks a single command: the name is used as it stands, and the final 0 keeps
        // a number out of the caption.
        if (row.run == 0) {
            pAddMenu(row.id, row.menu, row.name, row.caption, row.description, row.picture,
                     row.group, row.shortcut, 0);
        } else {
            // For the run at 57 with first code 49, k = 2 gives id 59, the name "Set 1 Macro 3", a
            // caption ending in " &3" and code 51, which is Alt+3.
            for (std::int16_t k = 0; k < row.run; ++k) {
                const auto n = static_cast<std::int16_t>(k + 1);
                // The prefix and the number are joined as they are, so a space between them has to
                // be part of the row's name. The test for shortcut 0 matters: without it, a run of
                // nine without keys would give its second to ninth entries the codes 1 to 8, which
                // are Ctrl+A to Ctrl+H.
                pAddMenu(row.id + k, row.menu, std::string(row.name) + std::to_string(n),
                         row.caption, row.description, row.picture, row.group && k == 0,
                         row.shortcut != 0 ? static_cast<std::int16_t>(row.shortcut + k) : 0,
                         row.numberedCaption ? n : 0);
            }
        }
        // Key text belongs on single commands. In a run, row.name is only the prefix of the
        // entries' names, so the lookup would not find them.
        if (!row.menuKeyText.empty()) {
            // pAddMenu returns nothing, so the new instance is looked up again by band and name.
            // It is missing when the tool was not made or its band does not exist.
            BandTool* entry = instance(std::string(row.menu) + " Menu", row.name);
            if (entry) {
                // Replaces the caption that was copied when the tool was appended. Only this menu
                // entry changes; the tool's own caption, which later instances would copy, stays
                // without the key text.
                entry->caption = std::string(CommandTexts::Text(row.caption)) + "\t" +
                                 std::string(row.menuKeyText);
            } else {
                // For a single command, pAddMenu has already logged why the entry is missing; this
                // second error says that its key text was dropped as well. The loop then goes on
                // with the next row.
                const char* source = "Orvdesk.frmDesign.BuildMainMenu";
                MainProgram::LogError(
                    automation::Error(automation::platform_error::SubscriptOutOfRange, source,
                                      "No menu entry '" + std::string(row.name) + "'"),
                    source);
            }
        }
    }
}

}  // namespace orvdesk
