/*
 * Works out the great circle distance between two points, each entered as a latitude and a
 * longitude. A changed coordinate or unit runs Recalc, which goes on to GC_Recalc while the first
 * tab is current; that reads the four coordinates and writes the distance label. The order of
 * coordinates_ is shared by all of this: latitude then longitude of the first point, then the same
 * for the second. The controls are built first, and formLoad then drops two tabs, sets size and
 * place and fills the unit list. Inner methods pass errors up under their own name, and the event
 * handlers log them.
 */
#include "GISToolsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <automation/Error.h>
#include <engines/GreatCircle.h>
#include <engines/NumberFormat.h>
#include <zemtra/ZemtraSettings.h>

#include "CoordinateBox.h"
#include "StoredPlace.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

constexpr const char* kGISSource = "Fennicks.frmGIS.";

std::string gisSource(const char* procedure) {
    return std::string(kGISSource) + procedure;
}

QSize screenPixels() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a size is still needed, since the default place is worked out from
    // it.
    return screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace

GISToolsWindow::GISToolsWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName("frmGIS");
    setWindowTitle("GIS Tools");
    // A fixed dialog border: a close box, no minimize or maximize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font("Arial");
    font.setPointSizeF(8.25);
    setFont(font);
    // Has to come before formLoad, which uses the tabs, the coordinate boxes and the unit list
    // made here.
    buildControls();
    formLoad();
}

GISToolsWindow::~GISToolsWindow() {
    // The children outlive this part of the window; nothing of theirs may call back into it.
    cboUnits_->disconnect(this);
    for (CoordinateBox* coordinate : coordinates_) {
        coordinate->disconnect(this);
    }
}

