#include "BuiltinCadItems.h"

#include <array>

namespace brannoc {
namespace {

constexpr std::uint8_t kActive = 1u << 1;
constexpr std::uint8_t kCable = 1u << 2;
constexpr std::uint8_t kCoupler = 1u << 3;
constexpr std::uint8_t kTap = 1u << 4;
constexpr std::uint8_t kPowerSupply = 1u << 7;
// The user symbols suit every type but 0, the old tap types 5 and 6 included.
constexpr std::uint8_t kAnyType = 0xFE;

// The macros are handed to the CAD program as they are: every backslash is a literal one (raw
// strings keep them so) and the runs of blanks are the macro language's separators.
// clang-format off
constexpr std::array kRows{
    BuiltinCadItem{"Amp", orvdCadItemSymbolAmp, kActive, "TA", R"~(^C^C_LAYER S T-ACTIVE  _INSERT AMP NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Amp1", orvdCadItemSymbolAmp1, kActive, "T1", R"~(^C^C_LAYER S T-ACTIVE  _INSERT AMP1 NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Amp2", orvdCadItemSymbolAmp2, kActive, "T2", R"~(^C^C_LAYER S T-ACTIVE  _INSERT AMP2 NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Amp3", orvdCadItemSymbolAmp3, kActive, "T3", R"~(^C^C_LAYER S T-ACTIVE  _INSERT AMP3 NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Optnode", orvdCadItemSymbolReceiver1, kActive, "FR", R"~(^C^C_LAYER S L-ACTIVE  _INSERT OPTNODE \{SCALE} ;)~"},
    BuiltinCadItem{"Receiver", orvdCadItemSymbolReceiver2, kActive, "F2", R"~(^C^C_LAYER S L-ACTIVE  _INSERT RECEIVER \{SCALE} ;)~"},
    BuiltinCadItem{"LE", orvdCadItemSymbolLE, kActive, "D1", R"~(^C^C_LAYER S D-ACTIVE  _INSERT LE NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"DLE", orvdCadItemSymbolDLE, kActive, "DL", R"~(^C^C_LAYER S D-ACTIVE  _INSERT DLE NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"LE2", orvdCadItemSymbolLE2, kActive, "D2", R"~(^C^C_LAYER S D-ACTIVE  _INSERT LE2 NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"DLE2", orvdCadItemSymbolDLE2, kActive, "DE", R"~(^C^C_LAYER S D-ACTIVE  _INSERT DLE2 NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)~"},
    BuiltinCadItem{"Trunk-Blue", orvdCadItemSymbolCableWideBlue, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Cyan", orvdCadItemSymbolCableWideCyan, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Green", orvdCadItemSymbolCableWideGreen, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Yellow", orvdCadItemSymbolCableWideYellow, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Magenta", orvdCadItemSymbolCableWideMagenta, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Red", orvdCadItemSymbolCableWideRed, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Black", orvdCadItemSymbolCableWideBlack, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Trunk-Grey", orvdCadItemSymbolCableWideGrey, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Blue", orvdCadItemSymbolCableBlue, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Cyan", orvdCadItemSymbolCableCyan, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Green", orvdCadItemSymbolCableGreen, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Yellow", orvdCadItemSymbolCableYellow, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Magenta", orvdCadItemSymbolCableMagenta, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Red", orvdCadItemSymbolCableRed, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Black", orvdCadItemSymbolCableBlack, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Feeder-Grey", orvdCadItemSymbolCableGrey, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Blue", orvdCadItemSymbolCableFiberBlue, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Cyan", orvdCadItemSymbolCableFiberCyan, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Green", orvdCadItemSymbolCableFiberGreen, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Yellow", orvdCadItemSymbolCableFiberYellow, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Magenta", orvdCadItemSymbolCableFiberMagenta, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Red", orvdCadItemSymbolCableFiberRed, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Black", orvdCadItemSymbolCableFiberBlack, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Fiber-Grey", orvdCadItemSymbolCableFiberGrey, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Blue", orvdCadItemSymbolCableDropBlue, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Cyan", orvdCadItemSymbolCableDropCyan, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Green", orvdCadItemSymbolCableDropGreen, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Yellow", orvdCadItemSymbolCableDropYellow, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Magenta", orvdCadItemSymbolCableDropMagenta, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Red", orvdCadItemSymbolCableDropRed, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Black", orvdCadItemSymbolCableDropBlack, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"Drop-Grey", orvdCadItemSymbolCableDropGrey, kCable, "A{CABLE}", R"~(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)~"},
    BuiltinCadItem{"DC", orvdCadItemSymbolDC, kCoupler, "{LAYER}D", R"~(^C^C_LAYER S D-PASSIVE  _INSERT DC NEA \{SCALE}  \_INSERT DCV \{SCALE}  0;)~"},
    BuiltinCadItem{"DCR", orvdCadItemSymbolDC, kCoupler, "{LAYER}C", R"~(^C^C_LAYER S D-PASSIVE  _INSERT DCR NEA \{SCALE}  \_INSERT DCV \{SCALE}  0;)~"},
    BuiltinCadItem{"Split2", orvdCadItemSymbol2Split, kCoupler, "{LAYER}S", R"~(^C^C_LAYER S D-PASSIVE  _INSERT SPLIT2 NEA \{SCALE} ;)~"},
    BuiltinCadItem{"Split3", orvdCadItemSymbol3Split, kCoupler, "{LAYER}3", R"~(^C^C_LAYER S D-PASSIVE  _INSERT SPLIT3 NEA \{SCALE}  \_INSERT DOT \{SCALE}  0;)~"},
    BuiltinCadItem{"EQ1", orvdCadItemSymbolEQ, kCoupler, "{LAYER}I", R"~(^C^C_LAYER S D-PASSIVE  _INSERT EQ1 NEA \{SCALE} ;)~"},
    BuiltinCadItem{"EQ2", orvdCadItemSymbolEQ, kCoupler, "{LAYER}Q", R"~(^C^C_LAYER S D-PASSIVE  _INSERT EQ2 NEA \{SCALE} ;)~"},
    BuiltinCadItem{"Splice", orvdCadItemSymbolSplice, kCoupler, "{LAYER}R", R"~(^C^C_LAYER S D-PASSIVE  _INSERT SPLICE NEA \{SCALE} ;)~"},
    BuiltinCadItem{"Block Splice", orvdCadItemSymbolSplice, kCoupler, "{LAYER}B", R"~(^C^C_LAYER S D-PASSIVE  _INSERT BSPLICE NEA \{SCALE} ;)~"},
    BuiltinCadItem{"Power Ins.", orvdCadItemSymbolPowIns, kCoupler, "PI", R"~(^C^C_LAYER S P-SUPPLY  _INSERT PINS NEA \{SCALE}  NEA \)~"},
    BuiltinCadItem{"Riser", orvdCadItemSymbolRiser, kCoupler, "US", R"~(^C^C_LAYER S S-PED  _INSERT RISER \$M=$(getvar,USERI1)  0;)~"},
    BuiltinCadItem{"Riser w/meas", orvdCadItemSymbolRiser, kCoupler, "UE", R"~(^C^C_LAYER S S-PED  _INSERT $M=$(if,$(=,$(getvar,USERI2),-1),RISERM,RISERF) \$M=$(getvar,USERI1)  0;)~"},
    BuiltinCadItem{"Fusion Splce", orvdCadItemSymbolFusionSplice, kCoupler, "FS", R"~(^C^C_LAYER S L-PASSIVE  _INSERT FUSSPL \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"Mech. Splice", orvdCadItemSymbolMechSplice, kCoupler, "FM", R"~(^C^C_LAYER S L-PASSIVE  _INSERT SPLMECH \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"Tap2", orvdCadItemSymbol2Tap, kTap, "I2", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP2 \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap2 Baseline", orvdCadItemSymbol2Tap, kTap, "IB2", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP2B NEA \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap4", orvdCadItemSymbol4Tap, kTap, "I4", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP4 \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap4 Baseline", orvdCadItemSymbol4Tap, kTap, "IB4", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP4B NEA \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap8", orvdCadItemSymbol8Tap, kTap, "I8", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP8 \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Tap8 Baseline", orvdCadItemSymbol8Tap, kTap, "IB8", R"~(^C^C_LAYER S D-PASSIVE  _INSERT TAP8B NEA \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)~"},
    BuiltinCadItem{"Power Supply", orvdCadItemSymbolPowSup, kPowerSupply, "PP", R"~(^C^C_LAYER S P-SUPPLY  _INSERT POWSUP \{SCALE} ;)~"},
    BuiltinCadItem{"Standby PS", orvdCadItemSymbolStandby, kPowerSupply, "PS", R"~(^C^C_LAYER S P-SUPPLY  _INSERT PS \{SCALE} ;)~"},
    BuiltinCadItem{"Non-standby PS", orvdCadItemSymbolNonStandby, kPowerSupply, "PN", R"~(^C^C_LAYER S P-SUPPLY  _INSERT PSN \{SCALE} ;)~"},
    BuiltinCadItem{"User0", orvdCadItemSymbolUser0, kAnyType, "O0", R"~(^C^C_LAYER S USER  _INSERT USER0 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User1", orvdCadItemSymbolUser1, kAnyType, "O1", R"~(^C^C_LAYER S USER  _INSERT USER1 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User2", orvdCadItemSymbolUser2, kAnyType, "O2", R"~(^C^C_LAYER S USER  _INSERT USER2 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User3", orvdCadItemSymbolUser3, kAnyType, "O3", R"~(^C^C_LAYER S USER  _INSERT USER3 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User4", orvdCadItemSymbolUser4, kAnyType, "O4", R"~(^C^C_LAYER S USER  _INSERT USER4 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User5", orvdCadItemSymbolUser5, kAnyType, "O5", R"~(^C^C_LAYER S USER  _INSERT USER5 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User6", orvdCadItemSymbolUser6, kAnyType, "O6", R"~(^C^C_LAYER S USER  _INSERT USER6 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User7", orvdCadItemSymbolUser7, kAnyType, "O7", R"~(^C^C_LAYER S USER  _INSERT USER7 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User8", orvdCadItemSymbolUser8, kAnyType, "O8", R"~(^C^C_LAYER S USER  _INSERT USER8 \$M=$(getvar,USERI1) ;)~"},
    BuiltinCadItem{"User9", orvdCadItemSymbolUser9, kAnyType, "O9", R"~(^C^C_LAYER S USER  _INSERT USER9 \$M=$(getvar,USERI1) ;)~"},
};
// clang-format on

}  // namespace

std::span<const BuiltinCadItem> BuiltinCadItems() {
    return kRows;
}

const BuiltinCadItem* FindBuiltinCadItem(std::string_view name) {
    for (const auto& row : kRows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace brannoc
