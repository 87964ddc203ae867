#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <vector>

class QLabel;
class QPushButton;

namespace travonix {

// A modal box with no icon whose text is never cut: it opens as wide as its
// longest line needs, at most two thirds of the screen, wraps at blanks
// beyond that, and is as tall as the wrapped text; the user can make it
// larger. The buttons stand in the order given; the default one has the
// keyboard focus, so its focus frame is in view, and Enter presses it.
// Escape and the close box close it with no button chosen.
class MessageDialog : public QDialog {
  public:
    MessageDialog(QWidget* parent, const QString& title, const QString& text,
                  const QStringList& buttons, int defaultButton);

    // The index of the button pressed; -1 when closed by Escape or the
    // close box (and before it was closed).
    [[nodiscard]] int chosen() const { return chosen_; }
    [[nodiscard]] QLabel* textLabel() const { return text_; }
    [[nodiscard]] QPushButton* button(int index) const;
    // The widest the text may be before it wraps: two thirds of the screen.
    [[nodiscard]] int widestText() const;

  private:
    QLabel* text_ = nullptr;
    std::vector<QPushButton*> buttons_;
    int chosen_ = -1;
};

} // namespace travonix