void GISToolsWindow::buildControls() {
    TabStrip1_ = new QTabWidget(this);
    TabStrip1_->setObjectName("TabStrip1");
    auto* page = new QWidget();
    TabStrip1_->addTab(page, "Great Circle Distance");
    TabStrip1_->addTab(new QWidget(), "Sunrise / Sunset");
    TabStrip1_->addTab(new QWidget(), "Time Calculator");

    auto* pageLayout = new QGridLayout(page);
    for (int point = 0; point < 2; ++point) {
        auto* frame = new QGroupBox(QString("Point #%1").arg(point + 1), page);
        frame->setObjectName(QString("fraPoint%1").arg(point + 1));
        auto* grid = new QGridLayout(frame);
        grid->addWidget(new QLabel("Latitude:", frame), 0, 0);
        grid->addWidget(new QLabel("Longitude:", frame), 0, 1);
        for (int axis = 0; axis < 2; ++axis) {
            // Even numbers are latitudes and odd ones longitudes: the second point's latitude is 1
            // * 2 + 0 = 2. formLoad and GC_Recalc count on this.
            const int index = point * 2 + axis;
            auto* coordinate = new CoordinateBox(frame);
            coordinate->setObjectName(QString("uorvCoord%1").arg(index));
            // Recalc reads all four boxes and writes lblDistance_, so no coordinate may change
            // until buildControls has made them all. The catch keeps an exception from passing
            // through Qt's signal delivery.
            connect(coordinate, &CoordinateBox::Change, this, [this] {
                try {
                    Recalc();
                } catch (...) {
                    UtilitiesServer::LogError(gisSource("uorvCoord_Change"));
                }
            });
            coordinates_[static_cast<std::size_t>(index)] = coordinate;
            grid->addWidget(coordinate, 1, axis);
        }
        fraPoint_[static_cast<std::size_t>(point)] = frame;
        pageLayout->addWidget(frame, point, 0);
    }

    fraDistance_ = new QFrame(page);
    fraDistance_->setObjectName("fraDistance");
    auto* distance = new QGridLayout(fraDistance_);
    distance->setContentsMargins(0, 0, 0, 0);
    auto* unitsLabel = new QLabel("&Units:", fraDistance_);
    cboUnits_ = new QComboBox(fraDistance_);
    cboUnits_->setObjectName("cboUnits");
    // The user can type any text here, but NoInsert keeps it out of the list. unitIndex tells
    // typed text from a real entry.
    cboUnits_->setEditable(true);
    cboUnits_->setInsertPolicy(QComboBox::NoInsert);
    cboUnits_->setMinimumContentsLength(14);  // "Nautical Miles" whole
    unitsLabel->setBuddy(cboUnits_);
    // Clear is made here because it sits in this frame. Its name and click handler come from the
    // loop further down, once Done exists as well.
    cmdAction_[1] = new QPushButton("&Clear", fraDistance_);
    // Shown in the user's decimal mark, as every distance calculated later is.
    lblDistance_ = new QLabel(QString::fromStdString(NumberFormat::Fixed(0, 1)) + " ", fraDistance_);
    lblDistance_->setObjectName("lblDistance");
    lblDistance_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDistance_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    distance->addWidget(unitsLabel, 0, 0);
    distance->addWidget(cboUnits_, 1, 0);
    distance->addWidget(cmdAction_[1], 1, 1);
    distance->addWidget(new QLabel("Great Circle Distance:", fraDistance_), 2, 0, 1, 2);
    distance->addWidget(lblDistance_, 3, 0, 1, 2);
    distance->setRowStretch(4, 1);
    pageLayout->addWidget(fraDistance_, 0, 1, 2, 1);

    // The frames of the tabs that are removed at load: never shown, never enabled.
    fraSun_ = new QFrame(page);
    fraSun_->setObjectName("fraSun");
    auto* sun = new QGridLayout(fraSun_);
    sun->addWidget(new QLabel("Sunrise", fraSun_), 0, 0);
    sun->addWidget(new QLabel("Sunset", fraSun_), 0, 1);
    sun->addWidget(new QLabel(fraSun_), 1, 0);
    sun->addWidget(new QLabel(fraSun_), 1, 1);
    fraTime_ = new QFrame(page);
    fraTime_->setObjectName("fraTime");
    for (QFrame* frame : {fraSun_, fraTime_}) {
        frame->hide();
        frame->setEnabled(false);
    }

    cmdAction_[0] = new QPushButton("&Done", page);
    pageLayout->addWidget(cmdAction_[0], 2, 1, Qt::AlignRight | Qt::AlignBottom);
    // The index decides what the click does: 0 is Done and 1 is Clear.
    for (int index = 0; index < 2; ++index) {
        QPushButton* button = cmdAction_[static_cast<std::size_t>(index)];
        button->setObjectName(QString("cmdAction%1").arg(index));
        connect(button, &QPushButton::clicked, this, [this, index] { cmdActionClick(index); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1_);
    // tabBarClicked also comes for a click on the tab that is already current, where
    // currentChanged would stay silent.
    connect(TabStrip1_->tabBar(), &QTabBar::tabBarClicked, this, [this] { tabStripClick(); });
    connect(cboUnits_, &QComboBox::currentIndexChanged, this, [this] {
        try {
            Recalc();
        } catch (...) {
            UtilitiesServer::LogError(gisSource("cboUnits_Click"));
        }
    });
}

// Each step catches its own errors, so one that fails does not stop the rest. Their order matters:
// the tabs go before the size is taken, and the size is fixed before the default place is worked
// out from it.
void GISToolsWindow::formLoad() {
    const auto step = [](auto&& action) {
        try {
            action();
        } catch (...) {
            UtilitiesServer::LogError(gisSource("Form_Load"));
        }
    };
    step([this] {
        // Goes from the highest tab down, since removing tab 1 first would make tab 2 the new tab
        // 1. removeTab does not delete the page, so that is done by hand.
        for (const int tab : {2, 1}) {
            QWidget* page = TabStrip1_->widget(tab);
            TabStrip1_->removeTab(tab);
            delete page;
        }
    });
    // Equal margins around the tab strip: the layout gives them, the size follows its hint.
    step([this] { setFixedSize(sizeHint()); });
    step([this] {
        // Boxes 1 and 3 are the longitudes; the other two keep the meridian they start with.
        coordinates_[1]->SetMeridian(CoordinateEntry::Longitude);
        coordinates_[3]->SetMeridian(CoordinateEntry::Longitude);
    });
    step([this] {
        const zemtra::ZemtraSettings settings;
        const UtilitiesServer& server = UtilitiesServer::Instance();
        const int tx = server.ScreenTwipsX();
        const int ty = server.ScreenTwipsY();
        const QSize screen = screenPixels();
        // Everything is worked out in twips, the unit in which StoreWork writes the place. With
        // nothing stored the window is centred: at 15 twips to the pixel, a 1920 pixel screen is
        // 28800 twips and a 400 pixel window 6000, so left is (28800 - 6000) / 2 = 11400.
        const int screenWidth = screen.width() * tx;
        const int screenHeight = screen.height() * ty;
        const int left = settings.ReadNumber(kSettingsSection, "Left",
                                             (screenWidth - frameGeometry().width() * tx) / 2);
        const int top = settings.ReadNumber(kSettingsSection, "Top",
                                            (screenHeight - frameGeometry().height() * ty) / 2);
        move(StoredPlace(left, top));
        KeepWhollyOnScreen(*this);
    });
    step([this] {
        int stored = -1;
        {
            // Filling is no choice of the user: only the stored index below calculates.
            const QSignalBlocker quiet(cboUnits_);
            for (const DistanceUnit& unit : GreatCircle::Units()) {
                cboUnits_->addItem(unit.entry);
            }
            // -1, or a stored index that names no entry, leaves the list without a selection.
            cboUnits_->setCurrentIndex(-1);
            stored = zemtra::ZemtraSettings().ReadNumber(kSettingsSection, "Units", 0);
            // -1 is valid because StoreWork writes it when no entry is chosen. Any other number
            // outside the list ends this step with a logged error and leaves nothing selected.
            if (stored < -1 || stored >= cboUnits_->count()) {
                throw automation::Error(380, gisSource("Form_Load"), "Invalid property value");
            }
        }
        if (stored >= 0) {
            // Outside the blocker's scope, so the change from -1 to the stored entry sends its
            // signal and brings on the first calculation. Had entry 0 been left selected, a stored
            // 0 would change nothing and send no signal.
            cboUnits_->setCurrentIndex(stored);
        }
    });
}

// Typing in an editable combo box can leave currentIndex on the entry chosen before. The index
// therefore counts only while the text still equals that entry; otherwise the result is -1,
// meaning no unit.
int GISToolsWindow::unitIndex() const {
    const int index = cboUnits_->currentIndex();
    if (index < 0 || cboUnits_->currentText() != cboUnits_->itemText(index)) {
        return -1;
    }
    return index;
}

void GISToolsWindow::Recalc() {
    try {
        // Tab 0 holds the distance page; with another tab current nothing is calculated.
        if (TabStrip1_->currentIndex() == 0) {
            GC_Recalc();
        }
    } catch (...) {
        UtilitiesServer::PassUpError(gisSource("Recalc"));
    }
}

void GISToolsWindow::GC_Recalc() {
    const int unit = unitIndex();
    std::array<double, 4> degrees{};
    try {
        for (std::size_t i = 0; i < degrees.size(); ++i) {
            degrees[i] = coordinates_[i]->Value();
        }
    } catch (...) {
        // A distance between points of which one cannot be read would be the previous points'.
        lblDistance_->setText(QString::fromStdString(GreatCircle::UnknownDistanceText(unit)));
        // PassUpError has to leave by an exception. If it returned, the distance below would be
        // worked out with 0 for each coordinate not yet read.
        UtilitiesServer::PassUpError(gisSource("GC_Recalc"));
    }
    try {
        // The arguments go latitude, longitude, latitude, longitude, which is the order of
        // coordinates_.
        const double distance =
            GreatCircle::Distance(degrees[0], degrees[1], degrees[2], degrees[3], unit);
        lblDistance_->setText(QString::fromStdString(GreatCircle::DistanceText(distance, unit)));
    } catch (...) {
        UtilitiesServer::PassUpError(gisSource("GC_Recalc"));
    }
}

// Has no return after the catch, so it too depends on PassUpError throwing. The same goes for
// Fix24.
double GISToolsWindow::Fix360(double angle) {
    try {
        return GreatCircle::Fix360(angle);
    } catch (...) {
        UtilitiesServer::PassUpError(gisSource("Fix360"));
    }
}

double GISToolsWindow::Fix24(double hours) {
    try {
        return GreatCircle::Fix24(hours);
    } catch (...) {
        UtilitiesServer::PassUpError(gisSource("Fix24"));
    }
}

void GISToolsWindow::cmdActionClick(int index) {
    try {
        if (index == 0) {
            close();
        } else {
            for (CoordinateBox* coordinate : coordinates_) {
                // The boxes are cleared one after another, and each Change they emit recalculates
                // with the others as they stand at that moment. The distance for four zeros is
                // therefore the last one shown.
                coordinate->SetValue(0);
            }
        }
    } catch (...) {
        UtilitiesServer::LogError(gisSource("cmdAction_Click"));
    }
}

void GISToolsWindow::tabStripClick() {
    try {
        // Puts the distance page back in its working state and keeps the two unused frames hidden
        // and disabled, whichever tab was clicked.
        for (QWidget* frame :
             std::initializer_list<QWidget*>{fraPoint_[0], fraPoint_[1], fraDistance_}) {
            frame->show();
            frame->setEnabled(true);
        }
        for (QFrame* frame : {fraSun_, fraTime_}) {
            frame->hide();
            frame->setEnabled(false);
        }
        Recalc();
    } catch (...) {
        UtilitiesServer::LogError(gisSource("TabStrip1_Click"));
    }
}

void GISToolsWindow::closeEvent(QCloseEvent* event) {
    StoreWork();
    event->accept();
}

void GISToolsWindow::StoreWork() {
    try {
        zemtra::ZemtraSettings settings;
        const UtilitiesServer& server = UtilitiesServer::Instance();
        // Writes -1 when the text is not one of the entries, which formLoad reads back as no
        // selection.
        settings.WriteNumber(kSettingsSection, "Units", unitIndex());
        // x() and y() include the window frame, as move() does, so storing and restoring does not
        // shift the window. At 15 twips to the pixel, 100 pixels are stored as 1500.
        settings.WriteNumber(kSettingsSection, "Left", x() * server.ScreenTwipsX());
        settings.WriteNumber(kSettingsSection, "Top", y() * server.ScreenTwipsY());
    } catch (...) {
        UtilitiesServer::LogError(gisSource("Form_QueryUnload"));
    }
}

}  // namespace fennick
