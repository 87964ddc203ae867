// The window's own boxes: sized to their text (never cut, at most two thirds
// of the screen wide before wrapping), resizable, the default button with
// the focus, and Escape closing every one of them.

#include "app/MessageDialog.h"
#include "app/WindowDialogs.h"
#include "core/Conversion.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace travonix::test {
namespace {

// Runs `look` on the box once it is open (modal, inside exec), then `answer`.
void whenBoxOpens(const std::function<void(MessageDialog&)>& look) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        auto* box = dynamic_cast<MessageDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        look(*box);
    });
    timer->start(20);
}

int widestLine(const QLabel& label) {
    int widest = 0;
    for (const QString& line : label.text().split(QLatin1Char('\n')))
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
    return widest;
}

// The whole text is in view: the label is as tall as its text needs at its
// width, and a line that fits is not wrapped.
void expectWholeText(const MessageDialog& box, bool asOpened = true) {
    const QLabel& label = *box.textLabel();
    EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    const int twoThirds = box.screen()->availableGeometry().width() * 2 / 3;
    if (asOpened) {
        EXPECT_LE(box.width(), twoThirds);
    }
    if (widestLine(label) < twoThirds - 60) {
        EXPECT_GE(label.width(), widestLine(label));
    }
    // It can be made larger.
    EXPECT_GT(box.maximumWidth(), box.width());
    EXPECT_GT(box.maximumHeight(), box.height());
}

TEST(WindowBoxes, TheJalrQuestionShowsItsWholeTextWithTheFocusOnYes) {
    QtWindowDialogs dialogs;
    QString text;
    bool yesFocused = false;
    bool yesDefault = false;
    QStringList captions;
    whenBoxOpens([&](MessageDialog& box) {
        text = box.textLabel()->text();
        yesFocused = box.focusWidget() == box.button(0);
        yesDefault = box.button(0)->isDefault();
        captions = {box.button(0)->text(), box.button(1)->text()};
        expectWholeText(box);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.askYesNo(nullptr, QString::fromLatin1(kJalrQuestion),
                                 QStringLiteral("Travonix"), true));
    EXPECT_EQ(
        text,
        QString::fromLatin1(kJalrQuestion).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(yesFocused);
    EXPECT_TRUE(yesDefault);
    EXPECT_EQ(captions, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
}

// Escape closes each kind of box: the question answers No, the box with an
// action does not take it.
TEST(WindowBoxes, EscapeClosesEveryBox) {
    QtWindowDialogs dialogs;
    const QString text = QStringLiteral("Cannot open the help document.");
    int opened = 0;
    const auto escape = [&opened](MessageDialog& box) {
        ++opened;
        QTest::keyClick(&box, Qt::Key_Escape);
    };
    whenBoxOpens(escape);
    dialogs.showMessage(nullptr, text, QStringLiteral("Travonix"));
    whenBoxOpens(escape);
    EXPECT_FALSE(dialogs.offerAction(nullptr, text, QStringLiteral("Travonix"),
                                     QStringLiteral("&Copy Path")));
    whenBoxOpens(escape);
    EXPECT_FALSE(dialogs.askYesNo(nullptr, text, QStringLiteral("Travonix"), true));
    EXPECT_EQ(opened, 3);
}

// A text wider than two thirds of the screen wraps at blanks and keeps every
// word; a short one keeps its title in view.
TEST(WindowBoxes, ALongTextWrapsWithinTwoThirdsOfTheScreenAndIsNeverCut) {
    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += QStringLiteral("word%1 ").arg(i);
    longText += QStringLiteral("\r\nSecond line");
    for (const QString& text : {longText, QStringLiteral("OK?")}) {
        MessageDialog box(nullptr, QStringLiteral("Travonix Maker"), text, {QStringLiteral("OK")},
                          0);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        expectWholeText(box);
        EXPECT_GE(box.width(),
                  box.fontMetrics().horizontalAdvance(QStringLiteral("Travonix Maker")));
        box.resize(box.width() + 100, box.height() + 50);
        QCoreApplication::processEvents();
        expectWholeText(box, false);
    }
}

} // namespace
} // namespace travonix::test
