#pragma once

// The program's windows with the two preference dialogs made by the registry, as the frame will
// make them; and pictures of every page.

#include <QApplication>
#include <QFocusEvent>
#include <QTabBar>

#include "WindowFixture.h"
#include "dialogs/QtOptionsDialog.h"
#include "dialogs/QtSettingsDialog.h"
#include "windows/frame/SplashWindow.h"

namespace orvdesk::testing {

class DialogRegistry : public QtFormRegistry {
  public:
    std::unique_ptr<SettingsDialog> NewSettingsForm() override {
        return dialogs::NewQtSettingsDialog();
    }
    std::unique_ptr<OptionsDialog> NewOptionsForm() override {
        return dialogs::NewQtOptionsDialog();
    }
};

class DialogsFixture : public WindowFixture {
  protected:
    void TearDown() override {
        // The frame activates itself from a posted event and is deleted later: both must run
        // while the controller is still there, and before the next test's frame appears.
        QApplication::processEvents();
        SplashWindow::UnloadSplash();
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowFixture::TearDown();
    }
    AppClass& start() {
        if (!app_)
            app_ = std::make_unique<AppClass>(
                AppClass::Services{&dialogForms_, &ui_, settings_.get(), nullptr});
        return *app_;
    }
    template <typename W>
    static W* child(QWidget& dialog, const char* name) {
        W* w = dialog.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Every help request as the prompts saw it: the page opened, or the message naming it.
    QString lastPrompt() const {
        return prompts_->Prompts().empty() ? QString() : prompts_->Prompts().back().text;
    }
    std::size_t messagesTitled(const QString& title) const {
        std::size_t n = 0;
        for (const auto& p : prompts_->Prompts())
            n += p.kind == kallow::ScriptedPromptService::Kind::Message && p.title == title;
        return n;
    }
    static void leave(QWidget* box) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }
    static void picture(QWidget& dialog, const std::string& name) {
        QApplication::processEvents();
        ASSERT_TRUE(
            dialog.grab().save(QString::fromStdString(WindowFixture::picture(name).string())));
    }

    DialogRegistry dialogForms_;
};

}  // namespace orvdesk::testing
