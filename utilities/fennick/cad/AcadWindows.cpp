#include "AcadWindows.h"

#include <QString>

#include <automation/Error.h>

#include "UtilitiesServer.h"

namespace fennick {

namespace {

// Window titles are read into a buffer of 255 characters, the last one its terminator.
constexpr int kTitleLength = 254;

QString readTitle(const CadTopWindow& window) {
    return QString::fromStdString(window.title).left(kTitleLength);
}

bool isAcadMain(const QString& title) {
    return title.startsWith("AutoCAD", Qt::CaseSensitive) && title.contains(']');
}

// The first main window with a drawing; its id is 0 when there is none.
CadTopWindow findMain(CadWindows& cad) {
    for (const CadTopWindow& window : cad.TopWindows()) {
        if (isAcadMain(readTitle(window))) {
            return window;
        }
    }
    return {};
}

}  // namespace

CadWindowId FindAcadWHandle(CadWindows& cad) {
    try {
        return findMain(cad).id;
    } catch (...) {
        UtilitiesServer::PassUpError("Fennicks.basORVUtils.FindAcadWHandle");
    }
}

std::string AcadMainTitle(CadWindows& cad) {
    const CadTopWindow main = findMain(cad);
    return main.id == 0 ? std::string() : readTitle(main).toStdString();
}

std::string DrawingNameOfTitle(const std::string& title, const std::string& source) {
    const QString head = QString::fromStdString(title).left(100);
    // Positions counted from 1, 0 when absent, as the name has always been cut.
    const auto open = static_cast<int>(head.indexOf('[') + 1);
    const auto close = static_cast<int>(head.indexOf(']') + 1);
    const int length = close - open - 1;
    if (length < 0) {
        automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall, source);
    }
    QString name = head.mid(open, length);
    // AutoCAD shows DWG drawings, the stand-in CAD host DXF ones; the statistics window's caption
    // has no extension either way. Only a last extension is a format: "12.dxf.bak" is a backup,
    // not the drawing of map 12.
    for (const char* format : {".dwg", ".dxf"}) {
        if (name.endsWith(QLatin1String(format), Qt::CaseInsensitive)) {
            name.chop(4);
            break;
        }
    }
    return name.toStdString();
}

CadWindowId FindAttEditWHandle(CadWindows& cad, const std::string& dialogTitle) {
    try {
        const QString wanted = QString::fromStdString(dialogTitle);
        // An empty title would match the first window of all, and the values would go there.
        if (wanted.isEmpty()) {
            return 0;
        }
        for (const CadTopWindow& window : cad.TopWindows()) {
            if (readTitle(window).startsWith(wanted, Qt::CaseInsensitive)) {
                return window.id;
            }
        }
        return 0;
    } catch (...) {
        UtilitiesServer::PassUpError("Fennicks.frmAcad.FindAttEditWHandle");
    }
}

}  // namespace fennick
