/*
 * Covers message boxes from the style number to the returned button number. The style is first
 * split into buttons, icon and default button; then boxes are shown headless, fed from the answer
 * queue, and last as real Qt boxes worked by a timer inside their event loop. Both ways log the
 * request and return 0 when no button was pressed.
 */
#include "platform/shell/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

using namespace plat;

namespace {

MessageBoxOptions boxOf(const QString& prompt, int style, const QString& title = {})
{
    MessageBoxOptions options;
    options.prompt = prompt;
    options.style = style;
    options.title = title;
    return options;
}

} // namespace

TEST(MessageBox, StyleNumbers)
{
    // The style is a sum of independent parts: 4 + 32 + 256 is Yes/No, question icon, second
    // button. Default buttons count from one. In the last row neither 9 nor 80 is a known value,
    // so they fall back to OK only and no icon, and 1024 and 4096 do not disturb the default
    // button.
    const struct {
        int style;
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
        int defaultButton;
    } cases[] = {
        {0, MessageBoxButtons::OkOnly, MessageBoxIcon::None, 1},
        {48, MessageBoxButtons::OkOnly, MessageBoxIcon::Exclamation, 1},
        {4 + 32 + 256, MessageBoxButtons::YesNo, MessageBoxIcon::Question, 2},
        {3 + 16 + 512, MessageBoxButtons::YesNoCancel, MessageBoxIcon::Critical, 3},
        {2 + 64 + 768, MessageBoxButtons::AbortRetryIgnore, MessageBoxIcon::Information, 4},
        {5, MessageBoxButtons::RetryCancel, MessageBoxIcon::None, 1},
        {9 + 80 + 1024 + 4096, MessageBoxButtons::OkOnly, MessageBoxIcon::None, 1}, // unknown parts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageBoxButtons(c.style), c.buttons) << c.style;
        EXPECT_EQ(messageBoxIcon(c.style), c.icon) << c.style;
        EXPECT_EQ(messageBoxDefaultButton(c.style), c.defaultButton) << c.style;
    }
}

TEST(MessageBox, HeadlessAnswersComeFromTheQueue)
{
    ModalScope scope;
    // The list of sounds is compared as a whole below, so entries left by earlier boxes must go
    // first.
    clearRecordedSoundRequests();
    queueModalAnswer(ModalAnswer::messageBox(6));
    queueModalAnswer(ModalAnswer::messageBox(2));
    EXPECT_EQ(showMessageBox(boxOf(QStringLiteral("Continuar?"), 4 + 32, QStringLiteral("Vidlark"))), 6);
    MessageBoxOptions quiet = boxOf(QStringLiteral("Sair?"), 1, QStringLiteral("Vidlark"));
    quiet.playSound = false;
    EXPECT_EQ(showMessageBox(quiet), 2);
    EXPECT_EQ(pendingModalAnswers(), 0u);
    EXPECT_TRUE(scope.m_unanswered.empty());

    const auto shown = modalRequests();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ModalKind::MessageBox);
    EXPECT_EQ(shown[0].text, QStringLiteral("Continuar?"));
    EXPECT_EQ(shown[0].title, QStringLiteral("Vidlark"));
    // The style is logged as the plain sum, 4 + 32 = 36.
    EXPECT_EQ(shown[0].style, 36);
    // Only the first asked for its sound.
    EXPECT_EQ(recordedSoundRequests(), (std::vector<SoundRequest>{{SoundKind::Event, QStringLiteral("dialog-question")}}));
}

TEST(MessageBox, HeadlessBoxWithoutAnswerEndsAtOnceAndSaysSo)
{
    ModalScope scope;
    // 0 is not a button number, so a caller can tell it from an answer.
    EXPECT_EQ(showMessageBox(boxOf(QStringLiteral("Sem resposta"), 48)), 0);
    ASSERT_EQ(scope.m_unanswered.size(), 1u);
    EXPECT_EQ(scope.m_unanswered[0].text, QStringLiteral("Sem resposta"));
    EXPECT_TRUE(modalRequests().back().unanswered);

    // An answer for another kind of box at the head of the queue is not taken.
    queueModalAnswer(ModalAnswer::folder(QStringLiteral("/tmp")));
    EXPECT_EQ(showMessageBox(boxOf(QStringLiteral("Fora de ordem"), 0)), 0);
    EXPECT_EQ(scope.m_unanswered.size(), 2u);
    EXPECT_EQ(pendingModalAnswers(), 1u);
    // The folder answer is still at the head of the queue and would stand in the way of later
    // boxes.
    clearModalAnswers();

    // A box with a time-out closes by itself: no answer needed, nothing reported.
    MessageBoxOptions timed = boxOf(QStringLiteral("<b>Atenção</b>: Linha de comando vazia."), 48);
    timed.timeoutMs = 20000;
    EXPECT_EQ(showMessageBox(timed), 0);
    EXPECT_EQ(scope.m_unanswered.size(), 2u);
    EXPECT_EQ(modalRequests().back().timeoutMs, 20000);
    EXPECT_FALSE(modalRequests().back().unanswered);
}

namespace {

// Null when no modal widget is up or when it is something other than a message box.
QMessageBox* openBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

QAbstractButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(MessageBox, QtBoxRunsModallyWithTheRuntimeButtons)
{
    ModalScope scope;
    DisplayScope qt("qt");
    QStringList captions;
    QString defaultCaption;
    // Queued before the box is shown, because showMessageBox does not return until a button is
    // clicked.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = openBox();
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            captions.append(b->text());
        if (box->defaultButton())
            defaultCaption = box->defaultButton()->text();
        buttonWithText(box, QStringLiteral("Não"))->click();
    });
    // 3 + 32 + 256 asks for Yes/No/Cancel with the second button as default, which is "Não".
    // Clicking it gives 7.
    EXPECT_EQ(showMessageBox(boxOf(QStringLiteral("Substituir o arquivo?"), 3 + 32 + 256, QStringLiteral("Vidlark"))), 7);
    // The order of the buttons in the box depends on the platform's layout, so the captions are
    // sorted before comparing.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Não"), QStringLiteral("Sim")}));
    EXPECT_EQ(defaultCaption, QStringLiteral("Não"));
    EXPECT_EQ(modalRequests().size(), 1u);
    EXPECT_TRUE(scope.m_unanswered.empty());

    // Closes by itself after its time-out.
    MessageBoxOptions timed = boxOf(QStringLiteral("Fecha sozinha"), 48);
    timed.timeoutMs = 50;
    // The time-out here is real, 50 ms, and gives the same 0 as the headless box.
    EXPECT_EQ(showMessageBox(timed), 0);
}
