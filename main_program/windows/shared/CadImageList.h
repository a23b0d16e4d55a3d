#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// The pictures of the CAD symbols, keyed by symbol name, that the device lists and the toolbox
// show beside each device, followed by four fixed pictures of the branch sheet.
class CadImageList {
  public:
    static constexpr int kPictureSize = 12;
    static const std::array<const char*, 4> kFixedKeys;  // "LISTIMAGE_Start", ...

    // The symbol of the current catalogue filed under a name, or none.
    using Lookup = std::function<std::shared_ptr<brannoc::CadItem>(const std::string& name)>;

    // The catalogue's symbols in its order, then the fixed pictures. A symbol without a picture
    // is logged and left out.
    void Fill(const brannoc::CadItems* catalogue);
    // Where pictures missing from the list are looked for: the symbols a project brings along
    // after the list was filled have none yet.
    void SetLookup(Lookup lookup) { lookup_ = std::move(lookup); }

    int Count() const { return static_cast<int>(images_.size()); }
    QStringList Keys() const;
    bool Contains(const QString& key) const;
    // The picture filed under `key` (letter case ignored, as the catalogue does); a name that is
    // not in the list is looked up and added. A null pixmap when there is none.
    QPixmap Picture(const QString& key);

  private:
    bool add(const QString& key, const QPixmap& picture);
    // Logs a symbol without a readable picture under `source`, unless that is null.
    bool addSymbol(const brannoc::CadItem& item, const char* source);

    std::vector<std::pair<QString, QPixmap>> images_;
    QHash<QString, int> index_;
    Lookup lookup_;
};

}  // namespace orvdesk
