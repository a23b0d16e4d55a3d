/*
 * Holds the fixed table of 74 built-in CAD symbols and gives access to it as a whole or by name.
 * CadItems::ResetAll walks the whole table to rebuild a catalogue, and CadItems::Reset then looks
 * each name up again to copy the row's texts, symbol id and type bits into a fresh CadItem. The
 * table is constant and shared by every catalogue, so a client's edits land in the CadItem copies
 * and a later reset finds the built-in values unchanged. Placeholders such as {SCALE}, {CABLE} and
 * {LAYER} are stored as plain text and are not filled in here.
 */
#include "BuiltinCadItems.h"

#include <array>

#include "DeviceTypeMask.h"

namespace brannoc {
namespace {

// The user symbols suit every type but 0, the old tap types 5 and 6 included.
constexpr std::uint8_t kEveryTypeButZero = 0xFE;

// The macros are handed to the CAD program as they are: every backslash is a literal one (raw
// strings keep them so) and the runs of blanks are the macro language's separators.
// clang-format off
constexpr std::array kRows{
    BuiltinCadItem{"Amp", orvdCadItemSymbolAmp, kActiveMask, "TA", R"~(^C^C_LAYER S T-ACTIVE  _INSERT AMP NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Amp1", orvdCadItemSymbolAmp1, kActiveMask, "T1", R"~(^C^C_LAYER S T-ACTIVE  _INSERT AMP1 NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Amp2", orvdCadItemSymbolAmp2, kActiveMask, "T2", R"~(^C^C_LAYER S T-ACTIVE  _INSERT AMP2 NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Amp3", orvdCadItemSymbolAmp3, kActiveMask, "T3", R"~(^C^C_LAYER S T-ACTIVE  _INSERT AMP3 NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Optnode", orvdCadItemSymbolReceiver1, kActiveMask, "FR", R"~(^C^C_LAYER S L-ACTIVE  _INSERT OPTNODE \{SCALE} ;)~"},
    BuiltinCadItem{"Receiver", orvdCadItemSymbolReceiver2, kActiveMask, "F2", R"~(^C^C_LAYER S L-ACTIVE  _INSERT RECEIVER \{SCALE} ;)~"},
    BuiltinCadItem{"LE", orvdCadItemSymbolLE, kActiveMask, "D1", R"~(^C^C_LAYER S D-ACTIVE  _INSERT LE NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"DLE", orvdCadItemSymbolDLE, kActiveMask, "DL", R"~(^C^C_LAYER S D-ACTIVE  _INSERT DLE NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"LE2", orvdCadItemSymbolLE2, kActiveMask, "D2", R"~(^C^C_LAYER S D-ACTIVE  _INSERT LE2 NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"DLE2", orvdCadItemSymbolDLE2, kActiveMask, "DE", R"~(^C^C_LAYER S D-ACTIVE  _INSERT DLE2 NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Trunk-Blue", orvdCadItemSymbolCableWideBlue, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Cyan", orvdCadItemSymbolCableWideCyan, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Green", orvdCadItemSymbolCableWideGreen, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Yellow", orvdCadItemSymbolCableWideYellow, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Magenta", orvdCadItemSymbolCableWideMagenta, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Red", orvdCadItemSymbolCableWideRed, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Black", orvdCadItemSymbolCableWideBlack, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Grey", orvdCadItemSymbolCableWideGrey, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Blue", orvdCadItemSymbolCableBlue, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Cyan", orvdCadItemSymbolCableCyan, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Green", orvdCadItemSymbolCableGreen, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Yellow", orvdCadItemSymbolCableYellow, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Magenta", orvdCadItemSymbolCableMagenta, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Red", orvdCadItemSymbolCableRed, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Black", orvdCadItemSymbolCableBlack, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Grey", orvdCadItemSymbolCableGrey, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Blue", orvdCadItemSymbolCableFiberBlue, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Cyan", orvdCadItemSymbolCableFiberCyan, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Green", orvdCadItemSymbolCableFiberGreen, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Yellow", orvdCadItemSymbolCableFiberYellow, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Magenta", orvdCadItemSymbolCableFiberMagenta, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Red", orvdCadItemSymbolCableFiberRed, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Black", orvdCadItemSymbolCableFiberBlack, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Grey", orvdCadItemSymbolCableFiberGrey, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Blue", orvdCadItemSymbolCableDropBlue, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Cyan", orvdCadItemSymbolCableDropCyan, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Green", orvdCadItemSymbolCableDropGreen, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Yellow", orvdCadItemSymbolCableDropYellow, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Magenta", orvdCadItemSymbolCableDropMagenta, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Red", orvdCadItemSymbolCableDropRed, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Black", orvdCadItemSymbolCableDropBlack, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Grey", orvdCadItemSymbolCableDropGrey, kCableMask, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"DC", orvdCadItemSymbolDC, kCouplerMask, "{LAYER}D", R"~(^C^C_LAYER S D-PASSIVE  _INSERT DC NEA \{SCALE}  \_INSERT DCV \{SCALE}  0;)~"},
    BuiltinCadItem{"DCR", orvdCadItemSymbolDC, kCouplerMask, "{LAYER}C", R"~(^C^C_LAYER S D-PASSIVE  _INSERT DCR NEA \{SCALE}  \_INSERT DCV \{SCALE}  0;)~"},
    BuiltinCadItem{"Split2", orvdCadItemSymbol2Split, kCouplerMask, "{LAYER}S", R"~(^C^C_LAYER S D-PASSIVE  _INSERT SPLIT2 NEA \{SCALE} ;)~"},
    BuiltinCadItem{"Split3", orvdCadItemSymbol3Split, kCouplerMask, "{LAYER}3", R"~(^C^C_LAYER S D-PASSIVE  _INSERT SPLIT3 NEA \{SCALE}  \_INSERT DOT \{SCALE}  0;)~"},
    BuiltinCadItem{"EQ1", orvdCadItemSymbolEQ, kCouplerMask, "{LAYER}I", R"~(^C^C_LAYER S D-PASSIVE  _INSERT EQ1 NEA \{SCALE} ;)~"},
    BuiltinCadItem{"EQ2", orvdCadItemSymbolEQ, kCouplerMask, "{LAYER}Q", R"~(^C^C_LAYER S D-PASSIVE  _INSERT EQ2 NEA \{SCALE} ;)~"},
    BuiltinCadItem{"Splice", orvdCadItemSymbolSplice, kCouplerMask, "{LAYER}R", R"~(^C^C_LAYER S D-PASSIVE  _INSERT SPLICE NEA \{SCALE} ;)~"},
    BuiltinCadItem{"Block Splice", orvdCadItemSymbolSplice, kCouplerMask, "{LAYER}B", R"~(^C^C_LAYER S D-PASSIVE  _INSERT BSPLICE NEA \{SCALE} ;)~"},
    BuiltinCadItem{"Power Ins.", orvdCadItemSymbolPowIns, kCouplerMask, "PI", R"~(^C^C_LAYER S P-SUPPLY  _INSERT PINS NEA \{SCALE}  NEA \)~"},
    BuiltinCadItem{"Riser", orvdCadItemSymbolRiser, kCouplerMask, "US", R"~(^C^C_LAYER S S-PED  _INSERT RISER \$M=$(getvar,USERI1)  0;)~"},
    BuiltinCadItem{"Riser w/meas", orvdCadItemSymbolRiser, kCouplerMask, "UE", R"~(^C^C_LAYER S S-PED  _INSERT $M=$(if,$(=,$(getvar,USERI2),-1),RISERM,RISERF) \$M=$(getvar,USERI1)  0;)~"},
    BuiltinCadItem{"Fusion Splce", orvdCadItemSymbolFusionSplice, kCouplerMask, "FS", R"~(^C^C_LAYER S L-PASSIVE  _INSERT FUSSPL \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"Mech. Splice", orvdCadItemSymbolMechSplice, kCouplerMask, "FM", R"~(^C^C_LAYER S L-PASSIVE  _INSERT SPLMECH \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"Tap2", orvdCadItemSymbol2Tap, kTapMask, "I2", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP2 \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap2 Baseline", orvdCadItemSymbol2Tap, kTapMask, "IB2", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP2B NEA \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap4", orvdCadItemSymbol4Tap, kTapMask, "I4", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP4 \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap4 Baseline", orvdCadItemSymbol4Tap, kTapMask, "IB4", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP4B NEA \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap8", orvdCadItemSymbol8Tap, kTapMask, "I8", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP8 \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap8 Baseline", orvdCadItemSymbol8Tap, kTapMask, "IB8", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP8B NEA \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Power Supply", orvdCadItemSymbolPowSup, kPowerSupplyMask, "PP", R"~(^C^C_LAYER S P-SUPPLY  _INSERT POWSUP \{SCALE} ;)~"},
    BuiltinCadItem{"Standby PS", orvdCadItemSymbolStandby, kPowerSupplyMask, "PS", R"~(^C^C_LAYER S P-SUPPLY  _INSERT PS \{SCALE} ;)~"},
    BuiltinCadItem{"Non-standby PS", orvdCadItemSymbolNonStandby, kPowerSupplyMask, "PN", R"~(^C^C_LAYER S P-SUPPLY  _INSERT PSN \{SCALE} ;)~"},
    BuiltinCadItem{"User0", orvdCadItemSymbolUser0, kEveryTypeButZero, "O0", R"~(^C^C_LAYER S USER  _INSERT USER0 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User1", orvdCadItemSymbolUser1, kEveryTypeButZero, "O1", R"~(^C^C_LAYER S USER  _INSERT USER1 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User2", orvdCadItemSymbolUser2, kEveryTypeButZero, "O2", R"~(^C^C_LAYER S USER  _INSERT USER2 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User3", orvdCadItemSymbolUser3, kEveryTypeButZero, "O3", R"~(^C^C_LAYER S USER  _INSERT USER3 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User4", orvdCadItemSymbolUser4, kEveryTypeButZero, "O4", R"~(^C^C_LAYER S USER  _INSERT USER4 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User5", orvdCadItemSymbolUser5, kEveryTypeButZero, "O5", R"~(^C^C_LAYER S USER  _INSERT USER5 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User6", orvdCadItemSymbolUser6, kEveryTypeButZero, "O6", R"~(^C^C_LAYER S USER  _INSERT USER6 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User7", orvdCadItemSymbolUser7, kEveryTypeButZero, "O7", R"~(^C^C_LAYER S USER  _INSERT USER7 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User8", orvdCadItemSymbolUser8, kEveryTypeButZero, "O8", R"~(^C^C_LAYER S USER  _INSERT USER8 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User9", orvdCadItemSymbolUser9, kEveryTypeButZero, "O9", R"~(^C^C_LAYER S USER  _INSERT USER9 \$M=$(getvar,USERI1) ;)~"},
};
// clang-format on

}  // namespace

// Gives a view of the table itself, without copying. The rows and the literals behind their string
// views last as long as the program, so callers may keep the span, a row's address or its texts.
// The row order is part of the result: CadItems adds the symbols in this order, so moving a row
// changes the positions by which a freshly reset catalogue is indexed. A row added to the table
// appears in every catalogue built or reset afterwards, with no other list to extend.
std::span<const BuiltinCadItem> BuiltinCadItems() {
    // The array converts to a span that carries its length, so the row count is not repeated
    // anywhere.
    return kRows;
}

// Looks a symbol up by its name because the name is the one column that differs in every row.
// Symbol ids repeat, as "DC" and "DCR" share one, and so do "Splice" and "Block Splice". The cable
// rows all share the send code A{CABLE} and the same macro, so neither text could tell
// "Feeder-Blue" from "Drop-Red". The names are therefore keys: changing the spelling of one, even
// of "Fusion Splce", makes look-ups under the present text return null. CadItems also names five
// rows as the defaults for new devices, and these must keep their spelling.
const BuiltinCadItem* FindBuiltinCadItem(std::string_view name) {
    // A scan from the top is enough for 74 rows and lets the table stay in catalogue order instead
    // of sorted order. Each reset of a single symbol scans once, and a full rebuild scans once per
    // row.
    for (const auto& row : kRows) {
        // Compares the whole text, blanks and punctuation included: "Tap2" does not match the row
        // "Tap2 Baseline", and "tap2" matches nothing.
        if (row.name == name) {
            // The address points into the constant table, not at a copy, so it stays valid after
            // the call and the caller must not free it.
            return &row;
        }
    }
    // Null is an ordinary answer here, not a failure, so a caller has to test the pointer before
    // reading the row.
    return nullptr;
}

}  // namespace brannoc
