#include "app/MessageDialog.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace travonix {

namespace {

// The steps' texts end a line with CR LF; a label takes "\n" for one break.
QString oneBreakPerLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Room the window manager's title bar takes besides the title itself (its
// icon and buttons), so the title is not cut short ("Trav...aker").
constexpr int kTitleBarExtra = 160;
constexpr int kNarrowestText = 220;

} // namespace

MessageDialog::MessageDialog(QWidget* parent, const QString& title, const QString& text,
                             const QStringList& buttons, int defaultButton)
    : QDialog(parent) {
    setObjectName(QStringLiteral("messageBox"));
    setWindowTitle(title);
    setModal(true);
    setSizeGripEnabled(true);

    const QString shownText = oneBreakPerLine(text);
    text_ = new QLabel(shownText, this);
    text_->setObjectName(QStringLiteral("messageText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(buttons[i], this);
        button->setObjectName(QStringLiteral("messageButton%1").arg(i));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] {
            chosen_ = i;
            accept();
        });
        row->addWidget(button);
        buttons_.push_back(button);
    }
    if (defaultButton >= 0 && defaultButton < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<std::size_t>(defaultButton)]->setDefault(true);
        buttons_[static_cast<std::size_t>(defaultButton)]->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addWidget(text_, 1);
    layout->addLayout(row);

    // As wide as the longest line, wrapped beyond two thirds of the screen;
    // a word wider than that widens the box, since the text is never cut.
    const QFontMetrics metrics = text_->fontMetrics();
    int longestLine = 0;
    int longestWord = 0;
    for (const QString& line : shownText.split(QLatin1Char('\n'))) {
        longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    }
    const int titleWidth = metrics.horizontalAdvance(title) + kTitleBarExtra;
    const QMargins margins = layout->contentsMargins();
    const int widestLine = widestText() - margins.left() - margins.right();
    const int width = std::max(
        {std::min(longestLine + 2, widestLine), longestWord + 2, titleWidth, kNarrowestText});
    text_->setMinimumWidth(width);
    text_->setMinimumHeight(text_->heightForWidth(width));
    layout->activate();
    resize(minimumSizeHint());
}

QPushButton* MessageDialog::button(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size()))
        return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

int MessageDialog::widestText() const {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 800 : screen->availableGeometry().width() * 2 / 3;
}

} // namespace travonix
