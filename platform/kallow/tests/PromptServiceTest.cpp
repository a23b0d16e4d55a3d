#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <kallow/WindowFamily.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <memory>

namespace kallow {
namespace {

class PromptServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto service = std::make_unique<ScriptedPromptService>();
        script = service.get();
        PromptService::Install(std::move(service));
    }
    void TearDown() override { PromptService::Install(nullptr); }

    // Asked of the service in use: Yes when the designer (the script) was asked, Cancel when it
    // was answered unseen.
    MessageAnswer ask(QWidget* owner) {
        const std::size_t asked = script->Prompts().size();
        script->AnswerMessage(MessageAnswer::Yes);
        const MessageAnswer answer = PromptService::Current().Message(
            owner, "Orvane", "Go on?", MessageButtons::YesNo, MessageIcon::Question);
        EXPECT_EQ(script->Prompts().size() > asked, answer == MessageAnswer::Yes);
        return answer;
    }

    ScriptedPromptService* script = nullptr;
};

// A hold for one window answers the prompts of that window and of the windows it opened, those of
// a dialog made for no window that came up over it included, and no other window's; the whole
// program's hold answers every prompt; a prompt of no owner standing over no window is answered
// only while the window's own boxes were ended for it.
TEST_F(PromptServiceTest, AWindowsHoldAnswersOnlyThatWindowsPrompts) {
    {
        const PromptService::NobodyAnswers unwinding(nullptr, true);
        EXPECT_EQ(ask(nullptr), MessageAnswer::Cancel);
    }
    {
        const PromptService::NobodyAnswers other(nullptr, false);
        EXPECT_EQ(ask(nullptr), MessageAnswer::Yes);
    }

    QWidget quitting;
    QWidget working;
    auto* field = new QLineEdit(&quitting);
    QDialog opened(&quitting);
    QDialog madeForNone;
    madeForNone.setProperty(kShownOver, QVariant::fromValue(QPointer<QWidget>(&quitting)));
    QDialog overOther;
    overOther.setProperty(kShownOver, QVariant::fromValue(QPointer<QWidget>(&working)));
    for (QWidget* window : {&quitting, &working})
        window->show();

    struct Case {
        const char* owner;
        QWidget* widget;
        bool answeredUnseen;
    };
    const Case cases[] = {
        {"the window", &quitting, true},
        {"a box in it", field, true},
        {"a dialog it opened", &opened, true},
        {"a dialog made for none over it", &madeForNone, true},
        {"another window", &working, false},
        {"a dialog made for none over another", &overOther, false},
    };
    {
        const PromptService::NobodyAnswers hold(&quitting, true);
        EXPECT_FALSE(PromptService::NobodyAnswering());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.owner);
            EXPECT_EQ(ask(c.widget),
                      c.answeredUnseen ? MessageAnswer::Cancel : MessageAnswer::Yes);
            EXPECT_EQ(PromptService::NobodyAnswering(c.widget), c.answeredUnseen);
        }
        {
            const PromptService::NobodyAnswers end;
            EXPECT_TRUE(PromptService::NobodyAnswering());
            EXPECT_EQ(ask(&working), MessageAnswer::Cancel);
        }
        EXPECT_EQ(ask(&working), MessageAnswer::Yes);
    }
    EXPECT_EQ(ask(&quitting), MessageAnswer::Yes);
}

}  // namespace
}  // namespace kallow
