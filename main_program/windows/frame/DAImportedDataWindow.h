#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "shell/Forms.h"

class QPlainTextEdit;
class QTabBar;

namespace orvdesk {

// The raw content of an imported project and its spec files, one page a tab, as fixed-pitch
// text. A reading aid: it changes nothing and stores nothing.
class DAImportedDataWindow : public QWidget, public DAImportForm {
    Q_OBJECT

  public:
    DAImportedDataWindow();

    void Show() override;
    void Display(const automation::Variant& exData) override;
    bool IsOpen() const override { return isVisible(); }

    // The text of page 1..5 as built, CR LF line ends included.
    const std::string& Page(int page) const {
        return pages_.at(static_cast<std::size_t>(page - 1));
    }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void showPage(int index);

    std::array<std::string, 5> pages_;
    QTabBar* tabStrip_;
    QPlainTextEdit* text2_;
};

std::unique_ptr<DAImportForm> NewQtDAImportForm();

}  // namespace orvdesk
