#include "windows/shared/CadImageList.h"

#include <cstdint>

#include <QColor>
#include <QPainter>
#include <QPolygon>

#include "shell/MainProgram.h"

namespace orvdesk {
namespace {

constexpr const char* kLoadSource = "Orvdesk.mAppObject.ResForm.Load";
// What the platform numbers a picture it cannot read.
constexpr std::uint32_t kInvalidPicture = 481;

QString folded(const QString& key) {
    return key.toCaseFolded();
}

// The sheet's fixed marks, drawn on the toolbar grey that the symbol pictures use too.
QPixmap fixedPicture(int which) {
    constexpr int n = CadImageList::kPictureSize;
    QPixmap picture(n, n);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    switch (which) {
        case 0:  // start: a green disc
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(0, 160, 0));
            painter.drawEllipse(1, 1, n - 3, n - 3);
            break;
        case 1:  // coupler: a yellow triangle pointing right
            painter.setBrush(Qt::yellow);
            painter.drawPolygon(QPolygon({QPoint(1, 1), QPoint(n - 2, n / 2), QPoint(1, n - 2)}));
            break;
        case 2:  // coupler feeding downwards
            painter.setBrush(Qt::yellow);
            painter.drawPolygon(QPolygon({QPoint(1, 1), QPoint(n - 2, 1), QPoint(n / 2, n - 2)}));
            break;
        default:  // thru line with a branch leaving to the right
            painter.drawLine(n / 2, 0, n / 2, n - 1);
            painter.drawLine(n / 2, n / 2, n - 1, n / 2);
            break;
    }
    return picture;
}

}  // namespace

const std::array<const char*, 4> CadImageList::kFixedKeys = {"LISTIMAGE_Start", "LISTIMAGE_DC",
                                                             "LISTIMAGE_DCDown", "LISTIMAGE_Thru"};

void CadImageList::Fill(const brannoc::CadItems* catalogue) {
    images_.clear();
    index_.clear();
    if (catalogue) {
        for (const auto& item : *catalogue)
            addSymbol(*item, kLoadSource);
    }
    for (int i = 0; i < static_cast<int>(kFixedKeys.size()); ++i)
        add(QString::fromLatin1(kFixedKeys[i]), fixedPicture(i));
}

QStringList CadImageList::Keys() const {
    QStringList keys;
    for (const auto& [key, picture] : images_)
        keys << key;
    return keys;
}

bool CadImageList::Contains(const QString& key) const {
    return index_.contains(folded(key));
}

QPixmap CadImageList::Picture(const QString& key) {
    if (const auto it = index_.constFind(folded(key)); it != index_.constEnd())
        return images_[*it].second;
    if (!lookup_)
        return {};
    std::shared_ptr<brannoc::CadItem> item;
    try {
        item = lookup_(key.toStdString());
    } catch (...) {
        return {};  // not in the catalogue either: a device without a symbol picture
    }
    // Not logged: a device list asks again for every row, and the load logged the symbols of the
    // catalogue it met without a picture.
    if (!item || !addSymbol(*item, nullptr))
        return {};
    return images_.back().second;
}

bool CadImageList::add(const QString& key, const QPixmap& picture) {
    const QString k = folded(key);
    if (index_.contains(k))
        return false;
    index_.insert(k, static_cast<int>(images_.size()));
    images_.emplace_back(key, picture);
    return true;
}

bool CadImageList::addSymbol(const brannoc::CadItem& item, const char* source) {
    try {
        const auto png = item.Picture();
        QPixmap picture;
        if (!picture.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG"))
            throw automation::Error(kInvalidPicture, kLoadSource,
                                    "The picture of CAD symbol \"" + item.Name() +
                                        "\" could not be read; its devices show none.");
        return add(QString::fromStdString(item.Name()), picture);
    } catch (...) {
        if (source)
            MainProgram::LogError(MainProgram::CurrentError(), source);
        return false;
    }
}

}  // namespace orvdesk
